// What a quit left unanswered is looked up only at a start against the
// server it was sent to: the folder is shared by every console of the user,
// and an entry looked up on another server would be found missing there
// (and a shift put back on the wrong server).
#include "jobs/UnansweredJournal.h"
#include "link/TFZELP.h"
#include "support/TestMain.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using corvane::test::dialogs;

namespace {

class UnansweredJournal : public ::testing::Test {
protected:
    void SetUp() override { FZELP = &zelp; }
    void TearDown() override
    {
        unanswered::RegisterLookUp(QStringLiteral("probe"), nullptr);
        FZELP = nullptr;
    }

    QString fileOf(const QString &id) const { return unanswered::Folder() + QLatin1Char('/') + id + QStringLiteral(".json"); }

    TFZELP zelp;
};

}

TEST_F(UnansweredJournal, AnEntryIsLookedUpAndSettledOnlyAtAStartAgainstTheServerItWasSentTo)
{
    QStringList lookedUp;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &e) -> std::optional<QString> {
        lookedUp << e.server;
        return QStringLiteral("looked up");
    });
    zelp.setServer(QStringLiteral("Site-A"), 8990);
    const QString id = unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone"));
    ASSERT_FALSE(id.isEmpty());
    const QString file = fileOf(id);

    const struct {
        const char *name;
        QString address;
        quint16 port;
    } others[] = {{"another site", QStringLiteral("site-b"), 8990}, {"another request port of the site", QStringLiteral("site-a"), 8991}};
    for (const auto &o : others) {
        SCOPED_TRACE(o.name);
        unanswered::ForgetThisRun();
        dialogs().clear();
        zelp.setServer(o.address, o.port);
        EXPECT_TRUE(unanswered::LeftFromBefore().empty());
        unanswered::SayLeftFromBefore();
        EXPECT_TRUE(lookedUp.isEmpty());
        EXPECT_TRUE(dialogs().shownTexts().isEmpty());
        EXPECT_TRUE(QFile::exists(file)) << "left for a console of its server";
    }

    unanswered::ForgetThisRun();
    dialogs().clear();
    zelp.setServer(QStringLiteral("site-a"), 8990);
    unanswered::SayLeftFromBefore();
    EXPECT_EQ(lookedUp, QStringList{QStringLiteral("site-a:8990")});
    EXPECT_EQ(dialogs().shownTexts(), QStringList{QStringLiteral("looked up")});
    EXPECT_FALSE(QFile::exists(file)) << "settled";
}

// Written before entries kept their server: looked up by whichever console
// starts, as then.
TEST_F(UnansweredJournal, AnEntryWithNoServerRecordedIsLookedUpAtAnyStart)
{
    int lookedUp = 0;
    unanswered::RegisterLookUp(QStringLiteral("probe"), [&](const unanswered::Entry &) -> std::optional<QString> {
        ++lookedUp;
        return QStringLiteral("looked up");
    });
    const QString id = unanswered::Write(QStringLiteral("probe"), QStringLiteral("the probe"), QStringLiteral("gone"));
    ASSERT_FALSE(id.isEmpty());
    const QString file = fileOf(id);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    EXPECT_TRUE(o.contains(QStringLiteral("server")));
    o.remove(QStringLiteral("server"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson());
    f.close();

    unanswered::ForgetThisRun();
    zelp.setServer(QStringLiteral("site-b"), 8990);
    unanswered::SayLeftFromBefore();
    EXPECT_EQ(lookedUp, 1);
    EXPECT_FALSE(QFile::exists(file));
}
