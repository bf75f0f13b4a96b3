/*
 * Changes a driver's vehicle and trailer registrations on the server and mirrors the change in the
 * console's own data. SendVehicleChange sends the request and has ReadVehicleChangeReply turn the
 * reply into a CommandAnswer, which VehicleChangeRefusal can put into words when the change did
 * not go through. KeepVehicleChange sends no request and checks no answer, so it belongs after an
 * accepted one.
 */
#include "jobs/VehicleChangeRequests.h"

#include "link/CommandAnswer.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "link/DespatchCommand.h"
#include "link/UnansweredSend.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"

#include <pugixml.hpp>

namespace vehiclechange {

namespace {
constexpr int VehicleChangeTimeout = 25;
constexpr int KeptRegoLength = 10;
}

CommandAnswer ReadVehicleChangeReply(const pugi::xml_node &replyRoot)
{
    CommandAnswer a;
    a.answered = true;
    const pugi::xml_node answer = XMLFirstElement(replyRoot);
    // Anything but FAILED, in whatever case, counts as accepted. A reply with no element inside is
    // answered but not accepted, and its empty reason leads VehicleChangeRefusal to its general
    // text.
    a.accepted = answer && XMLGetNodeString(answer, "STATUS").compare(u"FAILED", Qt::CaseInsensitive) != 0;
    if (answer && !a.accepted)
        a.reason = XMLGetNodeString(answer, "reason");
    return a;
}

// The trailer is named only when there is one: "driver 12's registrations (ABC123, trailer T45)",
// or "(ABC123)" without. One arg call fills all three places, so a "%3" typed in a registration is
// not itself replaced.
CommandAnswer SendVehicleChange(int drNumber, const QString &rego, const QString &trego)
{
    DespatchCommand request(QStringLiteral("despatch"), "setvehicle", QStringLiteral("setvehicle"),
                            VehicleChangeTimeout);
    request.number("driver", drNumber).attribute("rego", rego).attribute("trego", trego);
    // Said as the registrations of the driver, unless a window's own words are around it.
    return UnansweredSend::sendInOwnWords({.fields = {{QStringLiteral("Driver"), QString::number(drNumber)},
                                                      {QStringLiteral("Rego Number"), rego},
                                                      {QStringLiteral("Trailer Rego"), trego}},
                                           .what = QStringLiteral("driver %1's registrations (%2%3)")
                                                       .arg(QString::number(drNumber), rego,
                                                            trego.isEmpty() ? QString() : QStringLiteral(", trailer ") + trego),
                                           .happened = QStringLiteral("been saved"),
                                           .verb = QStringLiteral("Save")},
                                          [&] {
                                              // With no reply to read, the answer carries only
                                              // whether the despatcher was already told.
                                              if (!request.send(DCConvention::Sent)) {
                                                  CommandAnswer none;
                                                  none.saidAlready = request.saidAlready();
                                                  return none;
                                              }
                                              return ReadVehicleChangeReply(request.replyRoot());
                                          });
}

QString VehicleChangeRefusal(const CommandAnswer &answer)
{
    // Tested first, as without an answer there is no server's reason to show.
    if (!answer.answered)
        return QStringLiteral("Failed to update driver with new rego number\r") + NoAnswerText();
    return answer.reason.isEmpty() ? QStringLiteral("Failed to update driver details. Please try again")
                                   : QStringLiteral("Failed to update driver with new rego number\r") + answer.reason;
}

void KeepVehicleChange(int drNumber, const QString &rego, const QString &trego)
{
    if (DListComms) {
        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("drrego");
        XMLSetAttribute(e, "number", QString::number(drNumber));
        XMLSetAttribute(e, "trego", trego);
        XMLSetAttribute(e, "rego", rego);
        DListComms->InsertListItem(QStringLiteral("drrego"), drNumber, 0, e);
    }
    // Looked up again: the driver list may have changed during the request.
    if (TdriverDetails *d = GetDriverDetails(drNumber)) {
        // Only these copies are cut to ten characters ("ABCDEFGHIJKL" becomes "ABCDEFGHIJ"); the
        // request and the list item carry the full text.
        d->drrego = rego.left(KeptRegoLength);
        d->drtrego = trego.left(KeptRegoLength);
    }
}

}
