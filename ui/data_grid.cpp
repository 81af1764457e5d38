/*
 * Shows a ListQuery in a table view through a private column model that picks each cell's value
 * from the list by field name. It keeps the view's selection and the list's current row in step
 * both ways, and fills an optional footer of aggregate figures. setList hands the list to Columns,
 * which forwards the list's resets so the view rebuilds with it, and gives the list the footer's
 * aggregate expressions as a hint. A row chosen in the view becomes the list's current row, and
 * the list's currentRowChanged comes back through syncSelection, which leaves an already-current
 * row alone so the two do not loop. The owner calls updateFooter after opening or refreshing the
 * list; it also runs by itself when the list resets while closed.
 */
#include "ui/data_grid.h"

#include "core/list_query.h"
#include "core/numbers.h"
#include "db/db_error.h"
#include "ui/platform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

// Maps the grid's columns onto fields of the list query by name.
class DataGrid::Columns : public QAbstractTableModel {
  public:
    // caption heads the column, field is looked up in each row of the list, and fmt, when set,
    // turns the raw value into the shown text.
    struct Column {
        QString caption;
        QString field;
        Formatter fmt;
    };
    explicit Columns(QObject *parent) : QAbstractTableModel(parent) {}

    // The whole swap sits inside one reset; the old list's signals to this model are dropped
    // first, so only the new list can drive resets.
    void setList(ListQuery *list) {
        beginResetModel();
        if (m_list)
            disconnect(m_list, nullptr, this, nullptr);
        m_list = list;
        if (m_list) {
            connect(m_list, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] { beginResetModel(); });
            connect(m_list, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
            // Once destroyed, the QPointer reads null, so this reset leaves the view with zero
            // rows.
            connect(m_list, &QObject::destroyed, this, [this] {
                beginResetModel();
                endResetModel();
            });
        }
        endResetModel();
    }
    void add(Column c) {
        // The new column goes at the end: with three columns, first and last are both 3.
        beginInsertColumns({}, static_cast<int>(m_cols.size()), static_cast<int>(m_cols.size()));
        m_cols.append(std::move(c));
        endInsertColumns();
    }
    const QList<Column> &columns() const { return m_cols; }

    int rowCount(const QModelIndex &p = {}) const override {
        // A flat table: a valid parent has no children, and no list means no rows.
        return p.isValid() || !m_list ? 0 : m_list->rowCount();
    }
    int columnCount(const QModelIndex &p = {}) const override {
        return p.isValid() ? 0 : static_cast<int>(m_cols.size());
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || !m_list)
            return {};
        const Column &c = m_cols.at(i.column());
        const QVariant v = m_list->value(i.row(), c.field);
        // Amounts, points and counts line up on the right, as in the
        // printed reports; texts (card numbers, telephones) on the left.
        if (role == Qt::TextAlignmentRole)
            return isNumber(v) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        if (c.fmt)
            return c.fmt(v);
        // Without a formatter, null shows as empty text.
        return v.isNull() ? QString() : v.toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return s < m_cols.size() ? m_cols.at(s).caption : QString();
        // Rows are numbered from 1 in the vertical header: section 0 shows 1.
        return s + 1;
    }

  private:
    // Only integer and floating types count; a string of digits, such as a card number, stays
    // left-aligned.
    static bool isNumber(const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return true;
        default:
            return false;
        }
    }

    QPointer<ListQuery> m_list;
    QList<Column> m_cols;
};

namespace {
// Enter on the grid chooses the row, like a double-click.
class EnterFilter : public QObject {
  public:
    EnterFilter(DataGrid *grid, std::function<void()> onEnter)
        : QObject(grid), m_onEnter(std::move(onEnter)) {}
    // Return and Enter are consumed so the view does not act on them too; every other event goes
    // on.
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return false;
    }

  private:
    std::function<void()> m_onEnter;
};
} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent), m_columns(new Columns(this)), m_view(new QTableView(this)),
      m_footer(new QWidget(this)) {
    m_view->setModel(m_columns);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed 22-pixel rows.
    m_view->verticalHeader()->setDefaultSectionSize(22);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setStretchLastSection(true);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_view);
    auto *fl = new QHBoxLayout(m_footer);
    fl->setContentsMargins(4, 2, 4, 2);
    // The stretch is the footer's only item at first; the title and figures are inserted before
    // it, so they sit at the left end.
    fl->addStretch();
    lay->addWidget(m_footer);
    m_footer->hide();

    // The row chosen in the view becomes the list's current row; a cleared (invalid) index is not
    // passed on.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                if (m_list && cur.isValid())
                    m_list->setCurrentRow(cur.row());
            });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit activated(i.row());
    });
    // Enter goes by the list's current row, not the view's, and emits nothing when the list has
    // none (-1).
    m_view->installEventFilter(new EnterFilter(this, [this] {
        if (m_list && m_list->currentRow() >= 0)
            emit activated(m_list->currentRow());
    }));
    // A reset model loses the selection; show the list's current row again.
    connect(m_columns, &QAbstractItemModel::modelReset, this, [this] {
        if (m_list)
            syncSelection(m_list->currentRow());
    });
}

void DataGrid::setList(ListQuery *list) {
    // The list already shown: its rows and signals are followed already, and
    // resetting the view again would only cost time.
    if (list && list == m_list) {
        // The hint is given again because footers may have been added since the list was first
        // shown.
        m_list->setAggregateHint(footerExpressions());
        syncSelection(m_list->currentRow());
        return;
    }
    // Drops every connection from the old list to this grid, the lambdas included, since they use
    // the grid as context.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_columns->setList(list);
    if (m_list) {
        m_list->setAggregateHint(footerExpressions());
        connect(m_list, &ListQuery::currentRowChanged, this, &DataGrid::syncSelection);
        // A list closed under the grid (the connection closed for a backup
        // or restore) shows no figures of the rows it no longer has.
        connect(m_list, &QAbstractItemModel::modelReset, this, [this] {
            // Only a closed list is handled here: its footers show the empty-value text; figures
            // of an open list wait for the owner's updateFooter.
            if (!m_list->isOpen())
                updateFooter();
        });
        // Rows that could not be read show empty: the operator is told why,
        // after the painting that asked for them.
        connect(
            m_list, &ListQuery::pageReadFailed, this,
            [this](const QString &error) { platform().plain(this, error); }, Qt::QueuedConnection);
        // The view shows the list's current row from the start.
        syncSelection(m_list->currentRow());
    }
}

// The width applies to the column just added; zero or less keeps the default width.
void DataGrid::addColumn(const QString &caption, const QString &field, Formatter fmt, int width) {
    m_columns->add({caption, field, std::move(fmt)});
    if (width > 0)
        m_view->setColumnWidth(m_columns->columnCount() - 1, width);
}

// The label goes after the earlier footer labels and after the title if there is one: with a title
// and two footers, the third lands at index 3. The list then gets the new set of expressions.
void DataGrid::addFooter(const QString &field, const QString &aggregate, Formatter fmt) {
    auto *label = new QLabel(m_footer);
    label->setObjectName(QStringLiteral("footer_") + field);
    static_cast<QHBoxLayout *>(m_footer->layout())
        ->insertWidget(static_cast<int>(m_footers.size()) + (m_footerTitle ? 1 : 0), label);
    m_footers.append({field, aggregate, std::move(fmt), label});
    if (m_list)
        m_list->setAggregateHint(footerExpressions());
    m_footer->show();
}

// The title label is made once at index 0 and reused; later calls change only its text, and footer
// labels added earlier shift right of it.
void DataGrid::setFooterTitle(const QString &text) {
    if (!m_footerTitle) {
        m_footerTitle = new QLabel(m_footer);
        m_footerTitle->setObjectName(QStringLiteral("footerTitle"));
        static_cast<QHBoxLayout *>(m_footer->layout())->insertWidget(0, m_footerTitle);
    }
    m_footerTitle->setText(text);
    m_footer->show();
}

// In footer order, so the i-th value returned belongs to the i-th footer.
QStringList DataGrid::footerExpressions() const {
    QStringList exprs;
    for (const auto &f : m_footers)
        exprs << f.aggregate;
    return exprs;
}

// All figures come from one aggregates call; a DbError leaves every footer showing the text for an
// empty value instead of failing.
void DataGrid::updateFooter() {
    if (m_footers.isEmpty())
        return;
    const QStringList exprs = footerExpressions();
    QVariantList values;
    if (m_list && m_list->isOpen()) {
        try {
            values = m_list->aggregates(exprs);
        } catch (const DbError &) {
            values.clear();
        }
    }
    for (int i = 0; i < m_footers.size(); ++i) {
        const auto &f = m_footers.at(i);
        // A missing value (closed list, error, or fewer values returned) counts as null.
        const QVariant v = i < values.size() ? values.at(i) : QVariant();
        QString caption;
        // The caption comes from the column showing the same field, the last match winning; with
        // none, the label starts with the colon.
        for (const auto &c : m_columns->columns())
            if (c.field == f.field)
                caption = c.caption;
        // Without a formatter an empty value shows as "0".
        const QString text = f.fmt ? f.fmt(v) : (v.isNull() ? QStringLiteral("0") : v.toString());
        f.label->setText(caption + QStringLiteral("：") + text);
        // The figure alone, without caption, is kept for footerText.
        f.label->setProperty("figure", text);
    }
}

// Walks visual positions, so columns the operator dragged come out in their shown order.
QList<DataGrid::VisibleColumn> DataGrid::visibleColumns() const {
    QList<VisibleColumn> out;
    const auto &cols = m_columns->columns();
    const QHeaderView *header = m_view->horizontalHeader();
    for (int visual = 0; visual < cols.size(); ++visual) {
        const int i = header->logicalIndex(visual);
        if (i >= 0 && !m_view->isColumnHidden(i))
            out.append({cols.at(i).caption, cols.at(i).field});
    }
    return out;
}

// The first footer for the field; empty when there is none or updateFooter has not yet set the
// figure.
QString DataGrid::footerText(const QString &field) const {
    for (const auto &f : m_footers)
        if (f.field == field)
            return f.label->property("figure").toString();
    return {};
}

// Null and empty text both give an empty string rather than an amount of zero.
QString DataGrid::money(const QVariant &v) {
    if (v.isNull() || v.toString().isEmpty())
        return QString();
    return formatMoney(v.toDouble());
}

// A negative row clears the selection; the index is set only when the row differs, since setting
// it again would send currentRowChanged back to the list. The view scrolls to the row either way.
void DataGrid::syncSelection(int row) {
    if (row < 0) {
        m_view->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex i = m_columns->index(row, 0);
    if (m_view->selectionModel()->currentIndex().row() != row)
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_view->scrollTo(i);
}
