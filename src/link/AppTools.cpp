/*
 * Small helpers for windows and folders: reading a docking side from a layout element, stepping a
 * window between two widths, and testing a folder by really making a file in it.
 */
#include "link/AppTools.h"

#include "link/XMLValues.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

XMLAlign GetXMLAlign(const pugi::xml_node &node)
{
    static const struct { const char *name; XMLAlign align; } names[] = {
        {"top", XMLAlign::Top}, {"bottom", XMLAlign::Bottom}, {"left", XMLAlign::Left},
        {"right", XMLAlign::Right}, {"client", XMLAlign::Client},
    };
    const QString text = XMLGetNodeString(node, "align");
    for (const auto &n : names)
        if (text.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return n.align;
    return XMLAlign::None;
}

void ToggleFormWidth(QWidget *window, int narrow, int wide)
{
    if (!window)
        return;
    // processEvents below can run a handler that destroys the window; the guard then turns null
    // and the loop ends.
    QPointer<QWidget> guard(window);
    int target = window->width() > narrow ? narrow : wide;
    target = std::clamp(target, window->minimumWidth(), window->maximumWidth());
    // Count the steps ourselves: a window that will not take a width (or
    // takes it late, as a window manager may) must not keep us looping.
    int width = window->width();
    while (width != target) {
        const int gap = target - width;
        // From 300 to 325 the widths run 310, 320, then 321 to 325 one by one, so the target is
        // met exactly.
        const int step = std::abs(gap) > 10 ? 10 : 1;
        width += gap > 0 ? step : -step;
        window->resize(width, window->height());
        QCoreApplication::processEvents();
        if (!guard)
            return;
    }
}

bool CanWriteIn(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/$XXXXXX"));
    // The file must outlast close() so that the explicit remove tests the right to delete as well
    // as to create.
    probe.setAutoRemove(false);
    if (!probe.open())
        return false;
    probe.close();
    return QFile::remove(probe.fileName());
}

bool CanWeUpdate()
{
    return CanWriteIn(platform::Shell::folder(platform::Shell::Folder::Program));
}
