#include "manifests/Screens/TFManifestSearch.h"

#include "link/ZELTools.h"
#include "manifests/Screens/ManifestGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

TFManifestSearch::TFManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent)
    : QDialog(parent), manlist(manifests)
{
    setWindowTitle(QStringLiteral("FManifestSearch"));
    auto *layout = new QVBoxLayout(this);
    devs = new ManifestGrid({QStringLiteral("Man No"), QStringLiteral("Manifest"), QStringLiteral("Date")}, {127, 254, 142},
                            this);
    devs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(devs);
    connect(devs->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFManifestSearch::SortBy);
    connect(devs, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Choose(row); });
    fill();
    resize(560, 380);
}

void TFManifestSearch::fill()
{
    QList<QStringList> rows;
    for (const tman *m : manlist)
        rows << QStringList{QString::number(m->manno), m->manDescription, DisplayZELDate(m->manDate)};
    devs->setRows(rows);
}

void TFManifestSearch::SortBy(int column)
{
    sortby = column;
    std::sort(manlist.begin(), manlist.end(), [column](const tman *a, const tman *b) {
        switch (column) {
        case 0: return a->manno < b->manno;
        case 1: return a->manDescription.compare(b->manDescription, Qt::CaseInsensitive) < 0;
        default: return a->manDate < b->manDate;
        }
    });
    fill();
}

void TFManifestSearch::Choose(int row)
{
    if (row < 0 || row >= int(manlist.size()))
        return;
    selected = manlist[size_t(row)]->manid;
    accept();
}

int RunManifestSearch(const std::vector<const tman *> &manifests, QWidget *parent)
{
    TFManifestSearch window(manifests, parent);
    return window.exec() == QDialog::Accepted ? window.selected : 0;
}
