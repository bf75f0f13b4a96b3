// The job form against the whole development site, its job lists fed by the
// list channels as a console's are.
#include "jobedit/JobFormRequests.h"
#include "jobedit/JobFormRules.h"
#include "jobedit/Screens/TFJobMod.h"
#include "jobs/DespatchCommands.h"
#include "jobs/TListJob.h"
#include "link/Preferences.h"
#include "link/ZELTools.h"
#include "support/DevSiteLogin.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using corvane::test::dialogs;

class JobFormSiteTest : public ::testing::Test, protected DevSiteLogin {
protected:
    void SetUp() override { ASSERT_TRUE(startSite()) << siteError.toStdString(); }
    void TearDown() override
    {
        form.reset();
        stopSite();
    }
    std::unique_ptr<TFJobMod> form;
};

// Console A has a job open in Modify Job when console B cancels it.
TEST_F(JobFormSiteTest, AJobCancelledElsewhereIsToldOnTheOpenFormAndSavedOnlyWhenAsked)
{
    std::optional<TListJob> waiting;
    jlHandler->ForEachActiveJob([&](const TListJob &j) {
        if (!waiting && j.drno <= 0 && !j.time_a.isValid())
            waiting = j;
    });
    ASSERT_TRUE(waiting.has_value());
    const std::optional<TZELJob> job = LoadJobByJobNo(waiting->book, waiting->bday);
    ASSERT_TRUE(job.has_value());
    form = std::make_unique<TFJobMod>();
    form->SetupModify(*job);
    form->show();
    QCoreApplication::processEvents();

    ASSERT_TRUE(DCCancelJob(waiting->book, ConvertYYYMMDDToZEL(waiting->bday), 0, false, waiting->servarea,
                            QStringLiteral("Customer cancelled"), false));
    const QString told = QStringLiteral("Job %1 has left the job list: it was cancelled, completed or moved elsewhere.")
                             .arg(JobNumberCaption(*job, false, PrefShowOwnNo));
    ASSERT_TRUE(corvane::test::waitFor([&] { return dialogs().wasShown(told); })) << dialogs().shownTexts().join('|').toStdString();
    EXPECT_TRUE(form->isVisible());

    dialogs().queueAnswer(platform::DialogAnswer::No);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    EXPECT_TRUE(dialogs().wasShown(QStringLiteral("Job %1 is no longer in the job list.\rSave your changes to it anyway?")
                                       .arg(JobNumberCaption(*job, false, PrefShowOwnNo))));
    EXPECT_TRUE(form->isVisible());
}

}
