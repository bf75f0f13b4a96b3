#pragma once

#include <array>

class BuilderJobView;
class JobGridModel;
class QBoxLayout;
class QFont;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QString;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The pieces the manifest builder's job grids (the available jobs, the
// chosen manifest, and the run sheet builder's available jobs) are laid out
// from: the grid, the chosen job's details beside it and the totals under it.
namespace buildergrid {

// A grid over model, each column of its design width (heading and a value
// of its kind whole).
BuilderJobView *JobGrid(QWidget *pane, JobGridModel *model);
// The site's manifest background and text colours on a grid, where it sets them.
void ManifestColours(QWidget *grid);
// The bold job number and the service above the details.
void JobIds(QWidget *pane, QVBoxLayout *details, QLabel *&jobNo, QLabel *&service, const QFont &bold);
// The "Job" tab's page with its lines, the first bold.
QVBoxLayout *JobTab(QTabWidget *tabs, QWidget *&page, std::array<QLabel *, 8> &lines, const QFont &bold);
// The "Job", "Notes" and "Extra Info" tabs, the notes read-only. The job's
// lines scroll on a short screen; its rows of fields and buttons (buttons,
// when given) stand under them, whole.
void NoteTabs(QTabWidget *tabs, QWidget *jobPage, QPlainTextEdit *&notes, QPlainTextEdit *&extra,
              QLayout *buttons = nullptr);
// The details, 330 wide, to the right of the grid in body, and body into layout.
void PlaceDetails(QWidget *pane, QHBoxLayout *body, QVBoxLayout *details, QVBoxLayout *layout);
// A caption and its framed value of the totals row, the value at least
// minWidth wide.
QLabel *Total(QWidget *pane, QBoxLayout *row, const QString &caption, int minWidth);

}
