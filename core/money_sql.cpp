/*
 * Builds SQL text that rounds an expression to four decimal places.
 */
#include "core/money_sql.h"

QString roundedAmount(const QString &expression) {
    return QStringLiteral("round(") + expression + QStringLiteral(",4)");
}
