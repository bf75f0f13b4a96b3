#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QTimer;

// "Connection Closed": the request connection was lost after login. Ends the
// program after a 60-second countdown unless the despatcher stays open, or
// the server works again first: then it closes by itself, asking nothing.
class TFConnectionClosed : public QDialog {
    Q_OBJECT
public:
    explicit TFConnectionClosed(int errorCode, QWidget *parent = nullptr);

    // Starts the countdown (showing the window does it too).
    void start();
    // One second of the countdown.
    void tick();
    void closeDespatch();
    void stayOpen();
    // The server works again (LinkWatch::back).
    void linkBack();

    int seconds = 60;
    QString errorLine() const;
    QString countdownLine() const;
    bool counting() const;

    // How the program is asked to end; tests replace it.
    static std::function<void()> &terminate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void endProgram();

    QLabel *m_error = nullptr;
    QLabel *m_countdown = nullptr;
    QTimer *m_timer = nullptr;
};

// Shows the window modally with "Error code %d"; true when it closed with OK
// (the program is ending). Under a scripted dialog responder the window is
// not shown: the responder is asked a Yes ("Close Despatch") / No ("Stay
// Open") question titled "Connection Closed" and the answer is acted on.
bool ConnectionToServerClosed(int errorCode);
