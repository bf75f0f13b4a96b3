/*
 * Runs the despatcher chat: one message history for the whole program, shown by any number of
 * panels. The first panel to be created registers the "chat" list, whose items arrive in
 * ChatListEvent, are added to chatList and make each panel in ChatListFrames redraw. Text typed in
 * a panel leaves through SendChatMessage as a small XML request and is not added to the history
 * there, so it shows up only once the list delivers it. ResetChat empties the shared state and
 * ends the registration, after which the next panel created starts afresh.
 */
#include "board/Frames/TFrameChat.h"

#include "board/BoardColours.h"
#include "board/TFZELDespatch.h"
#include "link/Clock.h"
#include "link/Globals.h"
#include "link/LoginGlobals.h"
#include "link/TDListComms.h"
#include "link/XMLValues.h"
#include "platform/Dialogs.h"
#include "platform/EnterKey.h"
#include "platform/Registry.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <pugixml.hpp>

#include <sstream>

// The table models read this list directly and hold no copy, so a change to it needs a model reset
// before the views are right again.
std::vector<TChat> chatList;
// Plain pointers in order of creation, not owned. A panel must take itself out before it is gone,
// or the next message would call into a deleted object.
std::vector<TFrameChat *> ChatListFrames;
// Set once the start of the list has been handled, so a repeated start does not announce the user
// again. ResetChat clears it.
bool _chat_init = false;

namespace {

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void ChatListEvent(int func, const pugi::xml_node &item, int)
{
    if (func == lcInsert) {
        chatList.emplace_back(item);
        const TChat &c = chatList.back();
        // The first panel's check box decides for all of them, so a message pops up once however
        // many panels are open. The user's own messages and the notices of people joining are left
        // out, ignoring case.
        if (!ChatListFrames.empty() && ChatListFrames.front()->Popup->isChecked()
            && !SameText(c.optr, __global_zelusername) && !SameText(c.msg, QStringLiteral("entered chat")))
            platform::Dialogs::information(QStringLiteral("Message From: %1\n\n").arg(c.optr) + c.msg);
        for (TFrameChat *f : ChatListFrames)
            f->ShowMessages();
    } else if (func == lcStart && !_chat_init) {
        _chat_init = true;
        // Announces the user only while exactly one panel is open; one user name joins without
        // notice.
        if (!SameText(__global_zelusername, QStringLiteral("brelvin")) && ChatListFrames.size() == 1)
            SendChatMessage(QStringLiteral("Entered Chat"));
    }
}

}

TListCommsHandler *ChatHandler()
{
    // A single handler is made on first use and lives until the program ends, so the pointer given
    // to RegisterList stays valid when panels close.
    static TListCommsFunction handler(ChatListEvent);
    return &handler;
}

// Panels still open are only forgotten, not closed, and get no further redraws from ChatListEvent.
// As ChatListFrames is then empty, the next Create counts as the first and registers the list
// again.
void ResetChat()
{
    chatList.clear();
    ChatListFrames.clear();
    _chat_init = false;
    if (DListComms)
        DListComms->UnregisterList(QStringLiteral("chat"));
}

// Returns false when there is no link object, otherwise whatever WriteRequest reports.
bool SendChatMessage(const QString &text)
{
    if (!DListComms)
        return false;
    pugi::xml_document doc;
    pugi::xml_node m = doc.append_child("client2brelvin");
    XMLSetAttribute(m, "type", QStringLiteral("chatmsg"));
    XMLSetAttribute(m, "from", __global_zelusername);
    XMLSetAttribute(m, "to", QStringLiteral("*"));
    XMLSetAttribute(m, "message", text);
    std::ostringstream out;
    // Written without indentation or XML declaration. The library escapes quotes and ampersands in
    // the typed text and writes UTF-8, which fromStdString expects.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return DListComms->WriteRequest(QString::fromStdString(out.str()));
}

TChat::TChat(const pugi::xml_node &item)
{
    pugi::xml_node record = item.first_child();
    // Text or comment nodes may come before the record, so the first real element is searched for.
    while (record && record.type() != pugi::node_element)
        record = record.next_sibling();
    optr = XMLGetNodeString(record, "from").left(20);
    msg = XMLGetNodeString(record, "message");
    // The time is when this program read the message; it is not taken from the item.
    time = LocalNow();
}

TChat::TChat(QString o, QString m, QDateTime t) : time(std::move(t)), msg(std::move(m)), optr(std::move(o).left(20)) {}

class ChatRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // A flat table has no children, so a valid parent must give 0 rows.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(chatList.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row check matters after ResetChat, which empties chatList without resetting the
        // models, so a view may still ask for old rows.
        if (!index.isValid() || index.row() >= int(chatList.size()))
            return {};
        const TChat &c = chatList[size_t(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0: return c.time.toString(QStringLiteral("hh:mm"));
            case 1: return c.optr;
            default: return c.msg;
            }
        }
        // Other people's names are bold, the user's own is plain.
        if (role == Qt::FontRole && index.column() == 1 && !SameText(c.optr, __global_zelusername)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        static const char *const kHeadings[] = {"Time", "optr", "Message"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
            return QString::fromLatin1(kHeadings[section]);
        return {};
    }
    void reset()
    {
        // The list has already changed by now, so the whole model is reset instead of announcing
        // single rows. This drops the current row, which ShowMessages sets again.
        beginResetModel();
        endResetModel();
    }
};

void TFrameChat::Install()
{
    TPanelFactory::install(QStringLiteral("chat"), TPanelBase::Kind<TFrameChat>());
}

TFrameChat::TFrameChat(QWidget *parent) : TPanelBase(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const HeadingBar bar = makeHeadingBar(QStringLiteral("         Despatcher Chat"), boardcolour::PanelHeading, false);
    bar.layout->setContentsMargins(0, 0, 2, 0);
    UnallocHeading = bar.heading;
    SpeedButton2 = bar.options;
    outer->addWidget(bar.bar);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    MsgList = new QTableView(this);
    m_model = new ChatRowsModel(this);
    MsgList->setModel(m_model);
    MsgList->setSelectionBehavior(QAbstractItemView::SelectRows);
    MsgList->setSelectionMode(QAbstractItemView::SingleSelection);
    MsgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsgList->verticalHeader()->hide();
    MsgList->verticalHeader()->setDefaultSectionSize(18);
    MsgList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    MsgList->horizontalHeader()->setStretchLastSection(true);
    MsgList->setShowGrid(false);
    QPalette gp = MsgList->palette();
    gp.setColor(QPalette::Base, boardcolour::Cream);
    // A selected row looks like any other.
    gp.setColor(QPalette::Highlight, boardcolour::Cream);
    gp.setColor(QPalette::HighlightedText, gp.color(QPalette::Text));
    MsgList->setPalette(gp);
    // Starting widths, replaced by loadSettings where widths were saved.
    const int widths[] = {63, 55, 281};
    for (int c = 0; c < 3; ++c)
        MsgList->setColumnWidth(c, widths[c]);
    middle->addWidget(MsgList, 1);

    OptionsPanel = makeOptionsPanel(this);
    auto *opts = new QVBoxLayout(optionsBody(OptionsPanel));
    opts->addWidget(new QLabel(QStringLiteral("Display Options"), OptionsPanel));
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Font Size:"), OptionsPanel));
    FontSize = new QSpinBox(OptionsPanel);
    // The range also limits a saved size: a stored 40 becomes 15.
    FontSize->setRange(5, 15);
    FontSize->setValue(9);
    fontRow->addWidget(FontSize);
    opts->addLayout(fontRow);
    Popup = new QCheckBox(QStringLiteral("Popup Over Everything"), OptionsPanel);
    opts->addWidget(Popup);
    opts->addStretch(1);
    middle->addWidget(OptionsPanel);
    outer->addLayout(middle, 1);

    auto *entry = new QHBoxLayout;
    entry->setContentsMargins(2, 2, 2, 2);
    entry->addWidget(new QLabel(QStringLiteral("Message :"), this));
    Edit1 = new QLineEdit(this);
    // Lets eventFilter see the Enter key before the edit box does.
    Edit1->installEventFilter(this);
    entry->addWidget(Edit1, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("Send"));
    SpeedButton1->setToolTip(QStringLiteral("Send Chat Message"));
    entry->addWidget(SpeedButton1);
    outer->addLayout(entry);

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrameChat::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrameChat::SpeedButton2Click);
    // Connected after the starting value is set, so building the panel does not trigger a font
    // change.
    connect(FontSize, &QSpinBox::valueChanged, this, &TFrameChat::FontSizeChange);
}

TFrameChat::~TFrameChat()
{
    // Covers a panel deleted without Destroy. After Destroy it finds nothing and does no harm.
    std::erase(ChatListFrames, this);
}

bool TFrameChat::Create(QWidget *)
{
    optionsPanelWidth = closeOptionsPanel(OptionsPanel, optionsPanelWidth);
    Edit1->clear();
    // Must be read before the panel adds itself, or the list would never be empty and the
    // registration below would not happen.
    const bool first = ChatListFrames.empty();
    ChatListFrames.push_back(this);

    loadSettings();
    ShowMessages();
    // The panel is already in ChatListFrames here, so a start event that follows finds it and can
    // announce the user.
    if (first && DListComms)
        DListComms->RegisterList(QStringLiteral("chat"), ChatHandler(), true);
    return true;
}

void TFrameChat::loadSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmChat"));
    // Each value is read only if it exists, so a first run keeps the defaults set in the
    // constructor.
    if (reg.valueExists(QStringLiteral("fontsize")))
        FontSize->setValue(reg.readInteger(QStringLiteral("fontsize")));
    if (reg.valueExists(QStringLiteral("width")))
        resize(reg.readInteger(QStringLiteral("width")), height());
    if (reg.valueExists(QStringLiteral("height")))
        resize(width(), reg.readInteger(QStringLiteral("height")));
    if (reg.valueExists(QStringLiteral("popup")))
        Popup->setChecked(reg.readBool(QStringLiteral("popup")));
    for (int c = 0; c < 3; ++c) {
        const QString name = QStringLiteral("col%1").arg(c + 1);
        if (reg.valueExists(name))
            MsgList->setColumnWidth(c, reg.readInteger(name));
    }
}

void TFrameChat::saveSettings()
{
    platform::Registry reg = settingsKey(QStringLiteral("frmChat"));
    reg.writeInteger(QStringLiteral("width"), width());
    reg.writeInteger(QStringLiteral("height"), height());
    reg.writeInteger(QStringLiteral("fontsize"), FontSize->value());
    reg.writeBool(QStringLiteral("popup"), Popup->isChecked());
    for (int c = 0; c < 3; ++c)
        reg.writeInteger(QStringLiteral("col%1").arg(c + 1), MsgList->columnWidth(c));
}

bool TFrameChat::Destroy()
{
    // Sent before the panel removes itself, because a count of 1 is what marks it as the last one
    // open.
    if (ChatListFrames.size() == 1 && DListComms && DListComms->IsConnected())
        SendChatMessage(QStringLiteral("Left Chat"));
    std::erase(ChatListFrames, this);
    return true;
}

void TFrameChat::ShowMessages()
{
    m_model->reset();
    // Making the last row current scrolls the list to the newest message.
    if (!chatList.empty())
        MsgList->setCurrentIndex(m_model->index(int(chatList.size()) - 1, 0));
}

void TFrameChat::SpeedButton1Click()
{
    SendChatMessage(Edit1->text());
    Edit1->clear();
    Edit1->setFocus();
}

void TFrameChat::SpeedButton2Click()
{
    slideOptionsPanel(OptionsPanel, optionsPanelWidth);
}

void TFrameChat::FontSizeChange(int size)
{
    QFont f = MsgList->font();
    f.setPointSize(size);
    MsgList->setFont(f);
}

bool TFrameChat::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && IsEnterPress(event)) {
        SpeedButton1Click();
        // The key press counts as handled and goes no further, so Enter sends the message once.
        return true;
    }
    return TPanelBase::eventFilter(watched, event);
}

void TFrameChat::resizeEvent(QResizeEvent *event)
{
    TPanelBase::resizeEvent(event);
    // Resizing here brings another resize event, but 12 is above the limit of 10, so it stops
    // after one round. A panel of 4 by 200 becomes 12 by 200.
    if (width() < 10 || height() < 10)
        resize(std::max(width(), 12), std::max(height(), 12));
}
