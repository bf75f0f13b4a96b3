// A key's release acts only in the window its press reached. Every form and
// panel of the console that acts on a key's release is given its key twice:
// pressed in a box over it that the press closes (as Return closes "No
// Customer selected"), and let go once the form has the keyboard back, the
// release does nothing there; pressed and let go in the form, it acts. Real
// keys on the development site's board; under a window manager they go
// through the X server's own keyboard, the release landing wherever the
// window manager has put the keyboard by then.
#include "BoardSiteFixture.h"

#include "board/TCallbackRegister.h"
#include "board/TFLaunch.h"
#include "board/Frames/TFrameAllocated.h"
#include "board/Frames/TFrameUnallocated.h"
#include "board/grid/RowChoice.h"
#include "drivers/Frames/TFrameMessageList.h"
#include "drivers/Screens/TFAssetSearch.h"
#include "jobactions/Frames/TframeJobDetails.h"
#include "jobactions/Screens/TFAddressSearch.h"
#include "jobactions/Screens/TFZELSearchCustomer.h"
#include "jobs/TJobListHandler.h"
#include "jobs/TZELJob.h"
#include "link/JobDay.h"
#include "link/Preferences.h"
#include "support/DisplayKeys.h"
#include "support/Hand.h"
#include "worklists/Frames/TFrameAllAllocated.h"
#include "worklists/Frames/TFrameQueries.h"
#include "worklists/Screens/QueryDialogBase.h"
#include "worklists/Screens/TFQueryJob.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using corvane::test::dialogs;
using corvane::test::waitFor;

// A box over a form that the next key's press closes, as Return or Escape
// closes a message box as it goes down.
class ClosedByAPress : public QDialog {
public:
    explicit ClosedByAPress(QWidget *over) : QDialog(over)
    {
        setWindowTitle(QStringLiteral("A box"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Closed by the next key"), this));
        setModal(true);
    }

protected:
    void keyPressEvent(QKeyEvent *key) override
    {
        key->accept();
        accept();
    }
};

class KeyReleaseTest : public ::testing::Test, protected BoardSiteFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startBoardSite()) << siteError.toStdString();
        // No check list comes over the board: the windows over it are the test's own.
        PrefDespatcherCheckList = false;
        PrefDisableQueryDelete = false;
        PrefRestrictDeletes = false;
        ASSERT_TRUE(showBoard(1366, 744));
        unallocated = window->findChild<TFrameUnallocated *>();
        allocated = window->findChild<TFrameAllocated *>();
        allAllocated = window->findChild<TFrameAllAllocated *>();
        messages = window->findChild<TFrameMessageList *>();
        queries = window->findChild<TFrameQueries *>();
        jobDetails = window->findChild<TframeJobDetails *>();
        ASSERT_TRUE(unallocated && allocated && allAllocated && messages && queries && jobDetails);
        jlHandler->ForEachActiveJob([&](const TListJob &j) {
            if (!job && j.drno > 0 && !j.time_c.isValid())
                job = j;
        });
        ASSERT_TRUE(job) << "an allocated job on the board";
        // The work panels' arrows take the keyboard to the other panel by these.
        const pFocusAllocated toAllocated = window->FocusAllocated;
        window->FocusAllocated = [this, toAllocated](QWidget *obj) {
            ++toAllocatedPanel;
            toAllocated(obj);
        };
        const pFocusUnallocated toUnallocated = window->FocusUnallocated;
        window->FocusUnallocated = [this, toUnallocated](QWidget *obj) {
            ++toUnallocatedPanel;
            toUnallocated(obj);
        };
    }
    void TearDown() override { stopBoardSite(); }

    // The window has the keyboard: as the window system gives it, else as
    // the despatcher gives it, his eye on it (a window manager may give it
    // to another window of the console; headless, nothing is given by
    // itself). Under a window manager the X server's own focus must be on
    // it too, as DisplayKeys types only there.
    static bool holdsTheKeyboard(QWidget *form)
    {
        QWidget *top = form->window();
        bool asked = false;
        return waitFor([&] {
            if (!top->windowHandle() || !top->windowHandle()->isExposed())
                return false;
            if (QGuiApplication::focusWindow() == top->windowHandle()
                && (!corvane::test::UnderAWindowManager() || corvane::test::XInputFocus() == top->winId()))
                return true;
            if (!corvane::test::UnderAWindowManager()) {
                QApplication::setActiveWindow(top);
            } else if (!asked) {
                // As his click on it would: the manager's own activation.
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("windowactivate"), QString::number(top->winId())});
                asked = true;
            }
            return false;
        });
    }

    // The key pressed in a box over control's window, which the press
    // closes, and let go once control has the keyboard back.
    void pressedInABoxOver(QWidget *control, const QString &key)
    {
        ClosedByAPress box(control->window());
        box.show();
        box.activateWindow();
        ASSERT_TRUE(holdsTheKeyboard(&box)) << "the box never had the keyboard";
        corvane::test::PressOnTheKeyboard(key);
        ASSERT_TRUE(waitFor([&] { return !box.isVisible(); })) << "the press left the box up";
        ASSERT_TRUE(holdsTheKeyboard(control)) << "the keyboard never came back";
        control->setFocus(Qt::OtherFocusReason);
        corvane::test::ReleaseOnTheKeyboard(key);
    }

    // The key pressed and let go in control's window.
    void pressedIn(QWidget *control, const QString &key)
    {
        ASSERT_TRUE(holdsTheKeyboard(control));
        control->setFocus(Qt::OtherFocusReason);
        corvane::test::PressOnTheKeyboard(key);
        corvane::test::ReleaseOnTheKeyboard(key);
    }

    // A click on the grid's row, choosing it as the hand does.
    static void chooseRow(QTableView *grid, int row)
    {
        ASSERT_TRUE(waitFor([&] { return grid->model() && grid->model()->rowCount() > row; })) << "no row to choose";
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        corvane::test::Hand hand(grid);
        hand.click(grid->viewport(), cell.center());
        ASSERT_TRUE(waitFor([&] { return RowChoice::of(grid) && RowChoice::of(grid)->chosenRow() == row; }));
    }

    void settle() { ASSERT_TRUE(quiet() && settled()); }

    // What happened since mark: requests sent (but the clock's check) and
    // boxes said.
    void mark()
    {
        sentMark = site.server().received().size();
        saidMark = dialogs().shown().size();
        toAllocatedPanel = toUnallocatedPanel = 0;
    }
    QStringList happened()
    {
        QStringList what;
        for (const devserver::Received &r : site.server().received().mid(sentMark))
            if (!r.xmlText.contains(QLatin1String("<timecheck")))
                what << r.element + QLatin1Char(' ') + r.command;
        for (size_t i = saidMark; i < dialogs().shown().size(); ++i)
            what << QStringLiteral("said: ") + dialogs().shown()[i].text;
        return what;
    }

    TFrameUnallocated *unallocated = nullptr;
    TFrameAllocated *allocated = nullptr;
    TFrameAllAllocated *allAllocated = nullptr;
    TFrameMessageList *messages = nullptr;
    TFrameQueries *queries = nullptr;
    TframeJobDetails *jobDetails = nullptr;
    std::optional<TListJob> job;
    qsizetype sentMark = 0;
    size_t saidMark = 0;
    int toAllocatedPanel = 0;
    int toUnallocatedPanel = 0;
};

// What acts on a key's release: the control that holds the keyboard, made
// ready by open (which returns it), and whether the release acted.
struct ReleaseActs {
    std::string what;
    QString key;
    std::function<QWidget *()> open;
    std::function<bool()> acted;
    std::function<void()> close = [] {};
};

TEST_F(KeyReleaseTest, ActsOnlyInTheWindowItsPressReached)
{
    std::unique_ptr<TFZELSearchCustomer> search;
    std::unique_ptr<TFAddressSearch> addresses;
    std::unique_ptr<QWidget> assetHolder;
    QPointer<TFAssetSearch> assets;
    std::unique_ptr<TFQueryJob> query;
    std::optional<TZELJob> full;
    QPointer<TFLaunch> floating;
    int offered = 0;

    // Customer Search with a name that matches no customer, its search back.
    const auto openSearch = [&] {
        search = std::make_unique<TFZELSearchCustomer>();
        search->k = Qt::Key_F6;
        search->FormShow();
        search->CustomerName->setText(QStringLiteral("QQZX NO SUCH CUSTOMER"));
        search->show();
        search->activateWindow();
        EXPECT_TRUE(waitFor([&] { return !search->SearchTimer->isActive() && !search->searching(); }));
        return static_cast<QWidget *>(search->CustomerName);
    };
    const auto focused = [](QWidget *w) {
        return [w]() -> QWidget * {
            QApplication::setActiveWindow(w->window());
            w->setFocus(Qt::OtherFocusReason);
            return w;
        };
    };

    std::vector<ReleaseActs> rows = {
        // Releasing Enter confirms the customer typed: none, said so.
        {"Customer Search, Return", QStringLiteral("<Enter>"), openSearch,
         [&] { return !happened().filter(QStringLiteral("No Customer selected")).isEmpty() || !search->isVisible(); },
         [&] { search.reset(); }},
        // Releasing Escape cancels it.
        {"Customer Search, Escape", QStringLiteral("<Esc>"), openSearch, [&] { return !search->isVisible(); },
         [&] { search.reset(); }},
        // Releasing Down in the company name takes the keyboard to the addresses.
        {"Frequent Address Search, Down", QStringLiteral("<Down>"),
         [&] {
             addresses = std::make_unique<TFAddressSearch>(job->client);
             addresses->show();
             return focused(addresses->companyName)();
         },
         [&] { return addresses->StringGrid1->hasFocus(); }, [&] { addresses.reset(); }},
        // Releasing Escape in the asset pop-up closes it.
        {"the asset pop-up, Escape", QStringLiteral("<Esc>"),
         [&] {
             assetHolder = std::make_unique<QWidget>();
             auto *box = new QLineEdit(assetHolder.get());
             assetHolder->show();
             assets = new TFAssetSearch(assetHolder.get());
             assets->InitSearch(false, false, {});
             assets->RunSearch(box);
             assets->show();
             QWidget *list = assets->findChild<QAbstractItemView *>();
             return focused(list ? list : static_cast<QWidget *>(assets))();
         },
         [&] { return !assets || !assets->isVisible(); }, [&] { assetHolder.reset(); }},
        // Query Job's quick keys act on their release: F1 writes its phrase.
        {"Query Job, F1", QStringLiteral("<F1>"),
         [&] {
             full = LoadZELJob(job->book, DateFromJobDay(job->bday));
             EXPECT_TRUE(full);
             query = std::make_unique<TFQueryJob>(*full);
             query->show();
             return focused(query->Memo)();
         },
         [&] { return !query->Memo->toPlainText().isEmpty(); },
         [&] { query.reset(); }},
        // The work panels' grids go to the other panel on the arrow's release.
        {"Unallocated Work's grid, Right", QStringLiteral("<Right>"), focused(unallocated->JobList),
         [&] { return toAllocatedPanel > 0; }},
        {"Allocated Work's grid, Left", QStringLiteral("<Left>"), focused(allocated->JobList),
         [&] { return toUnallocatedPanel > 0; }},
        {"All Allocated Work's grid, Left", QStringLiteral("<Left>"), focused(allAllocated->JobList),
         [&] { return toUnallocatedPanel > 0; }},
        // Delete's release takes the chosen driver message and the chosen query away.
        {"Driver Messages, Delete", QStringLiteral("<Delete>"),
         [&] {
             chooseRow(messages->Grid, 1);
             return focused(messages->Grid)();
         },
         [&] { return !happened().isEmpty(); }},
        {"Queries, Delete", QStringLiteral("<Delete>"),
         [&] {
             chooseRow(queries->MessageList, 0);
             return focused(queries->MessageList)();
         },
         [&] { return !happened().isEmpty(); }},
        // Delete's release on a photo of the job asks before deleting it.
        {"Job Details' photos, Delete", QStringLiteral("<Delete>"),
         [&] {
             jobDetails->ListView1->clear();
             auto *photo = new QTreeWidgetItem(jobDetails->ListView1, {QStringLiteral("photo")});
             jobDetails->ListView1->setCurrentItem(photo);
             return focused(jobDetails->ListView1)();
         },
         [&] { return !happened().isEmpty(); }, [&] { jobDetails->ListView1->clear(); }},
    };
    // Every floating panel window that offers its panel the keys' releases:
    // the panel is offered F5 as it is let go.
    for (unsigned kind = wtUnallocated; kind <= wtAllocatedStops; ++kind) {
        TFLaunch *w = OpenLaunchWindow(kind);
        ASSERT_TRUE(w) << TFLaunch::captionOf(kind).toStdString();
        const bool passes = w->processKeys;
        w->close();
        ASSERT_TRUE(waitFor([&] { return !w->isVisible(); }));
        if (!passes)
            continue;
        rows.push_back({"the floating " + TFLaunch::captionOf(kind).toStdString() + ", F5", QStringLiteral("<F5>"),
                        [&, kind] {
                            offered = 0;
                            floating = OpenLaunchWindow(kind);
                            const pKeyCallback panels = floating->callback->pKeypress;
                            floating->callback->pKeypress = [&offered, panels](QWidget *obj, QChar &key, int &fkey,
                                                                              Qt::KeyboardModifiers shift) {
                                // Offered, not acted on: the panel's own act is not this test's.
                                if (fkey == Qt::Key_F5) {
                                    ++offered;
                                    return true;
                                }
                                return panels(obj, key, fkey, shift);
                            };
                            return focused(floating->frame)();
                        },
                        [&] { return offered > 0; },
                        [&] {
                            if (floating)
                                floating->close();
                        }});
    }

    for (const ReleaseActs &row : rows) {
        SCOPED_TRACE(row.what);
        dialogs().clear();
        QWidget *control = row.open();
        ASSERT_TRUE(control && control->isVisible());
        settle();
        mark();
        pressedInABoxOver(control, row.key);
        settle();
        EXPECT_FALSE(row.acted()) << "the release of a press the box took acted: "
                                  << happened().join(QStringLiteral(", ")).toStdString();
        // A failing case stops here, rather than every row after it.
        if (HasFailure())
            return;
        mark();
        pressedIn(control, row.key);
        settle();
        EXPECT_TRUE(row.acted()) << "pressed and let go in it, the key did nothing";
        row.close();
        settle();
        if (HasFailure())
            return;
    }
}

}
