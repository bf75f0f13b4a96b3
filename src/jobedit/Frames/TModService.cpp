/*
 * Puts one service line into a row of edits and decides which of them the despatcher may type in.
 * SetService first settles which typed text survives a repeat showing, then fills the edits and
 * sets their states through SetEditable; a null line empties the row and returns early.
 */
#include "jobedit/Frames/TModService.h"

#include "jobedit/ServiceLineRules.h"
#include "jobs/TCustomer.h"
#include "jobs/TService.h"
#include "link/TypedBoxes.h"
#include "link/ZELTools.h"

#include <QLineEdit>

void SetEditable(QLineEdit *edit, bool editable, bool tabStop)
{
    edit->setReadOnly(!editable);
    // A tab stop takes both Tab and click focus; an edit that is editable but no tab stop is
    // reached by a click only.
    edit->setFocusPolicy(tabStop ? Qt::StrongFocus : (editable ? Qt::ClickFocus : Qt::NoFocus));
}

void TModService::SetService(const TService *svc, const TCustomer *customer, const Look &look, bool again)
{
    // Showing the same stop again leaves what the despatcher typed and the
    // form has not taken yet.
    const TypedKept kept = again ? TypedKept::All : TypedKept::None;
    m_hasService = svc != nullptr;
    if (!svc) {
        for (QLineEdit *e : {code, desc, qty, TEx, TInc})
            ShowTextAgain(e, QString(), kept);
        TInc->setVisible(!look.usa);
        return;
    }
    ShowTextAgain(code, svc->Code, kept);
    QString description = svc->desc;
    if (description.isEmpty() && !svc->Code.trimmed().isEmpty() && customer)
        if (const TRate *r = customer->GetRate(svc->Code))
            description = r->desc;
    desc->setText(description);

    SetEditable(TInc, look.overrideOn, look.overrideOn);
    SetEditable(qty, true, true);
    SetEditable(TEx, svc->f10 || look.overrideOn, false);

    const QuantityDisplay shown = ServiceQuantityDisplay(svc->basis, svc->qty, look.usa);
    ShowTextAgain(qty, shown.text, kept);
    // Has to follow the states set above because it overrides them: with the quantity fixed, both
    // amounts become editable tab stops.
    if (!shown.editable) {
        SetEditable(qty, false, false);
        SetEditable(TEx, true, true);
        SetEditable(TInc, true, true);
    }
    // A modified quantity holds the despatcher's typing, so it is not selected, as the next key
    // would replace it.
    if (qty->hasFocus() && !qty->isModified())
        qty->selectAll();
    ShowAmountAgain(TEx, svc->charge, kept);
    TInc->setVisible(!look.usa);
    ShowAmountAgain(TInc, svc->charge + svc->gst, kept);
}
