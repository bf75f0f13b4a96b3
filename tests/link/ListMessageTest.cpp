#include "link/ListMessage.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

namespace {

// Items whose markup the piece scan must step over: quoted '>' and "/>",
// nested children, a comment, CDATA and an instruction among them.
QByteArray bulkOf(int items, const QByteArray &tail = "</bulk>")
{
    QByteArray text = "<bulk  note='a > b'>\n";
    for (int i = 0; i < items; ++i) {
        text += "<item type=\"Insert\" list=\"joblist\" note=\"x/>y&gt;\" id='" + QByteArray::number(i) + "'>"
                "<job book=\"" + QByteArray::number(1000 + i) + "\"><stop n='1'/><stop n=\"2\">t &amp; u</stop></job>"
                "</item>\n";
        if (i % 500 == 1)
            text += "<!-- a <comment> --><![CDATA[<not/>]]><?pi <x> ?>\n";
    }
    return text + tail;
}

QString textOf(const pugi::xml_node &n)
{
    std::ostringstream out;
    n.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

struct Read {
    ListMessage::Step step;
    QStringList items; // their text, or only their count when not asked
    int pieces;
};

// Reads the message as the channel does, one piece per call.
Read readAll(QByteArray text, bool texts = true)
{
    ListMessage m;
    m.start(text.data(), text.size());
    ListMessage::Step step = ListMessage::More;
    int calls = 0;
    while (step == ListMessage::More && ++calls < 100000)
        step = m.parse([] { return false; });
    Read r{step, {}, m.pieces()};
    for (pugi::xml_node n = m.next(); n; n = m.next())
        if (n.type() == pugi::node_element)
            r.items << (texts ? textOf(n) : QString());
    return r;
}

// The verdict and items of parsing the text in one go, as the channel always did.
Read readInOneGo(QByteArray text, bool texts = true)
{
    pugi::xml_document doc;
    Read r{ListMessage::Failed, {}, 0};
    if (!doc.load_buffer_inplace(text.data(), size_t(text.size())))
        return r;
    r.step = ListMessage::Ready;
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node n = qstricmp(root.name(), "bulk") == 0 ? root.first_child() : root; n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            r.items << (texts ? textOf(n) : QString());
    return r;
}

TEST(ListMessage, ABigBulkIsReadInPiecesToTheSameItems)
{
    const QByteArray text = bulkOf(8500);
    ASSERT_GT(text.size(), ListMessage::kPieceThreshold);
    const Read pieces = readAll(text);
    const Read whole = readInOneGo(text);
    ASSERT_EQ(pieces.step, ListMessage::Ready);
    EXPECT_GT(pieces.pieces, 3);
    EXPECT_EQ(pieces.items.size(), 8500);
    EXPECT_EQ(pieces.items, whole.items);

    // A small message goes in one go.
    const Read small = readAll(bulkOf(3));
    EXPECT_EQ(small.pieces, 0);
    EXPECT_EQ(small.items, readInOneGo(bulkOf(3)).items);
}

// Bytes past ASCII come in the server's code page: small or read in
// pieces, the message gives the items its text gives in UTF-8.
TEST(ListMessage, TextPastAsciiIsReadInTheServersCodePage)
{
    const QByteArray item = "<item type=\"Insert\" list=\"joblist\"><job a=\"12 \xE9lan St\" r=\"ZO\xCB'S \x80\"/></item>";
    const QByteArray utf8Item = QString::fromUtf8("<item type=\"Insert\" list=\"joblist\">"
                                                  "<job a=\"12 \u00e9lan St\" r=\"ZO\u00cb'S \u20ac\"/></item>").toUtf8();
    for (const int items : {3, 8500}) {
        const QByteArray body = bulkOf(items, "");
        const Read got = readAll(body + item + "</bulk>");
        EXPECT_EQ(got.pieces > 0, items > 3);
        ASSERT_EQ(got.step, ListMessage::Ready) << items;
        EXPECT_EQ(got.items, readInOneGo(body + utf8Item + "</bulk>").items) << items;
        EXPECT_TRUE(got.items.last().contains(QString::fromUtf8("12 \u00e9lan St"))) << items;
    }
}

// Whatever the pieces meet, the verdict is that of the parse in one go: a
// message that is not XML hands out nothing at all, not even its good start.
TEST(ListMessage, BigMessagesGetTheVerdictOfOneParse)
{
    const QByteArray body = bulkOf(8500, "");
    ASSERT_GT(body.size(), ListMessage::kPieceThreshold);
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"no end tag", body},
        {"end tag of another name", body + "</bulkx>"},
        {"end tag in other case", body + "</BULK>"},
        {"mismatched tags at the end", body + "<item type='Insert'><a></b></item></bulk>"},
        {"a broken attribute at the end", body + "<item type=Insert/></bulk>"},
        {"a broken start tag", "<bulk a=1>" + body.mid(body.indexOf('\n')) + "</bulk>"},
        {"an element after the bulk", body + "</bulk><item type='Insert' list='joblist'/>"},
        {"blanks after the bulk", body + "</bulk>\r\n  "},
        {"a declaration first", "<?xml version=\"1.0\"?>" + body + "</bulk>"},
        {"not a bulk", "<zel>" + body + "</bulk></zel>"},
        {"a stray end tag inside", body + "</item></bulk>"},
        {"an unclosed comment", body + "<!-- </bulk>"},
    };
    for (const auto &c : cases) {
        const Read got = readAll(c.text, false);
        const Read want = readInOneGo(c.text, false);
        EXPECT_EQ(got.step, want.step) << c.what;
        EXPECT_EQ(got.items.size(), want.items.size()) << c.what;
    }
}

}
