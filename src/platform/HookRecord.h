#pragma once

// Where an earlier library calls a later one, it declares a record of hooks:
// a struct whose members are all std::function, each filled by the library
// that provides it when that library's Install…() runs; an empty hook does
// nothing and gives the neutral value.
//
// Every record lists its members, so that a test can see them all:
//
//     template <class Fn> void visit(Fn &&fn) const
//     {
//         fn("RunBookJob", RunBookJob, HookFiller::JobEdit);
//         ...
//     }
//
// naming each hook and the library whose install fills it. The wiring tests
// install the libraries as the program does and check that every hook whose
// filler is installed is filled, and that the list covers the whole record.

// The libraries that fill hooks, in their build order.
enum class HookFiller {
    Link,
    Jobs,
    Board,
    JobEdit,
    JobActions,
    TimePrice,
    Drivers,
    WorkLists,
    Manifests,
    Settings,
};
