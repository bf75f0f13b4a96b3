#pragma once

#include <cstddef>
#include <new>

// The blocks and free nodes of RecyclingAllocator, per thread.
namespace recycling {
struct Link {
    Link *next;
};
struct Block {
    Block *next;
};
// Trivially destructible, so it stays usable while other objects of the
// thread are destroyed; what is kept at thread exit is left to the system.
struct Spare {
    Link *head = nullptr;   // free nodes
    std::size_t free = 0;   // nodes on that list
    std::size_t made = 0;   // nodes cut from the blocks
    Block *blocks = nullptr;
    Spare *nextSpare = nullptr;
    bool listed = false;
};
// Every node type's spares of this thread, so they can be given back at once.
inline thread_local Spare *spares = nullptr;

// Gives the blocks of every node type whose nodes are all free back to the
// heap; a type with nodes still in use keeps its blocks.
inline void release() noexcept
{
    for (Spare *s = spares; s; s = s->nextSpare) {
        if (s->free != s->made)
            continue;
        while (Block *b = s->blocks) {
            s->blocks = b->next;
            ::operator delete(static_cast<void *>(b));
        }
        s->head = nullptr;
        s->free = s->made = 0;
    }
}
}

// An allocator for list nodes that are freed and made again in bulk: a
// reload clears thousands of jobs and builds as many again at once.
// Nodes are cut from blocks of PerBlock and a freed node is kept on a
// per-thread list for the next allocation of its type, so a load or reload
// does not go to the general heap for every job (with a heap full of freed
// text, each of those large allocations can cost far more than reading the
// job). The blocks stay while the thread runs (recycling::release() gives
// them back once every node is free), so the memory held is that of the
// most jobs held at once.
//
// Stateless: every instance is equal, so nodes may be spliced between lists.
template <class T, std::size_t PerBlock = 32>
class RecyclingAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = RecyclingAllocator<U, PerBlock>;
    };

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U, PerBlock> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        if (n != 1)
            return static_cast<T *>(::operator new(n * sizeof(T)));
        Spare &s = spare();
        if (!s.head)
            addBlock(s);
        Link *l = s.head;
        s.head = l->next;
        --s.free;
        return reinterpret_cast<T *>(l);
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n != 1) {
            ::operator delete(static_cast<void *>(p));
            return;
        }
        Spare &s = spare();
        s.head = ::new (static_cast<void *>(p)) Link{s.head};
        ++s.free;
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U, PerBlock> &) const noexcept
    {
        return true;
    }

private:
    static_assert(sizeof(T) >= sizeof(void *), "a freed node holds the link to the next");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "nodes come from plain operator new");
    using Link = recycling::Link;
    using Block = recycling::Block;
    using Spare = recycling::Spare;

    // The block's link is padded to the nodes' alignment.
    static constexpr std::size_t Head = (sizeof(Block) + alignof(T) - 1) / alignof(T) * alignof(T);

    static void addBlock(Spare &s)
    {
        char *raw = static_cast<char *>(::operator new(Head + PerBlock * sizeof(T)));
        s.blocks = ::new (static_cast<void *>(raw)) Block{s.blocks};
        for (std::size_t i = PerBlock; i-- > 0;)
            s.head = ::new (static_cast<void *>(raw + Head + i * sizeof(T))) Link{s.head};
        s.free += PerBlock;
        s.made += PerBlock;
    }

    static Spare &spare() noexcept
    {
        thread_local Spare s{};
        if (!s.listed) {
            s.listed = true;
            s.nextSpare = recycling::spares;
            recycling::spares = &s;
        }
        return s;
    }
};
