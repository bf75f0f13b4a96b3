#pragma once

#include "platform/HookRecord.h"

#include <QDialog>

#include <functional>

class QLineEdit;

// Hooks filled by the list channel when it starts; empty ones do nothing.
struct SetupHooks {
    // Restarts the first list channel with the new settings when it exists.
    std::function<void()> restartListComms;

    template <class Fn>
    void visit(Fn &&fn) const
    {
        fn("restartListComms", restartListComms, HookFiller::Link);
    }
};
SetupHooks &setupHooks();

// Stores the server address and ports in the registry and takes them over;
// false (after "Unable to save setup") when the registry cannot be written.
bool SaveServerSetup(const QString &address, const QString &kavrPort, const QString &zelpPort);

// "Setup": where the server is.
class TFSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFSetup(QWidget *parent = nullptr);

    QLineEdit *ServerAddress = nullptr;
    QLineEdit *KAVRPort = nullptr;
    QLineEdit *ZELPPort = nullptr;

    // "&Ok": saves, then closes with OK (also when saving failed).
    void okClicked();

protected:
};

void RunSetup();
