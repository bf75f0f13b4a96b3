#include "platform/WebPage.h"

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

WebPage::WebPage(QWidget *parent)
    : QWidget(parent), m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebPage::loadFinished);
}

void WebPage::loadUrl(const QUrl &url)
{
    m_view->load(url);
}

void WebPage::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_view->setHtml(html, baseUrl);
}

void WebPage::runScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (done)
        m_view->page()->runJavaScript(script, [done = std::move(done)](const QVariant &v) { done(v); });
    else
        m_view->page()->runJavaScript(script);
}

bool WebPage::print()
{
    QPrinter printer;
    if (!platform::Dialogs::printSetup(printer))
        return false;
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

void WebPage::PrepareEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without a display the GPU process only gets in the way.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}
