#include "manifests/Screens/ManifestGridModel.h"

#include "board/BoardColours.h"
#include "board/grid/ColumnFit.h"
#include "board/grid/GridView.h"
#include "board/grid/ItemGridModelImpl.h"
#include "link/Preferences.h"
#include "link/tman.h"
#include "manifests/ManifestRules.h"

#include <QHeaderView>
#include <QTableView>

template class ItemCells<ManifestRow, tman>;
template class ItemCells<ManifestJobRow, tmanjob>;
template class ItemGridModel<ManifestRow, tman>;
template class ItemGridModel<ManifestJobRow, tmanjob>;

namespace {

constexpr TZELColumnDef kActiveManifestColumns[] = {
    {"Manifest", "Manifest", mcNumberAndDay, true, 110},
    {"Driver", "Driver", mcDriverAndName, true, 213},
};

constexpr TZELColumnDef kAllocatedJobColumns[] = {
    {"Completed Mark", "", mjCompletedMark, true, 64}, {"Job No", "Job No", mjJobNo, true, 64},
    {"Job Date", "Job Date", mjJobDate, true, 64},      {"Cust", "Cust", mjCust, true, 64},
    {"Own No", "Own No", mjOwnOrSms, true, 64},         {"Ref 1", "Ref 1", mjRef1, true, 64},
    {"Ref 2", "Ref 2", mjRef2, true, 64},               {"Suburb", "Suburb", mjSuburb, true, 64},
    {"Postcode", "Postcode", mjPostcode, true, 64},     {"Rate", "Rate", mjRate, true, 64},
    {"Drno", "Drno", mjDrno, true, 64},                 {"DWS", "DWS", mjDws, true, 64},
    {"DWF", "DWF", mjDwf, true, 64},                    {"Completed", "Completed", mjCompleted, true, 64},
    {"POD Name", "POD Name", mjPodName, true, 64},      {"SMS Number", "SMS Number", mjSmsUnlessShown, true, 64},
    {"Blank", "", mjBlank, true, 64},                   {"Blank", "", mjBlank, true, 64},
};

constexpr TZELColumnDef kBillingManifestColumns[] = {
    {"Date", "Date", mcDate, true, 62},
    {"Man No", "Man No", mcNumber, true, 65},
    {"Description", "Description", mcDescription, true, 172},
    {"Allocated", "Allocated", mcAllocated, true, 134},
    {"By", "By", mcAllocatedBy, true, 75},
    {"Driver", "Driver", mcDriver, true, 83},
    {"Chg/Pay Docket", "Chg/Pay Docket", mcDocket, true, 64},
    {"Docket Date", "Docket Date", mcDocketDate, true, 64},
    {"Billed By", "By", mcBilledBy, true, 64},
};

constexpr TZELColumnDef kClosedManifestColumns[] = {
    {"Man No", "Man No", mcNumber, true, 62},         {"Description", "Description", mcDescription, true, 170},
    {"Allocated", "Allocated", mcAllocated, true, 126}, {"By", "By", mcAllocatedBy, true, 64},
    {"Driver", "Driver", mcDriver, true, 75},
};

constexpr TZELColumnDef kManifestJobColumns[] = {
    {"Marks", "", mjMarks, true, 53},           {"Job No", "Job No", mjJobNo, true, 64},
    {"Job Date", "Job Date", mjJobDate, true, 68}, {"Cust", "Cust", mjCust, true, 68},
    {"Own No", "Own No", mjOwnNo, true, 75},     {"Ref 1", "Ref 1", mjRef1, true, 64},
    {"Ref 2", "Ref 2", mjRef2, true, 64},        {"Suburb", "Suburb", mjSuburb, true, 159},
    {"Postcode", "Postcode", mjPostcode, true, 57}, {"Rate", "Rate", mjRate, true, 43},
    {"Drno", "Drno", mjDrno, true, 45},          {"DWS", "DWS", mjDws, true, 45},
    {"DWF", "DWF", mjDwf, true, 44},             {"Completed", "Completed", mjCompleted, true, 94},
    {"POD Name", "POD Name", mjPodName, true, 76}, {"SMS Number", "SMS Number", mjSms, true, 102},
};

constexpr TZELColumnDef kSearchManifestColumns[] = {
    {"Man No", "Man No", mcNumber, true, 127},
    {"Manifest", "Manifest", mcDescription, true, 254},
    {"Date", "Date", mcDate, true, 142},
};

template <size_t N>
std::vector<TZELColumn> ManifestColumnTable(const TZELColumnDef (&defs)[N])
{
    return ActiveColumns(MakeColumnTable(defs, int(N)));
}

QHash<int, QString> HeadingsByKind(const std::vector<TZELColumn> &columns)
{
    QHash<int, QString> headings;
    for (const TZELColumn &c : columns)
        headings.insert(c.kind, c.heading);
    return headings;
}

}

namespace ManifestGridColumns {

std::vector<TZELColumn> ActiveManifests() { return ManifestColumnTable(kActiveManifestColumns); }
std::vector<TZELColumn> AllocatedJobs() { return ManifestColumnTable(kAllocatedJobColumns); }
std::vector<TZELColumn> BillingManifests() { return ManifestColumnTable(kBillingManifestColumns); }
std::vector<TZELColumn> ClosedManifests() { return ManifestColumnTable(kClosedManifestColumns); }
std::vector<TZELColumn> ManifestJobs() { return ManifestColumnTable(kManifestJobColumns); }
std::vector<TZELColumn> SearchManifests() { return ManifestColumnTable(kSearchManifestColumns); }

}

// ---- cells --------------------------------------------------------------------------------------

ManifestRecordCells::ManifestRecordCells(const std::vector<TZELColumn> &columns) : m_headings(HeadingsByKind(columns)) {}

QString ManifestRecordCells::heading(int kind) const
{
    return m_headings.value(kind);
}

QColor ManifestRecordCells::selectedBackground() const
{
    return boardcolour::SelectedBlue;
}

QString ManifestRecordCells::text(const ManifestRow &, const tman &m, int kind) const
{
    return ManifestRules::ManifestCellText(m, kind);
}

ManifestJobRecordCells::ManifestJobRecordCells(const std::vector<TZELColumn> &columns, ManifestMarks::Places places,
                                   bool readyToGoColour)
    : m_headings(HeadingsByKind(columns)), m_places(places), m_readyToGo(readyToGoColour)
{
}

QString ManifestJobRecordCells::heading(int kind) const
{
    // The own-number column shows the SMS number on sites that ask for it,
    // and the SMS column then stands empty.
    if (kind == mjOwnOrSms)
        return prefManShowSMSNumber ? QStringLiteral("SMS Number") : QStringLiteral("Own No");
    if (kind == mjSmsUnlessShown)
        return prefManShowSMSNumber ? QString() : QStringLiteral("SMS Number");
    return m_headings.value(kind);
}

QColor ManifestJobRecordCells::selectedBackground() const
{
    return boardcolour::SelectedBlue;
}

QString ManifestJobRecordCells::text(const ManifestJobRow &, const tmanjob &j, int kind) const
{
    return ManifestRules::ManifestJobCellText(j, kind, prefManShowSMSNumber);
}

CellStyle ManifestJobRecordCells::style(const ManifestJobRow &, const tmanjob &j, int) const
{
    CellStyle s;
    if (m_readyToGo && j.tolvanCode.compare(QLatin1String("RTG"), Qt::CaseInsensitive) == 0)
        s.background = boardcolour::ReadyToGo;
    return s;
}

void ManifestJobRecordCells::paintExtras(QPainter &p, const QRect &cell, const ManifestJobRow &, const tmanjob &j, int kind) const
{
    if (kind == mjMarks)
        ManifestMarks::Paint(p, cell, j.bflags, m_places);
}

// ---- models -------------------------------------------------------------------------------------

ManifestGridModel::ManifestGridModel(const ManifestGridCells *cells, QObject *parent)
    : ItemGridModel(cells, [this](const int &manid) { return find(manid); }, parent)
{
}

void ManifestGridModel::showManifests(const std::vector<tman> *list)
{
    std::vector<int> ids;
    m_list = list;
    m_byId.clear();
    m_index.clear();
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            if (!m_index.contains((*list)[i].manid))
                m_index.insert((*list)[i].manid, i);
            ids.push_back((*list)[i].manid);
        }
    }
    setIds(ids);
}

void ManifestGridModel::showManifests(const std::vector<const tman *> &list)
{
    std::vector<int> ids;
    m_list = nullptr;
    m_byId.clear();
    m_index.clear();
    for (const tman *m : list) {
        if (m && !m_byId.contains(m->manid))
            m_byId.insert(m->manid, m);
        if (m)
            ids.push_back(m->manid);
    }
    setIds(ids);
}

void ManifestGridModel::setIds(const std::vector<int> &ids)
{
    std::vector<ManifestRow> rows;
    QSet<int> keys;
    for (int id : ids) {
        if (keys.contains(id))
            continue;
        ManifestRow r;
        r.key = id;
        rows.push_back(r);
        keys.insert(id);
    }
    if (rows.empty())
        rows.push_back(ManifestRow());
    // Every row is drawn anew: the manifests behind the ids may have changed.
    keys.insert(0);
    setRows(std::move(rows), keys);
}

const tman *ManifestGridModel::find(int manid) const
{
    if (!m_list)
        return m_byId.value(manid);
    // The index is checked: the window may have changed its list since.
    const size_t i = m_index.value(manid, m_list->size());
    if (i < m_list->size() && (*m_list)[i].manid == manid)
        return &(*m_list)[i];
    for (const tman &m : *m_list)
        if (m.manid == manid)
            return &m;
    return nullptr;
}

ManifestJobGridModel::ManifestJobGridModel(const ManifestJobGridCells *cells, QObject *parent)
    : ItemGridModel(cells, [this](const JobKey &key) { return find(key); }, parent)
{
}

void ManifestJobGridModel::showJobs(const std::vector<tman> *list, int manid)
{
    m_list = list;
    m_manid = manid;
    m_index.clear();
    std::vector<ManifestJobRow> rows;
    QSet<JobKey> keys;
    if (list) {
        for (const tman &m : *list) {
            if (m.manid != manid)
                continue;
            for (size_t i = 0; i < m.manJobs.size(); ++i) {
                const JobKey key{m.manJobs[i]->book, m.manJobs[i]->bday};
                if (m_index.contains(key))
                    continue;
                m_index.insert(key, i);
                ManifestJobRow r;
                r.key = key;
                rows.push_back(r);
                keys.insert(key);
            }
            break;
        }
    }
    if (rows.empty())
        rows.push_back(ManifestJobRow());
    keys.insert(JobKey());
    setRows(std::move(rows), keys);
}

const tmanjob *ManifestJobGridModel::find(const JobKey &key) const
{
    if (!m_list || !m_index.contains(key))
        return nullptr;
    for (const tman &m : *m_list) {
        if (m.manid != m_manid)
            continue;
        // The index is checked: the window may have changed its lists since.
        const size_t i = m_index.value(key);
        if (i < m.manJobs.size() && m.manJobs[i]->book == key.book && m.manJobs[i]->bday == key.bday)
            return m.manJobs[i].get();
        for (const auto &j : m.manJobs)
            if (j->book == key.book && j->bday == key.bday)
                return j.get();
        return nullptr;
    }
    return nullptr;
}

// ---- views --------------------------------------------------------------------------------------

QTableView *MakeManifestGridView(QWidget *parent, GridModel *model, int rowHeight, const QColor &base)
{
    QTableView *view = MakeGridView(parent, model, base);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setHighlightSections(false);
    // Each column as wide as its heading and a dated time or value of its kind.
    SetDesignWidths(view, model->columns(), GridTimes::Dated);
    return view;
}

int SelectedGridRow(const QTableView *view)
{
    const QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
    if (!selection)
        return -1;
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString GridCellText(const QTableView *view, int row, int column)
{
    if (!view || !view->model())
        return {};
    return view->model()->index(row, column).data(Qt::DisplayRole).toString();
}
