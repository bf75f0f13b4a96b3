// The options pane, the action bar's slide, search, printing and e-mail.
#include "jobactions/Frames/TframeJobDetails.h"

#include "jobactions/Frames/ActionColumns.h"
#include "jobactions/JobDetailsEMailText.h"
#include "jobactions/JobDetailsHooks.h"
#include "jobactions/Screens/TFFrmJobDetailsEMail.h"
#include "jobs/TZELJob.h"
#include "link/Clock.h"
#include "link/Preferences.h"
#include "link/SendMail.h"
#include "link/ZELTools.h"
#include "platform/WebPage.h"

#include <QCheckBox>
#include <QPropertyAnimation>
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

void TframeJobDetails::slideWidth(QWidget *w, int target, int step)
{
    auto *slide = w->findChild<QPropertyAnimation *>(QStringLiteral("widthSlide"), Qt::FindDirectChildrenOnly);
    if (!slide) {
        // The animation moves the maximum width; the minimum follows, so the
        // pane has exactly that width at every step.
        slide = new QPropertyAnimation(w, QByteArrayLiteral("maximumWidth"), w);
        slide->setObjectName(QStringLiteral("widthSlide"));
        connect(slide, &QVariantAnimation::valueChanged, w, [w](const QVariant &v) { w->setMinimumWidth(v.toInt()); });
    }
    slide->stop();
    const int from = std::min(w->width(), w->maximumWidth());
    // One step a frame, as the slide always went.
    slide->setDuration(std::max(1, std::abs(target - from) / std::max(1, step)) * 16);
    slide->setStartValue(from);
    slide->setEndValue(target);
    slide->start();
}

void TframeJobDetails::SpeedButton2Click()
{
    const bool open = OptionsPanel->maximumWidth() > 0 && OptionsPanel->width() > 0;
    SpeedButton2->setChecked(!open);
    slideWidth(OptionsPanel, open ? 0 : OptionsPanelWidth, 40);
    Edit2->setDate(LocalToday());
    // The keys go to the options while they are open, Escape among them.
    if (!open)
        OptionReferences->setFocus(Qt::OtherFocusReason);
}

void TframeJobDetails::OptionModButtonsChange()
{
    if (!isVisible())
        return;
    // The bar slides beside the page as it stands. Blanking the page and
    // showing it again would hide the job's buttons (cancel, give back,
    // times) that only loading a job sets, leaving them hidden until the
    // next job.
    slideWidth(ModButtonPanel, OptionModButtons->isChecked() ? actionBarWidth() : 0, 5);
}

int TframeJobDetails::actionBarWidth() const
{
    const auto *bar = qobject_cast<const ActionColumns *>(ModButtonPanel);
    return bar ? bar->openWidth() : ModButtonsWidth;
}

void TframeJobDetails::SpeedButton1Click()
{
    bool ok = false;
    const int book = Edit1->text().trimmed().toInt(&ok);
    if (!ok)
        return;
    ShowJob(book, ConvertDateTimeToYYYMMDD(QDateTime(Edit2->date(), QTime())), 0, QString(), true, true, false,
            currentFromDocket);
}

void TframeJobDetails::LMDSpeedButton1Click()
{
    if (WebPage *b = loadedBrowser())
        b->print();
}

void TframeJobDetails::LMDSpeedButton2Click()
{
    const QPoint at = corner(LMDSpeedButton2);
    EMailJobDetails(at.x(), at.y(), currentBook, currentBDay, currentDriver);
}

void TframeJobDetails::btnManualEmailClick()
{
    if (!myJob)
        return;
    SendMAPI(JobDetailsEMailText::Subject(*myJob), JobDetailsEMailText::Body(*myJob), QString(), QString(), QString(),
             QString(), QString());
}
