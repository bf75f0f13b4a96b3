#include "drivers/Frames/DriverMessageList.h"

#include "board/TFZELDespatch.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "jobs/TDriverListHandler.h"
#include "link/ListRefresh.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"

#include <pugixml.hpp>

#include <memory>

namespace {

std::unique_ptr<TListCommsFunction> &MessageHandlerSlot()
{
    static std::unique_ptr<TListCommsFunction> handler;
    return handler;
}

// The live panels; a panel destroyed without its destroy callback drops out.
QList<TFrameMessageList *> LiveMessagePanels()
{
    QList<TFrameMessageList *> out;
    for (const QPointer<TFrameMessageList> &p : DriverMessageListFrames())
        if (p)
            out << p.data();
    return out;
}

// A whole refresh the server sends: what it sent, in its order.
ListRefresh<drivermessages::MessageKey> &WholeRefresh()
{
    static ListRefresh<drivermessages::MessageKey> refresh(true);
    return refresh;
}

void InsertDriverMessage(const pugi::xml_node &item)
{
    const TDriverQuery m = drivermessages::ReadDriverQuery(
        item, [](int drno) { return dlHandler ? dlHandler->GetDriverDisplayNumber(drno) : QString::number(drno); });
    WholeRefresh().sent({m.id, m.subid});
    if (FZELDespatch && !FZELDespatch->DriverVisible(m.drno))
        return;
    for (TFrameMessageList *p : LiveMessagePanels())
        p->AddMessage(m);
}

}

QList<QPointer<TFrameMessageList>> &DriverMessageListFrames()
{
    static QList<QPointer<TFrameMessageList>> frames;
    return frames;
}

bool ManagedDriverMessages()
{
    return PrefManagedDriverMessages;
}

TListCommsHandler *DriverMessageHandler()
{
    std::unique_ptr<TListCommsFunction> &h = MessageHandlerSlot();
    if (!h)
        h = std::make_unique<TListCommsFunction>(
            [](int action, const pugi::xml_node &item, int) { DriverMessageListEvent(action, item); });
    return h.get();
}

void DriverMessageListEvent(int action, const pugi::xml_node &item)
{
    switch (action) {
    case lcInsert: InsertDriverMessage(item); break;
    case lcDelete: {
        const TDriverQuery m = drivermessages::ReadDriverQuery(item, {});
        for (TFrameMessageList *p : LiveMessagePanels()) {
            p->DeleteMessage(m.id, m.subid);
            p->UpdateGrid(int(p->myDriverMessages.size()) + 1);
        }
        break;
    }
    case lcClear:
        for (TFrameMessageList *p : LiveMessagePanels())
            p->ClearMessages();
        break;
    case lcStart:
        // Only the server's "refreshing" sends the whole list: the channel's
        // own start on connecting asks for nothing of this list.
        if (item)
            WholeRefresh().start();
        if (PrefManagedDriverMessages || PrefShowAllDriverMessages)
            for (TFrameMessageList *p : LiveMessagePanels())
                p->dontdraw = true;
        break;
    case lcFinish: {
        // Messages acknowledged or gone while the list was not fed, and a
        // server back with another day, leave: the panels hold what it sent.
        QList<drivermessages::MessageKey> order;
        const bool whole = WholeRefresh().finish(bool(item), &order).has_value();
        for (TFrameMessageList *p : LiveMessagePanels()) {
            if (whole)
                p->KeepSent(order);
            p->dontdraw = false;
            p->UpdateGrid(int(p->myDriverMessages.size()) + 1);
            p->SelectLastRowUnlessActive();
        }
        break;
    }
    default: break;
    }
}

void ResetDriverMessageList()
{
    DriverMessageListFrames().clear();
    MessageHandlerSlot().reset();
    WholeRefresh() = ListRefresh<drivermessages::MessageKey>(true);
}
