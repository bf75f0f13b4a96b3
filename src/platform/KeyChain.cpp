#include "platform/KeyChain.h"

#include "platform/AltKeys.h"
#include "platform/CellKeys.h"
#include "platform/DefaultButton.h"
#include "platform/EnterKey.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace platform {
namespace {

struct Previewing {
    QPointer<QWidget> window;
    KeyPreview preview;
};

std::vector<Previewing> &previews()
{
    static std::vector<Previewing> windows;
    return windows;
}

// A key as it reaches a window, before the window hands it to its control:
// the window's own preview, if it has one.
bool WindowPreviewsKey(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || !watched->isWindowType())
        return false;
    // A copy: a preview may open a window that gives itself a preview.
    const std::vector<Previewing> now = previews();
    for (const Previewing &p : now) {
        if (!p.window || p.window->windowHandle() != watched)
            continue;
        // Enter is the form's, by its row of the table of forms, unless the
        // window takes it first as its own (a hosted panel's key).
        if (const EnterRule *rule = EnterRuleOf(p.window); rule && !rule->windowsOwn && IsEnterPress(event))
            return false;
        return p.preview(static_cast<QKeyEvent *>(event));
    }
    return false;
}

using Rule = bool (*)(QObject *, QEvent *);

// The order of the rules: the one place it is written.
constexpr Rule Chain[] = {
    WindowPreviewsKey,
    CellKeyGoesPast,
    AltKeyTypesNothing,
    EnterAsItsFormSays,
    FinishingButtonRule,
};

class KeyChain : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        for (const Rule rule : Chain)
            if (rule(watched, event))
                return true;
        return false;
    }
};

}

void PreviewKeys(QWidget *window, KeyPreview preview)
{
    std::vector<Previewing> &all = previews();
    std::erase_if(all, [window](const Previewing &p) { return !p.window || p.window == window; });
    if (preview)
        all.push_back({window, std::move(preview)});
}

QObject *MakeKeyChain(QObject *parent)
{
    return new KeyChain(parent);
}

}
