#pragma once
// Finding cards by a fragment of their number, name or telephone: the rows
// of like '%fragment%' (with % and _ as plain characters), found through the
// search index where one serves instead of reading every card.

#include <QString>
#include <QVariantMap>

// The where condition, over cards of alias `a`, for the cards whose name or
// telephone (and number, when withNumber) contains the fragment; its values
// are added to binds. Fragments of three characters or more go through the
// trigram index, fragments of two through the two-character pieces (unless
// they are two digits), and the like itself always decides, so the rows are
// exactly the like's.
QString fragmentCondition(const QString &fragment, bool withNumber, QVariantMap &binds);
