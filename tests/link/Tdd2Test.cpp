/*
 * Drives a Tdd2 cursor against the fixture's server, from batched reads and key lookups to record
 * changes, failure texts and the exact request sent, and then checks the conversions of a single
 * field on their own. First, GTEQ and Equal start the cached rows afresh, next extends them as it
 * moves, and Tdd2's FieldByName looks at the current row, so a lookup must succeed before fields
 * are read or changed. The failure and request tests put their own dd2 handler on the server, so
 * from then on they see canned replies instead of stored records.
 */
#include "RefDataFixture.h"

#include "link/Tdd2.h"
#include "support/TestMain.h"

using Tdd2Test = RefDataFixture;

namespace {

// Walks the cached rows directly, in the order they were read, so the cursor's position stays
// where it was.
QStringList namesOf(Tdd2 &dd)
{
    QStringList names;
    for (const TDDFields &row : std::as_const(dd.rows))
        names << row.value(QStringLiteral("g_name")).AsString();
    return names;
}

} // namespace

TEST_F(Tdd2Test, ReadsInBatchesAndMovesThroughTheCache)
{
    Tdd2 dd(QStringLiteral("geofence"));
    ASSERT_TRUE(dd.First(3));
    EXPECT_EQ(dd.rows.size(), 3);
    EXPECT_EQ(dd.current, 0);
    ASSERT_NE(dd.FieldByName(QStringLiteral("G_NAME")), nullptr);
    EXPECT_EQ(dd.FieldByName(QStringLiteral("g_name"))->AsString(), QStringLiteral("Acme Warehouse"));
    EXPECT_EQ(dd.FieldByName(QStringLiteral("g_radius"))->AsInteger(), 150);
    EXPECT_EQ(dd.FieldByName(QStringLiteral("__pad1")), nullptr) << "padding is not a field";
    EXPECT_EQ(dd.rows[0].fields.size(), 6);

    // First already stands on the first record, so the count starts at 1: six calls of next
    // succeed, the seventh fails, and seen ends at 7.
    int seen = 1;
    while (dd.next(3))
        ++seen;
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(dd.nextread, 7);
    EXPECT_EQ(dd.current, 6) << "at the end next fails and the position stays";
    // Eof stays false even after next has failed, while an Equal without a match sets it. A loop
    // over records must therefore go by the result of next.
    EXPECT_FALSE(dd.Eof());
    EXPECT_EQ(dd.FieldByName(QStringLiteral("g_clno"))->AsString(), QStringLiteral("STARK"));
    EXPECT_TRUE(dd.prev());
    EXPECT_EQ(dd.current, 5);

    dd.usekey = 1;
    ASSERT_TRUE(dd.First(10));
    EXPECT_EQ(namesOf(dd).first(), QStringLiteral("Acme Dock 2")) << "read by the second key: client, name";
    EXPECT_EQ(dd.rows.size(), 7);

    // GTEQ starts at the first client not below the value and reads on past it to the end of the
    // key: 4 of the 7 records remain.
    dd.useKeyField = QStringLiteral("g_clno");
    ASSERT_TRUE(dd.GTEQ(QStringLiteral("initech"), 10));
    EXPECT_EQ(namesOf(dd).first(), QStringLiteral("Initech Parramatta"));
    EXPECT_EQ(dd.rows.size(), 4);

    // With the client pinned by keyFields and keyValues, the value given to GTEQ applies to the
    // name within that client. Case does not matter in the pinned value: acme finds two records,
    // as ACME does with Equal.
    dd.keyFields = {QStringLiteral("g_clno")};
    dd.keyValues = {QStringLiteral("acme")};
    dd.useKeyField = QStringLiteral("g_name");
    ASSERT_TRUE(dd.GTEQ(QString(), 10));
    EXPECT_EQ(namesOf(dd), (QStringList{"Acme Dock 2", "Acme Warehouse"})) << "stops at the first other client";
}

TEST_F(Tdd2Test, EqualFindsRecordsAndChangesAreWritten)
{
    // The cursor's own writes, with no window around them.
    const corvane::test::WordlessSendsAllowed writesAlone;
    Tdd2 dd(QStringLiteral("geofence"));
    ASSERT_TRUE(dd.Equal(1, QStringLiteral("g_clno"), QStringLiteral("ACME")));
    EXPECT_EQ(dd.rows.size(), 2);
    EXPECT_FALSE(dd.Equal(1, QStringLiteral("g_clno"), QStringLiteral("NOBODY"))) << "no record found";
    EXPECT_TRUE(dd.Eof());
    // Two field names with only one value fail outright; matching on the client alone would have
    // found two records.
    EXPECT_FALSE(dd.Equal(0, {QStringLiteral("g_clno"), QStringLiteral("g_name")}, {QStringLiteral("ACME")}, 10));

    ASSERT_TRUE(dd.Equal(0, QStringLiteral("g_id"), 3));
    dd.FieldByName(QStringLiteral("g_radius"))->setAsInteger(333);
    ASSERT_TRUE(dd.ReWrite());
    // Asking for the id and the new radius together makes the server confirm the change, which the
    // cached row alone could not show.
    EXPECT_EQ(dd.Equal(0, {QStringLiteral("g_id"), QStringLiteral("g_radius")}, {3, 333}, 10), true);

    // Append leaves one row that already carries its id, here 8 after seven records. The other
    // fields are filled in before Write.
    ASSERT_TRUE(dd.Append());
    ASSERT_EQ(dd.rows.size(), 1);
    EXPECT_EQ(dd.FieldByName(QStringLiteral("g_id"))->AsInteger(), 8);
    dd.FieldByName(QStringLiteral("g_clno"))->setAsString(QStringLiteral("NEWCO"));
    dd.FieldByName(QStringLiteral("g_name"))->setAsString(QStringLiteral("  New gate  "));
    ASSERT_TRUE(dd.Write());
    ASSERT_TRUE(dd.Equal(1, QStringLiteral("g_clno"), QStringLiteral("NEWCO")));
    EXPECT_EQ(dd.FieldByName(QStringLiteral("g_name"))->AsString(), QStringLiteral("  New gate  ")) << "written as it stands";

    ASSERT_TRUE(dd.Delete());
    EXPECT_FALSE(dd.Equal(1, QStringLiteral("g_clno"), QStringLiteral("NEWCO")));
    ASSERT_TRUE(dd.Equal(0, QStringLiteral("g_id"), 3));
    // ReWrite picks the record by the id in the row, so changing it to 99 aims at a record that
    // does not exist, and the server's refusal lands in error.
    dd.rows[0].FieldByName(QStringLiteral("g_id"))->setAsInteger(99);
    EXPECT_FALSE(dd.ReWrite());
    EXPECT_EQ(dd.error, QStringLiteral("No geofence record 99"));
}

TEST_F(Tdd2Test, FailuresCarryTheServersReason)
{
    Tdd2 unknown(QStringLiteral("nosuchfile"));
    EXPECT_FALSE(unknown.First(10));
    EXPECT_EQ(unknown.error, QStringLiteral("Unknown file nosuchfile"));

    // A refusal that gives no reason gets a general text in error.
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [](const devserver::Request &) {
        return devserver::Reply::zel(QStringLiteral("<dd2 status=\"FAILED\"/>"));
    });
    Tdd2 dd(QStringLiteral("geofence"));
    EXPECT_FALSE(dd.First(10));
    EXPECT_EQ(dd.error, QStringLiteral("Internal Error: Failed to load"));

    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [](const devserver::Request &) {
        return devserver::Reply::hangUp();
    });
    // The error text of the previous read is gone although this one failed too, so callers must
    // judge a read by its result and not by an empty error.
    EXPECT_FALSE(dd.First(10));
    EXPECT_EQ(dd.error, QString()) << "no reply leaves the error as the read reset it";
}

TEST_F(Tdd2Test, RequestsCarryTheKeyAndTheLink)
{
    QList<devserver::Request> got;
    server.registerHandler(QStringLiteral("zelpisam"), QStringLiteral("dd2"), [&](const devserver::Request &r) {
        got.append(r);
        return devserver::Reply::zel(QStringLiteral("<dd2 status=\"success\"/>"));
    });
    // The blanks around the file name are trimmed before it is sent, as the expected request
    // shows.
    Tdd2 dd(QStringLiteral(" manifest "));
    dd.usekey = 3;
    dd.CreateLink(QStringLiteral("manid"), QStringLiteral("manjobs"), {QStringLiteral("book"), QStringLiteral("bday")},
                  QStringLiteral("manid"));
    EXPECT_TRUE(dd.First(25)) << "success without records";
    // The same empty success that First accepts counts as not found here, so a true from First
    // does not promise a record.
    EXPECT_FALSE(dd.Equal(0, {QStringLiteral("manDate"), QStringLiteral("onMap"), QStringLiteral("fee")},
                          {1240610, true, Currency::fromCents(1250)}, 5));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].module, QStringLiteral("zelpisam"));
    EXPECT_EQ(got[0].xmlText, QStringLiteral("<zel><dd2 command=\"read\" readtype=\"isfirst\" readkey=\"3\" reccount=\"25\" "
                                             "filename=\"manifest\"><link linkfield=\"manid\" linkfile=\"manjobs\" "
                                             "linktofield=\"manid\" linkfield0=\"book\" linkfield1=\"bday\"/></dd2></zel>"));
    EXPECT_EQ(got[1].attribute(QStringLiteral("readtype")), QStringLiteral("isequal"));
    EXPECT_EQ(got[1].attribute(QStringLiteral("readkey")), QStringLiteral("0"));
    // Values travel as plain text: a boolean as True, and an amount in cents, so 12.50 becomes
    // 1250.
    EXPECT_EQ(got[1].attribute(QStringLiteral("manDate")), QStringLiteral("1240610"));
    EXPECT_EQ(got[1].attribute(QStringLiteral("onMap")), QStringLiteral("True"));
    EXPECT_EQ(got[1].attribute(QStringLiteral("fee")), QStringLiteral("1250"));
}

TEST(TDDFieldTest, ConversionsReadAndWriteTheWireText)
{
    TDDField f;
    f.fieldvalue = QStringLiteral("1250");
    EXPECT_EQ(f.AsCurrency(), Currency::fromCents(1250));
    f.setAsCurrency(Currency::fromCents(1250));
    EXPECT_EQ(f.fieldvalue, QStringLiteral("1250"));
    // Text that is no number reads as zero in all three conversions, with no sign of failure.
    f.fieldvalue = QStringLiteral("x");
    EXPECT_EQ(f.AsCurrency(), Currency());
    EXPECT_EQ(f.AsInteger(), 0);
    EXPECT_EQ(f.AsExtended(), 0.0);

    // The text is day, month, year, hours, minutes and seconds without separators, 14 digits in
    // all. The bad ones are too short, name 31 February, hold a letter or are empty.
    f.fieldvalue = QStringLiteral("31122020235959");
    EXPECT_EQ(f.AsDateTime(), QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)));
    for (const char *bad : {"3112202023", "31022020120000", "3112202a235959", ""}) {
        f.fieldvalue = QString::fromLatin1(bad);
        EXPECT_FALSE(f.AsDateTime().isValid()) << bad;
    }
    f.setAsDateTime(QDateTime(QDate(2021, 1, 7), QTime(9, 5, 3)));
    EXPECT_EQ(f.fieldvalue, QStringLiteral("07012021090503"));
    f.setAsDateTime(QDateTime());
    EXPECT_EQ(f.fieldvalue, QString());

    // Zero is written as empty text, not as 0.
    f.setAsExtended(0);
    EXPECT_EQ(f.fieldvalue, QString());
    f.setAsExtended(2.5);
    EXPECT_EQ(f.AsExtended(), 2.5);

    TDDFields row;
    row.AddField(QStringLiteral("Name"), QStringLiteral("a"));
    row.AddField(QStringLiteral("NAME"), QStringLiteral("b"));
    EXPECT_EQ(row.fields.size(), 1);
    EXPECT_EQ(row.value(QStringLiteral("name")).AsString(), QStringLiteral("a"));
    // A missing name gives an empty field that reads as 0, where the cursor's FieldByName gives a
    // null pointer.
    EXPECT_EQ(row.value(QStringLiteral("missing")).AsInteger(), 0);

    pugi::xml_document doc;
    // XML tells id from ID, so the parser accepts both and AddRecord has to drop the second.
    // Padding is skipped in either case of its name, which leaves two fields from five attributes.
    ASSERT_TRUE(doc.load_string(R"(<r __PAD="x" __pad2="" id="5" ID="6" name="n"/>)"));
    row.AddRecord(doc.document_element());
    ASSERT_EQ(row.fields.size(), 2);
    EXPECT_EQ(row.value(QStringLiteral("id")).AsInteger(), 5) << "a repeated name keeps the first";
}
