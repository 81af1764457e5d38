#pragma once
// Printing a list through its report template: what every "打印" button calls.

#include <QString>
#include <QVariantMap>

class ListQuery;
class QWidget;

// Prints the list through the template `fileName` (such as "hykxfjlb.frf") in
// the folder reports of the program directory, read afresh at every call, and
// shows the report in the preview; returns when the operator has closed it.
// The report holds the list's rows at this moment, in the list's order.
// - No such file: "找不到报表文件！" in the error box, and nothing else.
// - A template that cannot be read or laid out (the reason names the file
//   and the line), or a database error: the plain box, and no preview.
// variables are the values the template reads, such as the account
// statement's {"hykh", "'" + card number + "'"} (single quotes make a text).
// Returns true when the preview was shown.
bool printReport(QWidget *parent, const QString &fileName, const ListQuery *list,
                 const QVariantMap &variables = {});
