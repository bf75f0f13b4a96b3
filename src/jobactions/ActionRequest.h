#pragma once

#include <QString>

#include <pugixml.hpp>

// One request of the action dialogs to the module "despatch" on the main
// connection: elements built in order under `zel`, a 25-second wait, and a
// copy of the whole reply that outlives later requests.
class ActionRequest {
public:
    // Starts the document; the first element comes from add().
    ActionRequest();
    ActionRequest(const ActionRequest &) = delete;
    ActionRequest &operator=(const ActionRequest &) = delete;

    // A new element; attributes are written with attr() in the order given.
    pugi::xml_node add(const char *element);
    static void attr(pugi::xml_node e, const char *name, const QString &value);
    static void attr(pugi::xml_node e, const char *name, int value);

    // False when no reply came (or there is no connection).
    bool send();

    // The reply's `zel` root; empty when none came.
    pugi::xml_node root() const { return m_reply.document_element(); }
    // The first child element of the reply's root, whatever its name.
    pugi::xml_node first() const;
    // The first element of that name, unless it is an "ERROR" answer.
    pugi::xml_node element(const char *name) const;
    static bool succeeded(const pugi::xml_node &e);

private:
    bool m_ready = false;
    pugi::xml_document m_reply;
};
