#include "board/FormEscape.h"

#include "platform/Dialogs.h"
#include "platform/Shell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>
#include <utility>
#include <vector>

namespace formescape {

namespace {

const char AlwaysClosesProperty[] = "corvaneEscapeAlwaysCloses";
const char ActsProperty[] = "corvaneEscapeActs";
const char AsksProperty[] = "corvaneEscapeAsks";
const char TouchedName[] = "corvaneEscapeTouched";

// What a window held when the despatcher first touched it: its own state,
// and each field he touched as it stood before his first touch of it.
class Touched : public QObject {
public:
    explicit Touched(QWidget *window) : QObject(window) { setObjectName(QLatin1String(TouchedName)); }
    std::optional<QString> state;
    std::vector<std::pair<QPointer<QWidget>, QString>> fields;
};

// The dialogs the rule is for: the program's own forms.
bool Ruled(const QWidget *window)
{
    if (!window || !qobject_cast<const QDialog *>(window) || window->property(AlwaysClosesProperty).toBool())
        return false;
    for (const char *standard : {"QMessageBox", "QFileDialog", "QColorDialog", "QFontDialog", "QInputDialog",
                                 "QProgressDialog", "QErrorMessage", "QAbstractPrintDialog", "QPageSetupDialog",
                                 "QPrintPreviewDialog", "QWizard"})
        if (window->inherits(standard))
            return false;
    return true;
}

bool IsTouch(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool Editable(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->isCheckable();
    return false;
}

// A field that holds more widgets than the one touched: a grid's cell
// editor, a spin box's or combo box's own edit.
bool Compound(const QWidget *w)
{
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return v->editTriggers() != QAbstractItemView::NoEditTriggers;
    return qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w);
}

// The field a touched widget belongs to, or none.
QWidget *FieldOf(QWidget *w)
{
    QWidget *field = nullptr;
    for (; w; w = w->parentWidget()) {
        if (Compound(w))
            field = w;
        else if (!field && Editable(w))
            field = w;
        if (w->isWindow())
            break;
    }
    return field;
}

QString ModelText(const QAbstractItemModel *model)
{
    QString text;
    if (!model)
        return text;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            text += model->data(i, Qt::EditRole).toString() + QLatin1Char('\t')
                    + model->data(i, Qt::CheckStateRole).toString() + QLatin1Char('\n');
        }
    return text;
}

QString ValueOf(const QWidget *w)
{
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return t->toPlainText();
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w))
        return s->text();
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return QString::number(c->currentIndex()) + QLatin1Char('\n') + c->currentText();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *v = qobject_cast<const QAbstractItemView *>(w))
        return ModelText(v->model());
    return {};
}

std::optional<QString> StateOf(const QWidget *window)
{
    if (auto *form = dynamic_cast<const FormState *>(window))
        return form->formState();
    return std::nullopt;
}

Touched *TouchedOf(const QWidget *window)
{
    return dynamic_cast<Touched *>(window->findChild<QObject *>(QLatin1String(TouchedName), Qt::FindDirectChildrenOnly));
}

// A touch of a widget of a ruled window, seen before the widget takes it.
void Touch(QWidget *widget)
{
    QWidget *window = widget->window();
    if (!Ruled(window))
        return;
    Touched *t = TouchedOf(window);
    if (!t) {
        t = new Touched(window);
        t->state = StateOf(window);
    }
    QWidget *field = FieldOf(widget);
    if (!field)
        return;
    for (const auto &[w, value] : t->fields)
        if (w == field)
            return;
    t->fields.emplace_back(field, ValueOf(field));
}

class EscapeRule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event's type first: most events go to objects that are no
        // widget, some of them the web engine's own, built without type
        // information.
        if (!IsTouch(event->type()) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool escape = event->type() == QEvent::KeyPress
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        // Escape that reached the form itself is the one that closes it,
        // unless the form acts on it.
        if (escape && w->isWindow() && !w->property(ActsProperty).toBool() && Ruled(w) && Changed(w)) {
            if (w->property(AsksProperty).toBool()) {
                const QPointer<QWidget> form = w;
                // Yes lets the Escape on, to close the form as Cancel does.
                if (platform::Dialogs::question(QStringLiteral("Close this form without saving your changes?")) && form)
                    return false;
            } else {
                platform::Shell::beep();
            }
            event->accept();
            return true;
        }
        if (!escape)
            Touch(w);
        return false;
    }
};

QPointer<EscapeRule> &rule()
{
    static QPointer<EscapeRule> r;
    return r;
}

}

void EscapeAlwaysCloses(QWidget *dialog)
{
    dialog->setProperty(AlwaysClosesProperty, true);
}

void EscapeAsks(QWidget *form)
{
    form->setProperty(AsksProperty, true);
}

void EscapeActs(QWidget *window)
{
    window->setProperty(ActsProperty, true);
}

bool Changed(const QWidget *dialog)
{
    const Touched *t = TouchedOf(dialog);
    if (!t)
        return false;
    if (t->state != StateOf(dialog))
        return true;
    for (const auto &[w, value] : t->fields)
        if (w && ValueOf(w) != value)
            return true;
    return false;
}

void Install()
{
    if (!rule())
        qApp->installEventFilter(rule() = new EscapeRule(qApp));
}

void Remove()
{
    delete rule().data();
}

}
