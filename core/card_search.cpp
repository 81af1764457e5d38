#include "core/card_search.h"

#include "core/data_module.h"

namespace {

// Lower-cases the ASCII letters only, as the database's lower() does.
QString asciiLower(const QString &text) {
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

bool digitsOnly(const QString &text) {
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

QString fragmentCondition(const QString &fragment, bool withNumber, QVariantMap &binds) {
    binds.insert(QStringLiteral("pat"), QLatin1Char('%') + likeEscape(fragment) + QLatin1Char('%'));
    const QString like = QStringLiteral(" like :pat escape '\\'");
    QString likes = QStringLiteral("(a.f_khmc") + like + QStringLiteral(" or a.f_dh") + like;
    if (withNumber)
        likes = QStringLiteral("(a.f_kmh") + like + QStringLiteral(" or ") + likes.mid(1);
    likes += QLatin1Char(')');
    // Characters as the database counts them (a character beyond the basic
    // plane is one, not two).
    const qsizetype characters = fragment.toUcs4().size();
    if (characters >= 3) {
        // A phrase of the whole fragment, its quotes doubled, in the columns
        // searched: the trigram index matches it anywhere in the text.
        QString phrase = fragment;
        phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
        binds.insert(QStringLiteral("match"),
                     (withNumber ? QStringLiteral("{f_kmh f_khmc f_dh} : \"")
                                 : QStringLiteral("{f_khmc f_dh} : \"")) +
                         phrase + QLatin1Char('"'));
        return QStringLiteral("a.f_id in (select rowid from d_kpxx_ss where d_kpxx_ss match "
                              ":match) and ") +
               likes;
    }
    if (characters == 2 && !digitsOnly(fragment)) {
        binds.insert(QStringLiteral("piece"), asciiLower(fragment));
        return QStringLiteral("a.f_id in (select f_id from d_kpxx_dz where f_dz=:piece) and ") +
               likes;
    }
    return likes;
}
