#include "platform/Dialogs.h"

#include "platform/ActsUnderWay.h"
#include "platform/BoxText.h"
#include "platform/DialogOwner.h"
#include "platform/DialogFolder.h"
#include "platform/FileNames.h"
#include "platform/RefusedBoxes.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QEventLoop>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

DialogAnswer ScriptedResponder::answer(const DialogRecord &shown)
{
    m_shown.push_back(shown);
    if (whileOpen) {
        // Taken out while it runs: a box it shows is answered at once.
        auto run = std::move(whileOpen);
        whileOpen = nullptr;
        run(shown);
        if (!whileOpen)
            whileOpen = std::move(run);
    }
    if (shown.buttons == DialogButtons::Ok)
        return DialogAnswer::Ok;
    if (!m_answers.empty()) {
        const DialogAnswer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    return shown.defaultButton;
}

QString ScriptedResponder::text(const DialogRecord &shown)
{
    m_shown.push_back(shown);
    if (m_texts.empty())
        return QString();
    QString t = m_texts.front();
    m_texts.pop_front();
    return t;
}

void ScriptedResponder::clear()
{
    m_shown.clear();
    m_answers.clear();
    whileOpen = nullptr;
    m_texts.clear();
}

QStringList ScriptedResponder::shownTexts() const
{
    QStringList out;
    for (const auto &r : m_shown)
        out << r.text;
    return out;
}

bool ScriptedResponder::wasShown(const QString &text) const
{
    for (const auto &r : m_shown)
        if (r.text == text)
            return true;
    return false;
}

namespace Dialogs {
namespace {

DialogResponder *g_responder = nullptr;
unsigned g_boxesShown = 0;
QString g_title;
QPointer<QWidget> g_speakingFor;

// The window a dialog shown now belongs to.
QWidget *Owner()
{
    return OpeningWindow(g_speakingFor);
}

// A box as wide as its whole title needs (TitleWidth): the window manager draws the
// title in a font of its own (commonly bold, and larger than the box's),
// beside the box's icon and its buttons, and cuts what does not fit. The
// box would size itself to its text alone.
//
// It is sized and placed once, as it shows, before the window system maps
// it, and then left alone: the window system reports back every size and
// place asked of it, some of them after the box is up, and a box that
// resized itself then (as a box laying itself out again would) would go back
// to the place reported, such as the corner of the screen.
class TitledMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        if (event->spontaneous()) {
            QMessageBox::showEvent(event);
            return;
        }
        holdWidthForTitle();
        // Placed below, over its window: the toolkit's own centring first
        // would be one more place for the window system to report back.
        const QWidget *owner = shownOwner();
        if (owner)
            setAttribute(Qt::WA_Moved);
        QMessageBox::showEvent(event);
        if (owner)
            placeOver(owner);
    }

private:
    const QWidget *shownOwner() const
    {
        const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        return owner && owner->isVisible() && !owner->isMinimized() ? owner : nullptr;
    }

    // The box lays itself out at least as wide as the title, whenever it
    // does: its buttons' row is held that wide.
    void holdWidthForTitle()
    {
        auto *buttons = findChild<QDialogButtonBox *>();
        if (!buttons || !layout())
            return;
        int wanted = TitleWidth(windowTitle(), font());
        if (const QScreen *where = screen())
            wanted = std::min(wanted, where->availableGeometry().width() - 40);
        const QMargins around = layout()->contentsMargins() + contentsMargins();
        buttons->setMinimumWidth(std::max(0, wanted - around.left() - around.right()));
    }

    // Over the middle of the window it speaks for, frame and all, and whole
    // on that window's screen: placed here rather than left to the toolkit's
    // guess at a frame not drawn yet, or to a window manager's own placing.
    // Given as its inside, which every window manager keeps as given.
    void placeOver(const QWidget *owner)
    {
        const QRect around = OuterRect(owner);
        const QMargins frame = FrameOf(this, owner);
        QRect outer(QPoint(0, 0), size().grownBy(frame));
        outer.moveCenter(around.center());
        if (const QScreen *where = owner->screen()) {
            const QRect room = where->availableGeometry();
            outer.moveLeft(std::clamp(outer.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
            outer.moveTop(std::clamp(outer.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
        }
        setGeometry(outer.marginsRemoved(frame));
    }
    // A window's frame as the window system drew it; a frame not drawn yet
    // is taken to be like its owner's.
    static QMargins FrameOf(const QWidget *w, const QWidget *owner)
    {
        const QMargins own = w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
        if (own != QMargins())
            return own;
        return owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
    }
    static QRect OuterRect(const QWidget *w)
    {
        return w->geometry().marginsAdded(FrameOf(w, w));
    }
};

QMessageBox::Icon toIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Warning: return QMessageBox::Warning;
    case DialogIcon::Error: return QMessageBox::Critical;
    case DialogIcon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons toButtons(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case DialogButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case DialogButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

QMessageBox::StandardButton toButton(DialogAnswer a)
{
    switch (a) {
    case DialogAnswer::Yes: return QMessageBox::Yes;
    case DialogAnswer::No: return QMessageBox::No;
    case DialogAnswer::Cancel: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
    }
}

DialogAnswer escapeAnswer(DialogButtons buttons)
{
    switch (buttons) {
    case DialogButtons::OkCancel:
    case DialogButtons::YesNoCancel: return DialogAnswer::Cancel;
    case DialogButtons::YesNo: return DialogAnswer::No;
    default: return DialogAnswer::Ok;
    }
}

DialogKind kindOf(DialogIcon icon, DialogButtons buttons)
{
    if (buttons == DialogButtons::Ok) {
        switch (icon) {
        case DialogIcon::Error: return DialogKind::Error;
        case DialogIcon::Information: return DialogKind::Information;
        case DialogIcon::Warning: return DialogKind::Warning;
        default: return DialogKind::Message;
        }
    }
    if (icon == DialogIcon::Question && buttons == DialogButtons::YesNo)
        return DialogKind::Question;
    if (icon == DialogIcon::Question && buttons == DialogButtons::YesNoCancel)
        return DialogKind::YesNoCancel;
    return DialogKind::Message;
}

// A file, input or print dialog as a responder sees it.
DialogRecord fileRecord(DialogKind kind, const QString &caption, const QString &text)
{
    return {kind, caption, text, DialogIcon::None, DialogButtons::Ok, DialogAnswer::Ok, Owner()};
}

// A print dialog's file, for a print into a file, starts where the file
// dialogs start (Qt would put it in the home folder), named by the document.
void StartPrintFile(QPrintDialog &dialog)
{
    QPrinter *printer = dialog.printer();
    auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!printer || !file || !printer->outputFileName().isEmpty())
        return;
    QString name = FileNames::SplitName(QFileInfo(printer->docName()).fileName()).stem.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("print");
    file->setText(DialogFolder::startFor(FileNames::Fitted(name + QStringLiteral(".pdf"))));
}

// The print dialog that a preview's Print opens, as it is readied for showing.
class PrintDialogStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto *dialog = qobject_cast<QPrintDialog *>(static_cast<QChildEvent *>(event)->child()))
                StartPrintFile(*dialog);
        return QObject::eventFilter(watched, event);
    }
};

// A question's answer that goes on with what was asked about: Yes or OK, and
// the No of a Yes/No/Cancel question (Cancel alone stops there).
bool goesOn(DialogButtons buttons, DialogAnswer given)
{
    switch (buttons) {
    case DialogButtons::Ok: return false;
    case DialogButtons::YesNoCancel: return given != DialogAnswer::Cancel;
    default: return given == DialogAnswer::Yes || given == DialogAnswer::Ok;
    }
}

DialogAnswer fromButton(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Yes: return DialogAnswer::Yes;
    case QMessageBox::No: return DialogAnswer::No;
    case QMessageBox::Cancel: return DialogAnswer::Cancel;
    default: return DialogAnswer::Ok;
    }
}

}

int TitleWidth(const QString &title, const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
    else if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() * 5 / 4);
    // The frame's icon, its buttons and its margins.
    constexpr int Decorations = 140;
    return QFontMetrics(bold).horizontalAdvance(title) + Decorations;
}

unsigned boxesShown() { return g_boxesShown; }

void setResponder(DialogResponder *responder) { g_responder = responder; }
DialogResponder *responder() { return g_responder; }

void setTitle(const QString &t)
{
    g_title = t;
    clearApplicationDisplayName();
}

QString title()
{
    return g_title.isEmpty() ? QStringLiteral("Despatch") : g_title;
}

void clearApplicationDisplayName()
{
    // An explicit empty name: unset, Qt would fall back to the application name.
    QGuiApplication::setApplicationDisplayName(QString());
}

DialogAnswer box(DialogIcon icon, DialogButtons buttons, const QString &text, std::optional<DialogAnswer> defaultButton,
                 const QString &details)
{
    const DialogAnswer first = buttons == DialogButtons::Ok || buttons == DialogButtons::OkCancel ? DialogAnswer::Ok
                                                                                                  : DialogAnswer::Yes;
    const DialogRecord shown{kindOf(icon, buttons), title(), text, icon, buttons, defaultButton.value_or(first),
                             Owner(), details};
    ++g_boxesShown;
    DialogAnswer given = escapeAnswer(buttons);
    if (g_responder) {
        given = g_responder->answer(shown);
    } else {
        const std::unique_ptr<QMessageBox> mb = makeMessageBox(shown);
        BelongTo(mb.get(), shown.parent);
        const auto clicked = static_cast<QMessageBox::StandardButton>(mb->exec());
        if (toButtons(buttons).testFlag(clicked))
            given = fromButton(clicked);
    }
    // An answer that goes on with an act is given on what the act is for as
    // it is now: one whose job moved while the question was up is withdrawn.
    if (goesOn(buttons, given) && !AnswerStands())
        return escapeAnswer(buttons);
    return given;
}

std::unique_ptr<QMessageBox> makeMessageBox(const DialogRecord &shown, QWidget *parent)
{
    std::unique_ptr<QMessageBox> mb = std::make_unique<TitledMessageBox>(toIcon(shown.icon), shown.title, QString(),
                                                                         toButtons(shown.buttons), parent);
    mb->setTextFormat(Qt::PlainText);
    mb->setText(BoxShownText(shown.text));
    // A text too long for the box is there whole, in a pane that scrolls,
    // above the details the box was given, within what that pane can lay
    // out at once.
    QStringList detailed;
    if (BoxTextCut(shown.text))
        detailed << QString(shown.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!shown.details.isEmpty())
        detailed << shown.details;
    if (!detailed.isEmpty())
        mb->setDetailedText(BoxDetailsText(detailed.join(QStringLiteral("\n\n"))));
    mb->setDefaultButton(toButton(shown.defaultButton));
    mb->setEscapeButton(toButton(escapeAnswer(shown.buttons)));
    return mb;
}

std::unique_ptr<QInputDialog> makeInputDialog(const QString &caption, const QString &prompt, const QString &initial,
                                              QWidget *parent)
{
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setWindowTitle(caption);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(prompt);
    // The prompt may be a name from the server's files.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    dialog->setTextValue(initial);
    return dialog;
}

SpeakingFor::SpeakingFor(QWidget *window) : m_was(g_speakingFor)
{
    g_speakingFor = window;
}

SpeakingFor::~SpeakingFor()
{
    g_speakingFor = m_was;
}

void error(const QString &text) { box(DialogIcon::Error, DialogButtons::Ok, text); }

void errorAt(QLineEdit *field, const QString &text)
{
    // The box's window may close while the message is up.
    const QPointer<QLineEdit> box(field);
    error(text);
    if (!box)
        return;
    box->setFocus();
    box->selectAll();
}

void errorIn(QLineEdit *field, const QString &text, const std::optional<QString> &putBack)
{
    const QPointer<QLineEdit> box(field);
    errorAt(field, text);
    if (!box)
        return;
    if (putBack)
        box->setText(*putBack);
    else
        HoldRefusal(box, text);
    box->selectAll();
}
void information(const QString &text) { box(DialogIcon::Information, DialogButtons::Ok, text); }
void information(const QString &text, const QString &details)
{
    box(DialogIcon::Information, DialogButtons::Ok, text, std::nullopt, details);
}
void warning(const QString &text) { box(DialogIcon::Warning, DialogButtons::Ok, text); }
void message(const QString &text) { box(DialogIcon::None, DialogButtons::Ok, text); }
bool question(const QString &text) { return box(DialogIcon::Question, DialogButtons::YesNo, text) == DialogAnswer::Yes; }
bool warningQuestion(const QString &text)
{
    return box(DialogIcon::Warning, DialogButtons::YesNo, text) == DialogAnswer::Yes;
}
bool destructiveQuestion(const QString &text, DialogIcon icon, DialogButtons buttons)
{
    // A question offers the way back; OK alone would not.
    if (buttons == DialogButtons::Ok)
        buttons = DialogButtons::OkCancel;
    const DialogAnswer safe = buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Cancel;
    const DialogAnswer go = buttons == DialogButtons::OkCancel ? DialogAnswer::Ok : DialogAnswer::Yes;
    return box(icon, buttons, text, safe) == go;
}
DialogAnswer yesNoCancel(const QString &text) { return box(DialogIcon::Question, DialogButtons::YesNoCancel, text); }

QString openFileName(const QString &caption, const QString &dir, const QString &filter)
{
    const QString start = DialogFolder::startFor(dir);
    const QString chosen = g_responder ? g_responder->text(fileRecord(DialogKind::OpenFile, caption, start))
                                       : QFileDialog::getOpenFileName(Owner(), caption, start, filter);
    DialogFolder::chosen(dir, chosen);
    return chosen;
}

QString saveFileName(const QString &caption, const QString &dir, const QString &filter)
{
    const QString start = DialogFolder::startFor(dir);
    const QString chosen = g_responder ? g_responder->text(fileRecord(DialogKind::SaveFile, caption, start))
                                       : QFileDialog::getSaveFileName(Owner(), caption, start, filter);
    // The folder is noted once it has taken the file (PrivateFolder::claimSavedFile).
    return chosen;
}

QString inputText(const QString &caption, const QString &prompt, const QString &initial, bool *ok)
{
    if (g_responder) {
        const QString t = g_responder->text(fileRecord(DialogKind::Input, caption, prompt));
        if (ok)
            *ok = !t.isEmpty();
        return t;
    }
    const std::unique_ptr<QInputDialog> dialog = makeInputDialog(caption, prompt, initial);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog->textValue() : QString();
}

bool printSetup(QPrinter &printer, const QString &caption)
{
    if (g_responder) {
        const QString file = g_responder->text(fileRecord(DialogKind::Print, caption, QString()));
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    const std::unique_ptr<QPrintDialog> dialog = makePrintDialog(printer, caption);
    return dialog->exec() == QDialog::Accepted;
}

std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter &printer, const QString &caption, QWidget *parent)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    if (!caption.isEmpty())
        dialog->setWindowTitle(caption);
    StartPrintFile(*dialog);
    return dialog;
}

void printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint, const QString &caption,
                  const PreviewOptions &options)
{
    if (g_responder) {
        const QString file = g_responder->text(fileRecord(DialogKind::PrintPreview, caption, QString()));
        if (file.isEmpty())
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        paint(&printer);
        return;
    }
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(caption);
    PrintDialogStart printStart;
    dialog.installEventFilter(&printStart);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinMaxButtonsHint);
    if (options.width > 0 && options.height > 0)
        dialog.resize(options.width, options.height);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
    // Through the dialog's own action, so its toolbar shows the zoom chosen.
    const QString fit = options.fitWidth ? QStringLiteral("fitWidthAction") : QStringLiteral("fitPageAction");
    if (auto *action = dialog.findChild<QAction *>(fit))
        action->trigger();
    else if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
        options.fitWidth ? view->fitToWidth() : view->fitInView();
    if (options.decorate)
        options.decorate(dialog);
    if (options.modal) {
        dialog.exec();
        return;
    }
    dialog.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
}

}
}
