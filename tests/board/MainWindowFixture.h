#pragma once

// A main window against the in-process development server, with stub panels
// installed in the panel factory for every layout element. Every stub
// callback writes "<component>:<event>" to the log, so tests read the order
// in which panels were called.

#include "support/QtPrinters.h"
#include "support/TestMain.h"

#include "board/TAlignPanel.h"
#include "board/TFLaunch.h"
#include "board/TFZELDespatch.h"
#include "board/TLayoutPanel.h"
#include "board/TMainWindowHooks.h"
#include "board/TPanelFactory.h"
#include "board/TPanelRegister.h"
#include "devserver/BoardServer.h"
#include "devserver/DevServer.h"
#include "devserver/ListServer.h"
#include "jobs/ListCacheHooks.h"
#include "jobs/TJobListHandler.h"
#include "link/Globals.h"
#include "link/LayoutOptions.h"
#include "link/Preferences.h"
#include "link/TDListComms.h"
#include "link/TFZELP.h"
#include "link/ZELTools.h"

#include <QFrame>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// What a stub panel's callbacks do besides logging; set by a test.
struct StubBehaviour {
    // Answer of pKeypress; may change the key.
    std::function<bool(QWidget *obj, QChar &key, int &fkey)> keypress;
    // Runs inside a broadcast callback (named by event), after logging.
    std::function<void(QWidget *obj, const QString &event)> during;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window whose layout file is layoutXml (the `zel` root's inner XML);
    // shown, so the first show has built it.
    TFZELDespatch *showWindow(const QString &layoutXml);
    // The frame made from a component name ("FrameUnallocated"), the first when several.
    QWidget *frame(const QString &component) const;
    TLayoutPanel *panel(int index) const;

    static QString name(QWidget *w) { return w ? w->objectName() : QStringLiteral("(none)"); }

    devserver::DevServer server;
    devserver::BoardServer board;
    std::unique_ptr<TFZELP> zelp;
    std::unique_ptr<TFZELDespatch> window;
    QStringList log;
    StubBehaviour stub;
};
