// Preferences' "Manifest Service Areas to Monitor" and the Manifest
// Builder's "Service Areas" on the development site: one stored setting, one
// flag per service-area number, and each tick stands for the area it shows
// in both windows.
#include "support/DevSiteLogin.h"

#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/XMLValues.h"
#include "manifests/ManifestRules.h"
#include "manifests/Screens/TFManifestBuilder.h"
#include "settings/Screens/PreferenceFieldPages.h"
#include "settings/Screens/TFPreferences.h"

#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ManifestAreaTicksTest : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override { ASSERT_TRUE(logIn(smallDay())) << siteError.toStdString(); }
    void TearDown() override { stopSite(); }

    // The lines of an area list, or only those ticked.
    static QStringList lines(const QListWidget *list, bool tickedOnly)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (!tickedOnly || list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        return out;
    }
    // A click on the tick box of a line, as a hand gives it.
    static void clickTick(QListWidget *list, const QString &line)
    {
        const QList<QListWidgetItem *> found = list->findItems(line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        list->scrollToItem(found[0]);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(found[0]);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = line;
        const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, tick.center());
    }
    // The Preferences window open on "Manifest Generation".
    static std::unique_ptr<TFPreferences> openOnManifestPage(QListWidget *&areas)
    {
        auto w = std::make_unique<TFPreferences>();
        EXPECT_TRUE(w->Open());
        w->show();
        w->ListBox1->setCurrentRow(8);
        areas = qobject_cast<QListWidget *>(w->fields->Control(QStringLiteral("PrefManifestServAreas0")));
        EXPECT_NE(areas, nullptr);
        return w;
    }
    // The areas the builder lists when it is opened, all ticked.
    static QStringList builderAreas()
    {
        TFManifestBuilder builder;
        builder.show();
        builder.ShowBuilder();
        EXPECT_EQ(lines(builder.serviceAreas, true), lines(builder.serviceAreas, false)) << "all ticked";
        return lines(builder.serviceAreas, false);
    }
    static bool availableInArea(int area)
    {
        TListJob job;
        job.book = 9001;
        job.sa = area;
        return ManifestRules::ShouldDisplayThisJob(&job);
    }
};

// The site stores the flags of City (area 1) and Airport (area 8).
TEST_F(ManifestAreaTicksTest, BothWindowsTickTheAreasTheSiteStores)
{
    ASSERT_TRUE(PrefManifestServAreas[1] && PrefManifestServAreas[8]);
    QListWidget *areas = nullptr;
    auto w = openOnManifestPage(areas);
    ASSERT_TRUE(areas);
    EXPECT_EQ(lines(areas, false),
              (QStringList{"City", "Inner West", "North Shore", "Eastern Suburbs", "South West", "Hills",
                           "Northern Beaches", "Airport", "Western Suburbs", "Overnight"}))
        << "every area the site names, in its order";
    EXPECT_EQ(lines(areas, true), (QStringList{"City", "Airport"}));
    w->reject();
    EXPECT_EQ(builderAreas(), (QStringList{"City", "Airport"}));
}

TEST_F(ManifestAreaTicksTest, ATickTurnsOnTheAreaItNamesForEveryConsole)
{
    QListWidget *areas = nullptr;
    auto w = openOnManifestPage(areas);
    ASSERT_TRUE(areas);
    clickTick(areas, QStringLiteral("Inner West"));
    clickTick(areas, QStringLiteral("Airport"));
    clickTick(areas, QStringLiteral("Overnight"));
    EXPECT_EQ(lines(areas, true), (QStringList{"City", "Inner West", "Overnight"}));
    QTest::mouseClick(w->btnOk, Qt::LeftButton);
    ASSERT_EQ(w->result(), QDialog::Accepted);
    w.reset();

    // The one stored setting: a flag per area number.
    const pugi::xml_node stored = site.refData().file(QStringLiteral("despatchPreferences.xml"));
    QList<int> flags;
    for (int n = 0; n <= 100; ++n)
        if (XMLGetNodeBoolean(stored, QStringLiteral("PrefManifestServArea%1").arg(n)))
            flags << n;
    EXPECT_EQ(flags, (QList<int>{1, 2, 10}));

    // Another console reads it as this one does.
    ResetPreferences();
    ASSERT_TRUE(LoadPreferences());
    EXPECT_EQ(builderAreas(), (QStringList{"City", "Inner West", "Overnight"}));
    EXPECT_TRUE(availableInArea(2));
    EXPECT_FALSE(availableInArea(8)) << "Airport was ticked off";
    QListWidget *again = nullptr;
    w = openOnManifestPage(again);
    ASSERT_TRUE(again);
    EXPECT_EQ(lines(again, true), (QStringList{"City", "Inner West", "Overnight"}));
}

}
