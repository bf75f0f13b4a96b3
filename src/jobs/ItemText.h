#pragma once

#include <QAnyStringView>
#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class ItemTextBuilder;

// A text of a pushed item. A busy site pushes thousands of jobs of which a
// despatcher reads only the few on screen, so a text is kept as the bytes it
// came in (in one block per item) until it is first read; then it is decoded
// once and held as a QString. An empty text is held as no text (isNull is
// true) and costs one pointer.
//
// It reads as a const QString & and takes the usual QString calls, so a field
// can change to it without its readers changing. Its first read changes what
// it holds, even through a const reference, so the texts of one item are
// read on one thread; a copy holds the text itself and may go to another.
class ItemText {
public:
    ItemText() = default;
    template <class T>
        requires std::constructible_from<QString, T &&> && (!std::same_as<std::remove_cvref_t<T>, ItemText>)
    ItemText(T &&text) // NOLINT: converts like a QString
    {
        assign(QString(std::forward<T>(text)));
    }
    ItemText(const ItemText &other);
    ItemText(ItemText &&other) noexcept : m_p(std::exchange(other.m_p, 0)) {}
    ItemText &operator=(const ItemText &other);
    ItemText &operator=(ItemText &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_p = std::exchange(other.m_p, 0);
        }
        return *this;
    }
    template <class T>
        requires std::constructible_from<QString, T &&> && (!std::same_as<std::remove_cvref_t<T>, ItemText>)
    ItemText &operator=(T &&text)
    {
        assign(QString(std::forward<T>(text)));
        return *this;
    }
    ~ItemText() { reset(); }

    const QString &str() const { return (m_p & Raw) ? decode() : m_p ? *text() : none(); }
    operator const QString &() const { return str(); } // NOLINT: reads as a QString

    // The text to compare or look up: the item's own bytes while they are
    // plain ASCII and unread, else the text itself. Valid while this field
    // holds the same text.
    QAnyStringView view() const;

    bool isEmpty() const { return m_p == 0; }
    bool isNull() const { return m_p == 0; }
    qsizetype size() const { return str().size(); }
    qsizetype length() const { return size(); }
    void clear() { reset(); }

    // The QString calls readers use, forwarded.
#define CORVANE_ITEMTEXT_FORWARD(name)                                                                             \
    template <class... A>                                                                                          \
    decltype(auto) name(A &&...a) const                                                                            \
    {                                                                                                              \
        return str().name(std::forward<A>(a)...);                                                                  \
    }
    CORVANE_ITEMTEXT_FORWARD(at)
    CORVANE_ITEMTEXT_FORWARD(front)
    CORVANE_ITEMTEXT_FORWARD(back)
    CORVANE_ITEMTEXT_FORWARD(left)
    CORVANE_ITEMTEXT_FORWARD(right)
    CORVANE_ITEMTEXT_FORWARD(mid)
    CORVANE_ITEMTEXT_FORWARD(first)
    CORVANE_ITEMTEXT_FORWARD(last)
    CORVANE_ITEMTEXT_FORWARD(sliced)
    CORVANE_ITEMTEXT_FORWARD(trimmed)
    CORVANE_ITEMTEXT_FORWARD(simplified)
    CORVANE_ITEMTEXT_FORWARD(toUpper)
    CORVANE_ITEMTEXT_FORWARD(toLower)
    CORVANE_ITEMTEXT_FORWARD(contains)
    CORVANE_ITEMTEXT_FORWARD(count)
    CORVANE_ITEMTEXT_FORWARD(indexOf)
    CORVANE_ITEMTEXT_FORWARD(lastIndexOf)
    CORVANE_ITEMTEXT_FORWARD(startsWith)
    CORVANE_ITEMTEXT_FORWARD(endsWith)
    CORVANE_ITEMTEXT_FORWARD(compare)
    CORVANE_ITEMTEXT_FORWARD(split)
    CORVANE_ITEMTEXT_FORWARD(arg)
    CORVANE_ITEMTEXT_FORWARD(toInt)
    CORVANE_ITEMTEXT_FORWARD(toDouble)
    CORVANE_ITEMTEXT_FORWARD(toUtf8)
    CORVANE_ITEMTEXT_FORWARD(toLatin1)
    CORVANE_ITEMTEXT_FORWARD(toStdString)
    CORVANE_ITEMTEXT_FORWARD(constData)
    CORVANE_ITEMTEXT_FORWARD(leftJustified)
    CORVANE_ITEMTEXT_FORWARD(rightJustified)
    CORVANE_ITEMTEXT_FORWARD(isRightToLeft)
#undef CORVANE_ITEMTEXT_FORWARD

    friend bool operator==(const ItemText &a, const ItemText &b) { return a.str() == b.str(); }
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, ItemText>)
    friend bool operator==(const ItemText &a, const T &b)
    {
        return a.str() == b;
    }
    friend bool operator<(const ItemText &a, const ItemText &b) { return a.str() < b.str(); }
    friend QString operator+(const ItemText &a, const ItemText &b) { return a.str() + b.str(); }
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, ItemText>)
    friend QString operator+(const ItemText &a, const T &b)
    {
        return a.str() + b;
    }
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, ItemText>)
    friend QString operator+(const T &a, const ItemText &b)
    {
        return a + b.str();
    }

private:
    friend class ItemTextBuilder;
    // m_p is 0, a QString of our own, or (low bit set) a record in a block of
    // item bytes shared by the texts of one item.
    static constexpr std::uintptr_t Raw = 1;

    static const QString &none();
    QString *text() const { return reinterpret_cast<QString *>(m_p); }
    const QString &decode() const;
    // The text of a record of item bytes, as decoding makes it.
    static QString recordText(std::uintptr_t record);
    void assign(QString &&text);
    void reset()
    {
        if (m_p)
            release();
    }
    void release();

    mutable std::uintptr_t m_p = 0;
};

// Gathers the texts of one item and hands them to their fields in one block.
// The fields must stay where they are until finish.
class ItemTextBuilder {
public:
    // How a text is decoded at its first read: texts that repeat across a
    // day's items (suburbs, customers, services) are shared, every job
    // holding the same short text holds one copy.
    enum Sharing : std::uint8_t { Own = 0, Share = 1 };

    ItemTextBuilder();
    ~ItemTextBuilder();
    ItemTextBuilder(const ItemTextBuilder &) = delete;
    ItemTextBuilder &operator=(const ItemTextBuilder &) = delete;

    // The UTF-8 text for the field, cut to at most max characters when it is
    // read (0: not cut). The text must not be empty.
    void add(ItemText &field, std::string_view utf8, int max, Sharing sharing);
    // Makes the block; every field added takes its text.
    void finish();

    struct Pending {
        ItemText *field;
        std::uint32_t offset;
    };

    struct Scratch;

private:
    Scratch *m_scratch;
    bool m_nested;
};

// One copy of each short text that repeats across a day's items: the text
// decoded from utf8, shared with every caller of the thread asking for the
// same bytes.
QString SharedItemText(std::string_view utf8);
