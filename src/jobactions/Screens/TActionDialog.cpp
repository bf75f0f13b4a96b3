/*
 * Builds a dialog with particulars on one side and entry fields on the other, and guards how it is
 * accepted and how it sends a change. addDetail and addField also record their value widgets in
 * m_shown, from which shownFields later reads the screen back for a change that goes on file.
 * Accepting and sending both pass through answerStands, so neither happens once the acts under way
 * have fallen. m_sent joins the two: after a change the server accepted, the closing OK skips that
 * check.
 */
#include "jobactions/Screens/TActionDialog.h"

#include "board/FormEscape.h"
#include "board/WindowPlacement.h"
#include "link/CommandAnswer.h"
#include "jobs/ShownFields.h"
#include "platform/ActsUnderWay.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TActionDialog::TActionDialog(const QString &caption, const QString &heading_, QWidget *parent) : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(caption);
    setObjectName(QStringLiteral("TActionDialog"));
    // 16704467 is BGR: a light blue.
    setStyleSheet(QStringLiteral("#TActionDialog { background: #D3E2FE; }"
                                 "#detailsPanel { background: #A6CAF0; border-radius: 10px; }"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("detailsPanel"));
    details = new QFormLayout(panel);

    auto *right = new QVBoxLayout;
    heading = new QLabel(heading_, this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    right->addWidget(heading);
    fields = new QFormLayout;
    fields->setRowWrapPolicy(QFormLayout::WrapAllRows);
    right->addLayout(fields);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    platform::NameFinishingButton(Button1);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let Enter
    // press whichever of them Qt picks.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(right, 1);

    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel *TActionDialog::addDetail(const QString &caption, const QString &value)
{
    // The caption is escaped because this label is rich text; the value is set to plain text
    // instead, so an address holding < or & shows as it is.
    auto *name = new QLabel(QStringLiteral("<b>%1</b>").arg(caption.toHtmlEscaped()));
    auto *text = new QLabel(value);
    // The job's particulars are read off and copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    details->addRow(name, text);
    // Held through a QPointer: a widget destroyed early turns null and shownFields passes over it.
    m_shown.emplace_back(caption, text);
    return text;
}

void TActionDialog::addDetailHeading(const QString &text)
{
    auto *l = new QLabel(QStringLiteral("<b><u>%1</u></b>").arg(text.toHtmlEscaped()));
    details->addRow(l);
}

void TActionDialog::addField(const QString &label, QWidget *field)
{
    fields->addRow(new QLabel(label), field);
    m_shown.emplace_back(label, field);
}

unanswered::Fields TActionDialog::shownFields() const
{
    unanswered::Fields out;
    for (const auto &[caption, widget] : m_shown) {
        const QString label = unanswered::FieldLabel(caption);
        if (widget && !label.isEmpty())
            out.push_back({label, unanswered::ShownValue(widget)});
    }
    return out;
}

void TActionDialog::placeAt(const QPoint &p)
{
    // The size must be settled first, since the placement has to fit the whole window on the
    // screen.
    adjustSize();
    PlaceWholeAt(this, p);
}

bool TActionDialog::answerStands()
{
    if (m_sent || platform::AnswerStands())
        return true;
    // Closes through the base class, so the done override, which may be waiting for this answer,
    // is not entered again.
    QDialog::done(QDialog::Rejected);
    return false;
}

void TActionDialog::done(int result)
{
    // Only an acceptance is checked; cancelling gets through whatever became of the job. When the
    // check fails, answerStands has closed the dialog already, so there is nothing left to do
    // here.
    if (result == QDialog::Accepted && !answerStands())
        return;
    QDialog::done(result);
}

// Qt records the new focus widget before it sends FocusOut to the old one, so during an exit check
// this already tells where the focus is going.
bool TActionDialog::leavingForCancel() const { return QApplication::focusWidget() == Button2; }

void TActionDialog::onExit(QLineEdit *edit, std::function<void()> check)
{
    // One check per edit: registering the same edit again replaces the former check.
    m_exits.insert(edit, std::move(check));
    edit->installEventFilter(this);
}

bool TActionDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_exits.contains(watched)) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A window losing the focus to a message box is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !leavingForCancel())
            m_exits.value(watched)();
    }
    // The event goes on to the edit even after a check ran, so a check that wants the focus back
    // has to set it itself.
    return QDialog::eventFilter(watched, event);
}

void TActionDialog::refuse() { QApplication::beep(); }

void TActionDialog::reportFailure(const QString &what, const QString &reason)
{
    platform::Dialogs::error(QStringLiteral("%1: %2").arg(what, reason.isEmpty() ? QStringLiteral("refused by the server") : reason));
}

bool TActionDialog::sendChange(UnansweredSend::Send change, const QString &failure,
                               const std::function<CommandAnswer()> &send)
{
    // The dialog may be gone by the time the send returns; members are touched after it only while
    // this pointer is set.
    const QPointer<TActionDialog> self(this);
    if (!answerStands())
        return false;
    // Read before sending, so what goes on file is what the screen showed at that moment.
    if (change.fields.empty())
        change.fields = shownFields();
    const CommandAnswer answer = m_unanswered.send(change, send);
    // Assigned rather than only switched on: a later change that is not accepted brings the check
    // in answerStands back.
    if (self)
        m_sent = answer.accepted;
    // The order matters: self is tested first, so m_unanswered is not read from a destroyed
    // dialog. A stopped send returns without the refusal message below.
    if (!self || m_unanswered.stopped())
        return false;
    if (!answer) {
        reportFailure(failure, answer.reason);
        return false;
    }
    return true;
}
