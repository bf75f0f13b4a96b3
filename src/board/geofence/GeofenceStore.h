#pragma once

// The site's geofences in the server's keyed file "geofence", through a
// remote-file cursor on the remote-file connection.

#include "link/Records.h"
#include "link/Tdd2.h"

#include <QList>
#include <QString>

class TFZELP;

class GeofenceStore {
public:
    // Works on connection, the remote-file connection when none is given.
    explicit GeofenceStore(TFZELP *connection = nullptr);

    // Every record in key order; empty when the read fails.
    QList<TGeoFence> ReadAll();
    // Each change is said as what it does to the location ("the deletion of
    // the location ACME: Rear dock"), unless a window's words are around it.
    // Stores a new fence and gives it its number. The number comes from the
    // server's new record when it carries one, else from the file as it is on
    // the server now (not this window's copy), so two consoles adding at the
    // same time do not both take the same number.
    // written is false when the server gave no new record (nothing was sent to store).
    bool Add(TGeoFence &f, bool *written = nullptr);
    // Rewrites the fence's record; missing is set when there is none.
    bool Save(const TGeoFence &f, bool *missing = nullptr);
    bool Remove(const TGeoFence &f, bool *missing = nullptr);

    // The server's failure text of the last operation.
    QString error() const { return gtable.error; }
    // The last change got no answer, said as one that may have gone through,
    // or was not sent again on the despatcher's word: nothing failed to tell.
    bool saidAlready() const { return gtable.saidAlready(); }

    Tdd2 gtable;

private:
    static QList<TGeoFence> ReadAll(Tdd2 &t);
    bool FindRecord(int id);
    void SetFields(const TGeoFence &f);
};
