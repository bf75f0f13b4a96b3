/*
 * Lays a report's bands out on pages and sends them to a printer, a PDF, a preview, plain text or
 * CSV. The setters and add methods only fill Data; paginate() then gives every body band a page,
 * column and height, and forEachOnPage() turns these into positions for render() and
 * outsidePage(). plainText() uses the same pages without positions, and csv() skips paging.
 * Nothing is cached: each output paginates again, so it sees the bands as they are then. Lengths
 * are in millimetres from the corner of the printable area until render() scales them to device
 * dots.
 */
#include "platform/Report.h"

#include "platform/Dialogs.h"
#include "platform/PrivateFolder.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QSize>
#include <QToolBar>

#include <optional>

namespace platform {

namespace {

enum class BodyKind { GroupHeader, Detail, GroupFooter };

struct BodyBand {
    Band band;
    BodyKind kind;
};

// Where one body band (or the summary) goes.
struct Placement {
    int page = 0; // from 0
    int column = 0;
    double y = 0; // from the top of the body
};

// What paginate() works out. body runs parallel to Data::body: entry i places band i, so the bands
// must not change while a Pages is in use.
struct Pages {
    int count = 1;
    std::vector<Placement> body;
    Placement summary;
    double headerHeight = 0;
    double footerHeight = 0;
    double titleHeight = 0;
    double columnHeaderHeight = 0;
    double columnWidth = 0;
};

constexpr double kFit = 1e-6; // millimetres of rounding a band may overrun by

// A file the despatcher saves, his alone before it is written.
bool ClaimFile(const QString &path, QString *error)
{
    QString why;
    if (PrivateFolder::claimSavedFile(path, &why))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
    return false;
}

// Where a print goes, in words: the file, else the printer.
QString PrintTarget(const QPagedPaintDevice &device)
{
    // A paged paint device is no QObject, so the printer is found with dynamic_cast. A PDF writer,
    // or a printer without a name, gets the general words.
    if (const auto *printer = dynamic_cast<const QPrinter *>(&device)) {
        if (!printer->outputFileName().isEmpty())
            return QDir::toNativeSeparators(printer->outputFileName());
        if (!printer->printerName().isEmpty())
            return printer->printerName();
    }
    return QStringLiteral("the printer or file");
}

}

struct Report::Data {
    QString documentName;
    // For a named paper this is the size as it is read, already turned for landscape; for a custom
    // page it is the stock's size, whatever turned says.
    QSizeF pageMm{210, 297};
    // A4 and A5 go to printers by name, so that they take the paper of that name.
    std::optional<QPageSize::PageSizeId> paper = QPageSize::A4;
    double marginMm = 10;
    int columns = 1;
    double columnGapMm = 0;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 8;
    std::function<Band(const ReportPage &)> pageHeader;
    std::function<Band(const ReportPage &)> pageFooter;
    std::optional<Band> title;
    std::optional<Band> columnHeader;
    std::vector<BodyBand> body;
    std::optional<Band> summary;
    // Set by newPage() and used up by the next body band, so several calls in a row make one
    // break.
    bool breakBeforeNext = false;
    PreviewZoom zoom = PreviewZoom::FitPage;
    int previewWidth = 0;
    int previewHeight = 0;
    bool previewModal = true;
    // Only acts on a custom page; a named paper takes its orientation from pageMm.
    bool turned = false;

    void add(Band band, BodyKind kind)
    {
        if (breakBeforeNext)
            band.setNewPageBefore();
        breakBeforeNext = false;
        body.push_back({std::move(band), kind});
    }

    QPageLayout pageLayout() const
    {
        const QMarginsF margins(marginMm, marginMm, marginMm, marginMm);
        if (paper) {
            // The named size is upright by definition, so the orientation must carry the turn: 297
            // x 210 gives A4 landscape.
            const auto orientation = pageMm.width() > pageMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
            return QPageLayout(QPageSize(*paper), orientation, margins, QPageLayout::Millimeter);
        }
        // Turned content goes across the stock's length: the page is laid
        // out landscape, so that it reads the right way up on screen and in
        // a file, and a printer turns it onto the stock itself.
        const QPageSize size(pageMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        // Landscape swaps the sides: stock of 50 x 100 mm, turned, is laid out 100 wide and 50
        // high.
        return QPageLayout(size, turned ? QPageLayout::Landscape : QPageLayout::Portrait, margins,
                           QPageLayout::Millimeter);
    }

    double heightOf(const std::function<Band(const ReportPage &)> &make) const
    {
        // Measured once, from a band made for a default ReportPage, and reserved on every page.
        // The maker must therefore return the same height whatever page it is given.
        return make ? make(ReportPage{}).height() : 0;
    }

    // How far the body must reach for band i to be placed: itself, and the
    // bands it keeps with when they would fit on a page together.
    double neededFor(size_t i, double pageBody) const
    {
        double need = body[i].band.height();
        // Follows the chain for as long as each band keeps with its next. With a 10 mm header, a 6
        // mm detail and 12 mm left, the need is 16, so both move on together.
        for (size_t j = i; j + 1 < body.size() && body[j].band.keepWithNext(); ++j) {
            // That band starts a new page anyway, so no room is kept for it here.
            if (body[j + 1].band.newPageBefore())
                break;
            need += body[j + 1].band.height();
        }
        // A chain longer than a page cannot be kept whole, so only the band's own height counts
        // and the chain may split.
        return need <= pageBody + kFit ? need : body[i].band.height();
    }

    // Places the bands in order, filling each column downwards, then the next column, then the
    // next page. With 100 mm of body and bands of 40, two go at 0 and 40; the third would end at
    // 120 and starts the next column at 0.
    Pages paginate(const QSizeF &printableMm) const
    {
        Pages pages;
        pages.headerHeight = heightOf(pageHeader);
        pages.footerHeight = heightOf(pageFooter);
        pages.titleHeight = title ? title->height() : 0;
        pages.columnHeaderHeight = columnHeader ? columnHeader->height() : 0;
        const int cols = std::max(1, columns);
        // Gaps lie only between columns: 190 mm in two columns with a gap of 5 gives 92.5 each.
        pages.columnWidth = std::max(0.0, (printableMm.width() - columnGapMm * (cols - 1)) / cols);
        const double pageBody =
            printableMm.height() - pages.headerHeight - pages.footerHeight - pages.columnHeaderHeight;
        // The title stands on the first page alone and spans all columns, so each column there is
        // shorter by its height.
        const auto bodyOf = [&](int page) { return pageBody - (page == 0 ? pages.titleHeight : 0); };

        Placement at;
        // Keeps a forced break from leaving an empty page when the current one holds no body band
        // yet. A mere column change leaves it set, so a forced break in a fresh second column
        // still turns the page.
        bool pageUsed = false;
        const auto advance = [&](bool wholePage) {
            if (!wholePage && at.column + 1 < cols) {
                ++at.column;
            } else {
                ++at.page;
                at.column = 0;
                pageUsed = false;
            }
            at.y = 0;
        };
        for (size_t i = 0; i < body.size(); ++i) {
            const Band &band = body[i].band;
            if (band.newPageBefore() && pageUsed)
                advance(true);
            else if (at.y > 0 && at.y + neededFor(i, bodyOf(at.page)) > bodyOf(at.page) + kFit)
                advance(false);
            pages.body.push_back(at);
            at.y += band.height();
            pageUsed = true;
        }
        // The summary follows the last band and moves on under the same rule. Without body bands
        // it goes at the top of the first page.
        if (summary && at.y > 0 && at.y + summary->height() > bodyOf(at.page) + kFit)
            advance(false);
        pages.summary = at;
        // At least 1, so an empty report still gives a page with its header and footer.
        pages.count = at.page + 1;
        return pages;
    }

    // Each band of one page in the order it is drawn, with its place and
    // width in millimetres.
    void forEachOnPage(const Pages &pages, int page, const QSizeF &contentMm,
                       const std::function<void(const Band &, double x, double y, double width)> &visit) const
    {
        // Page numbers are counted from 0 inside and from 1 for the makers. The total is already
        // known here, which is why paging has to come before any header or footer is made.
        const ReportPage info{page + 1, pages.count, tagOfPage(pages, page)};
        double top = 0;
        if (pageHeader) {
            visit(pageHeader(info), 0, 0, contentMm.width());
            top += pages.headerHeight;
        }
        if (page == 0 && title) {
            visit(*title, 0, top, contentMm.width());
            top += pages.titleHeight;
        }
        if (columnHeader) {
            visit(*columnHeader, 0, top, contentMm.width());
            top += pages.columnHeaderHeight;
        }
        const auto bodyAt = [&](const Band &band, const Placement &p) {
            if (p.page == page)
                visit(band, p.column * (pages.columnWidth + columnGapMm), top + p.y, pages.columnWidth);
        };
        for (size_t i = 0; i < body.size(); ++i)
            bodyAt(body[i].band, pages.body[i]);
        if (summary)
            bodyAt(*summary, pages.summary);
        // Measured up from the bottom edge, so it stays there on a page that is only part full.
        if (pageFooter)
            visit(pageFooter(info), 0, contentMm.height() - pages.footerHeight, contentMm.width());
    }

    QSizeF ownContentSize() const { return pageLayout().paintRect(QPageLayout::Millimeter).size(); }

    // The tag of the first body band on the page. A page with none, such as a last page holding
    // only the summary, takes the tag of the last band before it.
    QVariant tagOfPage(const Pages &pages, int page) const
    {
        QVariant before;
        for (size_t i = 0; i < body.size(); ++i) {
            if (pages.body[i].page == page)
                return body[i].band.tag();
            // Placements never go back a page, so no later band can be on this one.
            if (pages.body[i].page > page)
                break;
            before = body[i].band.tag();
        }
        return before;
    }
};

Report::Report() : d(std::make_unique<Data>()) {}
Report::~Report() = default;

void Report::setDocumentName(const QString &name) { d->documentName = name; }
QString Report::documentName() const { return d->documentName; }

void Report::setPage(Paper paper, Orientation orientation, double marginMm)
{
    QSizeF size = paper == Paper::A5 ? QSizeF(148, 210) : QSizeF(210, 297);
    if (orientation == Orientation::Landscape)
        size.transpose();
    d->pageMm = size;
    d->paper = paper == Paper::A5 ? QPageSize::A5 : QPageSize::A4;
    d->marginMm = std::max(0.0, marginMm);
}

void Report::setCustomPage(const QSizeF &sizeMm, double marginMm)
{
    // An empty or negative size keeps the page set before, yet the margin still applies. Clearing
    // paper is what makes the layout use the exact size.
    if (sizeMm.width() > 0 && sizeMm.height() > 0) {
        d->pageMm = sizeMm;
        d->paper.reset();
    }
    d->marginMm = std::max(0.0, marginMm);
}

QSizeF Report::pageSizeMm() const { return d->pageMm; }
double Report::marginMm() const { return d->marginMm; }

void Report::setTurned(bool on) { d->turned = on; }
bool Report::turned() const { return d->turned; }

void Report::setColumns(int count, double gapMm)
{
    d->columns = std::max(1, count);
    d->columnGapMm = std::max(0.0, gapMm);
}

void Report::setFont(const QString &family, double pointSize)
{
    if (!family.isEmpty())
        d->fontFamily = family;
    if (pointSize > 0)
        d->fontSize = pointSize;
}

void Report::setPageHeader(std::function<Band(const ReportPage &)> make) { d->pageHeader = std::move(make); }
void Report::setPageFooter(std::function<Band(const ReportPage &)> make) { d->pageFooter = std::move(make); }
void Report::setTitle(Band band) { d->title = std::move(band); }
void Report::setColumnHeader(Band band) { d->columnHeader = std::move(band); }
// Kept with the band after it, so that a header is not left alone at the foot of a column.
void Report::addGroupHeader(Band band) { d->add(std::move(band.setKeepWithNext()), BodyKind::GroupHeader); }
void Report::addDetail(Band band) { d->add(std::move(band), BodyKind::Detail); }
void Report::addGroupFooter(Band band) { d->add(std::move(band), BodyKind::GroupFooter); }
void Report::setSummary(Band band) { d->summary = std::move(band); }
void Report::newPage() { d->breakBeforeNext = true; }
int Report::bandCount() const { return int(d->body.size()); }

int Report::pageCount() const
{
    // Counted for the report's own paper; render() pages for the device's, so a print on other
    // paper may come out with another count.
    return d->paginate(d->ownContentSize()).count;
}

std::vector<int> Report::bandPages() const
{
    const Pages pages = d->paginate(d->ownContentSize());
    std::vector<int> out;
    for (const Placement &p : pages.body)
        out.push_back(p.page + 1);
    return out;
}

bool Report::render(QPagedPaintDevice &device, QString *error) const
{
    // A page of its own size is the site's label stock: the print dialog,
    // whose paper list has no such size, puts one of its own in its place.
    if (!d->paper && !device.pageLayout().pageSize().isEquivalentTo(d->pageLayout().pageSize()))
        device.setPageLayout(d->pageLayout());
    const QString what = d->documentName.isEmpty() ? QStringLiteral("The report") : d->documentName;
    const QPageLayout layout = device.pageLayout();
    // Paged to the layout the device really has, so paper chosen in the print dialog makes the
    // bands flow anew.
    const QSizeF content = layout.paintRect(QPageLayout::Millimeter).size();
    const Pages pages = d->paginate(content);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("%1 could not be printed on %2.").arg(what, PrintTarget(device));
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Dots to a millimetre: at 1200 dpi, 1200 / 25.4 is about 47.2, so a 10 mm band is some 472
    // dots high.
    const double dpm = device.logicalDpiX() / 25.4;
    for (int page = 0; page < pages.count; ++page) {
        // begin() has already opened the first page; asking for one there too would put a blank
        // sheet in front.
        if (page > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("%1 took no further page of %2.").arg(PrintTarget(device), what);
            return false;
        }
        d->forEachOnPage(pages, page, content, [&](const Band &band, double x, double y, double width) {
            band.paint(painter, BandArea{QRectF(x * dpm, y * dpm, width * dpm, band.height() * dpm), dpm},
                       d->fontFamily, d->fontSize);
        });
    }
    // A device may report a failure only when the job is closed, so success is not told before
    // this.
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("%1 could not be finished on %2.").arg(what, PrintTarget(device));
        return false;
    }
    return true;
}

// One line for each field that reaches past the printable area of the report's own page; an empty
// list means that all fit. A band's extents are relative to the band, so they are moved to its
// place first.
QStringList Report::outsidePage() const
{
    // Allows for rounding in text measures: on a 190 mm wide area, a field ending at 190.04 passes
    // and one ending at 190.2 is listed.
    constexpr double tolerance = 0.05;
    const QSizeF content = d->ownContentSize();
    const Pages pages = d->paginate(content);
    const QRectF page(QPointF(), content);
    QStringList out;
    for (int p = 0; p < pages.count; ++p)
        d->forEachOnPage(pages, p, content, [&](const Band &band, double x, double y, double width) {
            for (const FieldExtent &e : band.extents(width, d->fontFamily, d->fontSize)) {
                const QRectF r = e.rectMm.translated(x, y);
                if (r.left() < page.left() - tolerance || r.top() < page.top() - tolerance ||
                    r.right() > page.right() + tolerance || r.bottom() > page.bottom() + tolerance)
                    out << QStringLiteral("page %1: %2 at %3, %4 to %5, %6 mm (page %7 x %8 mm)")
                               .arg(p + 1)
                               .arg(e.what)
                               .arg(r.left(), 0, 'f', 1)
                               .arg(r.top(), 0, 'f', 1)
                               .arg(r.right(), 0, 'f', 1)
                               .arg(r.bottom(), 0, 'f', 1)
                               .arg(content.width(), 0, 'f', 1)
                               .arg(content.height(), 0, 'f', 1);
            }
        });
    return out;
}

bool Report::savePdf(const QString &path, QString *error) const
{
    // QPdfWriter reports no failure to open its file: the claim finds out first.
    if (!ClaimFile(path, error))
        return false;
    QPdfWriter writer(path);
    writer.setTitle(d->documentName);
    writer.setCreator(QStringLiteral("Corvane"));
    // Set before render() begins painting, as render() pages by the device's layout.
    writer.setPageLayout(d->pageLayout());
    return render(writer, error);
}

QString Report::plainText() const
{
    const Pages pages = d->paginate(d->ownContentSize());
    QString out;
    // One line a band, its texts parted by tabs; a form feed parts the pages.
    const auto line = [&](const Band &band) { out += band.texts().join(QLatin1Char('\t')) + QLatin1Char('\n'); };
    for (int page = 0; page < pages.count; ++page) {
        if (page > 0)
            out += QLatin1Char('\f');
        // From here the order of bands repeats forEachOnPage(), so a change to one needs the same
        // change in the other.
        const ReportPage info{page + 1, pages.count, d->tagOfPage(pages, page)};
        if (d->pageHeader)
            line(d->pageHeader(info));
        if (page == 0 && d->title)
            line(*d->title);
        if (d->columnHeader)
            line(*d->columnHeader);
        for (size_t i = 0; i < d->body.size(); ++i)
            if (pages.body[i].page == page)
                line(d->body[i].band);
        if (d->summary && pages.summary.page == page)
            line(*d->summary);
        if (d->pageFooter)
            line(d->pageFooter(info));
    }
    return out;
}

namespace {

QString csvRow(const QStringList &cells)
{
    QStringList quoted;
    for (QString c : cells) {
        // Only a cell with a comma, a quote or a line break is quoted, its own quotes doubled: 5"
        // pipe becomes "5"" pipe".
        if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\n')) ||
            c.contains(QLatin1Char('\r'))) {
            c.replace(QLatin1String("\""), QLatin1String("\"\""));
            c = QLatin1Char('"') + c + QLatin1Char('"');
        }
        quoted << c;
    }
    return quoted.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    if (!ClaimFile(path, error))
        return false;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it at path in commit(), so a write that fails
    // midway leaves no partial text there.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

}

QString Report::csv() const
{
    QString out;
    if (d->columnHeader)
        out += csvRow(d->columnHeader->texts());
    // Group headers and footers are left out, so the rows under the column header are all details.
    for (const BodyBand &b : d->body)
        if (b.kind == BodyKind::Detail)
            out += csvRow(b.band.texts());
    return out;
}

bool Report::save(const QString &path, QString *error) const
{
    // The suffix decides the format in any letter case; one other than txt or csv, or none at all,
    // gives a PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return writeText(path, plainText(), error);
    if (suffix == QLatin1String("csv"))
        return writeText(path, csv(), error);
    return savePdf(path, error);
}

bool Report::print() const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(d->documentName);
    printer.setPageLayout(d->pageLayout());
    // Ends without a message; false therefore stands for this as well as for a print that failed
    // and was reported.
    if (!Dialogs::printSetup(printer, d->documentName))
        return false;
    QString error;
    if (ClaimPrintFile(printer, &error) && render(printer, &error))
        return true;
    Dialogs::error(error);
    return false;
}

bool ClaimPrintFile(const QPrinter &printer, QString *error)
{
    // Only PDF output to a named file needs claiming; a job for a real printer passes straight
    // through.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return true;
    return ClaimFile(printer.outputFileName(), error);
}

void Report::setPreviewZoom(PreviewZoom zoom) { d->zoom = zoom; }

void Report::setPreviewSize(const QSize &size)
{
    d->previewWidth = size.width();
    d->previewHeight = size.height();
}

void Report::setPreviewModal(bool modal) { d->previewModal = modal; }

void Report::preview() const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(d->documentName);
    printer.setPageLayout(d->pageLayout());
    Dialogs::PreviewOptions options;
    options.fitWidth = d->zoom == PreviewZoom::FitWidth;
    options.width = d->previewWidth;
    options.height = d->previewHeight;
    options.modal = d->previewModal;
    // This function and the paint function below hold this, not a copy, so the report must live
    // until the preview is closed, also when it is not modal.
    options.decorate = [this](QDialog &dialog) {
        auto *toolbar = dialog.findChild<QToolBar *>();
        if (!toolbar)
            return;
        toolbar->addSeparator();
        QAction *saveAction = toolbar->addAction(QStringLiteral("Save..."));
        saveAction->setToolTip(QStringLiteral("Save the report as PDF, text or CSV"));
        // The dialog is the connection's context, so the connection ends with it.
        QObject::connect(saveAction, &QAction::triggered, &dialog, [this] {
            QString path = Dialogs::saveFileName(QStringLiteral("Save Report"), d->documentName,
                                                 QStringLiteral("PDF files (*.pdf);;Text files (*.txt);;CSV files (*.csv)"));
            if (path.isEmpty())
                return;
            // A bare name such as "report" becomes "report.pdf", matching the format save() would
            // choose for it.
            if (QFileInfo(path).suffix().isEmpty())
                path += QLatin1String(".pdf");
            QString error;
            if (!this->save(path, &error))
                Dialogs::error(error);
        });
    };
    Dialogs::printPreview(
        printer,
        [this](QPrinter *target) {
            QString error;
            // The target may have been set to a PDF file, so it is claimed before each paint; a
            // failed claim skips the render and shows its own error.
            if (!ClaimPrintFile(*target, &error) || !render(*target, &error))
                Dialogs::error(error);
        },
        d->documentName, options);
}

}
