#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace pugi { class xml_node; }

// A mobile-device configuration type and its file, from the layout file's
// `ios`, `iossales` and `brelvindespatch` elements.
struct TConfig {
    QString name;
    QString filename;
};

// Absent until the layout file has been read; reading it again rebuilds them.
extern std::optional<std::vector<TConfig>> iosTypes;
extern std::optional<std::vector<TConfig>> iosSTypes;
extern std::optional<std::vector<TConfig>> iosDTypes;

// Builds the list anew from first and each following sibling element
// (attributes `name` and `filename`).
void InitIOSTypes(const pugi::xml_node &first);
void InitIOSSTypes(const pugi::xml_node &first);
void InitIOSDTypes(const pugi::xml_node &first);

// The type of a file name (compared without regard to case); empty when none.
QString GetConfigTypeFromFile(const QString &fileName);
QString GetConfigSTypeFromFile(const QString &fileName);
QString GetConfigDTypeFromFile(const QString &fileName);

// The file of a type name (compared exactly); empty when none.
QString GetConfigFileFromType(const QString &type);
QString GetConfigFileFromSType(const QString &type);
QString GetConfigFileFromDType(const QString &type);

void ResetIOSTypes();
