/*
 * Builds the status dialog, a label above a progress bar; the dialog owns both, and callers reach
 * them through its public pointers.
 */
#include "board/map/TFStatus.h"

#include "platform/DefaultButton.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFStatus::TFStatus(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Status"));
    platform::NameNoFinishingButton(this);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    setMinimumWidth(320);
}
