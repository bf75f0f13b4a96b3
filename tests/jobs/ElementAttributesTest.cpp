#include "ListCacheFixture.h"

#include "jobs/ElementAttributes.h"

namespace {

// The one-pass reader takes short cuts for plain numbers and shared texts;
// whatever the text, it must read what the value helpers read.
class ElementAttributesTest : public ListCacheTest {
protected:
    static const AttributeNames &Names()
    {
        static const AttributeNames names{"v", "other"};
        return names;
    }
};

TEST_F(ElementAttributesTest, ReadsAsTheValueHelpersDo)
{
    const char *texts[] = {"12",   "-5",     "+7",   " 12",   "12 ",     "2147483647", "2147483648", "-2147483648",
                           "99999999999", "007", "-",    "",       "abc",     "1.5",        "1,5",        "-37.8230",
                           "1e3",  ".5",     "5.",   "1,234.5", "  3.2",  "12.50",      "1,250",      "-1250",
                           "3.",   "x1",     "True", " yes ", "Y",     "t",       "False",  "TRUEX",      "ye",
                           "YE\xC5\xBF", "\xC3\xA9", "123456789012345", "9999999999999999", "1234567890.12345",
                           "1234567890.123456", "0.000000000000001", "-0", "-0.0", "1.2.3", "-.5", "144.9640"};
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::Australia), QLocale(QLocale::German, QLocale::Germany)}) {
        // The same in every region: a point, or a comma where there is none.
        QLocale::setDefault(locale);
        for (const char *text : texts) {
            pugi::xml_document doc;
            pugi::xml_node e = doc.append_child("e");
            e.append_attribute("V") = text;
            const ElementAttributes a(e, Names());
            const std::string where = locale.name().toStdString() + " \"" + text + "\"";
            EXPECT_EQ(a.integer(0), XMLGetNodeInteger(e, "v")) << where;
            EXPECT_EQ(a.real(0), XMLGetNodeDouble(e, "v")) << where;
            EXPECT_EQ(a.cents(0), XMLGetNodeCents(e, "v")) << where;
            EXPECT_EQ(a.cut(0, 30, ElementAttributes::Share), XMLGetNodeString(e, "v")) << where;
            EXPECT_EQ(a.string(0), XMLGetNodeString(e, "v")) << where;
            EXPECT_EQ(a.boolean(0), XMLGetNodeBoolean(e, "v")) << where;
            EXPECT_FALSE(a.has(1));
        }
    }
}

TEST_F(ElementAttributesTest, FirstAttributeOfANameWinsAndDatesRepeat)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    e.append_attribute("other") = "110320260930";
    e.append_attribute("OTHER") = "ignored";
    e.append_attribute("a-name-longer-than-any-we-know-of-and-then-some-more-characters-still") = "1";
    const ElementAttributes a(e, Names());
    EXPECT_EQ(a.dateTime(1), QDateTime(QDate(2026, 3, 11), QTime(9, 30)));
    EXPECT_EQ(a.dateTime(1), XMLGetNodeDateTime(e, "other"));
    EXPECT_FALSE(a.dateTime(0).isValid());
}

// An empty name marks the end of the attributes only when there is no
// attribute there: one made with an empty name does not stop the pass.
TEST_F(ElementAttributesTest, AnEmptyNameDoesNotEndThePass)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    e.append_attribute("") = "7";
    e.append_attribute("v") = "12";
    ASSERT_STREQ(e.first_attribute().name(), "");
    for (int round = 0; round < 2; ++round) { // the second round goes by the names remembered
        const ElementAttributes a(e, Names());
        EXPECT_EQ(a.integer(0), 12) << round;
        EXPECT_FALSE(a.has(1)) << round;
    }
}

}

namespace {

// Names are tried where the previous element had them; an element read after
// others with another order, other case, repeats or unknown names must read
// as if it came first.
TEST_F(ElementAttributesTest, EachElementReadsAloneWhateverCameBefore)
{
    struct Case {
        std::vector<std::pair<const char *, const char *>> attributes;
        const char *v;
        const char *other;
    };
    const std::vector<Case> cases{
        {{{"v", "1"}, {"other", "2"}}, "1", "2"},
        {{{"other", "3"}, {"v", "4"}}, "4", "3"},
        {{{"v", "5"}, {"v", "6"}, {"other", "7"}}, "5", "7"},
        {{{"vv", "11"}, {"", "13"}, {"othe", "12"}}, nullptr, nullptr},
        {{{"V", "8"}, {"OTHER", "9"}, {"other", "10"}}, "8", "9"},
        {{{"x", "14"}, {"v", "15"}}, "15", nullptr},
        {{{"v", "16"}}, "16", nullptr},
        {{{"v", "17"}, {"other", "18"}}, "17", "18"},
    };
    const auto expect = [&](const ElementAttributes &a, std::size_t i, const std::string &where) {
        EXPECT_EQ(a.has(0), cases[i].v != nullptr) << where;
        EXPECT_EQ(a.has(1), cases[i].other != nullptr) << where;
        EXPECT_EQ(a.string(0), QString::fromUtf8(cases[i].v ? cases[i].v : "")) << where;
        EXPECT_EQ(a.string(1), QString::fromUtf8(cases[i].other ? cases[i].other : "")) << where;
    };
    // The same elements as siblings of one scanned message (an empty name
    // cannot be written there), read from the scan; one scanner for every
    // message, as the list channel keeps it.
    std::string message = "<list>";
    for (const Case &c : cases) {
        message += "<e";
        for (const auto &[name, value] : c.attributes)
            if (*name)
                message += std::string(" ") + name + "=\"" + value + "\"";
        message += "/>";
    }
    message += "</list>";
    ScannedXml scan;
    // Parsed and scanned passes in turn: neither may mislead the other.
    for (int pass = 0; pass < 4; ++pass) {
        if (pass % 2 == 0) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                pugi::xml_document doc;
                pugi::xml_node e = doc.append_child("e");
                for (const auto &[name, value] : cases[i].attributes)
                    e.append_attribute(name) = value;
                expect(ElementAttributes(e, Names()), i, "pass " + std::to_string(pass) + " element " + std::to_string(i));
            }
        } else {
            ASSERT_TRUE(scan.scan(message.data(), qsizetype(message.size())));
            ScannedElement e = scan.root().firstChild();
            for (std::size_t i = 0; i < cases.size(); ++i, e = e.nextSibling()) {
                ASSERT_TRUE(e);
                expect(ElementAttributes(e, Names()), i, "scanned pass " + std::to_string(pass) + " element " + std::to_string(i));
            }
        }
    }
}

}
