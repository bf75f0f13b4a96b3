#pragma once

#include <QString>

#include <memory>

#include <pugixml.hpp>

// Parses XML text for a test; the document lives as long as the pointer.
inline std::shared_ptr<pugi::xml_document> parseXml(const QString &text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    const QByteArray utf8 = text.toUtf8();
    doc->load_buffer(utf8.constData(), std::size_t(utf8.size()));
    return doc;
}

inline QString attr(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}
