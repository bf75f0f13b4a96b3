#pragma once

#include "platform/StateReset.h"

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

// The library whose install fills a hook, named as the libraries are in
// their build order.
using HookFiller = platform::StateLayer;
