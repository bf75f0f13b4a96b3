#pragma once

// The colour zones or ranks as their editor changes them: named groups of
// the site's suburbs and the suburbs in no group, without widgets.

#include "jobs/Suburbs.h"
#include "link/SettingsFiles.h"
#include "link/XMLValues.h"

#include <QList>
#include <QString>

struct SuburbGroup {
    QString name;
    int colour = ColourNone; // suburb font colour (zones)
    int bcolour = 0;         // background colour (zones)
    QList<TSuburbName> suburbs;
    // Added in this editor: its suburbs stay in name order and are saved so.
    bool added = false;
};

class SuburbGroups {
public:
    // available starts as names sorted by name; each suburb a group of the
    // file names goes to the end of that group (a later group taking it from
    // an earlier one). Numbers the site does not have are dropped.
    void Load(const QList<TSuburbName> &names, const QList<TSuburbGroup> &file);
    // The groups as their file holds them, in list order: a group read from
    // the file with its suburbs by number, one added here in name order.
    QList<TSuburbGroup> FileGroups() const;

    // The available list by postcode (ties by name, case ignored), or by name.
    void SetPostcodeOrder(bool on);
    bool postcodeOrder() const { return m_byPostcode; }

    // Moves one suburb; the row it now has in its new list, -1 when there was none.
    int MoveToGroup(int group, int availableRow);
    int MoveToAvailable(int group, int groupRow);

    // Appends an empty group (font colour none, background black); its index.
    int AddGroup(const QString &name);
    // Its suburbs go back to the available list.
    void DeleteGroup(int group);
    // One place up (delta -1) or down (+1); false at either end.
    bool MoveGroup(int group, int delta);

    QList<TSuburbName> available;
    QList<SuburbGroup> groups;

private:
    bool availableBefore(const TSuburbName &a, const TSuburbName &b) const;
    int insertAvailable(const TSuburbName &s);

    bool m_byPostcode = false;
};
