#include "drivers/Frames/DriverMessageList.h"

#include "board/TFZELDespatch.h"
#include "drivers/DriverMessageRules.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "jobs/TDriverListHandler.h"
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

void InsertDriverMessage(const pugi::xml_node &item)
{
    const TDriverQuery m = drivermessages::ReadDriverQuery(
        item, [](int drno) { return dlHandler ? dlHandler->GetDriverDisplayNumber(drno) : QString::number(drno); });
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
        if (PrefManagedDriverMessages || PrefShowAllDriverMessages)
            for (TFrameMessageList *p : LiveMessagePanels())
                p->dontdraw = true;
        break;
    case lcFinish:
        for (TFrameMessageList *p : LiveMessagePanels()) {
            p->dontdraw = false;
            p->UpdateGrid(int(p->myDriverMessages.size()) + 1);
            p->SelectLastRowUnlessActive();
        }
        break;
    default: break;
    }
}

void ResetDriverMessageList()
{
    DriverMessageListFrames().clear();
    MessageHandlerSlot().reset();
}
