#include "jobedit/Frames/TModService.h"

#include "jobedit/Screens/JobFormWidgets.h"
#include "jobedit/ServiceLineRules.h"
#include "jobs/TCustomer.h"
#include "jobs/TService.h"
#include "link/ZELTools.h"

#include <QLineEdit>

void SetEditable(QLineEdit *edit, bool editable, bool tabStop)
{
    edit->setReadOnly(!editable);
    edit->setFocusPolicy(tabStop ? Qt::StrongFocus : (editable ? Qt::ClickFocus : Qt::NoFocus));
}

void TModService::SetService(const TService *svc, const TCustomer *customer, const Look &look, bool again)
{
    using jobform::showAmount;
    using jobform::showValue;
    m_hasService = svc != nullptr;
    if (!svc) {
        for (QLineEdit *e : {code, desc, qty, TEx, TInc})
            showValue(e, QString(), again);
        TInc->setVisible(!look.usa);
        return;
    }
    showValue(code, svc->Code, again);
    QString description = svc->desc;
    if (description.isEmpty() && !svc->Code.trimmed().isEmpty() && customer)
        if (const TRate *r = customer->GetRate(svc->Code))
            description = r->desc;
    desc->setText(description);

    SetEditable(TInc, look.overrideOn, look.overrideOn);
    SetEditable(qty, true, true);
    SetEditable(TEx, svc->f10 || look.overrideOn, false);

    const QuantityDisplay shown = ServiceQuantityDisplay(svc->basis, svc->qty, look.usa);
    showValue(qty, shown.text, again);
    if (!shown.editable) {
        SetEditable(qty, false, false);
        SetEditable(TEx, true, true);
        SetEditable(TInc, true, true);
    }
    if (qty->hasFocus() && !qty->isModified())
        qty->selectAll();
    showAmount(TEx, svc->charge, again);
    TInc->setVisible(!look.usa);
    showAmount(TInc, svc->charge + svc->gst, again);
}
