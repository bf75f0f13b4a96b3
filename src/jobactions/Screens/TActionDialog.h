#pragma once

#include "link/UnansweredSend.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The make-up the small job and driver dialogs share: a rounded sky-blue
// panel of particulars on the left, a heading and the entry fields on the
// right, "&Ok" and "&Cancel" (Esc) under them, on a light blue ground.
class TActionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TActionDialog(const QString &caption, const QString &heading, QWidget *parent = nullptr);

    // A line of particulars: the caption in bold and its value.
    QLabel *addDetail(const QString &caption, const QString &value = QString());
    // A sub-heading of the particulars.
    void addDetailHeading(const QString &text);
    // An entry field under its label.
    void addField(const QString &label, QWidget *field);

    QLabel *heading = nullptr;
    QPushButton *Button1 = nullptr; // "&Ok"
    QPushButton *Button2 = nullptr; // "&Cancel"

    // The frame's top-left corner at p, moved up and left as far as it
    // takes for the whole window to lie on the screen.
    void placeAt(const QPoint &p);

protected:
    // OK, and the change the dialog sends itself, are answered on the acts
    // under way (ActsUnderWay.h): the entry that opens a dialog for a job
    // holds an act for it, so a job that left the lists, went to another
    // driver or changed its box while the dialog was open is told and
    // nothing goes. True while they stand; else the dialog closes as
    // cancelled.
    bool answerStands();
    void done(int result) override;

    // True when the focus is leaving for "&Cancel": exit checks are skipped.
    bool leavingForCancel() const;
    // Calls check(edit) whenever the edit loses the focus, unless for Cancel.
    void onExit(QLineEdit *edit, std::function<void()> check);
    // The standard refusal: a beep, the dialog stays.
    static void refuse();
    // A despatch command's refusal: what failed and the server's reason.
    static void reportFailure(const QString &what, const QString &reason);
    // The dialog's change, sent by send() unless one sent before got no
    // answer and the despatcher says not to send it again. True when the
    // server took it; a refusal is said as failure and the server's reason,
    // and a change whose answer did not come as one that may have gone
    // through, the dialog staying open with what was typed.
    // On file until it is answered, with the particulars and every field as
    // the dialog shows them (change.fields when it gives its own).
    bool sendChange(UnansweredSend::Send change, const QString &failure, const std::function<CommandAnswer()> &send);
    // The particulars and the fields, each by its caption, as shown.
    unanswered::Fields shownFields() const;

    QFormLayout *details = nullptr;
    QFormLayout *fields = nullptr;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_sent = false; // the dialog's own change went: its act ended there
    QHash<QObject *, std::function<void()>> m_exits;
    std::vector<std::pair<QString, QPointer<QWidget>>> m_shown; // captions and what shows their values
    UnansweredSend m_unanswered;
};
