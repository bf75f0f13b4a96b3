// The panel's action bar and title bar commands on the shown job.
#include "jobactions/Frames/TframeJobDetails.h"

#include "board/TFZELDespatch.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/ActionRules.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/LoginGlobals.h"
#include "link/Preferences.h"
#include "link/ReferenceData.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "link/ZELTools.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QToolButton>

namespace {

pugi::xml_node newRequest(TFZELP *c, const char *element, bool withVersion)
{
    c->InitXML(QStringLiteral("zel"));
    pugi::xml_node root = c->xml.document_element();
    if (withVersion) {
        pugi::xml_node v = root.append_child("version");
        XMLSetAttribute(v, "version", QStringLiteral("1.0"));
        XMLSetAttribute(v, "id", QString());
    }
    return root.append_child(element);
}

// Waits, with the event loop turning, until the connection has no request
// waiting, at most timeoutSeconds; false when it is still busy.
bool waitUntilFree(TFZELP *c, int timeoutSeconds)
{
    QDeadlineTimer deadline(timeoutSeconds * 1000);
    while (c->busy()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString dayText(const QDate &d)
{
    return XMLGetStringZELDateDDMMYYYY(d);
}

}

QPoint TframeJobDetails::corner(const QWidget *w) const
{
    return w->mapToGlobal(QPoint(0, 0));
}

QPoint TframeJobDetails::rightEdge(const QWidget *w) const
{
    return w->mapToGlobal(QPoint(w->width(), 0));
}

void TframeJobDetails::writeNote(const QString &text, int book, const QDate &day)
{
    TFZELP::Note note;
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = text;
    if (zelp->AddZELPNote(book, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), &note)) {
        if (OptionNotes->isChecked())
            RefreshCurrentJob();
    } else {
        platform::Dialogs::error(QStringLiteral("Failed to create note"));
    }
}

bool TframeJobDetails::SendContactedMessage(const QString &kind, const QString &name)
{
    if (!myJob || !FZELP)
        return false;
    // The main connection may be carrying another screen's request: wait for
    // it rather than building over its document.
    if (!waitUntilFree(FZELP, 10)) {
        platform::Dialogs::information(QStringLiteral("Failed to send request to ZEL"));
        return false;
    }
    pugi::xml_node e = newRequest(FZELP, kind.toUtf8().constData(), true);
    XMLSetAttribute(e, "book", XMLGetString(myJob->book));
    XMLSetAttribute(e, "bday", dayText(myJob->bday));
    XMLSetAttribute(e, "command", name);
    if (!FZELP->MessageZEL(QStringLiteral("latejobs"), zelXML, zelXML, 10)) {
        platform::Dialogs::information(QStringLiteral("Failed to send request to ZEL"));
        return false;
    }
    const pugi::xml_node answer = XMLFirstElement(FZELP->xml.document_element());
    if (XMLGetNodeString(answer, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        platform::Dialogs::information(XMLGetNodeString(answer, "error"));
        return false;
    }
    return true;
}

void TframeJobDetails::ToggleMark(QChar letter, const QString &name)
{
    const int at = currentMask.indexOf(letter);
    // The local mark follows the server: a refused or lost request leaves it.
    if (at < 0) {
        if (SendContactedMessage(QStringLiteral("setmask"), name))
            currentMask.append(letter);
    } else if (SendContactedMessage(QStringLiteral("clearmask"), name)) {
        currentMask.remove(at, 1);
    }
}

void TframeJobDetails::DelayBtnClick()
{
    if (!myJob || !jobDetailsHooks().SetJobDelay)
        return;
    int minutes = 0;
    QString reason;
    if (!jobDetailsHooks().SetJobDelay(corner(DelayBtn), *myJob, minutes, reason))
        return;
    const int book = myJob->book;
    const QDate day = myJob->bday;
    pugi::xml_node e = newRequest(zelp, "delayjob", true);
    XMLSetAttribute(e, "book", XMLGetString(book));
    XMLSetAttribute(e, "bday", dayText(day));
    XMLSetAttribute(e, "minutes", XMLGetString(minutes));
    if (!zelp->MessageZEL(QStringLiteral("latejobs"), zelXML, zelXML, 10)) {
        platform::Dialogs::information(QStringLiteral("Failed to send request to ZEL"));
        return;
    }
    const pugi::xml_node answer = XMLFindChild(zelp->xml.document_element(), "delayjob");
    if (XMLGetNodeString(answer, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        platform::Dialogs::information(XMLGetNodeString(answer, "error"));
        return;
    }
    writeNote(DelayNoteText(minutes, reason), book, day);
    if (PrefAutoQueryOnDelay && FZELP) {
        FZELP->InitXML(QStringLiteral("zel"));
        pugi::xml_node q = FZELP->xml.document_element().append_child("query");
        XMLSetAttribute(q, "command", QStringLiteral("newquery"));
        XMLSetAttribute(q, "book", XMLGetString(book));
        XMLSetAttribute(q, "bday", XMLGetStringZELDate(day));
        XMLSetAttribute(q, "status", QStringLiteral("1"));
        XMLSetAttribute(q, "tooptr", QString());
        XMLSetAttribute(q, "fromoptr", __global_zelusername);
        XMLSetAttribute(q, "raised", QStringLiteral("2"));
        XMLSetAttribute(q, "destination", QStringLiteral("1"));
        XMLSetAttribute(q, "msg", DelayQueryText(minutes, reason));
        FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25);
    }
}

void TframeJobDetails::AdjustETDTimes1Click()
{
    if (!myJob || !jobDetailsHooks().SetJobETD)
        return;
    int minutes = 0;
    QString reason;
    QDateTime etd;
    if (!jobDetailsHooks().SetJobETD(corner(DelayBtn), *myJob, minutes, reason, etd))
        return;
    pugi::xml_node e = newRequest(zelp, "setetd", true);
    XMLSetAttribute(e, "book", XMLGetString(myJob->book));
    XMLSetAttribute(e, "bday", dayText(myJob->bday));
    XMLSetAttribute(e, "minutes", XMLGetString(minutes));
    if (!zelp->MessageZEL(QStringLiteral("latejobs"), zelXML, zelXML, 10)) {
        platform::Dialogs::information(QStringLiteral("Failed to send request to ZEL"));
        return;
    }
    // The server answers the ETD change under its own name.
    const pugi::xml_node answer = XMLFindChild(zelp->xml.document_element(), "setetd");
    if (XMLGetNodeString(answer, "command").compare(u"ERROR", Qt::CaseInsensitive) == 0) {
        platform::Dialogs::information(XMLGetNodeString(answer, "error"));
        return;
    }
    writeNote(EtdNoteText(etd, reason), currentBook, currentBDay);
}

void TframeJobDetails::LMDSpeedButton3Click()
{
    if (currentBook == 0) {
        platform::Dialogs::error(QStringLiteral("No job selected"));
        return;
    }
    if (!jobDetailsHooks().AddNote)
        return;
    QString code, text;
    if (!jobDetailsHooks().AddNote(currentBook, myJob ? myJob->cname : QString(), code, text))
        return;
    TFZELP::Note note;
    note.code = code;
    note.optr = __global_zelusername.left(20);
    note.created = GetTimeNow();
    note.note = text;
    const QDate day = currentBookday.isValid() ? currentBookday.date() : currentBDay;
    if (zelp->AddZELPNote(currentBook, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), &note)) {
        if (OptionNotes->isChecked())
            RefreshCurrentJob();
    } else {
        platform::Dialogs::error(QStringLiteral("Failed to create note"));
    }
}

void TframeJobDetails::LMDSpeedButton4Click()
{
    if (!myJob || !jobDetailsHooks().RunModifyJob)
        return;
    const int book = myJob->book;
    const QDate day = myJob->bday;
    if (jobDetailsHooks().RunModifyJob(*myJob, false, false) && FZELDespatch)
        FZELDespatch->ShowJob(book, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), true, false);
}

void TframeJobDetails::LMDSpeedButton7Click()
{
    if (!myJob || !jobDetailsHooks().SetJobTime)
        return;
    const int book = myJob->book;
    const QDate day = myJob->bday;
    if (jobDetailsHooks().SetJobTime(*myJob) && FZELDespatch)
        FZELDespatch->ShowJob(book, ConvertDateTimeToYYYMMDD(QDateTime(day, QTime())), true, false);
}

void TframeJobDetails::LMDSpeedButton5Click()
{
    if (!myJob || !jobDetailsHooks().CancelJobDetails)
        return;
    QString reason;
    if (!jobDetailsHooks().CancelJobDetails(corner(LMDSpeedButton5), *myJob, reason))
        return;
    if (!DCCancelJob(myJob->book, myJob->bday, myJob->driver, false, currentSa, reason, false))
        platform::Dialogs::error(QStringLiteral("Failed to cancel Job"));
}

void TframeJobDetails::btnGiveBackClick()
{
    if (!myJob)
        return;
    const QString text = QStringLiteral("Are you sure you want to give job %1 back to the remote system?").arg(myJob->book)
        + QStringLiteral("\rIf the system that sent this job is not capable of handling this")
        + QStringLiteral("\rrequest the job will be cancelled.");
    if (!platform::Dialogs::question(text))
        return;
    if (!DCCancelJob(myJob->book, myJob->bday, myJob->driver, false, currentSa, QStringLiteral("Given Back"), false))
        platform::Dialogs::error(QStringLiteral("Failed to Give Back Job"));
}

void TframeJobDetails::HubMenuPopup()
{
    HubMenu->clear();
    const QString box = myJob ? myJob->box : QString();
    const bool atHub = box == QLatin1String("P") || box == QLatin1String("B");
    for (int i = 0; i < __global_hubs.size() && i < 99; ++i) {
        QAction *a = HubMenu->addAction(__global_hubs[i]);
        a->setObjectName(QStringLiteral("item%1").arg(i));
        a->setData(i);
        a->setEnabled(!atHub || (box == QLatin1String("B") && myJob && i != myJob->boxno));
        connect(a, &QAction::triggered, this, [this, i] { HubMenuClick(i); });
    }
    HubMenu->addSeparator()->setEnabled(false);
    QAction *remove = HubMenu->addAction(QStringLiteral("Remove From Hub"));
    remove->setObjectName(QStringLiteral("removehub"));
    remove->setData(99);
    remove->setEnabled(atHub);
    connect(remove, &QAction::triggered, this, [this] { HubMenuClick(99); });
}

void TframeJobDetails::HubMenuClick(int helpContext)
{
    if (!myJob || !FZELP)
        return;
    const TZELJob job = *myJob;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("job");
    QString command;
    if (helpContext == 99) {
        command = QStringLiteral("unbox");
        XMLSetAttribute(e, "command", command);
        XMLSetAttribute(e, "book", XMLGetString(job.book));
        XMLSetAttribute(e, "bday", dayText(job.bday));
        XMLSetAttribute(e, "optr", __global_zelusername);
        XMLSetAttribute(e, "driver", XMLGetString(job.driver));
        XMLSetAttribute(e, "time", XMLGetStringDateTime(GetTimeNow()));
    } else {
        const bool inBox = job.box == QLatin1String("B");
        command = inBox ? QStringLiteral("movebox") : QStringLiteral("box");
        XMLSetAttribute(e, "command", command);
        if (inBox) {
            XMLSetAttribute(e, "boxno", XMLGetString(job.boxno));
            XMLSetAttribute(e, "newboxno", XMLGetString(helpContext));
        } else {
            XMLSetAttribute(e, "boxno", XMLGetString(helpContext));
        }
        XMLSetAttribute(e, "book", XMLGetString(job.book));
        XMLSetAttribute(e, "bday", dayText(job.bday));
        XMLSetAttribute(e, "driver", XMLGetString(job.driver));
        XMLSetAttribute(e, "optr", __global_zelusername);
    }
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25)) {
        platform::Dialogs::information(QStringLiteral("Failed"));
        return;
    }
    const pugi::xml_node answer = XMLFindChild(FZELP->xml.document_element(), "job");
    if (!answer)
        return;
    if (XMLGetNodeString(answer, "STATUS").compare(u"SUCCESS", Qt::CaseInsensitive) != 0) {
        platform::Dialogs::error(QStringLiteral("Failed to Mark Hub Job"));
        return;
    }
    if (command != QLatin1String("unbox") && PrefForceDropBox) {
        TListJob lj;
        lj.book = job.book;
        lj.bday = ConvertDateTimeToYYYMMDD(QDateTime(job.bday, QTime()));
        lj.drno = job.driver;
        lj.time = job.timeB;
        lj.time_p = job.timeP;
        lj.time_a = job.timeA;
        DCComplete(lj, QDateTime(), QDateTime());
    }
}

void TframeJobDetails::btnPrintLabelClick()
{
    if (!__global_jhdprintconnotes) {
        if (myJob && jobDetailsHooks().QRPrintLabel)
            jobDetailsHooks().QRPrintLabel(*myJob);
        return;
    }
    LabelPrinterList->clear();
    for (int i = 0; i < __global_printers.size(); ++i) {
        const QString name = __global_printers[i];
        QAction *a = LabelPrinterList->addAction(name);
        a->setObjectName(QStringLiteral("item%1").arg(i));
        a->setToolTip(name);
        connect(a, &QAction::triggered, this, [this, name] { printLabelsButtonClick(name); });
    }
    LabelPrinterList->popup(rightEdge(btnPrintLabel));
}

void TframeJobDetails::printLabelsButtonClick(const QString &printer)
{
    if (!myJob || !FZELP)
        return;
    FZELP->InitXML(QStringLiteral("zel"));
    pugi::xml_node e = FZELP->xml.document_element().append_child("job");
    XMLSetAttribute(e, "command", QStringLiteral("printconnote"));
    XMLSetAttribute(e, "printtype", QStringLiteral("label"));
    XMLSetAttribute(e, "book", XMLGetString(myJob->book));
    XMLSetAttribute(e, "bday", XMLGetStringZELDateYYYMMDD(myJob->bday));
    XMLSetAttribute(e, "printer", printer);
    if (!FZELP->MessageZEL(QStringLiteral("despatch"), zelXML, zelXML, 25))
        platform::Dialogs::information(QStringLiteral("Failed"));
}
