/*
 * Reads back as text what widgets and layouts show, and gathers a form's rows into Fields.
 * FormFields takes names through FieldLabel and values through ShownValue, whose layout form calls
 * itself for nested layouts. A null widget or layout gives an empty text, which the callers rely
 * on.
 */
#include "jobs/ShownFields.h"

#include "link/Clock.h"
#include "platform/RefusedBoxes.h"

#include <QAbstractButton>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>

namespace unanswered {

QString ShownValue(const QWidget *w)
{
    if (!w)
        return QString();
    // A box that hides what is typed (a password) is never read for the file.
    if (const auto *e = qobject_cast<const QLineEdit *>(w); e && e->echoMode() != QLineEdit::Normal)
        return e->text().isEmpty() ? QString() : QStringLiteral("(not kept)");
    // This and the tests after it must follow the echo mode test, or a hidden text could be
    // returned by TypedText.
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const std::optional<QString> typed = platform::TypedText(w))
        return *typed;
    // A button that cannot be checked has no state to tell, so it gives nothing.
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->isCheckable() ? (b->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")) : QString();
    return QString();
}

QString ShownValue(const QLayout *layout)
{
    QStringList values;
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // A spacer has neither widget nor layout; the null layout then gives an empty value, which
        // is left out.
        const QString value = item->widget() ? ShownValue(item->widget()) : ShownValue(item->layout());
        if (!value.trimmed().isEmpty())
            values << value.trimmed();
    }
    return values.join(QLatin1Char(' '));
}

QString FieldLabel(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    // Repeats for several colons with blanks between: "&Name : :" becomes "Name".
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

Fields FormFields(const QFormLayout *form)
{
    Fields out;
    for (int row = 0; form && row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem *spanning = form->itemAt(row, QFormLayout::SpanningRole);
        const auto *caption = label ? qobject_cast<const QLabel *>(label->widget()) : nullptr;
        const QString name = caption ? FieldLabel(caption->text()) : QString();
        // A captioned row is kept even when its value is empty.
        if (!name.isEmpty() && field) {
            out.push_back({name, field->widget() ? ShownValue(field->widget()) : ShownValue(field->layout())});
        } else if (QLayoutItem *alone = spanning ? spanning : field) {
            // Without a caption, a blank value, or one with no field before it to join, is dropped
            // unless it is a tick box's.
            const QString value = alone->widget() ? ShownValue(alone->widget()) : ShownValue(alone->layout());
            // A tick box on a row of its own says what it is; a box under
            // a caption's row (an address's second line) goes with it.
            if (const auto *b = qobject_cast<const QAbstractButton *>(alone->widget()); b && b->isCheckable())
                out.push_back({FieldLabel(b->text()), value});
            else if (!out.empty() && !value.trimmed().isEmpty())
                out.back().value += QLatin1Char('\n') + value;
        }
    }
    return out;
}

QString DayWords(const QDate &day)
{
    // An invalid day gives an empty text.
    return day.toString(day.year() == LocalToday().year() ? QStringLiteral("d MMMM") : QStringLiteral("d MMMM yyyy"));
}

}
