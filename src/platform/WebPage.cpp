#include "platform/WebPage.h"

#include "platform/Dialogs.h"

#include <QEventLoop>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebPage::WebPage(QWidget *parent)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Pages built from a string show pictures from the temporary folder.
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPage::loadFinished);
}

void WebPage::loadUrl(const QUrl &url)
{
    m_view->load(url);
}

void WebPage::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_view->stop();
    m_view->setHtml(html, baseUrl);
}

void WebPage::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (done)
        m_view->page()->runJavaScript(script, [done](const QVariant &v) { done(v); });
    else
        m_view->page()->runJavaScript(script);
}

bool WebPage::print()
{
    QPrinter printer;
    if (platform::Dialogs::responder()) {
        // Tests never see a real print dialog; the responder decides.
        if (platform::Dialogs::responder()->answer({platform::DialogKind::Question, QStringLiteral("Print"), QString()})
            != platform::DialogAnswer::Yes)
            return false;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    bool ok = false;
    QEventLoop loop;
    connect(m_view, &QWebEngineView::printFinished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    m_view->print(&printer);
    loop.exec();
    return ok;
}

QWebEngineView *WebPage::view() const
{
    return m_view;
}
