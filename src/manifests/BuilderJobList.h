#pragma once

#include "jobs/TListJob.h"

#include <cstddef>
#include <iterator>
#include <vector>

// Jobs a planning window keeps, in the order it shows them, read through:
// the list holds places in the window's store of jobs, so ordering it moves
// pointers, never records. Only the store changes it; what reads it and may
// let the event loop run meanwhile takes copies().
class BuilderJobList {
public:
    // Reads the jobs in order, as a range-for does.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TListJob;
        using difference_type = std::ptrdiff_t;
        using pointer = const TListJob *;
        using reference = const TListJob &;

        const_iterator() = default;
        explicit const_iterator(std::vector<const TListJob *>::const_iterator it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return *m_it; }
        const_iterator &operator++() { ++m_it; return *this; }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        friend bool operator==(const const_iterator &, const const_iterator &) = default;

    private:
        std::vector<const TListJob *>::const_iterator m_it;
    };

    std::size_t size() const { return m_jobs.size(); }
    bool empty() const { return m_jobs.empty(); }
    const_iterator begin() const { return const_iterator(m_jobs.cbegin()); }
    const_iterator end() const { return const_iterator(m_jobs.cend()); }
    std::vector<TListJob> copies() const { return {begin(), end()}; }

private:
    friend class ManifestBuilderData;
    std::vector<const TListJob *> m_jobs;
};
