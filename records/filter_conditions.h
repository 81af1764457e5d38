#pragma once
// The conditions the query filter dialogs give a list's statement: the date
// range and the texts the operator typed, as SQL with named slots and their
// values. The lists add their own select, base condition and order.

#include <QDate>
#include <QString>
#include <QVariantMap>

// What the operator set in a filter dialog, as the boxes hold it (untrimmed).
// Boxes a dialog lacks stay empty.
struct FilterValues {
    QDate from;
    QDate to;
    QString kh; // card number
    QString mc; // name
    QString dh; // telephone
    QString dw; // unit name
    QString zt; // card status (the card information list's dialog only)
};

// SQL to append to a where clause (each condition starts with " and ") and
// the values of its named slots.
struct SqlConditions {
    QString sql;
    QVariantMap binds;
};

// How the dialog's two dates bound a text date column, both ends included:
// whole days ("yyyy-mm-dd"), or loss times from "yyyy-mm-dd 00:00:00" of the
// first day to "yyyy-mm-dd 23:59:00" of the last (a loss later in that last
// minute is outside).
enum class DateBounds { Days, LossTimes };

// The date range on `dateColumn` (for example "a.f_rq"), then one condition per
// text box that is not empty once trimmed, in this order: card number contains
// the text, name ends with it, telephone contains it, unit name contains it.
// The operator's text matches literally: % and _ are no wildcards.
// TFcxtj2 and TFcxtj22: card number and name.
SqlConditions cardAndNameConditions(const FilterValues &v, const QString &dateColumn,
                                    DateBounds bounds = DateBounds::Days);
// TFcxtj1: card number, name, telephone and unit name.
SqlConditions fourTextConditions(const FilterValues &v, const QString &dateColumn,
                                 DateBounds bounds = DateBounds::Days);
// TFcxtj: the four texts and, unless the status is "全部", the card status.
SqlConditions cardListConditions(const FilterValues &v, const QString &dateColumn);

// A day or month key ("yyyy-mm-dd", "yyyy-mm") as a range of texts: those
// that begin with the key are exactly those from the first value up to, not
// including, the second. The same rows as "like 'key%'", but as a range that
// the date column's index serves.
QPair<QString, QString> prefixRange(const QString &prefix);
