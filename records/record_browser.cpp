/*
 * Provides the shared frame of the record browsers and the helpers that turn a filter dialog's
 * answer into a statement. Each subclass passes its columns, list query, report file and export
 * settings to the constructor and supplies defaultStatement and askFilter. A show that is not
 * spontaneous runs the default statement. "查询" runs the subclass's filter statement on the same
 * list query. Refresh, print and export all act on that list. list() resolves the query through
 * DM() on every call, and every path that changes the rows ends in showList, which rebinds the
 * grid and recomputes its footer.
 */
#include "records/record_browser.h"

#include "core/data_module.h"
#include "core/numbers.h"
#include "records/filter_dialogs.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/platform.h"
#include "ui/report_print.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The conditions start with " and ", so base must end inside a where clause. All the binds come
// from the conditions, so base and order must not use named slots of their own.
Statement filtered(const QString &base, const SqlConditions &conditions, const QString &order) {
    return {base + conditions.sql + order, conditions.binds};
}

std::optional<Statement> askDatedRecordsFilter(FilterDialog *dlg, const QString &base) {
    if (dlg->exec() != QDialog::Accepted)
        return std::nullopt;
    // Dated records are always bounded on a.f_rq by whole days, the default of
    // cardAndNameConditions.
    return filtered(base, cardAndNameConditions(dlg->values(), QStringLiteral("a.f_rq")),
                    kDatedRecordsOrder);
}

std::optional<Statement> askFourTextFilter(const QString &base, const QString &dateCaption,
                                           const QString &dateColumn, DateBounds bounds) {
    // Every four-text browser shares this one dialog. Setting the caption before each exec keeps a
    // browser from showing the previous caller's date caption.
    TFcxtj1 *dlg = Fcxtj1();
    dlg->Label3->setText(dateCaption);
    if (dlg->exec() != QDialog::Accepted)
        return std::nullopt;
    return filtered(base, fourTextConditions(dlg->values(), dateColumn, bounds),
                    QStringLiteral(" order by a.f_id"));
}

// m_list is a member pointer into the data module rather than a list. It is applied to DM() on
// every list() call.
RecordBrowser::RecordBrowser(const char *objectName, const QString &caption, ListQuery *TDM::*list,
                             const QList<Column> &columns, const QString &reportFile,
                             QWidget *parent)
    : QWidget(parent), m_list(list), m_reportFile(reportFile) {
    setObjectName(QString::fromLatin1(objectName));
    heading = headingLabel(caption, this);
    RzDBGrid1 = named(new DataGrid(this), "RzDBGrid1");
    RzDBGrid1->setFooterTitle(QStringLiteral("合计"));
    for (const Column &c : columns) {
        RzDBGrid1->addColumn(c.caption, c.field,
                             c.money ? DataGrid::Formatter(DataGrid::money)
                                     : DataGrid::Formatter());
        switch (c.footer) {
        case Footer::None:
            break;
        case Footer::Count:
            // Each footer is an SQL aggregate text handed to the grid under the column's field.
            // Sums are shown either as money or as the shortest decimal.
            RzDBGrid1->addFooter(c.field, QStringLiteral("count(*)"));
            break;
        case Footer::SumMoney:
            RzDBGrid1->addFooter(c.field, QStringLiteral("sum(") + c.field + QLatin1Char(')'),
                                 [](const QVariant &v) { return formatMoney(v.toDouble()); });
            break;
        case Footer::SumNumber:
            RzDBGrid1->addFooter(c.field, QStringLiteral("sum(") + c.field + QLatin1Char(')'),
                                 [](const QVariant &v) { return shortestDecimal(v.toDouble()); });
            break;
        }
    }
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("刷新"));
    XPButton5 = namedButton(this, "XPButton5", QStringLiteral("查询"));
    XPButton8 = namedButton(this, "XPButton8", QStringLiteral("打印"));
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("导出"));
    XPButton7 = namedButton(this, "XPButton7", QStringLiteral("关闭"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(RzDBGrid1, 1);
    // The row is kept so addLeadingButton can insert into it. A subclass can call that only after
    // this constructor has built the row.
    m_buttons = buttonRow({XPButton4, XPButton5, XPButton8, XPButton6, XPButton7});
    lay->addLayout(m_buttons);

    connect(XPButton4, &QPushButton::clicked, this, &RecordBrowser::XPButton4Click);
    connect(XPButton5, &QPushButton::clicked, this, &RecordBrowser::XPButton5Click);
    connect(XPButton8, &QPushButton::clicked, this, &RecordBrowser::XPButton8Click);
    connect(XPButton6, &QPushButton::clicked, this, &RecordBrowser::XPButton6Click);
    connect(XPButton7, &QPushButton::clicked, this, &RecordBrowser::XPButton7Click);
}

QPushButton *RecordBrowser::addLeadingButton(const char *name, const QString &caption) {
    QPushButton *b = namedButton(this, name, caption);
    // Inserting at "刷新"'s current index pushes it right. Several leading buttons therefore appear
    // in call order, all before "刷新".
    m_buttons->insertWidget(m_buttons->indexOf(XPButton4), b);
    return b;
}

void RecordBrowser::updateFooter() {
    RzDBGrid1->updateFooter();
}

ListQuery *RecordBrowser::list() const {
    return DM()->*m_list;
}

void RecordBrowser::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void RecordBrowser::FormShow() {
    // The grid is bound to the list before the query runs, so it shows that list even when the
    // query fails.
    RzDBGrid1->setList(list());
    const Statement s = defaultStatement(platform().today());
    try {
        DM()->runQuery(list(), s.sql, s.binds);
    } catch (const DbError &) {
        // The list stays empty; the default selection reports nothing.
    }
    showList();
}

void RecordBrowser::XPButton4Click() {
    // showList runs whether or not the refresh succeeded.
    guarded(this, [&] { list()->refresh(); });
    showList();
}

void RecordBrowser::XPButton5Click() {
    const std::optional<Statement> s = askFilter();
    if (!s)
        return;
    try {
        // After an error the message is shown, and showList still rebinds the grid to whatever the
        // list now holds.
        DM()->runQuery(list(), s->sql, s->binds);
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("查询数据发生错误"));
    }
    showList();
}

void RecordBrowser::XPButton8Click() {
    printReport(this, m_reportFile, list());
}

void RecordBrowser::setExport(const QString &title, const QString &range1, const QString &range2,
                              const QList<int> &textColumns) {
    m_sheet.title = title;
    m_sheet.titleRange1 = range1;
    m_sheet.titleRange2 = range2;
    m_sheet.textColumns = textColumns;
}

void RecordBrowser::XPButton6Click() {
    // The grid is rebound first, so the export reads the list of the data module in use.
    RzDBGrid1->setList(list());
    exportToSpreadsheet(this, *RzDBGrid1, m_sheet);
}

void RecordBrowser::XPButton7Click() {
    // Hiding keeps the screen alive. Its next show that is not spontaneous runs FormShow again,
    // which replaces any filter with the default selection.
    hide();
}

void RecordBrowser::showList() {
    // The rebind comes before the footer, so the footer is computed over the list just bound.
    RzDBGrid1->setList(list());
    RzDBGrid1->updateFooter();
}
