#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Listeners called in registration order. A listener may remove itself or
// any other during a call: removed ones are skipped at once and dropped when
// no call is running. One added during a call waits for the next one.
template <class... Args>
class ListenerList {
public:
    using Id = quint64;
    using Function = std::function<void(Args...)>;

    Id add(Function fn)
    {
        auto l = std::make_shared<Entry>();
        l->id = ++m_lastId;
        l->fn = std::move(fn);
        m_entries.push_back(std::move(l));
        return m_lastId;
    }

    void remove(Id id)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->id == id && !(*it)->removed) {
                (*it)->removed = true;
                if (m_walking == 0)
                    m_entries.erase(it);
                return;
            }
        }
    }

    bool contains(Id id) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [id](const auto &l) { return l->id == id && !l->removed; });
    }

    int size() const
    {
        return int(std::count_if(m_entries.begin(), m_entries.end(), [](const auto &l) { return !l->removed; }));
    }

    void callAll(Args... args)
    {
        Walk walk(*this);
        const std::size_t n = m_entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            // No entry is dropped while a call runs (removed ones are only
            // marked), so a listener that removes itself stays alive.
            const Entry *l = m_entries[i].get();
            if (!l->removed)
                l->fn(args...);
        }
    }

    // Calls one listener only (a replay); false when it is not registered.
    bool callOne(Id id, Args... args)
    {
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i]->id != id)
                continue;
            const std::shared_ptr<Entry> l = m_entries[i];
            if (l->removed)
                return false;
            Walk walk(*this);
            l->fn(args...);
            return true;
        }
        return false;
    }

private:
    struct Entry {
        Id id = 0;
        Function fn;
        bool removed = false;
    };
    struct Walk {
        explicit Walk(ListenerList &l) : list(l) { ++list.m_walking; }
        ~Walk()
        {
            if (--list.m_walking == 0)
                std::erase_if(list.m_entries, [](const auto &e) { return e->removed; });
        }
        ListenerList &list;
    };

    std::vector<std::shared_ptr<Entry>> m_entries;
    int m_walking = 0;
    Id m_lastId = 0;
};
