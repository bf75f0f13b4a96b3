/*
 * Ties grid rows to messages by key, so a row can find its message after the list has shifted.
 * KeysOf() numbers messages that share an id and subid, showMessages() makes rows of the first
 * keys, and find() goes from key to place through a hash rebuilt on first use after it was marked
 * stale. The list belongs to the caller, so messagesChanged() must follow a change to it before
 * rows are read again.
 */
#include "drivers/Frames/DriverMessageModel.h"

#include "board/grid/ItemGridModelImpl.h"
#include "drivers/DriverMessageRules.h"

template class ItemCells<DriverMessageRow, TDriverQuery>;
template class ItemGridModel<DriverMessageRow, TDriverQuery>;

size_t qHash(const DriverMessageKey &key, size_t seed)
{
    return qHashMulti(seed, key.id, key.subid, key.nth);
}

DriverMessageModel::DriverMessageModel(const DriverMessageCells *cells, const std::vector<TDriverQuery> *messages,
                                       QObject *parent)
    : ItemGridModel(cells, {}, parent), m_messages(messages)
{
    // Set here and not passed to the base constructor, since find() uses members that are
    // initialised only after the base.
    setLookup([this](const DriverMessageKey &key) { return find(key); });
    std::vector<TZELColumn> columns;
    for (int c = 0; c < drivermessages::ColumnCount; ++c)
        columns.push_back({QString(), drivermessages::Heading(c), c, true, drivermessages::DesignWidth(c)});
    setColumns(std::move(columns));
}

std::vector<DriverMessageKey> DriverMessageModel::KeysOf(const std::vector<TDriverQuery> &messages, bool newestFirst)
{
    const int n = int(messages.size());
    std::vector<DriverMessageKey> keys(static_cast<size_t>(n));
    QHash<std::pair<int, int>, int> seen;
    // Counted from the end where new messages do not come.
    for (int k = 0; k < n; ++k) {
        // With newest first, three messages sharing an id and subid get 2, 1, 0 from the top. A
        // fourth arriving above them gets 3 and the others keep their keys; counting from the top
        // would renumber them all.
        const int i = newestFirst ? n - 1 - k : k;
        const TDriverQuery &m = messages[size_t(i)];
        keys[size_t(i)] = {m.id, m.subid, seen[{m.id, m.subid}]++};
    }
    return keys;
}

void DriverMessageModel::showMessages(int count, bool newestFirst)
{
    m_newestFirst = newestFirst;
    // Marked stale before setRows(), so a lookup made from there sees the present list.
    m_placesValid = false;
    std::vector<DriverMessageKey> keys = KeysOf(*m_messages, newestFirst);
    // Cut only after the whole list is numbered, because with newest first the counting starts at
    // messages that may lie beyond the count.
    keys.resize(size_t(std::clamp(count, 0, int(keys.size()))));
    std::vector<DriverMessageRow> shown(keys.size());
    QSet<DriverMessageKey> changed;
    for (size_t r = 0; r < keys.size(); ++r) {
        shown[r].key = keys[r];
        changed.insert(keys[r]);
    }
    // Every shown row asked again: the times and the bold of recent ones move.
    setRows(std::move(shown), changed);
}

void DriverMessageModel::indexPlaces() const
{
    m_places.clear();
    // Covers the whole list, not just the shown rows, using the same direction as showMessages()
    // so the keys agree.
    const std::vector<DriverMessageKey> keys = KeysOf(*m_messages, m_newestFirst);
    m_places.reserve(qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        m_places.insert(keys[i], int(i));
    m_placesValid = true;
}

const TDriverQuery *DriverMessageModel::find(const DriverMessageKey &key) const
{
    if (!m_placesValid)
        indexPlaces();
    const int at = m_places.value(key, -1);
    // The pointer leads into the caller's vector and holds only until that vector changes.
    return at >= 0 && at < int(m_messages->size()) ? &(*m_messages)[size_t(at)] : nullptr;
}
