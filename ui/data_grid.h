#pragma once
// The grid that shows a list query: chosen columns with their captions, whole
// row selection kept in step with the list's current row, and an optional
// footer row of figures (counts, sums) computed by SQL.

#include "core/list_query.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QTableView;

class DataGrid : public QWidget {
    Q_OBJECT
  public:
    // How a cell's value is shown.
    using Formatter = std::function<QString(const QVariant &)>;

    explicit DataGrid(QWidget *parent = nullptr);

    // Shows the list (not owned; the grid lets go of it when it is destroyed).
    // Columns added before or after.
    void setList(ListQuery *list);
    ListQuery *list() const { return m_list; }
    // Adds a column showing field under caption; a field the list lacks shows empty.
    void addColumn(const QString &caption, const QString &field, Formatter fmt = {}, int width = 0);
    // A footer figure under the column of `field`: an SQL aggregate over the
    // list's statement ("count(*)", "sum(f_xfje)") shown with fmt.
    void addFooter(const QString &field, const QString &aggregate, Formatter fmt = {});
    // The static text at the start of the footer row, such as "合计".
    void setFooterTitle(const QString &text);
    // Recomputes the footer figures (after the list was opened or refreshed).
    void updateFooter();

    // A column as the operator sees it: its caption and the field it shows.
    struct VisibleColumn {
        QString caption;
        QString field;
    };
    // The columns shown, left to right; hidden ones are left out.
    QList<VisibleColumn> visibleColumns() const;

    QTableView *view() const { return m_view; }
    QString footerText(const QString &field) const;

    // Formatters: "0.00" for amounts, plain text otherwise.
    static QString money(const QVariant &v);

  signals:
    // Double-click or Enter on a row.
    void activated(int row);

  private:
    class Columns;
    void syncSelection(int row);
    QStringList footerExpressions() const;

    QPointer<ListQuery> m_list;
    Columns *m_columns;
    QTableView *m_view;
    QWidget *m_footer;
    QLabel *m_footerTitle = nullptr;
    struct Footer {
        QString field;
        QString aggregate;
        Formatter fmt;
        QLabel *label;
    };
    QList<Footer> m_footers;
};
