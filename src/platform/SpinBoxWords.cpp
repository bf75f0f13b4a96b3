#include "platform/SpinBoxWords.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

#include <optional>

namespace platform {

namespace {

class SpinBoxWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::FocusOut)
            return false;
        // The key reaches the box, or the editor inside it.
        auto *spin = qobject_cast<QSpinBox *>(watched);
        if (!spin && qobject_cast<QLineEdit *>(watched))
            spin = qobject_cast<QSpinBox *>(watched->parent());
        if (!spin || spin->isReadOnly())
            return false;
        if (event->type() == QEvent::FocusOut) {
            // A message box taking the window is not the box being left.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                refuseLeftOutside(spin);
            return false;
        }
        const auto *press = static_cast<QKeyEvent *>(event);
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)
            return refuseLeftOutside(spin);
        const QString key = press->text();
        if (key.size() != 1 || !key.front().isDigit())
            return false;
        const std::optional<QString> beyond = typedBeyondRange(spin, key);
        if (!beyond)
            return false;
        Dialogs::error(SpinBoxRangeText(*beyond, spin->minimum(), spin->maximum()));
        return true;
    }

private:
    // A box left, or entered, holding a figure it can only become (0 where
    // 1 is the least, 5 where 20 is): said in words, and the box shows the
    // value it holds again, where left to itself it would put that back
    // without a word. True when it was refused.
    static bool refuseLeftOutside(QSpinBox *spin)
    {
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        if (!edit)
            return false;
        QString text = edit->text();
        int pos = int(text.size());
        if (static_cast<const QAbstractSpinBox *>(spin)->validate(text, pos) != QValidator::Intermediate)
            return false;
        const std::optional<QString> figure = figureOutside(spin, edit->text());
        if (!figure)
            return false;
        QLocale shown = spin->locale();
        if (!spin->isGroupSeparatorShown())
            shown.setNumberOptions(shown.numberOptions() | QLocale::OmitGroupSeparator);
        Dialogs::errorIn(edit, SpinBoxRangeText(*figure, spin->minimum(), spin->maximum()),
                         spin->prefix() + shown.toString(spin->value()) + spin->suffix());
        return true;
    }

    // The figure of a box's text when it lies outside the box's range.
    static std::optional<QString> figureOutside(const QSpinBox *spin, QString figure)
    {
        if (figure.startsWith(spin->prefix()))
            figure.remove(0, spin->prefix().size());
        if (figure.endsWith(spin->suffix()))
            figure.chop(spin->suffix().size());
        figure = figure.trimmed();
        bool ok = false;
        const qlonglong value = spin->locale().toLongLong(figure, &ok);
        if (!ok || (value >= spin->minimum() && value <= spin->maximum()))
            return std::nullopt;
        return figure;
    }

    // The figure the key would make, when the box would refuse it only for
    // lying outside its range.
    static std::optional<QString> typedBeyondRange(QSpinBox *spin, const QString &key)
    {
        const QLineEdit *edit = spin->findChild<QLineEdit *>();
        if (!edit)
            return std::nullopt;
        QString text = edit->text();
        int at = edit->cursorPosition();
        if (edit->hasSelectedText()) {
            at = edit->selectionStart();
            text.remove(at, edit->selectedText().size());
        }
        text.insert(at, key);
        QString probe = text;
        int pos = at + 1;
        if (static_cast<const QAbstractSpinBox *>(spin)->validate(probe, pos) != QValidator::Invalid)
            return std::nullopt;
        return figureOutside(spin, text);
    }
};

QPointer<SpinBoxWatch> &spinBoxWatch()
{
    static QPointer<SpinBoxWatch> watch;
    return watch;
}

}

QString SpinBoxRangeText(const QString &typed, int minimum, int maximum)
{
    return QStringLiteral("%1 is outside what this box takes: enter a figure from %2 to %3.")
        .arg(typed)
        .arg(minimum)
        .arg(maximum);
}

void InstallSpinBoxWords()
{
    RemoveSpinBoxWords();
    qApp->installEventFilter(spinBoxWatch() = new SpinBoxWatch(qApp));
}

void RemoveSpinBoxWords()
{
    delete spinBoxWatch().data();
}

}
