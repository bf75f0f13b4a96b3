#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

#include <array>
#include <optional>

namespace platform {
class Registry;
}

class TListJob;

// The pricing summary's rules: which jobs it takes, its filters, its cells
// and the in-grid price edits sent to the server.
namespace pricingsummary {

enum Column {
    Job, JobDate, Customer, Driver, ChargingService, PickupWait, DeliveryWait, Items, Weight, Start, Finish,
    Hours, BaseCost, NettCost, BaseCharge, NettCharge, Margin, ColumnCount
};
QString Caption(int column);

// Allocated or completed: the jobs the summary keeps.
bool Admitted(const TListJob &job);

enum class Status { AllocatedAndComplete, AllocatedOnly, CompleteOnly };
struct Filters {
    Status status = Status::AllocatedAndComplete;
    int company = 0;  // position in the company list; 0 is the blank entry
    QString customer; // empty passes
    QString driver;   // empty passes
};
bool Passes(const TListJob &job, const Filters &filters);

QString CellText(const TListJob &job, int column);
bool Editable(const TListJob &job, int column);
// "0.##": at most two decimals, no trailing zeros.
QString Decimal2(double v);

// What an in-grid edit sends: the job's values with the edited one replaced.
struct PriceEdit {
    int book = 0;
    int bday = 0;
    int puwt = 0;
    int delwt = 0;
    int pieces = 0;
    int weight = 0;
    QDateTime start;
    QDateTime finish;
    int qty = 0;
};
PriceEdit EditOf(const TListJob &job);
// Puts the typed text into the edit; the message to show when it is not a value.
std::optional<QString> ApplyEdit(PriceEdit &edit, int column, const QString &text);
// Asked before hours of more than a day (IsLongLine) are sent.
QString LongHoursQuestion(const PriceEdit &edit);

// The fill and text colour of a job row; black text on white when no
// preference says otherwise.
struct RowLook {
    QColor background;
    QColor foreground;
};
RowLook RowColours(const TListJob &job, const QDateTime &now);

// The columns shown, every column's width and the window's size, kept per user.
struct Layout {
    std::array<bool, ColumnCount> active{};
    std::array<int, ColumnCount> widths{};
    bool widthsSaved = false; // else every width is the default
    int width = 1300;
    int height = 900;
    Layout();
};
platform::Registry LayoutKey();
// Values missing from the key keep the defaults.
Layout ReadLayout(const platform::Registry &key);
void WriteLayout(platform::Registry &key, const Layout &layout);

// After the view scrolls: whether the details panel of the selected row
// (0-based, -1 none) stays open with topRow the first row in view.
bool DetailsStayOpen(int selected, int topRow, int rowsInView);

// The first row in view once the details of row (0-based) open under it, with
// rows rowHeight high in a view viewHeight high: unchanged while the panel
// fits below the row; else the fewest rows scrolled for the panel to end at
// the view's bottom (the row itself at the top when even that is too little).
// A row above the view comes to its top.
int DetailsTopRow(int row, int topRow, int viewHeight, int panelHeight, int rowHeight);
// Where the window first opens: its inside centred on the main window (on
// the first screen without one), kept whole on a screen with its frame.
QRect FirstPlace(const QSize &inside, const QMargins &frame, const QRect &mainWindow, const QList<QRect> &screens);

}
