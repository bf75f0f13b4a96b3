#include "platform/WebPage.h"

#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/QuietStart.h"
#include "platform/Report.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QQuickWidget>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

namespace {

// Pages show the private folder's pictures through the folder as the
// console checked it, never by a path the browser looks up again.
class PrivateFolderFiles : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QString name = job->requestUrl().path(QUrl::FullyDecoded).mid(1);
        QByteArray data;
        if (name.isEmpty() || name.contains(QLatin1Char('/'))
            || !platform::PrivateFolder::readFile(platform::PrivateFolder::path() + QLatin1Char('/') + name, &data)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *body = new QBuffer(job);
        body->setData(data);
        body->open(QIODevice::ReadOnly);
        job->reply(QMimeDatabase().mimeTypeForFileNameAndData(name, data).name().toUtf8(), body);
    }
};

void ServePrivateFolder(QWebEngineProfile *profile)
{
    if (!profile->urlSchemeHandler(platform::PrivateFolder::PageScheme))
        profile->installUrlSchemeHandler(platform::PrivateFolder::PageScheme, new PrivateFolderFiles(profile));
}

}

WebPage::WebPage(QWidget *parent)
    : QWidget(parent), m_view(new QWebEngineView(this))
{
    ServePrivateFolder(m_view->page()->profile());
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

void WebPage::ReadyWindowForPages(QWidget *within)
{
    // A page is drawn by a widget that renders into a texture, as this
    // stand-in does; it takes no room, is never shown and holds nothing.
    auto *standIn = new QQuickWidget(within);
    standIn->setObjectName(QStringLiteral("pageStandIn"));
    standIn->setAttribute(Qt::WA_DontShowOnScreen);
    standIn->setFocusPolicy(Qt::NoFocus);
    standIn->hide();
}

bool WebPage::print()
{
    QPrinter printer;
    if (!platform::Dialogs::printSetup(printer))
        return false;
    if (QString error; !platform::ClaimPrintFile(printer, &error)) {
        platform::Dialogs::error(error);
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

namespace {

// Adds a flag for the web engine unless the user's own flags already name it.
void AddChromiumFlag(const QByteArray &flag)
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    const qsizetype eq = flag.indexOf('=');
    if (flags.contains(eq < 0 ? flag : flag.left(eq)))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? flag : flags + ' ' + flag);
}

enum class OpenGL { Hardware, Software, None };

// What OpenGL the display offers: none, a software rasteriser (Xvfb and
// machines without a GPU driver) or a GPU's.
OpenGL ProbeOpenGL()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return OpenGL::None;
    QOpenGLContext context;
    if (!context.create())
        return OpenGL::None;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return OpenGL::None;
    const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = QByteArray(text ? text : "").toLower();
    context.doneCurrent();
    for (const char *soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (renderer.contains(soft))
            return OpenGL::Software;
    return renderer.isEmpty() ? OpenGL::None : OpenGL::Hardware;
}

}

void WebPage::PrepareEngine()
{
    // Only local pages, such as those the console writes, may show its files.
    QWebEngineUrlScheme scheme(platform::PrivateFolder::PageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without a display the GPU process only gets in the way.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        AddChromiumFlag("--disable-gpu");
    // The engine's own log (GPU and channel errors) goes to the terminal:
    // only fatal errors unless debugging.
    if (!platform::DebugOutput())
        AddChromiumFlag("--log-level=3");
}

void WebPage::ChooseRendering()
{
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"))
        return;
    const OpenGL gl = ProbeOpenGL();
    if (gl == OpenGL::Hardware)
        return;
    // A GPU process on a software rasteriser fails its command buffers and
    // leaves pages blank: the engine draws in software instead.
    AddChromiumFlag("--disable-gpu");
    // Without a GPU the view would put its whole window on the OpenGL paint
    // path, a software rasteriser redrawing all of it for each changed label:
    // the view draws in software and the window stays on the plain path.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}
