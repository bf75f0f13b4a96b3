// What the development site writes is XML a strict reader takes, whatever
// characters a despatcher typed: the markup escaped, tabs and line ends kept,
// the control characters XML 1.0 cannot carry left out; and what it keeps of
// notes and registrations is bounded.
#include "devserver/DespatchListStore.h"
#include "devserver/DevServer.h"
#include "devserver/DevSite.h"
#include "devserver/DriverDetailsServer.h"
#include "devserver/JobStore.h"
#include "devserver/ListServer.h"
#include "devserver/XmlText.h"
#include "link/Clock.h"
#include "link/JobDay.h"
#include "link/TFZELP.h"
#include "link/XMLValues.h"
#include "platform/Ansi.h"
#include "support/TestClock.h"
#include "support/TestMain.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every attribute `name` and the text of every element `element` of xml, in
// order, as a reader that refuses what XML 1.0 does not allow reads them;
// nothing when it refuses the XML.
struct StrictRead {
    QStringList attributes;
    QStringList texts;
};
// Reads the whole text even when the caller wants only one of the two lists, so an error anywhere
// in the XML refuses it all.
std::optional<StrictRead> ReadStrictly(const QString &xml, const QString &element, const QString &name)
{
    StrictRead read;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The attribute is taken before the text, because readElementText moves the reader on to
        // the end tag. It also swallows child elements, so attributes inside a matching element's
        // children are not collected.
        if (reader.attributes().hasAttribute(name))
            read.attributes << reader.attributes().value(name).toString();
        if (reader.name() == element)
            read.texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // An error ends the loop too, since atEnd is then true; without this check a half-read list
    // would pass for a complete one.
    if (reader.hasError()) {
        // ADD_FAILURE records the failure without returning, which a function with a return value
        // needs; the caller stops on the empty optional.
        ADD_FAILURE() << reader.errorString().toStdString() << " in " << xml.toStdString();
        return std::nullopt;
    }
    return read;
}

QString Repeated(const QString &text, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

// Puts each text through three writers: XmlEscaped inside hand-made markup, a pugixml document
// printed by XmlOf, and a ListRecord. Each result must satisfy the strict reader and give back the
// same characters.
TEST(DevSiteXml, AnyTextIsWrittenAsXmlAStrictReaderTakes)
{
    const QChar lone = QChar(0xD800);
    const QString pair = QString::fromUtf8("\xF0\x9F\x9A\x9A"); // outside the basic plane
    // The literals for control characters are split because a hex escape takes every hex digit
    // after it: "\x01b" would be one character, not two. The delete character, 0x7F, is allowed by
    // XML 1.0 and so stays.
    const struct {
        const char *name;
        QString typed;
        QString read; // as an attribute; element text has its carriage returns as line ends
    } cases[] = {
        {"markup", QStringLiteral("<b> & \"quoted\" 'x'"), QStringLiteral("<b> & \"quoted\" 'x'")},
        {"tabs and line ends", QStringLiteral("one\ttwo\nthree\rfour"), QStringLiteral("one\ttwo\nthree\rfour")},
        {"control characters", QStringLiteral("a\x01" "b\x08" "c\x0B" "d\x0C" "e\x1B" "f\x1F" "g\x7F"),
         QStringLiteral("abcdefg\x7F")},
        {"non-characters", QStringLiteral("a") + QChar(0xFFFE) + u'b' + QChar(0xFFFF) + u'c' + pair, QStringLiteral("abc") + pair},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // XML readers turn a bare carriage return in element text into a line feed, so
        // "three\rfour" printed from a document reads back as "three\nfour".
        QString asText = c.read;
        asText.replace(u'\r', u'\n');

        const QString escaped = devserver::XmlEscaped(c.typed);
        // The same escaped text has to serve both inside quotes and as element text, so it fills
        // both places.
        const auto written = ReadStrictly(QStringLiteral("<r><e v=\"%1\">%1</e></r>").arg(escaped), QStringLiteral("e"),
                                          QStringLiteral("v"));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->attributes, QStringList{c.read});
        EXPECT_EQ(written->texts, QStringList{c.read}) << "the line end kept as a reference";

        pugi::xml_document doc;
        pugi::xml_node e = doc.append_child("r").append_child("e");
        // Here the text is stored in the document first and escaped only when XmlOf prints it, so
        // it must not be passed through XmlEscaped beforehand.
        XMLSetAttribute(e, u"v", c.typed);
        e.append_child(pugi::node_pcdata).set_value(XMLFromQString(c.typed).constData());
        const auto printed = ReadStrictly(devserver::XmlOf(doc), QStringLiteral("e"), QStringLiteral("v"));
        ASSERT_TRUE(printed);
        EXPECT_EQ(printed->attributes, QStringList{c.read});
        EXPECT_EQ(printed->texts, QStringList{asText});

        // A list item, as the lists push jobs and drivers.
        devserver::ListRecord job(QStringLiteral("job"));
        job.set(QStringLiteral("despnote"), c.typed);
        const auto listed = ReadStrictly(job.xml(), QStringLiteral("job"), QStringLiteral("despnote"));
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->attributes, QStringList{c.read});
    }
    // No text the site keeps holds a lone surrogate (it comes as UTF-8 or as ANSI); a string can.
    EXPECT_EQ(devserver::XmlEscaped(QStringLiteral("a") + lone + u'b'), QStringLiteral("ab"));
    // The limit counts characters that are kept: the control character goes first, leaving
    // "abcdef", which is cut to "abcd". Cutting first would leave only "abc".
    EXPECT_EQ(devserver::KeptText(QStringLiteral("ab\x01") + QStringLiteral("cdef"), 4), QStringLiteral("abcd"));
    // The text has five code units, three letters and a surrogate pair; a plain cut at four would
    // leave half the pair.
    EXPECT_EQ(devserver::KeptText(QStringLiteral("abc") + pair, 4), QStringLiteral("abc")) << "never half a pair";
}

// Starts a whole development site with a small plan and picks a job and a driver from it for the
// tests to write to. Notes go in through the real client, while replies are fetched by calling the
// site's handlers directly.
class DevSiteNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        devserver::DevSiteOptions options;
        options.plan.jobs = 20;
        options.plan.drivers = 4;
        // The clock is fixed before the site starts, so the plan and the job day worked out below
        // fall on the same date.
        options.plan.now = corvane::test::FixClockAt();
        QString error;
        ASSERT_TRUE(site.start(options, &error)) << error.toStdString();
        // The request port is asked for only once the site has started.
        zelp.setServer(QStringLiteral("127.0.0.1"), site.requestPort());
        jobDay = JobDayFromDate(LocalToday());
        const QList<int> books = site.jobs().jobNumbers(jobDay);
        ASSERT_FALSE(books.isEmpty());
        book = books.first();
        const QList<devserver::ListItem> drivers = site.lists().listItems(QStringLiteral("drloc"));
        ASSERT_FALSE(drivers.isEmpty());
        driver = drivers.first().id;
    }

    // Files a note against the driver when drno is above zero, with book and day both zero;
    // otherwise against the fixture's job. The code carries a control character so that tests can
    // check it is dropped there as well.
    bool addNote(int drno, const QString &text)
    {
        TFZELP::Note note;
        note.code = QStringLiteral("GEN\x02");
        note.optr = QStringLiteral("despatch");
        note.created = LocalNow();
        note.driver = drno;
        note.note = text;
        return zelp.AddZELPNote(drno > 0 ? 0 : book, drno > 0 ? 0 : jobDay, &note);
    }

    // A reply of the site as it goes on the wire, read back as text.
    QString reply(const char *module, const char *element, const char *command, const QString &xml)
    {
        // Calls the handler without a socket. The command argument only chooses the handler; the
        // handler itself finds the command in the XML, as it is not set on the request. An empty
        // string means no handler was registered.
        const devserver::Handler handler =
            site.server().handler(QLatin1String(module), QLatin1String(element), QLatin1String(command));
        if (!handler)
            return QString();
        devserver::Request r;
        r.module = QLatin1String(module);
        r.element = QLatin1String(element);
        r.xml = std::make_shared<pugi::xml_document>();
        // load_string copies its input, so the temporary byte array may go at the end of the
        // statement.
        r.xml->load_string(xml.toUtf8().constData());
        // The body is in the ANSI code page, so it has to be decoded before the strict reader sees
        // it as text.
        return platform::fromAnsi(handler(r).body);
    }

    devserver::DevSite site;
    TFZELP zelp;
    int jobDay = 0;
    int book = 0;
    int driver = 0;
};

TEST_F(DevSiteNotes, NotesAndRegistrationsComeBackWellFormedAndBounded)
{
    const QString typed = QStringLiteral("Left at\tthe dock\x01\nsigned ") + Repeated(QStringLiteral("x"), 5000);
    // The expected text drops the control character before it is cut, the same order KeptText
    // follows; cutting first would make it one character short.
    const QString kept = (QStringLiteral("Left at\tthe dock\nsigned ") + Repeated(QStringLiteral("x"), 5000))
                             .left(devserver::KeptNoteChars);
    ASSERT_TRUE(addNote(0, typed));
    // The handler is looked up under "version" because that is the first element of the request;
    // the booking status comes second.
    const QString job = reply("booking", "version", "",
                              QStringLiteral("<zel><version version=\"1.0\"/><booking command=\"STATUS\" book=\"%1\" bday=\"%2\"/></zel>")
                                  .arg(book)
                                  .arg(XMLGetStringZELDate(jobDay)));
    const auto notes = ReadStrictly(job, QStringLiteral("note"), QStringLiteral("code"));
    ASSERT_TRUE(notes);
    ASSERT_FALSE(notes->texts.isEmpty()) << job.left(400).toStdString();
    // The note just added is the last one, whatever notes the plan gave the job before it.
    EXPECT_EQ(notes->texts.last(), kept);
    EXPECT_EQ(notes->attributes.last(), QStringLiteral("GEN"));

    // A driver's notes: each bounded, and so many kept, the oldest going first.
    ASSERT_TRUE(addNote(driver, typed));
    // One long note and then KeptNotes short ones make one more than the site keeps, so the long
    // one has to go.
    for (int i = 1; i <= devserver::KeptNotes; ++i)
        ASSERT_TRUE(addNote(driver, QStringLiteral("note %1").arg(i)));
    QStringList his;
    // The list holds notes of different drivers, so it is narrowed to this driver before the limit
    // is checked.
    for (const auto &n : site.driverDetails().notes)
        if (n.drno == driver)
            his << n.text;
    ASSERT_EQ(his.size(), devserver::KeptNotes);
    EXPECT_EQ(his.first(), QStringLiteral("note 1")) << "the long note went first";
    EXPECT_EQ(his.last(), QStringLiteral("note %1").arg(devserver::KeptNotes));

    // A registration in the hours file.
    const QString start = XMLGetStringDateTime(QDateTime(LocalToday(), QTime(3, 7)), true);
    // The tab is written as a character reference because a literal tab in an attribute would be
    // read as a space. Parsed, the registration is "AB", a control character, "C", a tab, "D<" and
    // forty nines.
    const QString added = reply("despatch", "drhours", "add",
                                QStringLiteral("<zel><drhours command=\"add\" drno=\"%1\" start=\"%2\" rego=\"%3\"/></zel>")
                                    .arg(driver)
                                    .arg(start, QStringLiteral("AB&#1;C&#9;D&lt;") + Repeated(QStringLiteral("9"), 40)));
    ASSERT_TRUE(added.contains(QLatin1String("SUCCESS"))) << added.toStdString();
    // The search key takes the day as its plain number, unlike the booking request above, which
    // takes it as formatted text.
    const QString hours = reply("zelpisam", "drhours", "search",
                                QStringLiteral("<zel><drhours command=\"search\"><fromkey><date value=\"%1\"/><driver value=\"%2\"/>"
                                               "</fromkey></drhours></zel>")
                                    .arg(jobDay)
                                    .arg(driver));
    const auto regos = ReadStrictly(hours, QStringLiteral("record"), QStringLiteral("rego"));
    ASSERT_TRUE(regos);
    // Looks for the registration anywhere among the records found, since other hours of the same
    // driver may be listed too. It is cleaned first and then cut to KeptRegoChars.
    EXPECT_TRUE(regos->attributes.contains(
        (QStringLiteral("ABC\tD<") + Repeated(QStringLiteral("9"), 40)).left(devserver::KeptRegoChars)))
        << hours.toStdString();
}

}
