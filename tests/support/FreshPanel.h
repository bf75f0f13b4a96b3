#pragma once

// A panel kept up by pushed changes against one of the same kind made afresh
// from the same caches. Each is read as lines of text (what a despatcher
// reads of it); the lines must be equal, and a difference is reported as the
// lines that differ, so that a failure says which row went wrong.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace corvane::test {

inline ::testing::AssertionResult SameAsFresh(const QStringList &kept, const QStringList &fresh)
{
    if (kept == fresh)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult out = ::testing::AssertionFailure();
    out << "kept " << kept.size() << " lines, fresh " << fresh.size() << "; differing:";
    int shown = 0;
    for (qsizetype i = 0; i < std::max(kept.size(), fresh.size()) && shown < 12; ++i) {
        const QString k = i < kept.size() ? kept[i] : QStringLiteral("(none)");
        const QString f = i < fresh.size() ? fresh[i] : QStringLiteral("(none)");
        if (k == f)
            continue;
        out << "\n  line " << i << ": kept \"" << k.toStdString() << "\", fresh \"" << f.toStdString() << '"';
        ++shown;
    }
    return out;
}

// make opens a fresh panel (a std::unique_ptr to a panel with detach());
// read gives a panel's lines. The fresh panel is closed again.
template <class Panel, class Make, class Read>
::testing::AssertionResult SameAsFreshPanel(Panel &kept, Make make, Read read)
{
    std::unique_ptr<Panel> fresh = make();
    const QStringList freshLines = read(*fresh);
    fresh->detach();
    return SameAsFresh(read(kept), freshLines);
}

}
