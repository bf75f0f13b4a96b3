#pragma once

#include "settings/PreferenceFields.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class QListWidget;
class QWidget;

// The pages of the Preferences window made of single preferences (switches,
// values, colours, texts, vehicle types, canned messages, the SMS format),
// built from the field rows of the preference table: one control per row,
// which shows its preference when the window opens, tidies itself when left
// and writes the preference back on OK.
class PreferenceFieldPages : public QObject {
    Q_OBJECT
public:
    explicit PreferenceFieldPages(QObject *parent = nullptr);

    // True when the table has fields on that page.
    static bool HasFields(int page);
    // The page's controls under its sections, in a new widget.
    QWidget *BuildPage(int page, QWidget *parent);

    // Opening: the vehicle-type choosers refilled, every control from its preference.
    void ShowValues();
    // Choosing a page: the service areas to monitor (page 8) are listed again.
    void PreparePage(int page);
    // A field whose text would be stored wrongly: its message and control;
    // empty when every field can be stored.
    QString Problem(QWidget **field) const;
    // OK: every control into its preference.
    void StoreValues();

    // The control of a preference ("PrefShowOwnNo", "PrefQueryText2").
    QWidget *Control(const QString &name) const;

    // The working copy of the service areas to monitor, by area number.
    std::array<bool, 101> tmpManifestServAreas{};

private:
    struct Binding {
        const PreferenceField *field;
        QWidget *control;
    };

    QWidget *MakeControl(const PreferenceField &f, QWidget *parent);
    QWidget *BuildSection(const PreferenceSection &s, QWidget *parent);
    QWidget *BuildSmsSection(const PreferenceField &f, QWidget *parent);
    void Show(const Binding &b);
    void Store(const Binding &b);
    void Left(const Binding &b);
    void FillAreaList();

    std::vector<Binding> m_bindings;
    QListWidget *m_areaList = nullptr;
};
