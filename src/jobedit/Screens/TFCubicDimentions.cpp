/*
 * Lets the user enter the pieces, sizes and weights of a job's cubic lines and works out volume,
 * charge weight and totals as each figure is left. Setup stores the input, and the first showing
 * fetches the default conversion and fills the rows from saved lines or, failing those, from DIM
 * notes. Leaving a figure goes through eventFilter and handleExit to a check, which stores the
 * value and then shows the line and totals again. Lines that do not fit the grid are kept aside
 * and rejoin the results. RunCubicDimentions passes values back only after OK.
 */
#include "jobedit/Screens/TFCubicDimentions.h"

#include "board/FormEscape.h"
#include "jobedit/CubicRequest.h"
#include "jobs/TNote.h"
#include "link/Figures.h"
#include "platform/DefaultButton.h"
#include "platform/Dialogs.h"
#include "platform/ModalRun.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The shared dangerous-goods classes, then the empty choice.
constexpr const char *DGClasses[] = {"1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "2.1", "2.2", "2.3", "3",
                                     "4.1", "4.2", "4.3", "5.1", "5.2", "6.1", "6.2", "7",   "8",   "9"};

const QString TooLarge = QStringLiteral("The dimensions are too large to work out a cubic weight.");

QLineEdit *cell(QWidget *parent, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    if (readOnly) {
        // Worked-out cells take no focus, so Tab passes over them and goes from one entry field to
        // the next.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

bool isDIM(const TNote &n)
{
    return n.code.compare(QLatin1String("DIM"), Qt::CaseInsensitive) == 0;
}

}

TFCubicDimentions::TFCubicDimentions(QWidget *parent) : QDialog(parent)
{
    formescape::EscapeAlwaysCloses(this);
    setWindowTitle(QStringLiteral("Cubic Dimensions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The captions stand in the same order as the widgets of the row array below. A new column
    // needs both lists and both loop limits of 12 changed together.
    const char *captions[] = {"Items",       "Length",     "Width",    "Height", "Volume", "Weight",
                              "Charge Weight", "Description", "Conversion", "DG Class", "UN#",    "DG/Kg"};
    for (int c = 0; c < 12; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(captions[c]), this), 0, c);
    for (int i = 0; i < CubicLineCount; ++i) {
        pitems[i] = cell(this, false);
        plength[i] = cell(this, false);
        pwidth[i] = cell(this, false);
        pheight[i] = cell(this, false);
        parea[i] = cell(this, true);
        pweight[i] = cell(this, false);
        pcweight[i] = cell(this, true);
        pdesc[i] = cell(this, false);
        pconv[i] = cell(this, true);
        pdgclass[i] = new QComboBox(this);
        for (const char *k : DGClasses)
            pdgclass[i]->addItem(QString::fromLatin1(k));
        // The empty last choice lets a class be taken off again. A new row starts at -1, no
        // selection, which also reads as empty text.
        pdgclass[i]->addItem(QString());
        pdgclass[i]->setCurrentIndex(-1);
        pdgun[i] = cell(this, false);
        pdgqty[i] = cell(this, false);
        QWidget *row[] = {pitems[i], plength[i], pwidth[i], pheight[i], parea[i],     pweight[i],
                          pcweight[i], pdesc[i], pconv[i], pdgclass[i], pdgun[i], pdgqty[i]};
        for (int c = 0; c < 12; ++c)
            grid->addWidget(row[c], i + 1, c);
        // Only the figures that feed the calculation are watched for losing focus. Description and
        // goods fields are read by TakeTexts instead.
        for (QLineEdit *e : {pitems[i], plength[i], pwidth[i], pheight[i], pweight[i]})
            e->installEventFilter(this);
    }
    auto *totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("TOTAL"), this));
    TotalPieces = new QLabel(this);
    TotalWeight = new QLabel(this);
    totals->addWidget(TotalPieces);
    totals->addWidget(TotalWeight);
    totals->addStretch();
    OK = new QPushButton(QStringLiteral("OK"), this);
    platform::NameFinishingButton(OK);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // QDialog makes its push buttons auto-default, which lets Enter in a field press one; that is
    // turned off for both.
    OK->setAutoDefault(false);
    Cancel->setAutoDefault(false);
    totals->addWidget(OK);
    totals->addWidget(Cancel);
    outer->addLayout(totals);
    // OkClick runs before accept, so the lines are up to date by the time the caller reads the
    // results.
    connect(OK, &QPushButton::clicked, this, [this] {
        OkClick();
        accept();
    });
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Sized now: the window is made while the conversion is being asked for
    // at its first showing, before a layout pass would size it.
    resize(sizeHint());
}

void TFCubicDimentions::Setup(const std::vector<TNote> &anote, const QString &custcode, const QString &rate,
                              const std::vector<TCubic> &cubes)
{
    // Must run before the form is shown: the first showing uses the notes, customer code, rate and
    // lines stored here.
    m_notes = anote;
    m_custcode = custcode;
    m_rate = rate;
    beyond.clear();
    for (std::size_t i = 0; i < cubes.size(); ++i) {
        // The first lines fill the grid, and the rest go to beyond in their order, so a job with
        // more lines than rows does not lose them.
        if (i < cubics.size())
            cubics[i] = cubes[i];
        else
            beyond.push_back(cubes[i]);
    }
}

void TFCubicDimentions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Set before FormShow, so a further show event, even one arriving while the conversion is
    // being fetched, does not fill the form again. It also switches on the focus checks in
    // eventFilter.
    m_shown = true;
    FormShow();
}

void TFCubicDimentions::FormShow()
{
    const std::optional<double> conversion = RequestDefaultCubic(m_custcode, m_rate);
    if (!conversion) {
        platform::Dialogs::error(QStringLiteral("Failed to Get Cubic Info"));
        return;
    }
    cubic = *conversion;
    int count = 0;
    // Pieces on the first line mean that saved lines are in use, and then the notes are not read
    // at all.
    if (cubics[0].items != 0) {
        // Finds the last used row, not the number of used rows: pieces of 2, 0 and 5 give a count
        // of 3, so the empty row between them is shown as well.
        for (int i = 0; i < CubicLineCount; ++i)
            if (cubics[i].items > 0)
                count = i + 1;
    } else {
        for (const TNote &n : m_notes) {
            if (!isDIM(n))
                continue;
            ++count;
            TCubic line;
            int index = 0;
            // The index read from the note picks the row, not the order of the notes. A note that
            // cannot be parsed leaves the lines as they were.
            if (ParseDIM(n.note, line, index))
                cubics[std::size_t(index)] = line;
        }
    }
    // There can be more DIM notes than rows, so the count is capped here.
    for (int i = 0; i < std::min(count, CubicLineCount); ++i)
        ShowLine(i);
    CalculateTotals();
    pitems[0]->setFocus();
}

// Writes one line to its row and also completes the line itself, filling in a missing conversion
// and working out the volume. Every field of the row is overwritten, so anything typed must have
// been taken into the line before.
void TFCubicDimentions::ShowLine(int i)
{
    TCubic &c = cubics[std::size_t(i)];
    pitems[i]->setText(QString::number(c.items));
    plength[i]->setText(QString::number(c.length));
    pwidth[i]->setText(QString::number(c.width));
    pheight[i]->setText(QString::number(c.height));
    if (c.conv > 0) {
        pconv[i]->setText(QString::number(c.conv));
    } else {
        pconv[i]->setText(QString::asprintf("%.0f", cubic));
        // A line without a conversion of its own takes the default, rounded down: 250.6 is stored
        // as 250. The test keeps the cast within what qint64 can hold; an infinite, undefined or
        // huge value gives 0.
        c.conv = std::isfinite(cubic) && std::fabs(cubic) < 9e18 ? qint64(std::floor(cubic)) : 0;
    }
    c.area = CubicArea(c);
    parea[i]->setText(CubicAreaText(c.area));
    pweight[i]->setText(GetWeightString(c.weight));
    int dg = -1;
    // An empty class is kept out of the comparison, since it would otherwise match the empty last
    // choice; it stays at -1.
    for (int k = 0; k < pdgclass[i]->count(); ++k)
        if (!c.dgClass.isEmpty() && pdgclass[i]->itemText(k).compare(c.dgClass, Qt::CaseInsensitive) == 0)
            dg = k;
    pdgclass[i]->setCurrentIndex(dg);
    pdgun[i]->setText(c.dgUN);
    pdgqty[i]->setText(c.dgQty);
    pcweight[i]->setText(GetWeightString(ChargeWeightGrams(c)));
    pdesc[i]->setText(c.description);
}

// Adds up the texts on show rather than the lines, so the totals agree with what the rows display.
// ShowLine therefore has to run first after a change.
void TFCubicDimentions::CalculateTotals()
{
    totalPieces = 0;
    totalWeight = 0;
    for (int i = 0; i < CubicLineCount; ++i) {
        bool ok = false;
        const int n = pitems[i]->text().toInt(&ok);
        // Text that is not a whole number, a blank row included, adds no pieces.
        if (ok)
            totalPieces += n;
        totalWeight += GetWeightFromString(pcweight[i]->text());
    }
    TotalPieces->setText(totalPieces > 0 ? QString::number(totalPieces) : QString());
    TotalWeight->setText(totalWeight > 0 ? GetWeightString(totalWeight) : QString());
}

bool TFCubicDimentions::goingToCancel() const
{
    // Qt has already moved the focus when the FocusOut event arrives, so this sees the widget
    // being entered. On the way to Cancel, the checks that ask this raise no message.
    return QApplication::focusWidget() == Cancel;
}

void TFCubicDimentions::itemsExit(int line)
{
    // A blank items field is passed over, so tabbing through an unused row does not bring up an
    // error.
    if (goingToCancel() || pitems[line]->text().trimmed().isEmpty())
        return;
    DimensionExit(line, &TCubic::items, pitems[line]);
}

// Checks and stores one of the four whole-number fields; the member pointer says which, and also
// picks the name used in messages. The line changes only when the text is a whole number and the
// cubic weight can still be worked out.
void TFCubicDimentions::DimensionExit(int line, qint64 TCubic::*field, QLineEdit *edit)
{
    if (goingToCancel())
        return;
    TCubic &c = cubics[std::size_t(line)];
    const qint64 was = c.*field;
    FigureRule rule(field == &TCubic::items    ? QStringLiteral("Items")
                    : field == &TCubic::length ? QStringLiteral("Length")
                    : field == &TCubic::width  ? QStringLiteral("Width")
                                               : QStringLiteral("Height"));
    rule.wholeOnly = true;
    const FigureReading reading = ReadFigureAs(edit->text(), rule);
    const std::optional<qint64> typed = WholeOf(reading);
    if (!typed) {
        // Digits beyond what a figure holds are a size too large, not a typing slip.
        bool digits = false;
        // For instance, 10000000000000000000 still fits an unsigned 64-bit number though it is
        // past the qint64 limit, so it is called too large. Text with letters in it gets the
        // reading's own error.
        edit->text().trimmed().toULongLong(&digits);
        platform::Dialogs::errorIn(edit, digits ? TooLarge : reading.error, QString::number(was));
        return;
    }
    // Stored before the check, because CubicWeightGrams works from the whole line: whether a
    // length is acceptable depends on the other sizes too. The former value in was is put back on
    // refusal.
    c.*field = *typed;
    if (!CubicWeightGrams(c)) {
        // Keep the line workable: a size that cannot be worked out is refused.
        c.*field = was;
        edit->setText(QString::number(was));
        platform::Dialogs::error(TooLarge);
        return;
    }
    // The order matters: take the typed texts, show the line with its new charge weight, then
    // total what is shown.
    TakeTexts(line);
    ShowLine(line);
    CalculateTotals();
}

void TFCubicDimentions::WeightExit(int line)
{
    // The entry may be in kilograms or grams, but the line holds grams. When it cannot be read,
    // the line keeps its former weight.
    const std::optional<double> grams = ReadWeightEntry(pweight[line]->text());
    if (!grams) {
        platform::Dialogs::errorIn(pweight[line],
                                   QStringLiteral("Weight: \"%1\" is not a weight. Please enter kilograms such as %2, "
                                                  "or grams such as %3 g.")
                                       .arg(pweight[line]->text().trimmed(), ShowFigure(Currency::fromCents(1250), 2),
                                            ShowFigure(qint64(500))),
                                   GetWeightString(cubics[std::size_t(line)].weight));
        return;
    }
    cubics[std::size_t(line)].weight = *grams;
    TakeTexts(line);
    ShowLine(line);
    CalculateTotals();
}

void TFCubicDimentions::TakeTexts(int line)
{
    // Showing the line again writes every field from it: what was typed in
    // the description and goods fields must be in the line first.
    TCubic &c = cubics[std::size_t(line)];
    c.description = pdesc[line]->text().trimmed();
    c.dgClass = pdgclass[line]->currentText().trimmed();
    c.dgUN = pdgun[line]->text().trimmed();
    c.dgQty = pdgqty[line]->text().trimmed();
}

// Finds the row and field by comparing pointers and runs the matching check. A widget that is none
// of the watched figures, such as a description, matches nothing and is ignored.
void TFCubicDimentions::handleExit(QObject *edit)
{
    for (int i = 0; i < CubicLineCount; ++i) {
        if (edit == pitems[i])
            itemsExit(i);
        else if (edit == plength[i])
            DimensionExit(i, &TCubic::length, plength[i]);
        else if (edit == pwidth[i])
            DimensionExit(i, &TCubic::width, pwidth[i]);
        else if (edit == pheight[i])
            DimensionExit(i, &TCubic::height, pheight[i]);
        else if (edit == pweight[i])
            WeightExit(i);
        else
            continue;
        return;
    }
}

bool TFCubicDimentions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_shown)
        handleExit(watched);
    // The event is passed on after the check, so the edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TFCubicDimentions::OkClick()
{
    // The edit that held the focus has been left before OK acts.
    if (QWidget *f = QApplication::focusWidget(); f && f != OK)
        handleExit(f);
    // Description and goods fields have no check of their own on leaving, so every row is read
    // once more here.
    for (int i = 0; i < CubicLineCount; ++i)
        TakeTexts(i);
}

std::vector<TCubic> TFCubicDimentions::Result() const
{
    std::vector<TCubic> out;
    // Rows without pieces are dropped and the gaps close up: pieces of 2, 0 and 5 return two
    // lines. The lines kept aside follow unchanged.
    for (const TCubic &c : cubics)
        if (c.items > 0)
            out.push_back(c);
    out.insert(out.end(), beyond.begin(), beyond.end());
    return out;
}

int TFCubicDimentions::ResultWeightKg() const
{
    // totalWeight covers only the rows on show, so the lines kept aside are added in grams before
    // the one conversion to kilograms.
    double grams = totalWeight;
    for (const TCubic &c : beyond)
        grams += ChargeWeightGrams(c);
    return CubicTotalKg(grams);
}

int TFCubicDimentions::ResultPieces() const
{
    // Summed in 64 bits and then limited, so a huge total gives 2147483647 instead of wrapping
    // round, and a negative one gives 0.
    qint64 pieces = totalPieces;
    for (const TCubic &c : beyond)
        pieces += c.items;
    return int(std::clamp<qint64>(pieces, 0, std::numeric_limits<int>::max()));
}

bool RunCubicDimentions(const std::vector<TNote> &anote, const QString &custcode, const QString &rate,
                        std::vector<TCubic> &cubes, int &wgt, int &pcs)
{
    TFCubicDimentions form;
    form.Setup(anote, custcode, rate, cubes);
    // Any ending other than OK returns here, with cubes, wgt and pcs untouched.
    if (platform::RunModal(form) != QDialog::Accepted)
        return false;
    pcs = form.ResultPieces();
    wgt = form.ResultWeightKg();
    cubes = form.Result();
    return true;
}
