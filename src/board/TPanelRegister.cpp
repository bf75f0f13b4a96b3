/*
 * Keeps the callback entries in a vector sorted by a growing serial number, and walks them by
 * serial instead of by position. Callbacks may therefore add or remove entries in the middle of a
 * walk. Shared ownership keeps an entry alive while its own callback runs.
 */
#include "board/TPanelRegister.h"

#include <algorithm>

TCallbackRegister *TPanelRegister::append(TCallbackRegister entry)
{
    auto p = std::make_shared<TCallbackRegister>(std::move(entry));
    // Serials are not reused, even after clear(), which keeps the vector sorted and the binary
    // searches valid.
    m_entries.push_back({m_nextSerial++, p});
    return p.get();
}

bool TPanelRegister::remove(const TCallbackRegister *entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Slot &s) { return s.entry.get() == entry; });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

void TPanelRegister::clear()
{
    m_entries.clear();
}

bool TPanelRegister::contains(const TCallbackRegister *entry) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Slot &s) { return s.entry.get() == entry; });
}

std::shared_ptr<TCallbackRegister> TPanelRegister::bySerial(quint64 serial) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), serial,
                               [](const Slot &s, quint64 v) { return s.serial < v; });
    // The search lands on the next entry when the serial is gone: with 1, 2 and 4 left, asking for
    // 3 finds 4, so equality is checked.
    return it != m_entries.end() && it->serial == serial ? it->entry : nullptr;
}

bool TPanelRegister::walk(const std::function<bool(TCallbackRegister &)> &fn)
{
    // Each step looks for the first entry after the last one called, so
    // removals and appends during a call never shift the walk.
    quint64 last = 0;
    for (;;) {
        auto it = std::upper_bound(m_entries.begin(), m_entries.end(), last,
                                   [](quint64 v, const Slot &s) { return v < s.serial; });
        if (it == m_entries.end())
            return false;
        // Noted before the call, since fn may change the vector and invalidate the iterator.
        last = it->serial;
        std::shared_ptr<TCallbackRegister> keep = it->entry; // outlives its own removal
        if (keep->obj && fn(*keep))
            return true;
    }
}

void TPanelRegister::forEach(const std::function<void(TCallbackRegister &)> &fn)
{
    walk([&](TCallbackRegister &e) {
        fn(e);
        return false;
    });
}

void TPanelRegister::forEachReverse(const std::function<void(TCallbackRegister &)> &fn)
{
    // Serials are copied first, so entries appended during the walk are not called, and removed
    // ones come back null from bySerial().
    std::vector<quint64> serials;
    for (const Slot &s : m_entries)
        serials.push_back(s.serial);
    for (auto it = serials.rbegin(); it != serials.rend(); ++it) {
        std::shared_ptr<TCallbackRegister> keep = bySerial(*it);
        if (keep && keep->obj)
            fn(*keep);
    }
}
