#pragma once

#include "board/TCallbackRegister.h"

#include <functional>
#include <memory>
#include <vector>

// The main window's register: one entry per live panel, in registration
// order, owned here.
//
// Walks stay sound while a callback opens or closes windows: an entry removed
// during a walk is not called after its removal (the one being called lives
// until its call returns), an entry appended during a forward walk is called
// in its turn, and entries whose panel has been destroyed are skipped.
class TPanelRegister {
public:
    TPanelRegister() = default;
    TPanelRegister(const TPanelRegister &) = delete;
    TPanelRegister &operator=(const TPanelRegister &) = delete;

    // Appends the entry; the pointer stays valid until the entry is removed.
    TCallbackRegister *append(TCallbackRegister entry);
    // Removes and frees the entry; false when it is not registered.
    bool remove(const TCallbackRegister *entry);
    void clear();

    int count() const { return int(m_entries.size()); }
    TCallbackRegister *at(int index) const { return m_entries[size_t(index)].entry.get(); }
    bool contains(const TCallbackRegister *entry) const;

    // First to last; fn returns true to end the walk. True when it was ended.
    bool walk(const std::function<bool(TCallbackRegister &)> &fn);
    // Every entry, first to last.
    void forEach(const std::function<void(TCallbackRegister &)> &fn);
    // Last to first, over the entries registered when the walk began.
    void forEachReverse(const std::function<void(TCallbackRegister &)> &fn);
    // The slot of every entry that has it, first to last, with the entry's
    // panel and args; the answers are not read.
    template <class Slot, class... Args>
    void broadcast(Slot TCallbackRegister::*slot, const Args &...args)
    {
        forEach([&](TCallbackRegister &e) {
            if (e.*slot)
                (e.*slot)(e.obj, args...);
        });
    }

private:
    struct Slot {
        quint64 serial; // grows with each append, so the list is ordered by it
        std::shared_ptr<TCallbackRegister> entry;
    };
    std::shared_ptr<TCallbackRegister> bySerial(quint64 serial) const;

    std::vector<Slot> m_entries;
    quint64 m_nextSerial = 1;
};
