#pragma once

#include "board/TPanelBase.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class QToolButton;
class TListCommsHandler;
class ChatRowsModel;
namespace pugi {
class xml_node;
}

// One chat message as it arrived.
struct TChat {
    // From a pushed item: its first child element's `from` (cut to 20
    // characters) and `message`, stamped with the local time now.
    explicit TChat(const pugi::xml_node &item);
    TChat(QString optr, QString msg, QDateTime time);

    QDateTime time;
    QString msg;
    QString optr;
};

// The despatchers' chat: messages travel on the first list connection and
// come back to every console on the list "chat", which the first panel
// subscribes. Messages since start-up stay for the whole run.
class TFrameChat : public TPanelBase {
    Q_OBJECT
public:
    explicit TFrameChat(QWidget *parent = nullptr);
    ~TFrameChat() override;

    // Installs the panel kind under its layout element "chat".
    static void Install();

    bool Create(QWidget *parentForm) override;
    bool Destroy() override;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void FontSizeChange(int size);
    // Gives the grid one row per message and makes the last current.
    void ShowMessages();

    QLabel *UnallocHeading = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QWidget *OptionsPanel = nullptr;
    QSpinBox *FontSize = nullptr;
    QCheckBox *Popup = nullptr;
    QTableView *MsgList = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    int optionsPanelWidth = 204;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSettings() override;
    void saveSettings() override;
    ChatRowsModel *m_model = nullptr;
};

// The unit's state, shared by every chat panel for the whole run.
extern std::vector<TChat> chatList;
extern std::vector<TFrameChat *> ChatListFrames;
extern bool _chat_init;
// The handler of the list "chat".
TListCommsHandler *ChatHandler();
// Writes one chat message on the first list connection.
bool SendChatMessage(const QString &text);
// Back to the start of a run (tests).
void ResetChat();
