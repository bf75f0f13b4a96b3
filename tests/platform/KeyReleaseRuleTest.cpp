// A key's release reaches a window only when the key went down there: the
// release of a press another window took goes no further, and a key held
// down is pressed where it went down, whatever window its repeats reach.
#include "platform/HandInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that counts the releases that reach it.
class Counting : public QWidget {
public:
    int releases = 0;

protected:
    void keyReleaseEvent(QKeyEvent *) override { ++releases; }
};

TEST(KeyReleaseRule, AReleaseReachesOnlyTheWindowItsKeyWentDownIn)
{
    Counting a, b;
    enum Kind { Press, Repeat, Release };
    struct Step {
        Counting *to;
        Kind kind;
        Qt::Key key;
    };
    const struct {
        const char *what;
        std::vector<Step> steps;
        int inA, inB; // releases seen
    } cases[] = {
        {"pressed and let go in one window", {{&a, Press, Qt::Key_Return}, {&a, Release, Qt::Key_Return}}, 1, 0},
        {"pressed in one, let go in another", {{&a, Press, Qt::Key_Return}, {&b, Release, Qt::Key_Return}}, 0, 0},
        {"held down, its repeats reaching another",
         {{&a, Press, Qt::Key_Escape}, {&b, Repeat, Qt::Key_Escape}, {&b, Release, Qt::Key_Escape}}, 0, 0},
        {"held down in one window", {{&b, Press, Qt::Key_F5}, {&b, Repeat, Qt::Key_F5}, {&b, Release, Qt::Key_F5}}, 0, 1},
        {"another key's press between",
         {{&a, Press, Qt::Key_Delete}, {&b, Press, Qt::Key_Down}, {&a, Release, Qt::Key_Delete}}, 1, 0},
        {"let go again with no press", {{&a, Press, Qt::Key_Left}, {&a, Release, Qt::Key_Left}, {&b, Release, Qt::Key_Left}},
         1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        a.releases = b.releases = 0;
        for (const Step &s : c.steps) {
            QKeyEvent key(s.kind == Release ? QEvent::KeyRelease : QEvent::KeyPress, s.key, Qt::NoModifier, QString(),
                          s.kind == Repeat);
            QApplication::sendEvent(s.to, &key);
        }
        EXPECT_EQ(a.releases, c.inA);
        EXPECT_EQ(b.releases, c.inB);
    }
}

}
