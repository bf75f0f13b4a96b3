/*
 * Keeps three separate lists that pair a type name with a file name and searches them from front
 * to back in either direction. Each Init function fills its own list from layout nodes, and the
 * look-ups read that list alone. Until then, and again after ResetIOSTypes, a list is absent and
 * its look-ups return an empty string.
 */
#include "link/IosTools.h"

#include "link/XMLValues.h"

std::optional<std::vector<TConfig>> iosTypes;
std::optional<std::vector<TConfig>> iosSTypes;
std::optional<std::vector<TConfig>> iosDTypes;

namespace {

void build(std::optional<std::vector<TConfig>> &list, const pugi::xml_node &first)
{
    // Drops the entries of an earlier read, so reading again replaces them. A null first node
    // leaves a list that is present but empty.
    list.emplace();
    for (pugi::xml_node n = first; n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            list->push_back({XMLGetNodeString(n, "name"), XMLGetNodeString(n, "filename")});
    }
}

QString typeFromFile(const std::optional<std::vector<TConfig>> &list, const QString &fileName)
{
    // An absent list and an unknown file give the same empty result; when two entries share a
    // file, the earlier one wins.
    if (list)
        for (const TConfig &c : *list)
            if (c.filename.compare(fileName, Qt::CaseInsensitive) == 0)
                return c.name;
    return QString();
}

QString fileFromType(const std::optional<std::vector<TConfig>> &list, const QString &type)
{
    if (list)
        for (const TConfig &c : *list)
            if (c.name == type)
                return c.filename;
    return QString();
}

}

void InitIOSTypes(const pugi::xml_node &first) { build(iosTypes, first); }
void InitIOSSTypes(const pugi::xml_node &first) { build(iosSTypes, first); }
void InitIOSDTypes(const pugi::xml_node &first) { build(iosDTypes, first); }

QString GetConfigTypeFromFile(const QString &fileName) { return typeFromFile(iosTypes, fileName); }
QString GetConfigSTypeFromFile(const QString &fileName) { return typeFromFile(iosSTypes, fileName); }
QString GetConfigDTypeFromFile(const QString &fileName) { return typeFromFile(iosDTypes, fileName); }

QString GetConfigFileFromType(const QString &type) { return fileFromType(iosTypes, type); }
QString GetConfigFileFromSType(const QString &type) { return fileFromType(iosSTypes, type); }
QString GetConfigFileFromDType(const QString &type) { return fileFromType(iosDTypes, type); }

void ResetIOSTypes()
{
    iosTypes.reset();
    iosSTypes.reset();
    iosDTypes.reset();
}
