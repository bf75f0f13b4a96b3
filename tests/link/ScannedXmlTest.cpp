#include "link/ListMessage.h"
#include "link/ScannedXml.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The element as the XML library reads it and as the scan reads it must be
// the same tree: names, attributes in order with their values, children.
void expectSameTree(const pugi::xml_node &parsed, const ScannedElement &scanned, const std::string &where)
{
    ASSERT_EQ(parsed.type(), pugi::node_element) << where;
    ASSERT_TRUE(scanned) << where;
    ASSERT_STREQ(parsed.name(), scanned.name()) << where;
    const ScannedElement::Attribute *a = scanned.attributesBegin();
    for (pugi::xml_attribute p = parsed.first_attribute(); p; p = p.next_attribute(), ++a) {
        ASSERT_NE(a, scanned.attributesEnd()) << where << ": missing " << p.name();
        EXPECT_STREQ(p.name(), a->name) << where;
        EXPECT_STREQ(p.value(), a->value) << where << " " << p.name();
    }
    EXPECT_EQ(a, scanned.attributesEnd()) << where << ": more attributes";
    ScannedElement child = scanned.firstChild();
    for (const pugi::xml_node p : parsed.children()) {
        expectSameTree(p, child, where + "/" + p.name());
        child = child.nextSibling();
    }
    EXPECT_FALSE(child) << where << ": more children";
}

std::string printed(const pugi::xml_node &node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

// The scan on each of its byte searches built here: the portable one
// always, the one the program uses beside it.
struct Path {
    const char *name;
    bool (ScannedXml::*scan)(const char *, qsizetype);
};
const Path kPaths[] = {
    {"plain", &ScannedXml::scanWith<scanbytes::Plain>},
#if defined(__SSE2__)
    {"sse2", &ScannedXml::scanWith<scanbytes::Sse2>},
#endif
};

struct Case {
    const char *what;
    std::string text;
    bool scanned; // read by the scan (else left to the XML library)
};

// Each case as bytes: the scan either reads it exactly as the library does,
// or refuses it, and the refusals are the ones listed.
TEST(ScannedXmlTest, ReadsWhatItTakesExactlyAsTheLibraryAndRefusesTheRest)
{
    using namespace std::string_literals;
    const Case cases[] = {
        {"a job item", R"(<item type="Insert" list="joblist" id="1"><job book="12" bday="1260311" cname="Acme"><stop sub="A" lat="-37.8"/><stop sub="B"/></job></item>)", true},
        {"named entities", R"(<a n="Smith &amp; Sons &lt;x&gt; &quot;q&quot; &apos;s" m="&amp;amp;"/>)", true},
        {"character references", R"(<a d="&#65;&#066;&#0000067;" h="&#x41;&#x4a;&#xe9;&#xE9;&#233;&#x20AC;&#128512;&#x1F600;&#x10FFFF;" s="&#xD800;"/>)", true},
        {"quotes inside other quotes", R"(<a s='say "hi"' d="it's" e=''/>)", true},
        {"empty and missing values", R"(<bulk><item type="" list=""><job/></item><item><job></job></item></bulk>)", true},
        {"blanks between everything", " \r\n<bulk>\n\t<item\ttype=\"Insert\"\r\n  list=\"joblist\" >\n<job a=\"1\"  />\n</item >\n</bulk\t>\r\n ", true},
        {"tabs and line ends inside values", "<a t=\"x\ty\" n=\"1\n2\" crlf=\"1\r\n2\" cr=\"1\r2\" crcr=\"\r\r\n\" lead=\" x \"/>", true},
        {"references among line ends", "<a v=\"&amp;\r\n&#10;&#13;&#9;\"/>", true},
        {"names in any case and odd characters", R"(<BULK><Item TYPE="Insert" x_y.z-1="1" ns:a="2" _u="3"/></BULK>)", true},
        {"the same attribute twice", R"(<a b="1" B="2" b="3"/>)", true},
        {"markup characters in values", R"(<a v="a<b>c/d=e"/>)", true},
        {"bytes past ASCII in values", "<a v=\"caf\xc3\xa9 \xff\"/>", true},
        {"code page text as the channel decodes it", "<job a=\"12 \xc3\xa9lan St\" r=\"ZO\xc3\x8b'S \xe2\x82\xac" "5 \xe2\x80\x93\"/>", true},
        {"a lone element", "<job/>", true},
        // Names that follow one another at the same place (the scan tries
        // the name last seen there first).
        {"a name", R"(<job book="1" bday="2"/>)", true},
        {"a longer name at its place", R"(<job booked="1" bday="2"/>)", true},
        {"a shorter name at its place", R"(<job boo="1" bday="2"/>)", true},
        {"the same name in other quotes", R"(<job book='1' bday="2"/>)", true},
        {"the same name in another case", R"(<job BOOK="1" bday="2"/>)", true},
        {"the same name after two blanks", R"(<job  book="1" bday="2"/>)", true},
        {"the same name before a blank", R"(<job book ="1"/>)", false},
        {"the same name with no quote", R"(<job book=1/>)", false},

        {"an entity the library keeps as it is", R"(<a v="&nbsp;"/>)", false},
        {"an unfinished entity", R"(<a v="&amp"/>)", false},
        {"a bare ampersand", R"(<a v="a & b"/>)", false},
        {"reference to NUL", R"(<a v="&#0;"/>)", false},
        {"reference past Unicode", R"(<a v="&#x110000;"/>)", false},
        {"empty reference", R"(<a v="&#;"/>)", false},
        {"upper-case x reference", R"(<a v="&#X41;"/>)", false},
        {"very long reference", R"(<a v="&#00000065;"/>)", false},
        {"text content", "<a>hello</a>", false},
        {"a comment", "<!-- c --><a/>", false},
        {"a declaration", "<?xml version=\"1.0\"?><a/>", false},
        {"CDATA", "<a><![CDATA[x]]></a>", false},
        {"blanks around =", R"(<a b = "1"/>)", false},
        {"a NUL in a value", "<a v=\"x\0y\"/>"s, false},
        {"control byte in a value", "<a v=\"x\x01y\"/>", false},
        {"a name past ASCII", "<caf\xc3\xa9/>", false},
        {"unclosed element", R"(<a b="1">)", false},
        {"mismatched end", "<a></b>", false},
        {"end longer than the start", "<bulk></bulkx>", false},
        {"unquoted value", "<a b=1/>", false},
        {"attributes without a blank", R"(<a b="1"c="2"/>)", false},
        {"unclosed value", R"(<a b="x/>)", false},
        {"nothing", "", false},
        {"blanks only", " \n ", false},
        {"two roots", "<a/><b/>", false},
        {"text after the root", "<a/>x", false},
        {"an end tag alone", "</a>", false},
        {"a name starting with a digit", "<1a/>", false},
        {"a slash not closing", R"(<a b="1"/ >)", false},
    };
    // Each case read afresh, and read again by one scanner that has read
    // every case before it.
    for (const Path &path : kPaths) {
        SCOPED_TRACE(path.name);
        ScannedXml reused;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            pugi::xml_document doc;
            const pugi::xml_parse_result parsed =
                doc.load_buffer(c.text.data(), c.text.size(), pugi::parse_default, pugi::encoding_utf8);
            ScannedXml fresh;
            for (ScannedXml *scan : {&fresh, &reused}) {
                const bool scanned = (scan->*path.scan)(c.text.data(), qsizetype(c.text.size()));
                ASSERT_EQ(scanned, c.scanned);
                if (!scanned) {
                    EXPECT_FALSE(scan->root());
                    continue;
                }
                ASSERT_TRUE(parsed) << parsed.description();
                expectSameTree(doc.document_element(), scan->root(), c.what);
                EXPECT_FALSE(doc.document_element().next_sibling());
            }
        }
    }
}

// Names and values of every length up to three of the searches' sixteen-byte
// steps, each value ended by every kind of byte that stops a plain run, and
// names that follow one another at one place differing only in their last
// byte: read as the library reads them on every path, afresh and by a
// scanner that has read the text before.
TEST(ScannedXmlTest, RunsOfEveryLengthAcrossTheSearchSteps)
{
    const std::string nameBytes = "aZ0_:-.9";
    const std::string valueBytes = "v x<>/=\xc3\xa9\xe2\x82\xac";
    const std::string stops[] = {"", "&amp;", "&#233;", "\t", "\r\n", "'"};
    const auto cycled = [](const std::string &bytes, int length) {
        std::string out;
        for (int i = 0; i < length; ++i)
            out += bytes[std::size_t(i) % bytes.size()];
        return out;
    };
    std::vector<std::string> texts;
    for (int length = 0; length <= 48; ++length) {
        const std::string name = "n" + cycled(nameBytes, length);
        texts.push_back("<" + name + "/>");
        texts.push_back("<" + name + " " + name + "=\"1\"></" + name + ">");
        for (const std::string &stop : stops)
            texts.push_back("<e v=\"" + cycled(valueBytes, length) + stop + "w\"/>");
        std::string other = name;
        other.back() = other.back() == 'q' ? 'r' : 'q';
        texts.push_back("<e " + name + "=\"1\" b=\"2\"/>");
        texts.push_back("<e " + other + "=\"1\" b=\"2\"/>");
    }
    for (const Path &path : kPaths) {
        SCOPED_TRACE(path.name);
        ScannedXml reused;
        for (const std::string &text : texts) {
            SCOPED_TRACE(text);
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
            ScannedXml fresh;
            for (ScannedXml *scan : {&fresh, &reused}) {
                ASSERT_TRUE((scan->*path.scan)(text.data(), qsizetype(text.size())));
                expectSameTree(doc.document_element(), scan->root(), "");
            }
        }
    }
}

// The same scanner object, reused for a shorter and then a longer message,
// reads each afresh.
TEST(ScannedXmlTest, ReusedForMessagesOfAnySize)
{
    std::string big = "<bulk>";
    for (int i = 0; i < 2000; ++i)
        big += "<item n=\"" + std::to_string(i) + "&amp;\"/>";
    big += "</bulk>";
    for (const Path &path : kPaths) {
        SCOPED_TRACE(path.name);
        ScannedXml scan;
        for (const std::string &text : {std::string("<a b=\"1\"/>"), big, std::string("<c/>")}) {
            ASSERT_TRUE((scan.*path.scan)(text.data(), qsizetype(text.size())));
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
            expectSameTree(doc.document_element(), scan.root(), text.substr(0, 10));
        }
        EXPECT_FALSE((scan.*path.scan)("<a", 2));
        EXPECT_FALSE(scan.root());
    }
}

// A message read through the scan hands out the same items as one read by
// the library; when any item's handler cannot take a scanned item, or the
// scan refuses the text, the library reads it, with its own verdict.
TEST(ScannedXmlTest, MessageItemsAreTheSameEitherWay)
{
    struct MessageCase {
        const char *what;
        std::string text;
        bool scanned;
        ListMessage::Step step;
    };
    const MessageCase cases[] = {
        {"a bulk of scannable items",
         R"(<bulk><item type="Insert" list="joblist"><job book="1" n="A &amp; B"/></item>)"
         R"(<item type="Delete" list="joblist"><job book="2"/></item></bulk>)",
         true, ListMessage::Ready},
        {"one item alone", R"(<item type="Insert" list="joblist"><job book="3"/></item>)", true, ListMessage::Ready},
        {"an empty bulk", "<BULK/>", true, ListMessage::Ready},
        {"an item another handler must parse",
         R"(<bulk><item type="Insert" list="joblist"><job/></item><item type="Insert" list="drloc"/></bulk>)", false,
         ListMessage::Ready},
        {"an entity left to the library", R"(<bulk><item type="Insert" list="joblist" v="&nbsp;"/></bulk>)", false,
         ListMessage::Ready},
        {"not XML", R"(<bulk><item type="Insert" list="joblist"></bulk>)", false, ListMessage::Failed},
    };
    for (const MessageCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::string scannedText = c.text, parsedText = c.text;
        ListMessage scanned, parsed;
        scanned.setScannable([](const ScannedElement &item) {
            for (auto a = item.attributesBegin(); a != item.attributesEnd(); ++a)
                if (std::strcmp(a->name, "list") == 0 && std::strcmp(a->value, "drloc") == 0)
                    return false;
            return true;
        });
        scanned.start(scannedText.data(), qsizetype(scannedText.size()));
        parsed.start(parsedText.data(), qsizetype(parsedText.size()));
        ASSERT_EQ(scanned.parse({}), c.step);
        ASSERT_EQ(parsed.parse({}), c.step);
        ASSERT_EQ(scanned.scanned(), c.scanned);
        if (c.step != ListMessage::Ready)
            continue;
        int items = 0;
        for (pugi::xml_node p = parsed.next(); p; p = parsed.next(), ++items) {
            if (c.scanned)
                expectSameTree(p, scanned.nextScanned(), std::to_string(items));
            else
                EXPECT_EQ(printed(p), printed(scanned.next()));
        }
        if (c.scanned)
            EXPECT_FALSE(scanned.nextScanned());
        else
            EXPECT_FALSE(scanned.next());
    }
}

}
