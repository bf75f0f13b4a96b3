/*
 * Checks the driver records: how one is read from XML, found again by number or by display text,
 * replaced when the file is read anew, and turned into descriptions, map queries, icons and
 * colours. Records go in through Add, which parses a small element and passes the result to the
 * shared handler dlHandler. The free look-up functions then find that same object, so a test can
 * change a field through the pointer it got and see the effect. Channel and icon rules also depend
 * on global preferences, which those tests set before asking.
 */
#include "ListCacheFixture.h"

namespace {

class DriverCacheTest : public ListCacheTest {
protected:
    // attrs and children are pasted in as they are, so they must already be valid XML. The handler
    // owns the record; the pointer returned is only for looking and changing.
    static TdriverDetails *Add(const QString &attrs, const QString &children = QString())
    {
        // rec ends with this function, so the details must have copied all they need from the node
        // by then. Passing both texts in one arg call keeps a percent sign in the first from being
        // taken as a place for the second.
        Item rec(QStringLiteral("<record %1>%2</record>").arg(attrs, children));
        return dlHandler->AddDriver(std::make_unique<TdriverDetails>(rec.node()));
    }
};

TEST_F(DriverCacheTest, ReadsADriverRecord)
{
    // The display number is blank here, so the text of dr_number takes its place, zeros included:
    // despno is "0012" while both numeric fields are 12.
    const TdriverDetails *d = Add(
        QStringLiteral("dr_number=\"0012\" dr_despno=\" \" dr_fname=\"Anna\" dr_sname=\"Smith\" dr_rosteredstart=\"730\" "
                       "dr_isdg=\"1\" dr_mob=\"0400\" dr_d_sta=\"20250301\""),
        QStringLiteral("<dr_addr>1/5 High St</dr_addr><dr_comments><b>x</b></dr_comments>"));
    EXPECT_EQ(d->drNumber, 12);
    EXPECT_EQ(d->despno, "0012");
    EXPECT_EQ(d->despnono, 12);
    EXPECT_EQ(d->drname, "Anna Smith");
    // Hours and minutes are written together: 730 is 7:30.
    EXPECT_EQ(d->drRosteredStartTime, QTime(7, 30));
    EXPECT_TRUE(d->isdg);
    EXPECT_EQ(d->drmob, "0400");
    // The one attribute dr_mob fills two fields; dr_mob and dr_mobile are separate.
    EXPECT_EQ(d->drLoadBinders, "0400");
    EXPECT_EQ(d->drstart, QDate(2025, 3, 1));
    EXPECT_EQ(d->drAddress, "1/5 High St");
    EXPECT_EQ(d->drComment, ""); // not a text-only element
    EXPECT_TRUE(d->drAvailable);

    // despnono is 0 when the display number is not a plain number. The start time 1275 would have
    // 75 minutes, so it is read as midnight.
    EXPECT_EQ(Add(QStringLiteral("dr_number=\"13\" dr_despno=\"A7\" dr_rosteredstart=\"1275\""))->despnono, 0);
    EXPECT_EQ(GetDriverDetails(13)->drRosteredStartTime, QTime(0, 0));
}

TEST_F(DriverCacheTest, EveryFieldIsReadWhateverTheCaseAndOrderOfTheAttributes)
{
    using Text = QString (*)(const TdriverDetails &);
    // One row for each attribute, with a function that returns the field it fills as text. Where
    // an attribute fills two fields, both are joined by a bar so that one comparison covers them.
    const struct {
        const char *name, *value;
        Text field;
    } fields[] = {
        {"dr_number", "42", [](const TdriverDetails &d) { return QString::number(d.drNumber); }},
        {"dr_despno", "B7", [](const TdriverDetails &d) { return d.despno; }},
        {"dr_company", "ACM", [](const TdriverDetails &d) { return d.drcompany; }},
        {"dr_fname", "Anna", [](const TdriverDetails &d) { return d.drfname; }},
        {"dr_sname", "Smith", [](const TdriverDetails &d) { return d.drsname; }},
        {"dr_d_sta", "20250301", [](const TdriverDetails &d) { return d.drstart.toString(Qt::ISODate); }},
        {"dr_d_fin", "20271231", [](const TdriverDetails &d) { return d.drfinish.toString(Qt::ISODate); }},
        {"dr_vehicle", "VAN", [](const TdriverDetails &d) { return d.drclass; }},
        {"dr_mobile", "0411", [](const TdriverDetails &d) { return d.drmobile; }},
        {"dr_mob", "0422", [](const TdriverDetails &d) { return d.drmob + QLatin1Char('|') + d.drLoadBinders; }},
        {"dr_email", "a@b.c", [](const TdriverDetails &d) { return d.dremail; }},
        {"dr_phone", "9999", [](const TdriverDetails &d) { return d.drphone; }},
        {"dr_lic", "L1", [](const TdriverDetails &d) { return d.drlic; }},
        {"dr_licexp", "20280101", [](const TdriverDetails &d) { return d.drlexpires.toString(Qt::ISODate); }},
        {"dr_dob", "19800102", [](const TdriverDetails &d) { return d.drDOB.toString(Qt::ISODate); }},
        {"dr_affiliation", "AF", [](const TdriverDetails &d) { return d.draffil; }},
        {"dr_bname", "Biz", [](const TdriverDetails &d) { return d.drbname; }},
        {"dr_make", "Ford", [](const TdriverDetails &d) { return d.drmake; }},
        {"dr_model", "Transit", [](const TdriverDetails &d) { return d.drmodel; }},
        {"dr_year", "2020", [](const TdriverDetails &d) { return d.dryear; }},
        {"dr_rego", "ABC1", [](const TdriverDetails &d) { return d.drrego; }},
        {"dr_trego", "TR1", [](const TdriverDetails &d) { return d.drtrego; }},
        {"dr_vehcom", "Comm", [](const TdriverDetails &d) { return d.drcomm; }},
        {"dr_equip", "Eq", [](const TdriverDetails &d) { return d.drequip + QLatin1Char('|') + d.drDims; }},
        {"dr_mobid", "M1", [](const TdriverDetails &d) { return d.drmobid; }},
        {"dr_mradio", "MR", [](const TdriverDetails &d) { return d.drBearers; }},
        {"dr_sradio", "SR", [](const TdriverDetails &d) { return d.drAngles; }},
        {"dr_smob", "SM", [](const TdriverDetails &d) { return d.drTailGate; }},
        {"dr_tonne", "T1", [](const TdriverDetails &d) { return d.drPLTSp; }},
        {"dr_regexp", "202612", [](const TdriverDetails &d) { return QString::number(d.drregoExp); }},
        {"dr_bpcode", "BP", [](const TdriverDetails &d) { return d.drbpcode; }},
        {"dr_pcode", "PC", [](const TdriverDetails &d) { return d.drpcode; }},
        {"dr_bisph", "BI", [](const TdriverDetails &d) { return d.drbisph; }},
        {"dr_tfn", "TF", [](const TdriverDetails &d) { return d.drtfn; }},
        {"dr_acn", "AC", [](const TdriverDetails &d) { return d.dracn; }},
        {"dr_abn", "AB", [](const TdriverDetails &d) { return d.drabn; }},
        {"dr_bfax", "BF", [](const TdriverDetails &d) { return d.drbfax; }},
        {"dr_drbase", "HR", [](const TdriverDetails &d) { return d.payBasis; }},
        {"dr_drrate", "7", [](const TdriverDetails &d) { return QString::number(d.payQty); }},
        {"dr_gvm", "4500", [](const TdriverDetails &d) { return QString::number(d.gvm); }},
        {"dr_tare", "2000", [](const TdriverDetails &d) { return QString::number(d.tare); }},
        {"dr_volume", "12.5", [](const TdriverDetails &d) { return QString::number(d.volume); }},
        {"dr_isdg", "1", [](const TdriverDetails &d) { return QString::number(d.isdg); }},
    };
    // Names in any case, blanks around the values, last to first; a second
    // attribute of a name later on is not read.
    QString attrs;
    // i is a signed int because the loop ends at -1. Odd rows are written in upper case and even
    // ones as they stand, so both spellings occur.
    for (int i = int(std::size(fields)) - 1; i >= 0; --i) {
        const QString name = QString::fromLatin1(fields[i].name);
        attrs += QStringLiteral("%1=\" %2 \" ").arg(i % 2 ? name.toUpper() : name, QString::fromLatin1(fields[i].value));
    }
    // Every name comes a second time with 999. A reader that let the last one win, or that took
    // the upper-case spelling for another name, would return 999.
    for (const auto &f : fields)
        attrs += QStringLiteral("%1=\"999\" ").arg(QString::fromLatin1(f.name));
    const TdriverDetails *d = Add(attrs);
    for (const auto &f : fields) {
        const QString value = QString::fromLatin1(f.value);
        QString want = value;
        // Dates are given as 20250301 but compared as 2025-03-01, so the expected text is
        // converted. The two double fields expect the value twice, as in 0422|0422.
        if (QByteArray(f.name) == "dr_d_sta" || QByteArray(f.name) == "dr_d_fin" || QByteArray(f.name) == "dr_licexp"
            || QByteArray(f.name) == "dr_dob")
            want = QDate::fromString(value, QStringLiteral("yyyyMMdd")).toString(Qt::ISODate);
        else if (QByteArray(f.name) == "dr_mob" || QByteArray(f.name) == "dr_equip")
            want = value + QLatin1Char('|') + value;
        EXPECT_EQ(f.field(*d), want) << f.name;
    }
    // The full name is put together from the two parts after their blanks were removed.
    EXPECT_EQ(d->drname, "Anna Smith");
}

TEST_F(DriverCacheTest, LookUpsByNumberAndDisplayNumber)
{
    // The four records differ in how number and display text relate: equal apart from zeros, a
    // text with a letter, another number altogether, and a number beyond the range of the look-up.
    Add(QStringLiteral("dr_number=\"12\" dr_despno=\"0012\""));
    Add(QStringLiteral("dr_number=\"15\" dr_despno=\"B7\""));
    Add(QStringLiteral("dr_number=\"20\" dr_despno=\"77\""));
    Add(QStringLiteral("dr_number=\"12000\" dr_despno=\"BIG\"")); // listed, never looked up by number

    // Zero, a negative number and one above the range must give null and not reach outside the
    // table.
    EXPECT_EQ(GetDriverDetails(0), nullptr);
    EXPECT_EQ(GetDriverDetails(12000), nullptr);
    EXPECT_EQ(GetDriverDetails(-1), nullptr);
    EXPECT_EQ(GetDriverName(99), "");

    // Typed text is trimmed and matched in any case. 12000 finds nothing, as that number is
    // outside the look-up, but BIG finds the same driver through his display text.
    const struct {
        const char *typed;
        int drno;
    } typed[] = {{" 12 ", 12}, {"b7", 15}, {"", 0}, {"99", 0}, {"12000", 0}, {"BIG", 12000}, {"x", 0}};
    for (const auto &c : typed) {
        const TdriverDetails *d = ValidateDriverNumber(QLatin1String(c.typed));
        // A driver not found is turned into 0 so that it fits the table.
        EXPECT_EQ(d ? d->drNumber : 0, c.drno) << c.typed;
    }

    // Numeric texts are compared by value, so 12 and 012 both find the driver shown as 0012. A
    // part of a display number, such as B, does not match.
    const struct {
        const char *despno;
        int drno;
    } byDisplay[] = {{"12", 12}, {"012", 12}, {"b7", 15}, {"77", 20}, {"", 0}, {"B", 0}};
    for (const auto &c : byDisplay)
        EXPECT_EQ(GetDriverNumber(QLatin1String(c.despno)), c.drno) << c.despno;

    // Leading zeros are dropped for display. Driver 20 shows his own text 77, and the unknown 31
    // is shown as the number asked for.
    EXPECT_EQ(GetDriverDisplayNumber(12), "12");
    EXPECT_EQ(GetDriverDisplayNumber(15), "B7");
    EXPECT_EQ(GetDriverDisplayNumber(20), "77");
    EXPECT_EQ(GetDriverDisplayNumber(31), "31");
}

// The driver file read again, with other drivers under the same numbers: each
// record held takes the new one in its place, with what the lists and jobs
// keep of him; a number the file dropped leaves the look-ups but not memory.
TEST_F(DriverCacheTest, ADriverFileReadAgainReplacesEveryRecordInPlace)
{
    // The three records go different ways: this one returns with a new name and address, the next
    // is missing from the new file, and the third comes back unchanged.
    TdriverDetails *kurt = Add(QStringLiteral(R"(dr_number="0150" dr_despno="B50" dr_fname="Kurt" dr_sname="Novak" )"
                                              R"(dr_rego="G35082" dr_vehicle="VAN" dr_mobid="HH-150")"),
                               QStringLiteral("<dr_addr>5 High St</dr_addr>"));
    TdriverDetails *gone = Add(QStringLiteral(R"(dr_number="0151" dr_fname="Old" dr_sname="Timer")"));
    TdriverDetails *stays = Add(QStringLiteral(R"(dr_number="0152" dr_fname="Same" dr_sname="Address")"),
                                QStringLiteral("<dr_addr>1 Low St</dr_addr>"));
    // None of the fields set from here on come from the file. They are what the running program
    // knows of a driver, and most must outlast the new record.
    kurt->drloggedon = dsPickup;
    kurt->visible = true;
    kurt->drJobs = 3;
    kurt->drlocation = QStringLiteral("STANHILL");
    kurt->drlat = -33.9;
    kurt->homelat = -34.1;
    kurt->plottedDot = true;
    stays->homelat = -33.5;
    // The count is compared with its earlier value, so it does not matter what it stood at.
    const int before = dlHandler->recordsTaken();

    // The new file is read into a handler of its own first, so the shared one keeps its old
    // records until TakeRecords moves the new ones over.
    TDriverListHandler fresh;
    const auto read = [&](const QString &attrs, const QString &children = QString()) {
        Item rec(QStringLiteral("<record %1>%2</record>").arg(attrs, children));
        fresh.AddDriver(std::make_unique<TdriverDetails>(rec.node()));
    };
    // The order differs from the one held, 150, 151, 152, so the check on order below cannot pass
    // by leaving the list as it was.
    read(QStringLiteral(R"(dr_number="0160" dr_fname="New" dr_sname="Starter")"));
    read(QStringLiteral(R"(dr_number="0152" dr_fname="Same" dr_sname="Address")"), QStringLiteral("<dr_addr>1 Low St</dr_addr>"));
    read(QStringLiteral(R"(dr_number="0150" dr_despno="150" dr_fname="Ben" dr_sname="Lee" dr_rego="L47748" dr_vehicle="CAR")"),
         QStringLiteral("<dr_addr>9 Far Rd</dr_addr>"));
    // Returns the records whose numbers the new file no longer has, here only 151. The new handler
    // is empty afterwards.
    const std::vector<TdriverDetails *> left = dlHandler->TakeRecords(fresh);

    EXPECT_EQ(left, std::vector<TdriverDetails *>{gone});
    EXPECT_EQ(GetDriverDetails(151), nullptr);
    EXPECT_EQ(gone->drname, "Old Timer") << "kept alive for whoever still holds him";
    EXPECT_TRUE(fresh.driverList().empty());
    // Goes up once for the whole exchange, not once for each of the three records.
    EXPECT_EQ(dlHandler->recordsTaken(), before + 1);
    QList<int> order;
    for (const auto &d : dlHandler->driverList())
        order << d->drNumber;
    EXPECT_EQ(order, (QList<int>{160, 152, 150})) << "the file's order";

    // The pointer is compared, not the number: lists that kept the old pointer must now see the
    // new details through it.
    ASSERT_EQ(GetDriverDetails(150), kurt) << "the same record, taken in place";
    EXPECT_EQ(kurt->drname, "Ben Lee");
    EXPECT_EQ(GetDriverDisplayNumber(150), "150");
    EXPECT_EQ(kurt->despnono, 150);
    EXPECT_EQ(kurt->drrego, "L47748");
    EXPECT_EQ(kurt->drclass, "CAR");
    // What the file says replaces the old details completely; an attribute left out empties its
    // field and does not keep the old value.
    EXPECT_EQ(kurt->drmobid, "") << "no mobile in the new record";
    EXPECT_EQ(kurt->drloggedon, dsPickup);
    EXPECT_TRUE(kurt->visible);
    EXPECT_EQ(kurt->drJobs, 3);
    EXPECT_EQ(kurt->drlocation, "STANHILL");
    EXPECT_EQ(kurt->drlat, -33.9);
    // A home position belongs to an address, so a changed address clears it together with the dot
    // on the map. The driver's current position, drlat, is kept.
    EXPECT_EQ(kurt->homelat, 0) << "a new address is placed afresh";
    EXPECT_FALSE(kurt->plottedDot);
    EXPECT_EQ(GetDriverDetails(152), stays);
    EXPECT_EQ(stays->homelat, -33.5) << "the same address keeps its place";
    // The old display text must not lead to the driver any more once he is shown as 150.
    EXPECT_EQ(ValidateDriverNumber(QStringLiteral("B50")), nullptr);
    EXPECT_EQ(GetDriverName(160), "New Starter");
}

TEST_F(DriverCacheTest, DescriptionTexts)
{
    TdriverDetails *d = Add(QStringLiteral("dr_number=\"12\" dr_despno=\"12\" dr_fname=\"Anna\" dr_sname=\"Smith\""));
    // Without a location there is nothing to describe, so the text is empty.
    EXPECT_EQ(d->GetDriverNoNameDescription(), "");
    d->drlocation = QStringLiteral("Ryde");
    d->drUpdated = GetTimeNow();
    d->drClearTime = GetTimeNow();
    // Printed with the program's own function, so the expected text does not depend on the clock
    // or the format.
    const QString at = ZELPrintDateTime(d->drUpdated);
    EXPECT_EQ(d->GetDriverNoNameDescription(), QStringLiteral("Ryde at %1 (Cleared %1)").arg(at));
    // With a job in hand the cleared time is no longer shown, although it is still set.
    d->drJobs = 1;
    EXPECT_EQ(d->GetDriverNoNameDescription(), QStringLiteral("1 job  Ryde at %1").arg(at));
    // Both counts are added: 1 and 2 make the 3 jobs expected. The full description also puts
    // blanks before the number and one at the end.
    d->drMulti = 2;
    EXPECT_EQ(d->GetDriverDescription(), QStringLiteral("  12 Anna Smith - 3 jobs  Ryde at %1 ").arg(at));
}

TEST_F(DriverCacheTest, HomeAddressAsAMapQuery)
{
    TdriverDetails *d = Add(QStringLiteral("dr_number=\"12\" dr_pcode=\"2112\""));
    // The unit goes, whether it stands before a comma or before a slash. Blanks and the ampersand
    // each become a plus, so " & " turns into three of them; blanks at the ends are dropped first.
    const struct {
        const char *address, *noPostcode;
    } cases[] = {
        {"Unit 4, 10 Smith & Jones St", "10+Smith+++Jones+St"},
        {"4/10 Smith St", "10+Smith+St"},
        {" 10 Smith St ", "10+Smith+St"},
    };
    for (const auto &c : cases) {
        d->drAddress = QLatin1String(c.address);
        EXPECT_EQ(d->GetDriverAddressNoPostcode(), QLatin1String(c.noPostcode)) << c.address;
    }
    // Uses the address left by the last row, with the postcode joined on by a plus.
    EXPECT_EQ(d->GetDriverAddress(), "10+Smith+St+2112");
}

TEST_F(DriverCacheTest, ChannelRules)
{
    TdriverDetails *padded = Add(QStringLiteral("dr_number=\"0012\""));
    TdriverDetails *plain = Add(QStringLiteral("dr_number=\"15\""));
    // As long as drivers are not sorted by channel, any driver held counts as on my channel and
    // any zone as mine. A number without a record, 99, is still refused.
    EXPECT_TRUE(IsOnMyChannel(12));
    EXPECT_FALSE(IsOnMyChannel(99));
    EXPECT_TRUE(IsMyZone(40));

    // From here on the channel rules apply. All of the preferences below have to be set before the
    // questions are asked.
    PrefDriversByChannel = true;
    __global_sazones = QList<TNamedZone>(3);
    TRadioChannel worked, other;
    worked.drzones = {false, true, false, true};
    other.drzones = {true, true, true, true};
    PrefChannels = {worked, other};
    // Only the first channel is switched on. The second covers every zone, so if it counted too,
    // zone 2 would wrongly be mine.
    __global_channels.fill(false);
    __global_channels[0] = true;
    // Channel 1 here goes with entry 0 of __global_channels: driver 0012 is on my channel with
    // only that entry set.
    dlHandler->ChannelAdd(1, QStringLiteral("0012"));
    dlHandler->ChannelAdd(1, QStringLiteral("0015"));
    dlHandler->ChannelAdd(0, QStringLiteral("0015"));
    EXPECT_TRUE(dlHandler->IsOnMyChannel(padded));
    EXPECT_FALSE(dlHandler->IsOnMyChannel(plain)); // its number text is not the four-digit key
    EXPECT_TRUE(IsMyZone(1));
    EXPECT_FALSE(IsMyZone(2));
    EXPECT_TRUE(IsMyZone(3)); // zones run to the count itself
    // A zone below zero is refused before it is used as an index.
    EXPECT_FALSE(IsMyZone(-1));
}

TEST_F(DriverCacheTest, MapIconsAndColours)
{
    // The types lie in rows of four columns counted from 1: row 2, column c is 4 + 3 = 7, and row
    // 4, column a is 12 + 1 = 13.
    PrefVehicleType[7] = QStringLiteral("SEMI");  // row 2, column c
    PrefVehicleType[13] = QStringLiteral("semi"); // row 4, column a
    // Only row 2 is red, so the colour tells which of the two matching entries was used.
    for (int row = 1; row <= 5; ++row)
        PrefVehicleMapColour[row] = row == 2 ? QStringLiteral("Red") : QStringLiteral("Green");
    // The same number links a type to its colour: type 3 gets colour 3 * 100 = 300.
    PrefVehicleColourType[3] = QStringLiteral("semi");
    for (int i = 1; i <= 10; ++i)
        PrefVehicleColour[i] = i * 100;

    TdriverDetails *d = Add(QStringLiteral("dr_number=\"12\" dr_vehicle=\"SEMI\""));
    // Index 13 comes later in the array, but column c beats column a, so the entry at 7 decides.
    // Its row also gives the colour, returned in lower case.
    EXPECT_EQ(d->GetIcon(), "semi"); // the later column wins
    EXPECT_EQ(d->GetIconColour(), "red");
    // The argument is the colour to fall back on. It is not used here because the class has a
    // colour of its own.
    EXPECT_EQ(d->GetVacantColour(7), 300);
    // Without a class no entry matches: the icon is the standard one and the vacant colour is the
    // 7 passed in.
    d->drclass.clear();
    EXPECT_EQ(d->GetIcon(), "standard");
    EXPECT_EQ(d->GetIconColour(), "green");
    EXPECT_EQ(d->GetVacantColour(7), 7);
}

}
