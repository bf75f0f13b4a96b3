#pragma once

#include <cstddef>
#include <new>

// Freed nodes kept per thread for RecyclingAllocator.
namespace recycling {
struct Link {
    Link *next;
};
// Trivially destructible, so it stays usable while other objects of the
// thread are destroyed; what is kept at thread exit is left to the system.
struct Spare {
    Link *head = nullptr;
    std::size_t count = 0;
    Spare *nextSpare = nullptr;
    bool listed = false;
};
// Every node type's spares of this thread, so they can be given back at once.
inline thread_local Spare *spares = nullptr;

// Gives every node this thread keeps for reuse back to the heap.
inline void release() noexcept
{
    for (Spare *s = spares; s; s = s->nextSpare) {
        while (Link *l = s->head) {
            s->head = l->next;
            ::operator delete(static_cast<void *>(l));
        }
        s->count = 0;
    }
}
}

// An allocator for list nodes that are freed and made again in bulk: a
// reload clears thousands of jobs and builds as many again at once.
// Freed single nodes are kept on a per-thread list and handed to the next
// allocation of the same type, so a reload does not go through the general
// heap for every job (with a heap full of freed text, each of those large
// allocations can cost far more than reading the job). At most Keep nodes
// are kept; anything else goes straight to the heap.
//
// Stateless: every instance is equal, so nodes may be spliced between lists.
template <class T, std::size_t Keep = 16384>
class RecyclingAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = RecyclingAllocator<U, Keep>;
    };

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U, Keep> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        Spare &s = spare();
        if (n == 1 && s.head) {
            Link *l = s.head;
            s.head = l->next;
            --s.count;
            return reinterpret_cast<T *>(l);
        }
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        Spare &s = spare();
        if (n == 1 && s.count < Keep) {
            Link *l = ::new (static_cast<void *>(p)) Link{s.head};
            s.head = l;
            ++s.count;
            return;
        }
        ::operator delete(static_cast<void *>(p));
    }

    template <class U>
    bool operator==(const RecyclingAllocator<U, Keep> &) const noexcept
    {
        return true;
    }

private:
    static_assert(sizeof(T) >= sizeof(void *), "a freed node holds the link to the next");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "nodes come from plain operator new");
    using Link = recycling::Link;
    using Spare = recycling::Spare;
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
