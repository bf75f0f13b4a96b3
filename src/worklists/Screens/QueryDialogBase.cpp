/*
 * Gives the query dialogs their common parts: a text box with a length limit, placement on the
 * screen, function keys and the job details block. A dialog builds its widgets first and then
 * calls watchKeys, which routes F1 to F12 from those widgets to functionKey. The details block is
 * made in order: makeJobDetails supplies the grid, addJobRows creates the labels in it, and
 * showListJob fills them. Both ways of placing the window end in keepOnScreen, which does the
 * fitting.
 */
#include "worklists/Screens/QueryDialogBase.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "jobs/TListJob.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

namespace {

// The room a query dialog keeps below itself on the screen.
constexpr int QueryScreenBottomGap = 30;

}

QueryMemo::QueryMemo(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    // Cutting the text fires textChanged again, but by then it fits and the second call does
    // nothing. With a limit of 100, a paste that makes 130 characters is cut to 100 and the cursor
    // goes to the end.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = toPlainText();
        if (t.size() > m_maxLength)
            setTextAtEnd(t.left(m_maxLength));
    });
}

void QueryMemo::setTextAtEnd(const QString &text)
{
    // setPlainText leaves the cursor at the start and clears the undo history, hence the move to
    // the end.
    setPlainText(text.left(m_maxLength));
    moveCursor(QTextCursor::End);
}

void QueryMemo::appendAtEnd(const QString &text)
{
    // The limit applies to the joined text, so when the box is nearly full it is the tail of the
    // addition that is lost.
    setTextAtEnd(toPlainText() + text);
}

QueryDialogBase::QueryDialogBase(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(caption);
    // The style sheet selects the background by this name, which keeps it off the child widgets;
    // the two must change together.
    setObjectName(QStringLiteral("QueryDialog"));
    // 0x00FEE3D3: the light blue of the query windows.
    setStyleSheet(QStringLiteral("#QueryDialog { background: #D3E3FE; }"
                                 "QGroupBox { font-weight: bold; }"
                                 "QGroupBox QLabel { font-weight: normal; }"));
}

void QueryDialogBase::placeAt(const QPoint &p)
{
    keepOnScreen(p);
}

void QueryDialogBase::placeCentred()
{
    // The size has to be settled before the centre is worked out from it.
    adjustSize();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = owner ? owner->frameGeometry() : QRect();
    // Without a usable owner window the dialog is centred on the primary screen, or on a nominal
    // 1024 by 768 area when there is no screen at all.
    if (!area.isValid() || area.isEmpty()) {
        const QScreen *s = QGuiApplication::primaryScreen();
        area = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    }
    const QSize outer = size().grownBy(WindowFrameMargins(this));
    keepOnScreen(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

// The point is where the top left corner of the frame should go, not that of the contents.
void QueryDialogBase::keepOnScreen(QPoint at)
{
    adjustSize();
    // The corner and the edges are the whole window's, its frame with them.
    const QMargins frame = WindowFrameMargins(this);
    const QSize outer = size().grownBy(frame);
    // screenAt gives null for a point that lies on no screen.
    const QScreen *s = QGuiApplication::screenAt(at);
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s) {
        move(at);
        return;
    }
    const QRect screen = s->geometry();
    // bottom() is the last row inside the rectangle, so 1 is added to get the edge. On a screen
    // 1080 high, a window 300 high asked for at 900 would end at 1200, past the limit of 1050, and
    // is moved up to 750.
    if (at.y() + outer.height() > screen.bottom() + 1 - QueryScreenBottomGap)
        at.setY(screen.bottom() + 1 - QueryScreenBottomGap - outer.height());
    if (at.x() + outer.width() > screen.right() + 1)
        at.setX(screen.right() + 1 - outer.width());
    // And all of it where windows may go: not under a panel, not off the
    // screen, made smaller where it is larger than that.
    setGeometry(QRect(at + QPoint(frame.left(), frame.top()), size()));
    FitWindowToScreen(this, {s->availableGeometry()});
}

// False means the key was not used, so the event goes on to its widget.
bool QueryDialogBase::functionKey(int) { return false; }

void QueryDialogBase::watchKeys()
{
    // Only widgets that exist now are watched; one added later needs another call.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool QueryDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Acting on the release and skipping auto-repeat makes a held key count once. F3 arrives
        // as 3, and a true answer keeps the event from the widget.
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12 && !k->isAutoRepeat()
            && functionKey(k->key() - Qt::Key_F1 + 1))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

QGroupBox *QueryDialogBase::makeJobDetails(QGridLayout *&grid)
{
    auto *box = new QGroupBox(QStringLiteral("Job Details"), this);
    box->setObjectName(QStringLiteral("jobDetails"));
    // The box owns the layout, so the caller gets the grid only to fill it.
    grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    return box;
}

QLabel *QueryDialogBase::addDetail(QGridLayout *grid, int row, int col, const QString &caption)
{
    auto *name = new QLabel(caption);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *value = new QLabel;
    value->setMinimumWidth(120);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // One detail column takes two grid columns, caption then value, so col 1 uses grid columns 2
    // and 3. Adding the labels to the grid also gives them their parent.
    grid->addWidget(name, row, col * 2);
    grid->addWidget(value, row, col * 2 + 1);
    return value;
}

QLabel *QueryDialogBase::addHeading(QGridLayout *grid, int row, int col, const QString &text)
{
    // The label is rich text, so the heading is escaped to show characters such as "&" and "<" as
    // they are.
    auto *l = new QLabel(QStringLiteral("<b><u>%1</u></b>").arg(text.toHtmlEscaped()));
    grid->addWidget(l, row, col * 2, 1, 2);
    return l;
}

void QueryDialogBase::addJobRows(QGridLayout *grid, int addressRow)
{
    // Row 0 is taken here and the addresses use three rows from addressRow on; rows between them
    // are left to the caller. addressRow must be at least 1 to keep clear of row 0.
    jobNumber = addDetail(grid, 0, 0, QStringLiteral("Job Number :"));
    jobDate = addDetail(grid, 0, 1, QStringLiteral("Job Date :"));
    addHeading(grid, addressRow, 0, QStringLiteral("Pickup Address"));
    addHeading(grid, addressRow, 1, QStringLiteral("Delivery Address"));
    pickupSuburb = addDetail(grid, addressRow + 1, 0, QStringLiteral("Suburb :"));
    deliverySuburb = addDetail(grid, addressRow + 1, 1, QStringLiteral("Suburb :"));
    pickupAddress = addDetail(grid, addressRow + 2, 0, QStringLiteral("Address :"));
    deliveryAddress = addDetail(grid, addressRow + 2, 1, QStringLiteral("Address :"));
}

bool QueryDialogBase::HasQueryText(QPlainTextEdit *box)
{
    // Text of spaces or line breaks alone counts as empty. The box itself is not trimmed.
    if (!box->toPlainText().trimmed().isEmpty())
        return true;
    platform::Dialogs::error(QStringLiteral("You must enter text in the query"));
    box->setFocus();
    return false;
}

void QueryDialogBase::showListJob(const TListJob &job)
{
    // The labels exist only after addJobRows, so that call must come first.
    jobNumber->setText(QString::number(job.book));
    jobDate->setText(DisplayZELDate(job.bday));
    pickupSuburb->setText(job.fromsub);
    pickupAddress->setText(job.faddr);
    deliverySuburb->setText(job.tosub);
    deliveryAddress->setText(job.taddr);
}
