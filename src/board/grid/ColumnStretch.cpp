/*
 * Keeps one section of the header wide enough to fill the viewport and remembers separately how
 * wide it is by itself. pickSection chooses the section from the model's columns, sectionResized
 * records a width set from outside, and apply puts the stretched width on screen. Header resizes,
 * model resets, column count changes and viewport resizes all lead to apply, whose own resize is
 * told apart by m_applying. The constructor picks a section but leaves its width alone until one
 * of those events or a direct call of apply.
 */
#include "board/grid/ColumnStretch.h"

#include "board/grid/ColumnFit.h"
#include "board/grid/GridModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

ColumnStretch::ColumnStretch(QTableView *view) : QObject(view), m_view(view)
{
    // install and ownWidth find the object by this name among the view's direct children, so the
    // three must agree.
    setObjectName(QStringLiteral("columnStretch"));
    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this,
            [this](int section, int, int newSize) { sectionResized(section, newSize); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] {
        pickSection();
        apply();
    });
    // Resets are followed on the model the view has now, so the view needs its model before
    // install.
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            pickSection();
            apply();
        });
    }
    m_viewport = view->viewport();
    m_viewport->installEventFilter(this);
    pickSection();
}

ColumnStretch *ColumnStretch::install(QTableView *view)
{
    if (auto *s = view->findChild<ColumnStretch *>(QStringLiteral("columnStretch"), Qt::FindDirectChildrenOnly))
        return s;
    return new ColumnStretch(view);
}

int ColumnStretch::ownWidth(const QTableView *view, int section)
{
    const auto *s = view->findChild<ColumnStretch *>(QStringLiteral("columnStretch"), Qt::FindDirectChildrenOnly);
    // m_section is -1 when no column was picked, so a section of -1 must not match it and be given
    // m_own.
    return s && s->m_section == section && section >= 0 ? s->m_own : view->columnWidth(section);
}

void ColumnStretch::pickSection()
{
    const auto *model = qobject_cast<const GridModel *>(m_view->model());
    const int count = m_view->horizontalHeader()->count();
    int best = -1;
    int bestRank = 0;
    int bestWidth = -1;
    if (model) {
        const std::vector<TZELColumn> &columns = model->columns();
        for (int i = 0; i < count && i < int(columns.size()); ++i) {
            const ColumnSample sample = SampleOf(columns[size_t(i)].name);
            if (m_view->isColumnHidden(i))
                continue;
            // Without free text or a name, the last column that shows text.
            if (bestRank == 0 && sample != ColumnSample::Icons && sample != ColumnSample::Unknown)
                best = i;
            // A ranked column always beats the fallback, as bestRank is still 0 then. Between
            // equal ranks the larger record width wins, and a tie keeps the earlier column.
            const int rank = StretchRank(sample);
            if (rank == 0)
                continue;
            const int width = columns[size_t(i)].width;
            if (rank > bestRank || (rank == bestRank && width > bestWidth)) {
                best = i;
                bestRank = rank;
                bestWidth = width;
            }
        }
    }
    m_section = best;
    m_own = best >= 0 ? m_view->columnWidth(best) : 0;
}

void ColumnStretch::sectionResized(int section, int newSize)
{
    if (m_applying)
        return;
    // A width set from outside (a saved width, a drag) is the column's own.
    if (section == m_section)
        m_own = newSize;
    // Another column growing or shrinking changes the spare as well, so this runs whichever
    // section was resized.
    apply();
}

void ColumnStretch::apply()
{
    if (m_applying || m_section < 0 || m_section >= m_view->horizontalHeader()->count())
        return;
    const QHeaderView *header = m_view->horizontalHeader();
    const int others = header->length() - header->sectionSize(m_section);
    // With a viewport of 1000, other columns of 600 and an own width of 200, the target is 400. At
    // a viewport of 700 only 100 would be left, so the column stays at 200 and the grid scrolls.
    const int target = std::max(m_own, m_view->viewport()->width() - others);
    if (target == header->sectionSize(m_section))
        return;
    // resizeSection emits sectionResized before it returns. Without the flag the stretched width
    // would be stored in m_own, and the column could not shrink back.
    m_applying = true;
    m_view->horizontalHeader()->resizeSection(m_section, target);
    m_applying = false;
}

bool ColumnStretch::eventFilter(QObject *watched, QEvent *event)
{
    // The type first, and the viewport as it was kept: while the grid goes,
    // its viewport still sends events and the view is no scroll area any more.
    if (event->type() == QEvent::Resize && watched == m_viewport)
        apply();
    return QObject::eventFilter(watched, event);
}
