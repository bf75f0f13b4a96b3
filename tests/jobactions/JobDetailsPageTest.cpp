/*
 * Builds the job details page from booking XML written in the tests and checks the HTML, the
 * signature list and the attachments that come back. The Page helper parses the text, makes the
 * job from the same node and hands both to JobDetailsPage::Build, so a test states a booking and
 * options and reads the result. Preferences are globals that some tests change, and the fixture's
 * TearDown puts them back. The face pictures are real files in the private folder, so their test
 * moves that folder to a temporary place and back.
 */
#include "jobactions/JobDetailsPage.h"
#include "jobs/TZELJob.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A booking built from text; {T} is today as yyyymmdd (server clock).
struct Page {
    // The text must have the booking as the first child of its root. Any options have to be set
    // before construction, because the page is built once, here.
    explicit Page(QString xml, const JobDetailsOptions &o = JobDetailsOptions())
    {
        // Replaced before parsing, so "{T}071500" becomes a quarter past seven today.
        xml.replace(QStringLiteral("{T}"), GetTimeNow().date().toString(QStringLiteral("yyyyMMdd")));
        const QByteArray bytes = xml.toUtf8();
        // load_buffer() copies the bytes, so the local array may go; the nodes are handles into
        // doc, which therefore stays a member.
        doc.load_buffer(bytes.constData(), std::size_t(bytes.size()));
        const pugi::xml_node booking = doc.document_element().first_child();
        job = TZELJob::fromXML(booking, false);
        result = JobDetailsPage::Build(booking, job, o);
        html = result.html();
    }
    pugi::xml_document doc;
    TZELJob job;
    JobDetailsPage::Result result;
    QString html;
};

// The first drop has the job's own service STD and a postcode, the second has service AD and no
// postcode. Booked 07:15 and required 08:00 differ, which is what brings out the "Ready:" row.
const char *const TwoDrops = R"(<zel><booking book="1002" bday="07012021" cust="ACME" name="Acme Pty Ltd" ref1="R1" ref2="BAY 4"
 userno="PO-1" caller="Sam" custphone="02 1234" btime="{T}071500" reqtime="{T}080000" optr="anna" weight="60" pieces="4">
 <puaddress suburb="KENFORD" postcode="2048">Acme Warehouse
10 Pitt St</puaddress>
 <stopaddress suburb="MARLFORD" postcode="2100">Beta House<service code="STD" basis="F" units="1"/><service code="WT" basis="W"/></stopaddress>
 <stopaddress suburb="LANGWOOD">Gamma<service code="AD" basis="F"/></stopaddress>
 <note code="GEN" name="anna" time="{T}071600">Fragile</note>
</booking></zel>)";

class JobDetailsPageTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetPreferences();
        ResetLayoutOptions();
    }
};

TEST_F(JobDetailsPageTest, HeaderStopsAndReferences)
{
    const Page p(QString::fromUtf8(TwoDrops));
    for (const char *text : {"<b>1002</b>", "<b>STD</b>", " WT", "CLNO:", "ACME", "REF 1:", "USER NO:", "CUSTNAME:",
                             "Acme Pty Ltd", "NOTES EXIST", "CALLER:", "PHONE:", "KENFORD 2048", "MARLFORD 2100",
                             "Acme Warehouse<BR>10 Pitt St", "Wgt/Pcs:", "60/4", "Optr:"})
        EXPECT_TRUE(p.html.contains(QLatin1String(text))) << text;
    // The second drop's service differs from the job's and has no postcode.
    EXPECT_TRUE(p.html.contains(QLatin1String("(AD)</font> LANGWOOD</b>")));
    // The first drop's service equals the job's, so it is not repeated in brackets beside
    // MARLFORD.
    EXPECT_FALSE(p.html.contains(QLatin1String("(STD)")));
    EXPECT_FALSE(p.html.contains(QLatin1String("QUERY EXISTS")));
    // Two drops: the bottom rows would span three cells; only "Booked:" when the ready time differs.
    EXPECT_TRUE(p.html.contains(QLatin1String("Ready:")));

    JobDetailsOptions noRefs;
    noRefs.references = false;
    const Page q(QString::fromUtf8(TwoDrops), noRefs);
    EXPECT_FALSE(q.html.contains(QLatin1String("REF 1:")));
    // With the references left out, the client code's row holds one label cell of 20% and one
    // value cell of 30%.
    EXPECT_TRUE(q.html.contains(QLatin1String("<td width=\"20%\" align=\"right\"><b>CLNO:</b></td><td width=\"30%\">ACME</td>")));
}

TEST_F(JobDetailsPageTest, ReadyTimeRows)
{
    // Equal booked and required times give no "Ready:" row. In the second case there is no
    // reqtime, and fortime 09:30 against btime 07:00 supplies the row and its time.
    struct Case {
        const char *attrs;
        bool ready;
        const char *shown;
    } cases[] = {
        {R"(btime="{T}080000" reqtime="{T}080000")", false, nullptr},
        {R"(btime="{T}070000" fortime="{T}093000")", true, "09:30"},
    };
    Pref24hour = true;
    for (const Case &c : cases) {
        const Page p(QStringLiteral("<zel><booking book=\"1\" %1><puaddress/></booking></zel>").arg(QLatin1String(c.attrs)));
        EXPECT_EQ(p.html.contains(QLatin1String("Ready:")), c.ready) << c.attrs;
        EXPECT_TRUE(p.html.contains(QLatin1String("Booked:")));
        if (c.shown) {
            EXPECT_TRUE(p.html.contains(QLatin1String(c.shown)));
        }
    }
}

TEST_F(JobDetailsPageTest, DelayMovesTheEstimate)
{
    Pref24hour = true;
    // The delay is in minutes and signed: 14:00 with -90 gives 12:30, and the page words it as
    // "delayed to" although it is earlier.
    const QString xml = QStringLiteral("<zel><booking book=\"1\" etatime=\"{T}140000\" delaytime=\"-90\"/></zel>");
    const Page p(xml);
    EXPECT_TRUE(p.html.contains(QLatin1String("delayed to")));
    EXPECT_TRUE(p.html.contains(QLatin1String("14:00<br><font color=\"maroon\"><b>12:30</b>")));
    PrefETDFromAllocation = true;
    EXPECT_FALSE(Page(xml).html.contains(QLatin1String("ETD:")));
}

TEST_F(JobDetailsPageTest, NotesAttachmentsAndSignatures)
{
    // One note holds a signature, the other an attachment. The line "Signature ID: 55" leaves the
    // note's text and becomes a picture and an entry in sigfiles. The PDF note's lines become an
    // attachment with sigid 77, and its name stays out of the HTML.
    JobDetailsOptions o;
    o.notes = true;
    const Page p(QStringLiteral(R"(<zel><booking book="1"><puaddress/><stopaddress suburb="A"/>
 <note code="GEN" name="anna" time="{T}071600">Left at door
Signature ID: 55
</note>
 <note code="PDF" name="bob" time="{T}071700">Name: Invoice
Filename: inv.pdf
Photo ID: 77</note>
</booking></zel>)"),
                 o);
    EXPECT_TRUE(p.html.contains(QLatin1String("NOTES")));
    EXPECT_TRUE(p.html.contains(QLatin1String("Left at door<BR>")));
    EXPECT_FALSE(p.html.contains(QLatin1String("Signature ID")));
    EXPECT_TRUE(p.html.contains(QLatin1String("woxsignature55.gif")));
    EXPECT_EQ(p.result.sigfiles, QStringList{QStringLiteral("55")});
    EXPECT_FALSE(p.html.contains(QLatin1String("Invoice")));
    ASSERT_EQ(p.result.attachments.size(), 1u);
    EXPECT_EQ(p.result.attachments[0].sigid, 77);
    EXPECT_EQ(p.result.attachments[0].name, QStringLiteral("Invoice"));
    EXPECT_EQ(p.result.attachments[0].filename, QStringLiteral("inv.pdf"));
}

// The faces are drawn afresh over whatever has their names: a link, another
// user's picture or one left there before is never shown as a rating.
TEST_F(JobDetailsPageTest, FacePicturesAreWrittenOverWhateverHadTheirNames)
{
    QTemporaryDir place;
    QTemporaryDir elsewhere;
    // The parent of the private folder is noted before the move, since setPlace() takes the place
    // in which the folder stands.
    const QString runPlace = QFileInfo(platform::PrivateFolder::path()).path();
    platform::PrivateFolder::setPlace(place.path());
    const QDir folder(platform::PrivateFolder::path());
    const QString target = elsewhere.filePath(QStringLiteral("picture.bmp"));
    // The planted picture has the same 30 by 30 size as a drawn face, so the size alone would not
    // tell them apart; the magenta at its centre does.
    QImage planted(30, 30, QImage::Format_RGB32);
    planted.fill(Qt::magenta);
    ASSERT_TRUE(planted.save(target, "BMP"));
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("smile0.bmp"))));
    ASSERT_TRUE(QFile::copy(target, folder.filePath(QStringLiteral("smile1.bmp"))));
    ASSERT_TRUE(QFile::copy(target, folder.filePath(QStringLiteral("smile2.bmp"))));
    // Another user's where the superuser can give it away; else the user's own from before.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(folder.filePath(QStringLiteral("smile1.bmp"))).constData(), 65534, 65534), 0);
    }

    JobDetailsPage::EnsureFacePictures();
    // Each face is asked for with its own number, which gives its chosen picture, and with 0,
    // which no face matches and which gives the other one: ten files in all.
    for (int face = 1; face <= 5; ++face)
        for (const int rating : {face, 0}) {
            const QString file = JobDetailsPage::GetStarFilename(face, rating);
            const QFileInfo info(file);
            EXPECT_TRUE(info.isFile() && !info.isSymLink()) << file.toStdString();
            // Writing into the old file would leave its old owner, so this holds only if the file
            // was replaced.
            EXPECT_EQ(info.ownerId(), ::geteuid()) << file.toStdString();
            const QImage drawn(file);
            EXPECT_EQ(drawn.size(), QSize(30, 30)) << file.toStdString();
            EXPECT_NE(drawn.pixelColor(15, 15), QColor(Qt::magenta)) << file.toStdString();
        }
    EXPECT_EQ(QImage(target).pixelColor(15, 15), QColor(Qt::magenta)) << "the link's target is left alone";
    // Put back before the temporary folder is deleted, or later tests would look for their private
    // folder in a place that is gone.
    platform::PrivateFolder::setPlace(runPlace);
}

TEST_F(JobDetailsPageTest, RatingFaces)
{
    // Face f shows picture 2f-2 when it is the rating and 2f-1 when it is not. Rating 3 thus gives
    // 1, 3, 4, 7, 9. With bad ratings only, a 5 shows no faces and no comment, while a 1 shows
    // both.
    struct Case {
        int rating;
        bool badOnly;
        QList<int> pictures;
    } cases[] = {{3, false, {1, 3, 4, 7, 9}}, {5, true, {}}, {1, true, {0, 3, 5, 7, 9}}};
    for (const Case &c : cases) {
        JobDetailsOptions o;
        o.badRatingsOnly = c.badOnly;
        const Page p(QStringLiteral("<zel><booking book=\"1\" starrating=\"%1\" starcomment=\"Late &amp; rude\"><puaddress/></booking></zel>")
                         .arg(c.rating),
                     o);
        QList<int> shown;
        // The digit follows the five letters of "smile", and one digit is enough for pictures 0 to
        // 9. Stepping at forward by one keeps the search from finding the same match again.
        for (int i = 0, at = 0; (at = p.html.indexOf(QLatin1String("smile"), at)) >= 0; ++i, ++at)
            shown.append(p.html.mid(at + 5, 1).toInt());
        EXPECT_EQ(shown, c.pictures) << c.rating;
        EXPECT_EQ(p.html.contains(QLatin1String("Late &amp; rude")), !c.pictures.isEmpty());
    }
}

TEST_F(JobDetailsPageTest, HostileTextsAreEscaped)
{
    JobDetailsOptions o;
    o.notes = true;
    // The XML parser undoes the entities, so Build receives real tags and quotes here and has to
    // escape them itself.
    const Page p(QStringLiteral(R"(<zel><booking book="1" name="&lt;script&gt;alert(1)&lt;/script&gt;" ref1="a&amp;b"
 caller="&quot;x&quot; onmouseover=&quot;y" despnote="&lt;b&gt;">
 <puaddress suburb="&lt;img src=x onerror=alert(2)&gt;">&lt;iframe src=evil&gt;
line2</puaddress>
 <stopaddress suburb="B" legnote="&lt;u&gt;"/>
 <note code="&lt;i&gt;" name="&lt;s&gt;" time="{T}071600">&lt;script&gt;bad()&lt;/script&gt;
Signature ID: &lt;b&gt;</note>
</booking></zel>)"),
                 o);
    for (const char *raw : {"<script", "<img src=x", "<iframe", "<u>", "<i>", "<s>", "<b>bad", "\" onmouseover"})
        EXPECT_FALSE(p.html.contains(QLatin1String(raw))) << raw;
    for (const char *escaped : {"&lt;script&gt;alert(1)", "&lt;img src=x onerror=alert(2)&gt;", "&lt;iframe src=evil&gt;<BR>line2",
                                "a&amp;b", "&lt;u&gt;", "&lt;script&gt;bad()"})
        EXPECT_TRUE(p.html.contains(QLatin1String(escaped))) << escaped;
}

TEST_F(JobDetailsPageTest, BarcodesAndVertical)
{
    JobDetailsOptions o;
    o.barcodes = true;
    o.vertical = true;
    const Page p(QStringLiteral("<zel><booking book=\"4321\" trackinglabel=\"AA1 BB2 CC3\"><puaddress/><stopaddress/></booking></zel>"), o);
    // The labels are split at the spaces, one row for each, and the heading stands in the first
    // row alone.
    EXPECT_TRUE(p.html.contains(QLatin1String("<b>Barcodes:</b></td><td>AA1</td>")));
    EXPECT_TRUE(p.html.contains(QLatin1String("<b></b></td><td>BB2</td>")));
    EXPECT_TRUE(p.html.contains(QLatin1String("<b></b></td><td>CC3</td>")));
    EXPECT_TRUE(p.html.contains(QLatin1String("font-size:200%\"><b>4321</b>")));
    EXPECT_FALSE(p.html.contains(QLatin1String("<font size=\"6\">")));
    EXPECT_TRUE(p.html.contains(QLatin1String("<div class=\"main vertical\">")));
}

// A line ends wherever the text ends one, however: the basic page's address
// comes from the list with its lines joined by carriage returns, and a name
// must not run into the street after it.
TEST_F(JobDetailsPageTest, EveryLineEndBreaksTheLine)
{
    // A return followed by a line feed is one line end, while two returns are two, so the empty
    // line between them is kept.
    const struct {
        const char *text, *shown;
    } cases[] = {
        {"Ironbark Hardware\r191 Short St", "Ironbark Hardware<BR>191 Short St"},
        {"Ironbark Hardware\r\n191 Short St", "Ironbark Hardware<BR>191 Short St"},
        {"Ironbark Hardware\n191 Short St", "Ironbark Hardware<BR>191 Short St"},
        {"Ironbark Hardware\r\r191 Short St", "Ironbark Hardware<BR><BR>191 Short St"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JobDetailsPage::Html(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown)) << c.text;
}

}
