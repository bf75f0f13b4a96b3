#include "platform/SpinBoxWords.h"

#include "platform/Dialogs.h"

#include <QApplication>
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
        if (event->type() != QEvent::KeyPress)
            return false;
        // The key reaches the box, or the editor inside it.
        auto *spin = qobject_cast<QSpinBox *>(watched);
        if (!spin && qobject_cast<QLineEdit *>(watched))
            spin = qobject_cast<QSpinBox *>(watched->parent());
        if (!spin || spin->isReadOnly())
            return false;
        const QString key = static_cast<QKeyEvent *>(event)->text();
        if (key.size() != 1 || !key.front().isDigit())
            return false;
        const std::optional<QString> beyond = typedBeyondRange(spin, key);
        if (!beyond)
            return false;
        Dialogs::error(SpinBoxRangeText(*beyond, spin->minimum(), spin->maximum()));
        return true;
    }

private:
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
        QString figure = text;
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
