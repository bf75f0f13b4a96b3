/*
 * Wraps an optional heap-allocated QString behind a QString-like face. Text from outside becomes a
 * QString and passes through assign, which frees, reuses or allocates the held string; a move
 * between two RareTexts just hands over the pointer. Reading goes through str, which gives the
 * held string or one shared empty one, and the forwarded calls, comparisons and joins are built on
 * it. All this rests on one rule: a held string is never empty.
 */
#pragma once

#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

// A text that most records leave empty: one pointer wide while empty, the
// QString itself once set. It reads as a const QString & and takes the usual
// QString calls, so a field can change to it without its readers changing.
// An empty text is held as no text (isNull is true).
class RareText {
public:
    RareText() = default;
    // The second condition keeps RareText arguments out; without it this template would be chosen
    // over the copy constructor for a non-const RareText.
    template <class T>
        requires std::constructible_from<QString, T &&> && (!std::same_as<std::remove_cvref_t<T>, RareText>)
    RareText(T &&text) // NOLINT: converts like a QString
    {
        assign(QString(std::forward<T>(text)));
    }
    // Each object owns its own QString, though Qt shares the characters until one of them changes.
    RareText(const RareText &other) : m_text(other.m_text ? new QString(*other.m_text) : nullptr) {}
    // Leaves other empty and still usable.
    RareText(RareText &&other) noexcept : m_text(std::exchange(other.m_text, nullptr)) {}
    RareText &operator=(const RareText &other)
    {
        if (this != &other)
            assign(other.str());
        return *this;
    }
    // The self check is needed: without it the string would be deleted and its stale pointer taken
    // back.
    RareText &operator=(RareText &&other) noexcept
    {
        if (this != &other) {
            delete m_text;
            m_text = std::exchange(other.m_text, nullptr);
        }
        return *this;
    }
    template <class T>
        requires std::constructible_from<QString, T &&> && (!std::same_as<std::remove_cvref_t<T>, RareText>)
    RareText &operator=(T &&text)
    {
        assign(QString(std::forward<T>(text)));
        return *this;
    }
    ~RareText() { delete m_text; }

    // The reference holds only until this text is next changed or destroyed; copy the QString to
    // keep it longer.
    const QString &str() const { return m_text ? *m_text : none(); }
    operator const QString &() const { return str(); } // NOLINT: reads as a QString

    // A pointer test is enough because assign never leaves an empty string held.
    bool isEmpty() const { return !m_text; }
    bool isNull() const { return !m_text; }
    qsizetype size() const { return m_text ? m_text->size() : 0; }
    qsizetype length() const { return size(); }
    void clear()
    {
        delete m_text;
        m_text = nullptr;
    }

    // The QString calls readers use, forwarded.
#define CORVANE_RARETEXT_FORWARD(name)                                                                             \
    template <class... A>                                                                                          \
    decltype(auto) name(A &&...a) const                                                                            \
    {                                                                                                              \
        return str().name(std::forward<A>(a)...);                                                                  \
    }
    // On an empty text these run on the shared empty QString, so QString's own preconditions still
    // apply: at, front and back need a character to be there. They work on a const string, so
    // trimmed, for one, returns a new QString and leaves the held one alone.
    CORVANE_RARETEXT_FORWARD(at)
    CORVANE_RARETEXT_FORWARD(front)
    CORVANE_RARETEXT_FORWARD(back)
    CORVANE_RARETEXT_FORWARD(left)
    CORVANE_RARETEXT_FORWARD(right)
    CORVANE_RARETEXT_FORWARD(mid)
    CORVANE_RARETEXT_FORWARD(first)
    CORVANE_RARETEXT_FORWARD(last)
    CORVANE_RARETEXT_FORWARD(sliced)
    CORVANE_RARETEXT_FORWARD(trimmed)
    CORVANE_RARETEXT_FORWARD(simplified)
    CORVANE_RARETEXT_FORWARD(toUpper)
    CORVANE_RARETEXT_FORWARD(toLower)
    CORVANE_RARETEXT_FORWARD(contains)
    CORVANE_RARETEXT_FORWARD(count)
    CORVANE_RARETEXT_FORWARD(indexOf)
    CORVANE_RARETEXT_FORWARD(lastIndexOf)
    CORVANE_RARETEXT_FORWARD(startsWith)
    CORVANE_RARETEXT_FORWARD(endsWith)
    CORVANE_RARETEXT_FORWARD(compare)
    CORVANE_RARETEXT_FORWARD(split)
    CORVANE_RARETEXT_FORWARD(arg)
    CORVANE_RARETEXT_FORWARD(toInt)
    CORVANE_RARETEXT_FORWARD(toDouble)
    CORVANE_RARETEXT_FORWARD(toUtf8)
    CORVANE_RARETEXT_FORWARD(toLatin1)
    CORVANE_RARETEXT_FORWARD(toStdString)
    CORVANE_RARETEXT_FORWARD(constData)
    CORVANE_RARETEXT_FORWARD(leftJustified)
    CORVANE_RARETEXT_FORWARD(rightJustified)
#undef CORVANE_RARETEXT_FORWARD

    friend bool operator==(const RareText &a, const RareText &b) { return a.str() == b.str(); }
    // Compares with whatever a QString compares with, such as a literal, without making a RareText
    // of it first.
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, RareText>)
    friend bool operator==(const RareText &a, const T &b)
    {
        return a.str() == b;
    }
    friend bool operator<(const RareText &a, const RareText &b) { return a.str() < b.str(); }
    friend QString operator+(const RareText &a, const RareText &b) { return a.str() + b.str(); }
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, RareText>)
    friend QString operator+(const RareText &a, const T &b)
    {
        return a.str() + b;
    }
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, RareText>)
    friend QString operator+(const T &a, const RareText &b)
    {
        return a + b.str();
    }

private:
    static const QString &none()
    {
        static const QString empty;
        return empty;
    }
    // Keeps the rule that a held string is never empty: setting "A12" allocates a QString, "B7"
    // after it reuses that one, and "" then frees it and leaves the pointer null.
    void assign(QString &&text)
    {
        if (text.isEmpty()) {
            clear();
        } else if (m_text) {
            *m_text = std::move(text);
        } else {
            m_text = new QString(std::move(text));
        }
    }
    // The copy is made before the held string is touched, so text may be the held string itself.
    void assign(const QString &text) { assign(QString(text)); }

    // Owned by this object; null exactly when the text is empty.
    QString *m_text = nullptr;
};
