/*
 * Builds a throwaway program directory for one test. The fake platform is installed first, then a
 * new database is created in the temporary directory. A TDM is built on that directory and
 * registered with setDM before it opens, and the session gets the given operator number with a
 * fixed operator and shop name. Failure to create or open throws std::runtime_error, and the
 * destructor undoes the steps in reverse, dropping the data module before unregistering it and the
 * platform. Helpers run SQL on the module's connection, insert cards, check stored passwords and
 * act on modal dialogs.
 */
#include "support/fixture.h"

#include "core/numbers.h"
#include "db/passwords.h"
#include "db/seed.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

Fixture::Fixture(const QString &czybh) {
    setPlatform(&m_fake);
    QString why;
    if (!m_tmp.isValid() || !db::createNewDatabase(dir() + QStringLiteral("hygl.mdb"), &why))
        throw std::runtime_error(("fixture database: " + why).toStdString());
    m_dm = std::make_unique<TDM>(dir());
    setDM(m_dm.get());
    if (!m_dm->DataModuleCreate())
        throw std::runtime_error("fixture: cannot open database");
    m_dm->session.czybh = czybh;
    m_dm->session.czymc = QStringLiteral("管理员");
    m_dm->session.dwmc = QStringLiteral("示范商店");
}

Fixture::~Fixture() {
    m_dm.reset();
    setDM(nullptr);
    setPlatform(nullptr);
}

QString Fixture::dir() const { return m_tmp.path() + QLatin1Char('/'); }

void Fixture::exec(const QString &sql, const QVariantMap &binds) {
    QSqlQuery q(m_dm->Conn());
    m_dm->runQuery(q, sql, binds, false);
}

QVariant Fixture::scalar(const QString &sql, const QVariantMap &binds) {
    QSqlQuery q(m_dm->Conn());
    m_dm->runQuery(q, sql, binds, true);
    return q.next() ? q.value(0) : QVariant();
}

// Overrides replace defaults or add columns by key. Because QVariantMap iterates in key order, the
// column list and the :name placeholders come out in matching order. For example addCard("8001",
// "1") stores the holder name "会员8001" and the fake clock's date as both issue and expiry date.
void Fixture::addCard(const QString &kmh, const QString &kplb, const QVariantMap &columns) {
    const QString today = dateText(m_fake.today());
    QVariantMap v{{QStringLiteral("f_kmh"), kmh},
                  {QStringLiteral("f_knmm"), QString()},
                  {QStringLiteral("f_khmc"), QStringLiteral("会员") + kmh},
                  {QStringLiteral("f_khxb"), QStringLiteral("男")},
                  {QStringLiteral("f_dwmc"), QString()},
                  {QStringLiteral("f_dh"), QString()},
                  {QStringLiteral("f_kplb"), kplb},
                  {QStringLiteral("f_blrq"), today},
                  {QStringLiteral("f_csje"), 0.0},
                  {QStringLiteral("f_syje"), 0.0},
                  {QStringLiteral("f_sycs"), 0},
                  {QStringLiteral("f_gqrq"), today},
                  {QStringLiteral("f_knjf"), 0.0},
                  {QStringLiteral("f_flag"), QStringLiteral("正常")},
                  {QStringLiteral("f_bz"), QString()},
                  {QStringLiteral("f_sj"), stampText(m_fake.now())},
                  {QStringLiteral("f_gssj"), QStringLiteral("-")},
                  {QStringLiteral("f_czy"), m_dm->session.czybh}};
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        v[it.key()] = it.value();
    QStringList cols, params;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        params << QLatin1Char(':') + it.key();
    }
    exec(QStringLiteral("insert into d_kpxx(") + cols.join(QLatin1Char(',')) +
             QStringLiteral(") values(") + params.join(QLatin1Char(',')) + QLatin1Char(')'),
         v);
}

bool storedPasswordIs(const QVariant &stored, const QString &typed) {
    const QString text = stored.toString();
    // An empty stored value matches only an empty typed password; anything else must be a hash
    // that matches, so a stored copy of the typed text fails.
    if (typed.isEmpty() && text.isEmpty())
        return true;
    return db::isPasswordHash(text) && db::passwordMatches(typed, text);
}

void whenModal(std::function<void(QWidget *)> fn) {
    // The counter and closure live in shared pointers so each rescheduled 10 ms timer runs the
    // same closure; 200 tries make the two-second limit, and the first try runs once an event
    // loop, such as the dialog's, is running.
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [fn, tries, poll]() {
        if (QWidget *w = QApplication::activeModalWidget()) {
            fn(w);
            return;
        }
        if (++*tries < 200)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}
