/*
 * Shows one driver's record in a modal window: captioned values in three boxes, a grid of further
 * lines and a picture that a click can replace. The constructor looks the record up and builds
 * empty labels; the first show fills them and then requests the grid's lines separately. The grid
 * draws through a model that reads its cell functions from an object the dialog owns, so the
 * destructor parts them before members go. Choosing a picture previews it, converts it to JPEG and
 * sends it. Both requests are followed by a check that the dialog still exists before its members
 * are touched.
 */
#include "drivers/Screens/TFDriverFullDetails.h"

#include "board/BoardColours.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverDetailsRequests.h"
#include "jobs/TDriverListHandler.h"
#include "jobs/TdriverDetails.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Both the grid's columns and the heading drawing count on this width, so a heading's slices join
// up only while each of the three columns keeps it.
constexpr int FullDetailsColumnWidth = 150;
constexpr int FullDetailsRowHeight = 16;

// Adds a caption and an empty value label as one grid row and returns the value label for later
// filling. Plain text format makes markup characters in a record appear as typed, and the text can
// be selected with the mouse for copying.
QLabel *FullDetailsField(QGridLayout *grid, int row, const QString &caption)
{
    auto *c = new QLabel(caption, grid->parentWidget());
    c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *v = new QLabel(grid->parentWidget());
    v->setTextFormat(Qt::PlainText);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(c, row, 0);
    grid->addWidget(v, row, 1);
    return v;
}

// A titled box of captioned values, one row each, the spare height below them.
QGroupBox *FullDetailsGroup(QWidget *parent, const QString &title,
                            std::initializer_list<std::pair<QLabel **, QString>> rows)
{
    auto *box = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(box);
    int row = 0;
    // Each entry carries the address of a member pointer, so this loop is what sets the dialog's
    // label members; they must be set before FormShow writes to them.
    for (const auto &[field, caption] : rows)
        *field = FullDetailsField(grid, row++, caption);
    // After the loop, row is the number of entries, the first unused row. Nine captions fill rows
    // 0 to 8, so row 9 takes the stretch and the values stay packed at the top.
    grid->setRowStretch(row, 1);
    return box;
}

}

TFDriverFullDetails::TFDriverFullDetails(int drno_, QWidget *parent)
    : QDialog(parent), drno(drno_), m_cells(std::make_unique<DetailCells<driverdetails::tlbl>>())
{
    setWindowTitle(QStringLiteral("Drivers Full Details"));
    platform::NameNoFinishingButton(this);
    setModal(true);
    // The record is looked up once here and may come back null. FormShow then leaves the labels
    // blank, and SendPicture stops before sending.
    dd = GetDriverDetails(drno);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *ids = new QGridLayout;
    DriverNumber = FullDetailsField(ids, 0, QStringLiteral("Driver :"));
    SystemNumber = FullDetailsField(ids, 1, QStringLiteral("System No :"));
    DriverName = FullDetailsField(ids, 2, QStringLiteral("Name :"));
    QFont bold = DriverName->font();
    bold.setBold(true);
    DriverName->setFont(bold);
    top->addLayout(ids, 1);
    Image1 = new QLabel(this);
    // SendPicture scales its preview to this fixed size.
    Image1->setFixedSize(120, 140);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("Click to add\na picture"));
    Image1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's mouse events in
    // eventFilter.
    Image1->installEventFilter(this);
    top->addWidget(Image1);
    // The id labels were made while their grid belonged to no widget. Joining the dialog's own
    // layout here makes them children of the dialog, which then shows and deletes them.
    outer->addLayout(top);

    auto *groups = new QHBoxLayout;
    auto *personal = FullDetailsGroup(this, QStringLiteral("Personal Details"),
                                      {{&Address, QStringLiteral("Address :")},
                                       {&Mobile, QStringLiteral("Mobile :")},
                                       {&Phone, QStringLiteral("Phone :")},
                                       {&EMail, QStringLiteral("E-Mail :")},
                                       {&Licence, QStringLiteral("Licence :")},
                                       {&Started, QStringLiteral("Date Started :")},
                                       {&Finished, QStringLiteral("Date Finished :")},
                                       {&LicenceExpires, QStringLiteral("Licence Expires :")},
                                       {&DateOfBirth, QStringLiteral("Date of Birth :")}});
    auto *vehicle = FullDetailsGroup(this, QStringLiteral("Vehicle Details"),
                                     {{&VehicleType, QStringLiteral("Vehicle Type :")},
                                      {&Make, QStringLiteral("Vehicle Make :")},
                                      {&Model, QStringLiteral("Vehicle Model :")},
                                      {&Year, QStringLiteral("Vehicle Year :")},
                                      {&Rego, QStringLiteral("Rego Number :")},
                                      {&Equipment, QStringLiteral("Equipment :")},
                                      {&Comments, QStringLiteral("Comments :")}});
    auto *business = FullDetailsGroup(this, QStringLiteral("Business Details"),
                                      {{&BusinessName, QStringLiteral("Name :")},
                                       {&BusinessPhone, QStringLiteral("Phone :")},
                                       {&Fax, QStringLiteral("Fax :")},
                                       {&BusinessAddress, QStringLiteral("Address :")},
                                       {&TFN, QStringLiteral("TFN :")},
                                       {&ABN, QStringLiteral("ABN No. :")},
                                       {&ACN, QStringLiteral("ACN No. :")}});
    groups->addWidget(personal);
    groups->addWidget(vehicle);
    groups->addWidget(business);
    outer->addLayout(groups);

    outer->addWidget(new QLabel(QStringLiteral("Additional Information"), this));
    // Heading lines return no text because extrasOf paints them. Other lines leave column 0 blank,
    // which indents them under their heading, with l in column 1 and v in column 2.
    m_cells->textOf = [](const driverdetails::tlbl &line, int column) {
        if (line.title)
            return QString();
        return column == 1 ? line.l : column == 2 ? line.v : QString();
    };
    m_cells->styleOf = [](const driverdetails::tlbl &, int) {
        CellStyle s;
        s.background = boardcolour::SkyBlue;
        return s;
    };
    // A heading runs across the whole grid from its left edge: each cell draws its slice.
    m_cells->extrasOf = [](QPainter &p, const QRect &cell, const driverdetails::tlbl &line, int column) {
        if (!line.title)
            return;
        // Shifts left by the widths of the columns before this one, so every cell works out the
        // same full-row rectangle. For column 2 with its left at 300, the row starts at 300 - 2 *
        // 150 = 0 and is 450 wide.
        const QRect row(cell.left() - column * FullDetailsColumnWidth, cell.top(), 3 * FullDetailsColumnWidth, cell.height());
        QFont f = p.font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() + 1);
        p.save();
        // Without the clip, each cell would paint the whole heading over its neighbours. The text
        // is elided to the row's width, not the cell's, so the slices match.
        p.setClipRect(cell);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(row, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetrics(f).elidedText(line.t, Qt::ElideRight, row.width()));
        p.restore();
    };
    model = new DetailGridModel<driverdetails::tlbl>(m_cells.get(), this);
    AddInfo = MakeDetailGrid(this, model, DetailColumns({}, {FullDetailsColumnWidth, FullDetailsColumnWidth, FullDetailsColumnWidth}));
    AddInfo->horizontalHeader()->hide();
    AddInfo->horizontalHeader()->setStretchLastSection(false);
    AddInfo->verticalHeader()->setDefaultSectionSize(FullDetailsRowHeight);
    AddInfo->setSelectionMode(QAbstractItemView::NoSelection);
    // Three columns make 450 pixels, plus the frame on both sides and 20 more: 472 with a frame
    // one pixel wide.
    AddInfo->setFixedWidth(3 * FullDetailsColumnWidth + 2 * AddInfo->frameWidth() + 20);
    // The cell style colours only cells that hold a line; the palette gives the empty area below
    // them the same colour.
    QPalette sky = AddInfo->palette();
    sky.setColor(QPalette::Base, boardcolour::SkyBlue);
    AddInfo->setPalette(sky);
    outer->addWidget(AddInfo, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(close);
    outer->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(820, 620);
}

TFDriverFullDetails::~TFDriverFullDetails()
{
    // The dialog hides after its members, the cells among them, have gone:
    // its grid lets go of the model that reads them first.
    AddInfo->setModel(nullptr);
    // The model is a child of the dialog, so it is deleted in the base class destructor, later
    // than m_cells. By then it holds no lines.
    model->setItems({});
}

// A show event can arrive more than once in a window's life; m_shown lets only the first one fill
// the dialog and make the request.
void TFDriverFullDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Sets the labels from the record already held before asking for the extra lines, so they are
// filled even when that request brings nothing.
void TFDriverFullDetails::FormShow()
{
    if (!dd)
        return;
    const driverdetails::FullDetailsTexts f = driverdetails::FullDetails(*dd);
    const std::pair<QLabel *, QString> fields[] = {
        {DriverNumber, f.driverNumber}, {SystemNumber, f.systemNumber}, {DriverName, f.name},
        {Address, f.address},           {Mobile, f.mobile},             {Phone, f.phone},
        {EMail, f.email},               {Licence, f.licence},           {Started, f.started},
        {Finished, f.finished},         {LicenceExpires, f.licenceExpires}, {DateOfBirth, f.dateOfBirth},
        {VehicleType, f.vehicleType},   {Make, f.make},                 {Model, f.model},
        {Year, f.year},                 {Rego, f.rego},                 {Equipment, f.equipment},
        {Comments, f.comments},         {BusinessName, f.businessName}, {BusinessPhone, f.businessPhone},
        {Fax, f.fax},                   {BusinessAddress, f.businessAddress}, {TFN, f.tfn},
        {ABN, f.abn},                   {ACN, f.acn},
    };
    for (const auto &[label, text] : fields)
        label->setText(text);
    // The dialog may be gone when the request returns, so this is tested before any member is
    // used. No result leaves the grid empty.
    const QPointer<TFDriverFullDetails> alive = this;
    std::optional<std::vector<driverdetails::tlbl>> lines = driverdetails::DriverAddInfo(dd->drNumber);
    if (!alive || !lines)
        return;
    // The copy has to come before the move below, which gives up the contents of lines.
    ol = *lines;
    model->setItems(std::move(*lines));
}

// Only a left button release on the picture is consumed; other events go on to the base class.
bool TFDriverFullDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFDriverFullDetails::Image1Click()
{
    const QString file = platform::Dialogs::openFileName(QStringLiteral("Open"), QString(), driverdetails::PictureFilter());
    if (file.isEmpty())
        return;
    SendPicture(file);
}

// Previews the picture, then sends it, returning true only if the server accepted it. An
// unreadable file, a missing record or a failed JPEG save returns false before anything is sent.
bool TFDriverFullDetails::SendPicture(const QString &path)
{
    QImage picture;
    if (!picture.load(path)) {
        platform::Dialogs::error(QStringLiteral("The file %1 is not a picture").arg(QFileInfo(path).fileName()));
        return false;
    }
    // Only the preview is shrunk, keeping its proportions: 1200 by 700 becomes 120 by 70. The
    // picture itself stays full size for the JPEG.
    Image1->setPixmap(QPixmap::fromImage(picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    if (!dd)
        return false;
    // Whatever its type, the picture goes as a JPEG, so that it can travel
    // after a document that names the driver.
    const QString jpeg = platform::Shell::tempFileName(QStringLiteral("driverpicture"), QStringLiteral("jpg"));
    if (!platform::PrivateFolder::replaceFile(jpeg, [&picture](const QString &fresh) { return picture.save(fresh, "JPEG"); })) {
        platform::Dialogs::error(QStringLiteral("The picture could not be prepared for sending"));
        return false;
    }
    const QPointer<TFDriverFullDetails> alive = this;
    // A local copy, so the send below needs nothing from the dialog while it runs.
    const int drno = dd->drNumber;
    // Any picture of his sent before and left unanswered is asked about
    // first: the one on the server may be it.
    UnansweredSend unanswered(UnansweredSend::Scope::Record);
    // The words describe the send by driver and chosen path, while the lambda does the sending.
    // The file name keeps all but the last suffix: "van.front.png" goes as "van.front.jpg".
    const CommandAnswer a = unanswered.send(driverdetails::DriverPictureWords(drno, path), [&] {
        return driverdetails::SendDriverPicture(drno, jpeg, QFileInfo(path).completeBaseName() + QStringLiteral(".jpg"));
    });
    // Removed whatever the outcome, and ahead of the early return below, so no temporary copy
    // stays behind.
    QFile::remove(jpeg);
    // With the dialog gone or the send stopped, the result is returned without an error box.
    if (!alive || unanswered.stopped())
        return a.accepted;
    if (!a.accepted)
        platform::Dialogs::error(QStringLiteral("The picture was not sent to the server\r") + a.reason);
    return a.accepted;
}

void ShowDriversFullDetails(int drno)
{
    // exec runs its own event loop and returns once the dialog closes, so a local object lives
    // exactly as long as needed.
    TFDriverFullDetails w(drno);
    w.exec();
}
