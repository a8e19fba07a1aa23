/*
 * Draws a footer as a second header view whose section texts are the footer texts. The grid's
 * header is the master: its resize and geometry signals and the model's reset lead to sync, which
 * copies column count, visibility, widths and offset to the footer. Horizontal scrolling takes a
 * shorter path and moves the offset alone. The texts live in FooterModel and survive a sync.
 */
#include "common/ui/gridfooter.h"
#include "platform/ui/dbgrid.h"
#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

// A model without rows or cell data: the header view asks it just for headerData, which is where
// the texts come out.
class FooterModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    QStringList texts;
    int columns = 0;
    int rowCount(const QModelIndex & = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex & = QModelIndex()) const override { return columns; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal)
            return QVariant();
        // value() gives an empty string past the end of the list, so with five columns and two
        // texts the last three sections stay blank.
        if (role == Qt::DisplayRole)
            return texts.value(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    void reset(int n, const QStringList &t)
    {
        // The reset makes the header view rebuild its sections, which sync needs before it can
        // size them.
        beginResetModel();
        columns = n;
        texts = t;
        endResetModel();
    }
};

GridFooter::GridFooter(DBGrid *grid, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_model(new FooterModel(this)), m_header(new QHeaderView(Qt::Horizontal, this)),
      m_corner(new QWidget(this))
{
    // The grid is read from here on, so it must not be null, and its model must already exist for
    // the connection below.
    setObjectName(grid->objectName() + QStringLiteral("Footer"));
    m_header->setModel(m_model);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    auto *h = new QHBoxLayout(this);
    // The side margins equal the grid's frame, so the footer's sections start at the same x
    // position as the grid's columns.
    h->setContentsMargins(grid->frameWidth(), 0, grid->frameWidth(), 0);
    h->setSpacing(0);
    h->addWidget(m_corner);
    h->addWidget(m_header, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHeaderView *gh = grid->horizontalHeader();
    connect(gh, &QHeaderView::sectionResized, this, [this] { sync(); });
    connect(gh, &QHeaderView::geometriesChanged, this, [this] { sync(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { m_header->setOffset(m_grid->horizontalHeader()->offset()); });
    connect(grid->gridModel(), &QAbstractItemModel::modelReset, this, [this] { sync(); });
    setTexts({});
}

void GridFooter::setTexts(const QStringList &texts)
{
    m_model->reset(m_grid->gridModel()->columnCount(), texts);
    m_grid->setFooterTexts(texts);
    sync();
}

QString GridFooter::text(int column) const { return m_model->texts.value(column); }

QString GridFooter::text(const QString &field) const
{
    const auto &cols = m_grid->gridModel()->columns();
    // The first column with this field wins; an unknown field gives an empty string.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].field == field)
            return text(i);
    return QString();
}

void GridFooter::sync()
{
    QHeaderView *gh = m_grid->horizontalHeader();
    // The sections must exist before the loop below sets their sizes, so a changed column count is
    // taken over first, with the texts kept.
    if (m_model->columns != m_grid->gridModel()->columnCount())
        m_model->reset(m_grid->gridModel()->columnCount(), m_model->texts);
    // Fills the space under the row-number header: if that is 40 pixels wide, the first section
    // starts 40 pixels in, and at 0 when it is hidden.
    m_corner->setFixedWidth(m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    for (int c = 0; c < m_model->columns; ++c) {
        m_header->setSectionHidden(c, m_grid->isColumnHidden(c));
        m_header->resizeSection(c, gh->sectionSize(c));
    }
    m_header->setOffset(gh->offset());
    m_header->setFixedHeight(gh->sizeHint().height());
}
