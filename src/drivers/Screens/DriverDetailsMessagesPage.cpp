/*
 * Lists one driver's messages for one day, shows the selected message in full below the grid and,
 * where its text refers to a signature, fetches and draws that picture. Open puts the picker on
 * today and hands over to LoadMessages, which notes the day in m_shownDay. ReadAgain asks for that
 * noted day, so a date picked but not yet displayed does not slip into the list. Selecting a row
 * leads through RowClicked to the text box and, for a signature, to showSignature. The page can be
 * destroyed while a request runs, so a QPointer is checked before members are touched again.
 */
#include "drivers/Screens/DriverDetailsMessagesPage.h"

#include "drivers/DriverDetailsExport.h"
#include "drivers/DriverDetailsGrids.h"
#include "drivers/DriverDetailsRequests.h"
#include "drivers/Screens/DriverDetailsDayPicker.h"
#include "drivers/Screens/TFDriverDetails.h"
#include "jobs/SignatureRequests.h"
#include "link/LayoutOptions.h"
#include "link/ZELTools.h"
#include "platform/PrivateFolder.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

DriverDetailsMessagesPage::DriverDetailsMessagesPage(TFDriverDetails *host)
    : QWidget(host->Pages), m_host(host), m_cells(std::make_unique<DetailCells<driverdetails::MessageRow>>())
{
    m_cells->headingOf = driverdetails::MessageHeading;
    m_cells->textOf = [](const driverdetails::MessageRow &m, int c) { return driverdetails::MessageCell(m, c, __global_usa); };
    // The model gets a bare pointer to m_cells, which the page owns, so the cells have to outlive
    // the rows drawn with them.
    model = new DetailGridModel<driverdetails::MessageRow>(m_cells.get(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Message History"), this));
    DatePicker = new DriverDetailsDayPicker(this);
    top->addWidget(DatePicker);
    btnDisplay = new QPushButton(QStringLiteral("Display messages for this date"), this);
    top->addWidget(btnDisplay);
    top->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("Export Excel"), this);
    top->addWidget(btnExport);
    layout->addLayout(top);
    MessageList = MakeDetailGrid(this, model, DetailColumns(m_cells->headingOf, {70, 100, 80, 60, 70, 400}));
    layout->addWidget(MessageList, 1);
    auto *bottom = new QHBoxLayout;
    auto *box = new QVBoxLayout;
    box->addWidget(new QLabel(QStringLiteral("Current Message :"), this));
    CurrentMessage = new QPlainTextEdit(this);
    CurrentMessage->setReadOnly(true);
    CurrentMessage->setMaximumHeight(90);
    box->addWidget(CurrentMessage);
    bottom->addLayout(box, 1);
    Signature = new QLabel(this);
    Signature->setFixedSize(240, 90);
    Signature->setScaledContents(false);
    Signature->setFrameShape(QFrame::Box);
    Signature->hide();
    bottom->addWidget(Signature);
    layout->addLayout(bottom);

    connect(btnDisplay, &QPushButton::clicked, this, &DriverDetailsMessagesPage::LoadMessages);
    connect(btnExport, &QPushButton::clicked, this, &DriverDetailsMessagesPage::ExportClick);
    // currentRowChanged follows the keyboard as well as the mouse. An invalid index has row -1,
    // for which RowClicked empties the text box.
    connect(MessageList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { RowClicked(i.row()); });
}

DriverDetailsMessagesPage::~DriverDetailsMessagesPage()
{
    // m_cells is destroyed before the base destructor deletes the child model and grid. Emptying
    // the model first leaves no rows that could still ask for cell text.
    model->setItems({});
}

void DriverDetailsMessagesPage::Open()
{
    DatePicker->setDate(GetTimeNow().date());
    LoadMessages();
}

void DriverDetailsMessagesPage::LoadMessages()
{
    // Cleared before asking, so a read that brings nothing back leaves an empty list, not another
    // day's messages under the new date.
    model->setItems({});
    CurrentMessage->clear();
    const QPointer<DriverDetailsMessagesPage> alive = this;
    // Noted before the request, so ReadAgain can still fetch this day later if the answer does not
    // come now.
    m_shownDay = DatePicker->date();
    std::optional<std::vector<driverdetails::MessageRow>> rows =
        driverdetails::ListMessages(m_host->currentDriver, m_shownDay);
    // No value keeps the grid cleared; an empty vector is passed on as a day without messages.
    if (!alive || !rows)
        return;
    model->setItems(std::move(*rows));
}

void DriverDetailsMessagesPage::ReadAgain()
{
    // m_shownDay is a null date until the first LoadMessages, and until then there is nothing to
    // read again.
    if (!m_shownDay.isValid())
        return;
    const QPointer<DriverDetailsMessagesPage> alive = this;
    std::optional<std::vector<driverdetails::MessageRow>> rows =
        driverdetails::ListMessages(m_host->currentDriver, m_shownDay);
    // The list was not cleared here, so when the read fails the rows shown before stay.
    if (!alive || !rows)
        return;
    // Full equality serves both as the test for a changed row and as the test for the same row, so
    // a message whose content differs counts as another message.
    const auto same = std::equal_to<driverdetails::MessageRow>();
    // The message shown in full goes with its row.
    if (ShowReadAgain(*model, MessageList, std::move(*rows), same, same).choiceGone)
        RowClicked(-1);
}

void DriverDetailsMessagesPage::RowClicked(int row)
{
    // A row outside the list gives null, which is treated as an empty message.
    const driverdetails::MessageRow *m = model->at(row);
    const QString text = m ? m->text : QString();
    CurrentMessage->setPlainText(text);
    const int id = driverdetails::SignatureIdIn(text);
    if (id >= 1)
        showSignature(id);
    else
        Signature->hide();
}

void DriverDetailsMessagesPage::showSignature(int id)
{
    const QString file = driverdetails::GetSignatureFilename(id);
    const QPointer<DriverDetailsMessagesPage> alive = this;
    if (!FetchSignature(id, file) || !alive)
        return;
    QPixmap picture;
    QByteArray bytes;
    // A file that is no picture is passed over: the picture stays as it was.
    if (!platform::PrivateFolder::readFile(file, &bytes) || !picture.loadFromData(bytes))
        return;
    // Scaled to fit the fixed 240 by 90 label without distortion: a 480 by 90 picture becomes 240
    // by 45.
    Signature->setPixmap(picture.scaled(Signature->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Signature->show();
    // The pixmap holds its own copy by now, so the fetched file need not stay on disk.
    QFile::remove(file);
}

void DriverDetailsMessagesPage::ExportClick()
{
    btnExport->setEnabled(false);
    driverexport::Sheet sheet;
    sheet.title = driverexport::Title(driverexport::Kind::Messages, m_host->despatchNoText(), m_host->driverNameText(),
                                      DatePicker->date(), __global_usa);
    sheet.headings = driverexport::Headings(driverexport::Kind::Messages);
    // The cells come from the same MessageCell as the grid's, so the sheet reads as the list does.
    for (const driverdetails::MessageRow &m : model->items()) {
        QStringList row;
        for (int c = 0; c < driverdetails::MessageColumnCount; ++c)
            row << driverdetails::MessageCell(m, c, __global_usa);
        sheet.rows.push_back(row);
    }
    driverexport::Export(driverexport::Kind::Messages, sheet, __global_usa);
    btnExport->setEnabled(true);
}
