#pragma once

#include <QList>
#include <QPointer>

class TFrameMessageList;
class TListCommsHandler;
namespace pugi {
class xml_node;
}

// Every live driver messages panel, not owned, in creation order.
QList<QPointer<TFrameMessageList>> &DriverMessageListFrames();

// The one handler of the list "drmsg" that feeds every driver messages panel:
// an Insert reaches each panel that shows its kind (none when the driver list
// does not show the driver), a Delete takes the message from every panel, a
// Clear empties them; during a bulk refresh of a managed or show-all site the
// panels hold back their updates. A refresh the server sends whole (from its
// "refreshing" to its "refreshed") leaves each panel holding what it sent,
// in its order.
TListCommsHandler *DriverMessageHandler();
void DriverMessageListEvent(int action, const pugi::xml_node &item);

// Whether messages are acknowledged to the server (managed) or removed locally.
bool ManagedDriverMessages();

// Forgets the panels and makes the handler anew (tests).
void ResetDriverMessageList();
