#include "board/FormEscape.h"

#include "platform/Dialogs.h"
#include "platform/HandInput.h"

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
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <optional>
#include <vector>

namespace formescape {

namespace {

const char AlwaysClosesProperty[] = "corvaneEscapeAlwaysCloses";
const char ActsProperty[] = "corvaneEscapeActs";
const char ClosesProperty[] = "corvaneEscapeCloses";
const char AtOnceProperty[] = "corvaneActsAtOnce";
const char TouchedName[] = "corvaneEscapeTouched";

// The field the despatcher's hand is on: that of the last key, press, release
// or wheel that reached a form. A field that changes while his hand is
// elsewhere was changed by the form.
QPointer<QWidget> g_hand;
unsigned g_handGeneration = 0;
// The window in which the hand just pressed a button (Add, Delete, Move Up):
// what its lists become before the next turn of the event loop is his work.
// A list filled later, by an answer or a push, is the form's.
QPointer<QWidget> g_acting;
unsigned g_actingGeneration = 0;

QString ValueOf(const QWidget *w);

// Whether a change of widget is the hand's: the field under it, or a list
// of the window whose button it just pressed.
bool ByHand(const QWidget *widget)
{
    if (widget == g_hand)
        return true;
    return g_acting && qobject_cast<const QAbstractItemView *>(widget) && widget->window() == g_acting;
}

// What a window held when the despatcher first touched it: its own state,
// and each field he touched as it stood before his first touch of it.
class Touched : public QObject {
public:
    explicit Touched(QWidget *window) : QObject(window) { setObjectName(QLatin1String(TouchedName)); }
    struct Field {
        QPointer<QWidget> widget;
        QString before; // the value his work is measured against
        QString last;   // the value after the last change seen
    };
    std::optional<QString> state;
    std::vector<Field> fields;

    // A field changed: by the hand on it, his work; by the form, in a field
    // that held none of his work, the value his work is measured against
    // from now on. Work of his the form rewrites (a time put in its form)
    // stays his.
    void changed(QWidget *widget)
    {
        for (Field &f : fields)
            if (f.widget == widget) {
                const QString now = ValueOf(widget);
                if (!ByHand(widget) && f.last == f.before)
                    f.before = now;
                f.last = now;
                return;
            }
    }
};

// The dialogs the rule is for: the program's own forms.
bool Ruled(const QWidget *window)
{
    if (!window || window->property(AlwaysClosesProperty).toBool())
        return false;
    // A window that is no dialog is ruled when Escape closes it as it does one.
    if (!qobject_cast<const QDialog *>(window))
        return window->property(ClosesProperty).toBool();
    for (const char *standard : {"QMessageBox", "QFileDialog", "QColorDialog", "QFontDialog", "QInputDialog",
                                 "QProgressDialog", "QErrorMessage", "QAbstractPrintDialog", "QPageSetupDialog",
                                 "QPrintPreviewDialog", "QWizard"})
        if (window->inherits(standard))
            return false;
    return true;
}

// Events by which the hand may change a field.
bool IsHand(QEvent::Type type)
{
    using platform::HandInput;
    switch (platform::HandInputOf(type)) {
    case HandInput::Press:
    case HandInput::Release:
    case HandInput::Key:
    case HandInput::KeyRelease:
    case HandInput::Typing:
    case HandInput::Wheel:
    case HandInput::Drop:
        return true;
    default:
        return false;
    }
}

// A click, or a key that presses a button; not Tab or an arrow going past it.
bool Presses(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return true;
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        return true;
    default:
        return false;
    }
}

// The first touch of a field, whose value is then his work's start.
bool IsTouch(QEvent::Type type)
{
    const platform::HandInput hand = platform::HandInputOf(type);
    return hand != platform::HandInput::Release && hand != platform::HandInput::KeyRelease;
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

// The widget a hand on w works: a pop-up's (a combo box's list) is the one
// it drops from.
QWidget *Worked(QWidget *w)
{
    while (w && w->window()->windowType() == Qt::Popup && w->window()->parentWidget())
        w = w->window()->parentWidget();
    return w;
}

// The field a touched widget belongs to, or none: a scroll bar scrolls, and
// changes nothing.
QWidget *FieldOf(QWidget *w)
{
    QWidget *field = nullptr;
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const QScrollBar *>(w))
            return nullptr;
        if (Compound(w))
            field = w;
        else if (!field && Editable(w))
            field = w;
        if (w->isWindow())
            break;
    }
    return field && !field->property(AtOnceProperty).toBool() ? field : nullptr;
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

// Follows a field's changes for t, whoever makes them.
void Follow(Touched *t, QWidget *field)
{
    const auto changed = [t, field = QPointer<QWidget>(field)] {
        if (field)
            t->changed(field);
    };
    if (auto *e = qobject_cast<QLineEdit *>(field)) {
        QObject::connect(e, &QLineEdit::textChanged, t, changed);
    } else if (auto *te = qobject_cast<QTextEdit *>(field)) {
        QObject::connect(te, &QTextEdit::textChanged, t, changed);
    } else if (auto *pe = qobject_cast<QPlainTextEdit *>(field)) {
        QObject::connect(pe, &QPlainTextEdit::textChanged, t, changed);
    } else if (auto *s = qobject_cast<QAbstractSpinBox *>(field)) {
        if (auto *edit = s->findChild<QLineEdit *>())
            QObject::connect(edit, &QLineEdit::textChanged, t, changed);
    } else if (auto *c = qobject_cast<QComboBox *>(field)) {
        QObject::connect(c, &QComboBox::currentIndexChanged, t, changed);
        QObject::connect(c, &QComboBox::editTextChanged, t, changed);
    } else if (auto *b = qobject_cast<QAbstractButton *>(field)) {
        QObject::connect(b, &QAbstractButton::toggled, t, changed);
    } else if (auto *v = qobject_cast<QAbstractItemView *>(field); v && v->model()) {
        const QAbstractItemModel *m = v->model();
        QObject::connect(m, &QAbstractItemModel::dataChanged, t, changed);
        QObject::connect(m, &QAbstractItemModel::rowsInserted, t, changed);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, t, changed);
        QObject::connect(m, &QAbstractItemModel::rowsMoved, t, changed);
        QObject::connect(m, &QAbstractItemModel::modelReset, t, changed);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, t, changed);
    }
}

// A list of the window the despatcher edits: not a pop-up's (a combo box's
// items), nor a calendar's days, which only show a month.
bool IsList(const QAbstractItemView *view, const QWidget *window)
{
    if (view->window() != window)
        return false;
    for (const QWidget *w = view->parentWidget(); w && w != window; w = w->parentWidget())
        if (w->inherits("QCalendarWidget"))
            return false;
    return true;
}

// The field's work counted from its value now, when not yet followed.
void FollowField(Touched *t, QWidget *field)
{
    for (const Touched::Field &f : t->fields)
        if (f.widget == field)
            return;
    const QString value = ValueOf(field);
    t->fields.push_back({field, value, value});
    Follow(t, field);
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

// The hand on a widget of a window, seen before the widget takes it.
void Hand(QWidget *widget, const QEvent *event)
{
    const QEvent::Type type = event->type();
    QWidget *worked = Worked(widget);
    QWidget *window = worked->window();
    if (!Ruled(window)) {
        g_hand = nullptr;
        g_acting = nullptr;
        return;
    }
    QWidget *field = FieldOf(worked);
    // A wheel over a list scrolls it.
    if (type == QEvent::Wheel && qobject_cast<QAbstractItemView *>(field))
        field = nullptr;
    g_hand = field;
    ++g_handGeneration;
    // A button pressed (Add, Delete, Move Up) edits the lists at once if at
    // all; a box left or a row chosen fills them as the form sees fit.
    g_acting = !field && qobject_cast<QAbstractButton *>(worked) && Presses(event) ? window : nullptr;
    if (g_acting)
        QTimer::singleShot(0, window, [generation = ++g_actingGeneration] {
            if (generation == g_actingGeneration)
                g_acting = nullptr;
        });
    // A press or key on a list itself changes it at once if at all (a box
    // ticked); what changes it later is not the hand's (a row pushed).
    if (auto *view = qobject_cast<QAbstractItemView *>(field); view && (worked == view || worked == view->viewport()))
        QTimer::singleShot(0, view, [field = g_hand, generation = g_handGeneration] {
            if (generation == g_handGeneration && g_hand == field)
                g_hand = nullptr;
        });
    if (!IsTouch(type))
        return;
    Touched *t = TouchedOf(window);
    if (!t) {
        t = new Touched(window);
        t->state = StateOf(window);
    }
    // A list is edited with the buttons beside it as much as in itself.
    if (g_acting)
        for (QAbstractItemView *list : window->findChildren<QAbstractItemView *>())
            if (IsList(list, window))
                FollowField(t, list);
    if (field)
        FollowField(t, field);
}

class EscapeRule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event's type first: most events go to objects that are no
        // widget, some of them the web engine's own, built without type
        // information.
        if (!IsHand(event->type()) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (!escape) {
            Hand(w, event);
            return false;
        }
        // Escape that reached the form itself is the one that closes it,
        // unless the form acts on it.
        if (event->type() == QEvent::KeyPress && w->isWindow() && !w->property(ActsProperty).toBool() && Ruled(w)
            && Changed(w)) {
            const QPointer<QWidget> form = w;
            // Yes lets the Escape on, to close the form as Cancel does. His
            // work goes with it: No is ready, so that a Return or a second
            // Escape keeps it.
            if (platform::Dialogs::destructiveQuestion(CloseQuestion()) && form)
                return false;
            event->accept();
            return true;
        }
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

void EscapeActs(QWidget *window)
{
    window->setProperty(ActsProperty, true);
}

void EscapeCloses(QWidget *window)
{
    window->setProperty(ClosesProperty, true);
}

void ActsAtOnce(QWidget *field)
{
    field->setProperty(AtOnceProperty, true);
}

bool Changed(const QWidget *dialog)
{
    const Touched *t = TouchedOf(dialog);
    if (!t)
        return false;
    if (t->state != StateOf(dialog))
        return true;
    for (const Touched::Field &f : t->fields)
        if (f.widget && ValueOf(f.widget) != f.before)
            return true;
    return false;
}

void Saved(QWidget *dialog)
{
    delete TouchedOf(dialog);
}

void Saved(QWidget *dialog, std::initializer_list<const QWidget *> fields)
{
    Touched *t = TouchedOf(dialog);
    if (!t)
        return;
    for (Touched::Field &f : t->fields)
        for (const QWidget *saved : fields)
            if (f.widget == saved)
                f.before = f.last = ValueOf(f.widget);
}

QString CloseQuestion()
{
    return QStringLiteral("Close this form without saving your changes?");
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
