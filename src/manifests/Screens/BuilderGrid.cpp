/*
 * Makes the widgets that the builder windows' job panes are put together from. The functions keep
 * no state: each creates its widgets under the given parent, hands them back through a return
 * value or a reference, and leaves the wiring to the caller. For the details, JobIds and JobTab
 * come first, NoteTabs then takes the page JobTab made, and PlaceDetails comes last, when the
 * column is filled.
 */
#include "manifests/Screens/BuilderGrid.h"

#include "board/BoardColours.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/JobGridModel.h"
#include "link/Preferences.h"
#include "manifests/Screens/BuilderJobView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace buildergrid {

BuilderJobView *JobGrid(QWidget *pane, JobGridModel *model)
{
    auto *grid = new BuilderJobView(pane);
    // The model is attached before the widths are set, since they apply to the columns it gives
    // the view.
    SetGridModel(grid, model);
    // Each column as wide as its heading and a value of its kind.
    SetDesignWidths(grid, model->columns(), GridTimes::Dated);
    return grid;
}

void ManifestColours(QWidget *grid)
{
    QPalette p = grid->palette();
    // Each colour falls back to the one the palette already has, so an unset preference leaves the
    // grid as it was.
    p.setColor(QPalette::Base, ColourOr(PrefManBackground, p.color(QPalette::Base)));
    p.setColor(QPalette::Text, ColourOr(PrefManFont, p.color(QPalette::Text)));
    grid->setPalette(p);
}

void JobIds(QWidget *pane, QVBoxLayout *details, QLabel *&jobNo, QLabel *&service, const QFont &bold)
{
    auto *ids = new QHBoxLayout;
    jobNo = new QLabel(pane);
    service = new QLabel(pane);
    jobNo->setFont(bold);
    ids->addWidget(jobNo);
    ids->addWidget(service);
    ids->addStretch(1);
    details->addLayout(ids);
}

QVBoxLayout *JobTab(QTabWidget *tabs, QWidget *&page, std::array<QLabel *, 8> &lines, const QFont &bold)
{
    page = new QWidget(tabs);
    auto *layout = new QVBoxLayout(page);
    // The loop goes by reference to the pointers, so the new labels land in the caller's array.
    for (QLabel *&l : lines) {
        l = new QLabel(page);
        layout->addWidget(l);
    }
    lines[0]->setFont(bold);
    return layout;
}

void NoteTabs(QTabWidget *tabs, QWidget *jobPage, QPlainTextEdit *&notes, QPlainTextEdit *&extra, QLayout *buttons)
{
    notes = new QPlainTextEdit(tabs);
    extra = new QPlainTextEdit(tabs);
    notes->setReadOnly(true);
    extra->setReadOnly(true);
    // On a short screen the builder shrinks: the job's lines then scroll,
    // and are never squeezed over one another.
    jobPage->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    auto *scroll = new QScrollArea(tabs);
    // The scroll area becomes the page's parent and owner here. The page must already have its
    // layout, which is used both above and below.
    scroll->setWidget(jobPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget *tab = scroll;
    if (buttons) {
        tab = new QWidget(tabs);
        auto *layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll, 1);
        // The same margins as the page's keep the buttons in line with the job's lines above them.
        buttons->setContentsMargins(jobPage->layout()->contentsMargins());
        layout->addLayout(buttons);
    }
    tabs->addTab(tab, QStringLiteral("Job"));
    tabs->addTab(notes, QStringLiteral("Notes"));
    tabs->addTab(extra, QStringLiteral("Extra Info"));
}

void PlaceDetails(QWidget *pane, QHBoxLayout *body, QVBoxLayout *details, QVBoxLayout *layout)
{
    auto *box = new QWidget(pane);
    // The details layout must not yet belong to another widget. Setting it also moves the widgets
    // in it from pane to box.
    box->setLayout(details);
    // With this width fixed, the grid takes all the width the window gains or loses.
    box->setFixedWidth(330);
    body->addWidget(box);
    layout->addLayout(body, 1);
}

QLabel *Total(QWidget *pane, QBoxLayout *row, const QString &caption, int minWidth)
{
    row->addWidget(new QLabel(caption, pane));
    auto *value = new QLabel(pane);
    value->setMinimumWidth(minWidth);
    value->setFrameShape(QFrame::StyledPanel);
    row->addWidget(value);
    return value;
}

}
