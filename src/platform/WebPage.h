#pragma once

#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QWebEngineView;

// An embedded web page: the map pages and the job details page. Loads from an
// address or from a string, runs script in the page and prints it.
class WebPage : public QWidget {
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);

    void loadUrl(const QUrl &url);
    // Local images resolve against baseUrl (a file:// folder).
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    // done, when given, receives the script's result once it has run.
    void runScript(const QString &script, std::function<void(const QVariant &)> done = {});
    // Asks for a printer through Dialogs and prints the page; false when
    // cancelled or when printing failed.
    bool print();
    QWebEngineView *view() const { return m_view; }

    // The engine cannot run its sandbox as root, and its log stays quiet
    // unless debugging; call before the application object is made.
    static void PrepareEngine();
    // Where the display has no GPU (Xvfb, a machine without a GPU driver)
    // the engine draws in software; call after the application object is
    // made and before the first page.
    static void ChooseRendering();
    // A window that will show pages is drawn as pages need from the start:
    // the first page shown in a window not yet drawn so makes the window
    // system build the window anew, and keys typed meanwhile are lost. Call
    // on a widget of the window as it is built, before it first shows.
    static void ReadyWindowForPages(QWidget *within);

signals:
    void loadFinished(bool ok);

private:
    QWebEngineView *m_view = nullptr;
};
