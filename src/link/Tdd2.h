#pragma once

// A cursor on one of the server's keyed record files (ISAM files), read in
// batches into a local row cache through the module zelpisam.

#include "link/Currency.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>
#include <variant>

class DespatchCommand;
class DespatchReply;
class TFZELP;

// One field of a record; values travel as text.
class TDDField {
public:
    QString fieldname;
    QString fieldvalue;

    QString AsString() const { return fieldvalue; }
    void setAsString(const QString &v) { fieldvalue = v; }
    // Decimal; blank or invalid gives 0.
    int AsInteger() const;
    void setAsInteger(int v);
    // The text is whole cents.
    Currency AsCurrency() const;
    void setAsCurrency(const Currency &v);
    // Regional number; blank or invalid gives 0; 0 is stored as an empty text.
    double AsExtended() const;
    void setAsExtended(double v);
    // ddmmyyyyhhnnss; anything else gives an invalid (not set) value, which
    // is stored as an empty text.
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime &v);
};

// One record: its fields in the order the attributes arrived.
class TDDFields {
public:
    QList<TDDField> fields;

    // Nullptr when missing (name without regard to case).
    TDDField *FieldByName(const QString &name);
    const TDDField *FieldByName(const QString &name) const;
    // The field, or an empty one when missing: for reading only.
    const TDDField &value(const QString &name) const;
    bool fieldExists(const QString &name) const;
    // Ignored when the name exists already (without regard to case).
    void AddField(const QString &name, const QString &value);
    // Clears the record and takes every attribute of the element but padding ("__pad…").
    void AddRecord(const pugi::xml_node &element);
};

// A value sought by Equal: written as the wire wants it.
using TDDValue = std::variant<int, qint64, bool, QChar, QString, double, Currency>;

class Tdd2 {
public:
    // Works on connection, FDD2ZELP when none is given.
    explicit Tdd2(const QString &filetype, TFZELP *connection = nullptr);

    QString filetype;
    int nextread = 0; // records received so far
    QList<TDDFields> rows;
    int current = 0;
    QString error;
    int usekey = 0;
    QString useKeyField;
    QStringList keyFields;
    QStringList keyValues;
    int numExtraFields = 0; // GTEQ sends keyFields while this is 0 or more
    QString linkfield, linkfile, linktofield;
    QStringList linkfields;
    bool linkEnabled = false;

    bool First(int reccount);
    // The next cached record, or the next batch from the server.
    bool next(int reccount);
    bool prev();
    // EOF (a C macro name, hence the spelling): past the cached records.
    bool Eof() const { return current >= rows.size(); }
    bool GTEQ(const QString &value, int reccount);
    bool Equal(int readkey, const QStringList &fields, const QList<TDDValue> &values, int reccount);
    bool Equal(int readkey, const QString &field, const TDDValue &value);
    // The current record's field; nullptr past the end or when missing.
    TDDField *FieldByName(const QString &name);
    bool Write();
    bool ReWrite();
    bool Delete();
    // The last write, rewrite or delete left and no answer came (said as
    // something that may have gone through), or was not sent again on the
    // despatcher's word: no failure to tell.
    bool saidAlready() const;
    // Asks the server for a new record, which becomes the only cached one.
    bool Append();
    void CreateLink(const QString &linkfield, const QString &linkfile, const QStringList &linkfields,
                    const QString &linktofield);

    // Evaluates a reply: true on success, with the first record element;
    // otherwise error holds the reason.
    bool CheckZELPReturn(const DespatchReply &answer, pugi::xml_node &firstRecord);

private:
    pugi::xml_node startRequest(const QString &command);
    pugi::xml_node startRead(const QString &readtype, int readkey, int reccount);
    // Sends the request and caches the records of a successful reply;
    // returns whether it succeeded and how many records came.
    bool readBatch(int *received = nullptr, bool stopAtOtherKeys = false);
    bool sendCurrent(const QString &command);
    void restart();

    TFZELP *m_conn;
    std::shared_ptr<DespatchCommand> m_request; // the request being built, then its reply
};
