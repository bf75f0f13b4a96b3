#include "jobactions/JobDetailsPanel.h"

#include "board/TPanelFactory.h"
#include "jobactions/Frames/TframeJobDetails.h"

namespace {

TframeJobDetails *panel(QWidget *obj)
{
    return qobject_cast<TframeJobDetails *>(obj);
}

}

void InstallJobDetailsPanel()
{
    TPanelKind kind;
    kind.create = [](QWidget *parent) -> QWidget * { return new TframeJobDetails(parent); };
    TCallbackRegister &c = kind.callbacks;
    c.pCreate = [](QWidget *host, QWidget *obj) { return panel(obj) && panel(obj)->frmJobDetailsCreate(host); };
    c.pDestroy = [](QWidget *obj) { return panel(obj) && panel(obj)->frmJobDetailsDestroy(); };
    c.pRefresh = [](QWidget *obj) { return panel(obj) && panel(obj)->frmJobDetailsRefresh(); };
    c.pKeypress = [](QWidget *, QChar &, int &, Qt::KeyboardModifiers) { return false; };
    c.pShowJob = [](QWidget *obj, TListJob *lj, bool force, bool fromDocket) {
        return panel(obj) && panel(obj)->frmJobDetailsShowJob(lj, force, fromDocket);
    };
    c.pShowJobByNo = [](QWidget *obj, int book, int bday, bool force) {
        return panel(obj) && panel(obj)->frmJobDetailsShowJobByNo(book, bday, force);
    };
    TPanelFactory::install(QStringLiteral("jobdetails"), std::move(kind));
}
