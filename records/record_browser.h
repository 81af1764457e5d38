#pragma once
// What the record browsers share: a heading, a grid over one of the data
// module's list queries with its footer, and the buttons "刷新", "查询",
// "打印", "导出" and "关闭". Each browser gives its columns, its default
// selection and its filter; none of them changes data.

#include "records/filter_conditions.h"
#include "ui/spreadsheet_export.h"

#include <QDate>
#include <QWidget>
#include <optional>

class DataGrid;
class FilterDialog;
class ListQuery;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TDM;

// A statement with the values of its named slots.
struct Statement {
    QString sql;
    QVariantMap binds;
};

// The order of a filtered list of dated records (alias a). Records are dated
// with the day they are written, so this is the order they were written in,
// as "order by a.f_id" gives it; but the date index serves it as it stands,
// where ordering a wide range by f_id alone sorts every row of the range again
// for each page of rows the grid fetches.
inline const QString kDatedRecordsOrder = QStringLiteral(" order by a.f_rq, a.f_id");

// The base, the conditions of a filter dialog and the order, as one statement.
Statement filtered(const QString &base, const SqlConditions &conditions, const QString &order);

// The filter of the records dated by f_rq: asks dlg for card number, name and
// dates, and gives base with those conditions in date then write order;
// nothing when the operator cancels.
std::optional<Statement> askDatedRecordsFilter(FilterDialog *dlg, const QString &base);

// The filter of the card lists asked through TFcxtj1, its date box captioned
// dateCaption and bounding dateColumn, in key order; nothing when the
// operator cancels.
std::optional<Statement> askFourTextFilter(const QString &base, const QString &dateCaption,
                                           const QString &dateColumn,
                                           DateBounds bounds = DateBounds::Days);

class RecordBrowser : public QWidget {
    Q_OBJECT
  public:
    QLabel *heading;
    DataGrid *RzDBGrid1;
    QPushButton *XPButton4; // "刷新"
    QPushButton *XPButton5; // "查询"
    QPushButton *XPButton8; // "打印"
    QPushButton *XPButton6; // "导出"
    QPushButton *XPButton7; // "关闭"

    // The data module's list query this browser shows.
    ListQuery *list() const;

    // Default selection, every time the screen goes from hidden to shown: a
    // failure leaves the list empty without a message.
    void FormShow();
    // Runs the list's statement again.
    void XPButton4Click();
    // Filters through the browser's dialog; on failure "查询数据发生错误".
    void XPButton5Click();
    // Prints the list as it stands through the browser's report template.
    void XPButton8Click();
    // Writes the shown columns to a new workbook with the browser's title.
    void XPButton6Click();
    void XPButton7Click();

  protected:
    // How a column's footer figure is computed and shown.
    enum class Footer { None, Count, SumMoney, SumNumber };
    struct Column {
        QString caption;
        QString field;
        Footer footer = Footer::None;
        bool money = false; // shown as "0.00"
    };

    // list is the data module's list query the browser shows (for example
    // &TDM::Qbljl); the first column carries the footer title "合计".
    // reportFile is the template in the folder reports that prints the list.
    RecordBrowser(const char *objectName, const QString &caption, ListQuery *TDM::*list,
                  const QList<Column> &columns, const QString &reportFile, QWidget *parent);

    // The default statement for the day `today`.
    virtual Statement defaultStatement(const QDate &today) const = 0;
    // Shows the browser's filter dialog; the filter statement after "确定",
    // nothing otherwise.
    virtual std::optional<Statement> askFilter() = 0;

    void showEvent(QShowEvent *event) override;

    // The export's title, merged title ranges ("A1:g1", "A2:g2") and the
    // columns (1 = first shown column) written as text.
    void setExport(const QString &title, const QString &range1, const QString &range2,
                   const QList<int> &textColumns);
    // A button of the screen's own, placed before "刷新".
    QPushButton *addLeadingButton(const char *name, const QString &caption);
    // Recomputes the footer after the list changed under the screen.
    void updateFooter();

  private:
    // Shows the list of the data module in use and recomputes the footer.
    void showList();

    ListQuery *TDM::*m_list;
    QHBoxLayout *m_buttons;
    QString m_reportFile;
    SpreadsheetExport m_sheet;
};
