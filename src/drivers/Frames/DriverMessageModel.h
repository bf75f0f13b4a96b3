#pragma once

#include "board/grid/ItemGridModel.h"

#include <vector>

struct TDriverQuery;

// A message as its panel's grid knows it, whatever its place in the list:
// its id and subid, and which of the messages sharing them it is (only
// messages that came without an id share them).
struct DriverMessageKey {
    int id = 0;
    int subid = 0;
    int nth = 0;
    friend bool operator==(const DriverMessageKey &a, const DriverMessageKey &b)
    {
        return a.id == b.id && a.subid == b.subid && a.nth == b.nth;
    }
};
size_t qHash(const DriverMessageKey &key, size_t seed = 0);

// One row of a message grid: the message it shows.
struct DriverMessageRow {
    QString caption;
    bool group = false;
    DriverMessageKey key;
};

using DriverMessageCells = ItemCells<DriverMessageRow, TDriverQuery>;
extern template class ItemCells<DriverMessageRow, TDriverQuery>;
extern template class ItemGridModel<DriverMessageRow, TDriverQuery>;

// A grid over a panel's list of messages. The panel says how many of the
// list are rows (those it keeps while holding back its updates, in a bulk
// refresh, are not rows yet); each row follows its message as messages come
// above it or go, so the highlight and the choice stay on the message, and
// a row reads its message wherever the list now holds it. The columns are
// the message columns, their kinds the column numbers.
class DriverMessageModel : public ItemGridModel<DriverMessageRow, TDriverQuery> {
public:
    // cells and messages outlive the model.
    DriverMessageModel(const DriverMessageCells *cells, const std::vector<TDriverQuery> *messages,
                       QObject *parent = nullptr);

    // The first count messages of the list become the rows; newestFirst
    // says that new messages come at the top, so that messages without an
    // id keep their keys as others arrive.
    void showMessages(int count, bool newestFirst);
    int shownRows() const { return int(rows().size()); }
    // The list changed: a row's message is found afresh.
    void messagesChanged() { m_placesValid = false; }
    // Every row asked again.
    void repaintAll() { allRowsChanged(); }

    // The key of every message of the list, in its order.
    static std::vector<DriverMessageKey> KeysOf(const std::vector<TDriverQuery> &messages, bool newestFirst);

private:
    const TDriverQuery *find(const DriverMessageKey &key) const;
    void indexPlaces() const;

    const std::vector<TDriverQuery> *m_messages;
    bool m_newestFirst = true;
    mutable QHash<DriverMessageKey, int> m_places;
    mutable bool m_placesValid = false;
};
