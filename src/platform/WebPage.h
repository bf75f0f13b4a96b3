#pragma once

#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class QWebEngineView;

// An embedded web page: loaded from an address or from a string whose local
// pictures resolve against a file:// base, with script and printing.
class WebPage : public QWidget {
    Q_OBJECT
public:
    explicit WebPage(QWidget *parent = nullptr);
    void loadUrl(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl()); // local images resolve against baseUrl (file://)
    void runScript(const QString &script, std::function<void(const QVariant &)> done = {});
    bool print(); // returns false when cancelled or failed
    QWebEngineView *view() const;
signals:
    void loadFinished(bool ok);

private:
    QWebEngineView *m_view = nullptr;
};
