/*
 * Looks up `fileName` under reports in the program directory, parses it afresh, builds a Report
 * over the list and variables, and hands it to the platform's preview. A missing file, a bad
 * template or a database error is shown in a box and yields false.
 */
#include "ui/report_print.h"

#include "core/data_module.h"
#include "db/db_error.h"
#include "ui/platform.h"
#include "ui/report_engine.h"

#include <QFileInfo>

bool printReport(QWidget *parent, const QString &fileName, const ListQuery *list,
                 const QVariantMap &variables) {
    const QString path = DM()->programDir() + QStringLiteral("reports/") + fileName;
    if (!QFileInfo(path).isFile()) {
        platform().error(parent, QStringLiteral("找不到报表文件！"));
        return false;
    }
    try {
        const Report report(loadReportTemplate(path), list, variables);
        platform().showReport(parent, report);
        return true;
    } catch (const ReportError &e) {
        platform().plain(parent, e.text());
    } catch (const DbError &e) {
        platform().plain(parent, e.text());
    }
    return false;
}
