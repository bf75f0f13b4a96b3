#pragma once

#include "link/ScannedXml.h"

#include <QByteArray>
#include <QtGlobal>

#include <pugixml.hpp>

#include <deque>
#include <functional>
#include <memory>

// One pushed list message, parsed and handed out item by item, a piece at a
// time so that a big bulk never holds the event loop for long.
//
// A large `bulk` is read in pieces of whole items: its children are found
// by a light scan and each run of them parsed on its own. The whole message
// is parsed before the first item is handed out, so a message that is not
// XML reaches nobody, as when it was parsed in one go. Whatever the scan
// does not follow (a document type, text after the bulk, a piece the parser
// refuses) is parsed in one go instead, which gives exactly the old verdict.
class ListMessage {
public:
    enum Step { More, Ready, Failed };

    ListMessage();
    ~ListMessage();
    ListMessage(const ListMessage &) = delete;
    ListMessage &operator=(const ListMessage &) = delete;

    // The message's bytes as they came. Control bytes are blanked where
    // they lie; text past ASCII is read in the server's code page into a
    // copy of the message's own. The bytes must stay in place and unchanged
    // until the message is cleared; they may be parsed where they lie.
    void start(char *text, qsizetype size);
    // Parses on while inTime() holds, at least one piece per call: More
    // while pieces are left, then Ready, or Failed when it is not XML.
    Step parse(const std::function<bool()> &inTime);
    // Once Ready: the items in order (a bulk's children, else the root and
    // whatever follows it), then an empty node. Pieces whose items have all
    // been handed out are freed.
    pugi::xml_node next();
    void clear();

    // Messages below kPieceThreshold are first read by the light scan; when
    // it follows the whole text and scannable holds for every item, the
    // items come from the scan (scanned(), nextScanned()) and the XML
    // library is not asked at all.
    void setScannable(std::function<bool(const ScannedElement &item)> scannable);
    bool scanned() const { return m_scanned; }
    // Once Ready and scanned: the items in order, then an empty element.
    ScannedElement nextScanned();

    // Bulks at least this long are read in pieces of about kPieceBytes.
    static constexpr qsizetype kPieceThreshold = 1024 * 1024;
    static constexpr qsizetype kPieceBytes = 256 * 1024;
    // Pieces parsed so far (tests).
    int pieces() const { return m_piecesParsed; }

private:
    bool findBulk();
    // The next run of children from m_pos, about kPieceBytes long; false
    // when the scan cannot follow the text.
    bool nextPiece(qsizetype &begin, qsizetype &end, bool &last);
    Step parseWhole();
    bool scanWhole();

    QByteArray m_decoded;    // the text when it was not plain ASCII
    char *m_text = nullptr;
    qsizetype m_size = 0;
    qsizetype m_pos = 0;     // scan position inside the bulk's content
    QByteArray m_name;       // the bulk's name as its start tag spells it
    bool m_pieced = false;   // read in pieces (else in one go)
    bool m_ready = false;
    int m_piecesParsed = 0;
    std::deque<std::unique_ptr<pugi::xml_document>> m_parts;
    pugi::xml_node m_item;   // the next item to hand out
    bool m_started = false;  // m_item points into the current part
    std::function<bool(const ScannedElement &)> m_scannable;
    ScannedXml m_scan;
    bool m_scanned = false;
    ScannedElement m_scanItem; // the next scanned item to hand out
};
