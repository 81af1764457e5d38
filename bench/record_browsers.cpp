// Times the consumption records browser and the card account statement on a
// large database, each next to the bare statements run on a connection of
// their own in the same run. Prints the figures; asserts nothing.
//
//   bench_record_browsers [database]   (default /tmp/bench.mdb; created with
//                                       100000 demo cards when missing)

#include "bench/bench_support.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "db/engine.h"
#include "db/seed.h"
#include "pos/account_statement_screen.h"
#include "records/card_list_screen.h"
#include "records/consumption_records_screen.h"
#include "records/filter_dialogs.h"
#include "records/lost_card_list_screen.h"
#include "ui/data_grid.h"
#include "ui/platform.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// Pins today to the busiest day of the records, so that the screens'
// default selections show it.
class PinnedPlatform : public QuietPlatform {
  public:
    QDate today() override { return day; }
    QDateTime now() override { return QDateTime(day, QTime(12, 0)); }
    QDate day = QDate::currentDate();
};

// Runs the screen's operation and the bare one n times each, taking turns so
// that both see the same caches. Median milliseconds of each. The screen's
// time ends with the first row of its grid read (the first page of rows);
// painting the previous result happens before the timer starts, since the
// bare statements paint nothing either.
std::pair<double, double> timeBoth(int n, const std::function<void()> &screen,
                                   const std::function<void()> &bare,
                                   QAbstractItemView *view = nullptr) {
    std::vector<double> a, b;
    QElapsedTimer t;
    for (int i = 0; i < n; ++i) {
        QApplication::processEvents();
        t.start();
        screen();
        if (view)
            view->model()->index(0, 0).data();
        a.push_back(t.nsecsElapsed() / 1e6);
        t.start();
        bare();
        b.push_back(t.nsecsElapsed() / 1e6);
    }
    return {median(a), median(b)};
}

void report(const char *what, const std::pair<double, double> &both, const char *bareWhat) {
    std::printf("%-34s screen %9.3f ms   %-28s %9.3f ms   ratio %.2f\n", what, both.first, bareWhat,
                both.second, both.first / both.second);
}

void check(bool ok, const QSqlQuery &q) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", q.lastError().text().toLocal8Bit().constData());
        std::exit(1);
    }
}

// Runs a statement and reads every column of up to `rows` rows (all when
// negative), as a grid showing them must.
void readRows(QSqlQuery &q, const QVariantMap &binds, int rows) {
    bindValues(q, binds);
    check(q.exec(), q);
    const int columns = q.record().count();
    for (int i = 0; (rows < 0 || i < rows) && q.next(); ++i)
        for (int c = 0; c < columns; ++c)
            q.value(c);
    q.finish();
}

// Confirms the next filter dialog with the range from..to as soon as it shows.
void confirmFilter(const QDate &from, const QDate &to) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [from, to, poll] {
        if (auto *dlg = qobject_cast<FilterDialog *>(QApplication::activeModalWidget())) {
            dlg->Drq1->setDate(from);
            dlg->Drq2->setDate(to);
            dlg->XPButton1->click();
            return;
        }
        QTimer::singleShot(0, *poll);
    };
    QTimer::singleShot(0, *poll);
}

const QString kSales = QStringLiteral(
    "select a.*,f_rq||' '||f_sj as f_xfsj,'本店' as f_wz,(select f_mc from d_kplx where "
    "f_bh=a.f_kplb) as kplb from d_xsjl a where ");

} // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PinnedPlatform quiet;
    setPlatform(&quiet);

    const QString path = benchDatabasePath(argc, argv);
    BenchDatabase bench(path);
    TDM &dm = bench.dm();
    QSqlDatabase bare = bench.bare();

    // The busiest day and the card with the most records.
    QString busiestCard;
    QDate first, last;
    {
        QSqlQuery q(bare);
        check(q.exec("select count(*),min(f_rq),max(f_rq) from d_xsjl") && q.next(), q);
        std::printf("%s: %s consumption records from %s to %s\n", qPrintable(path),
                    qPrintable(q.value(0).toString()), qPrintable(q.value(1).toString()),
                    qPrintable(q.value(2).toString()));
        first = QDate::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd"));
        last = QDate::fromString(q.value(2).toString(), QStringLiteral("yyyy-MM-dd"));
        check(q.exec("select f_rq from d_xsjl group by f_rq order by count(*) desc limit 1") &&
                  q.next(),
              q);
        quiet.day = QDate::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd"));
        check(q.exec("select f_kmh,count(*) from d_xsjl group by f_kmh order by 2 desc limit 1") &&
                  q.next(),
              q);
        busiestCard = q.value(0).toString();
        std::printf("busiest day %s; card %s with %s purchases\n", qPrintable(dateText(quiet.day)),
                    qPrintable(busiestCard), qPrintable(q.value(1).toString()));
    }

    TFhyxsjl *screen = Fhyxsjl();
    screen->resize(1000, 700);
    screen->show();
    QTableView *view = screen->RzDBGrid1->view();
    // What a list needs to open on the screen: its count, its footer and the
    // first screenful of rows.
    auto bareList = [&](const QString &sql, const QVariantMap &binds) {
        QSqlQuery c(bare);
        c.prepare(QStringLiteral("select count(*),sum(f_xfje) from (") + sql + QLatin1Char(')'));
        readRows(c, binds, 1);
        QSqlQuery r(bare);
        r.prepare(sql + QStringLiteral(" order by a.f_id limit 40"));
        readRows(r, binds, -1);
    };
    const int n = 15;

    // Default selection: the busiest day.
    const QVariantMap day{{QStringLiteral("day"), dateText(quiet.day)}};
    report("default selection (a day)",
           timeBoth(
               n, [&] { screen->FormShow(); },
               [&] { bareList(kSales + QStringLiteral("f_rq=:day"), day); }, view),
           "bare count+sum+40 rows");
    std::printf("%34s %d rows, footer %s\n", "", screen->list()->recordCount(),
                qPrintable(screen->RzDBGrid1->footerText(QStringLiteral("f_xfje"))));

    // The queries below include showing and confirming the filter dialog.
    {
        std::vector<double> ms;
        QElapsedTimer t;
        for (int i = 0; i < n; ++i) {
            t.start();
            confirmFilter(quiet.day, quiet.day);
            Fcxtj2()->exec();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-34s        %9.3f ms\n", "filter dialog alone", median(ms));
    }

    // One month through the filter dialog, against the month as a like.
    const QDate monthStart(quiet.day.year(), quiet.day.month(), 1);
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    const QString monthKey = quiet.day.toString(QStringLiteral("yyyy-MM"));
    report("query of one month",
           timeBoth(
               n,
               [&] {
                   confirmFilter(monthStart, monthEnd);
                   screen->XPButton5Click();
               },
               [&] {
                   bareList(kSales + QStringLiteral("f_rq>=:a and f_rq<=:b"),
                            {{QStringLiteral("a"), dateText(monthStart)},
                             {QStringLiteral("b"), dateText(monthEnd)}});
               },
               view),
           "bare count+sum+40 rows");
    report("",
           timeBoth(
               n,
               [&] {
                   confirmFilter(monthStart, monthEnd);
                   screen->XPButton5Click();
               },
               [&] {
                   bareList(kSales + QStringLiteral("f_rq like :m"),
                            {{QStringLiteral("m"), monthKey + QLatin1Char('%')}});
               },
               view),
           "month as a like, same reads");
    std::printf("%34s %d rows, footer %s\n", "", screen->list()->recordCount(),
                qPrintable(screen->RzDBGrid1->footerText(QStringLiteral("f_xfje"))));

    // Every record with its footer, against a bare count and sum.
    report("query of the full range",
           timeBoth(
               5,
               [&] {
                   confirmFilter(first, last);
                   screen->XPButton5Click();
               },
               [&] {
                   QSqlQuery c(bare);
                   c.prepare(QStringLiteral("select count(*),sum(f_xfje) from d_xsjl"));
                   readRows(c, {}, 1);
               },
               view),
           "bare count and sum");
    std::printf("%34s %d rows, footer %s\n", "", screen->list()->recordCount(),
                qPrintable(screen->RzDBGrid1->footerText(QStringLiteral("f_xfje"))));

    // Scrolling to the last row of the full list and back up one page.
    {
        std::vector<double> ms;
        QElapsedTimer t;
        for (int i = 0; i < 5; ++i) {
            screen->list()->refresh();
            t.start();
            view->scrollToBottom();
            QApplication::processEvents();
            view->model()->index(view->model()->rowCount() - 1, 0).data();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("%-34s screen %9.3f ms\n", "scroll to the last row", median(ms));
    }

    // The two card lists: default selection and a query of the last year, each
    // against the count, the footer sums and the first rows read bare.
    auto bareCards = [&](const QString &where, const QString &sums, const QVariantMap &binds) {
        const QString sql = QStringLiteral("select a.*,(select f_mc from d_kplx where "
                                           "f_bh=a.f_kplb) as kplb from d_kpxx a where ") +
                            where;
        QSqlQuery c(bare);
        c.prepare(QStringLiteral("select count(*),") + sums + QStringLiteral(" from (") + sql +
                  QLatin1Char(')'));
        readRows(c, binds, 1);
        QSqlQuery r(bare);
        r.prepare(sql + QStringLiteral(" order by a.f_id limit 40"));
        readRows(r, binds, -1);
    };
    const QVariantMap year{{QStringLiteral("a"), dateText(quiet.day.addYears(-1))},
                           {QStringLiteral("b"), dateText(quiet.day)}};
    TFhykxx *cards = Fhykxx();
    cards->show();
    report(
        "card list: default",
        timeBoth(
            n, [&] { cards->FormShow(); },
            [&] { bareCards(QStringLiteral("f_flag='正常'"), QStringLiteral("sum(f_syje)"), {}); },
            cards->RzDBGrid1->view()),
        "bare count+sum+40 rows");
    std::printf("%34s %d rows\n", "", cards->list()->recordCount());
    report("card list: query of a year",
           timeBoth(
               n,
               [&] {
                   confirmFilter(quiet.day.addYears(-1), quiet.day);
                   cards->XPButton5Click();
               },
               [&] {
                   bareCards(QStringLiteral("a.f_blrq>=:a and a.f_blrq<=:b"),
                             QStringLiteral("sum(f_syje)"), year);
               },
               cards->RzDBGrid1->view()),
           "bare count+sum+40 rows");
    std::printf("%34s %d rows\n", "", cards->list()->recordCount());
    cards->hide();
    TFhykxx1 *lost = Fhykxx1();
    lost->show();
    const QString lostSums = QStringLiteral("sum(f_csje),sum(f_syje)");
    report("lost-card list: default",
           timeBoth(
               n, [&] { lost->FormShow(); },
               [&] { bareCards(QStringLiteral("f_flag='挂失'"), lostSums, {}); },
               lost->RzDBGrid1->view()),
           "bare count+sums+40 rows");
    std::printf("%34s %d rows\n", "", lost->list()->recordCount());
    const QVariantMap lossYear{
        {QStringLiteral("a"), dateText(quiet.day.addYears(-1)) + QStringLiteral(" 00:00:00")},
        {QStringLiteral("b"), dateText(quiet.day) + QStringLiteral(" 23:59:00")}};
    report("lost-card list: query of a year",
           timeBoth(
               n,
               [&] {
                   confirmFilter(quiet.day.addYears(-1), quiet.day);
                   lost->XPButton5Click();
               },
               [&] {
                   bareCards(QStringLiteral("f_flag='挂失' and a.f_gssj>=:a and a.f_gssj<=:b"),
                             lostSums, lossYear);
               },
               lost->RzDBGrid1->view()),
           "bare count+sums+40 rows");
    std::printf("%34s %d rows\n", "", lost->list()->recordCount());

    // The account statement of the busiest card.
    TFhykcz *statement = Fhykcz();
    statement->show();
    const QString unionSql = QStringLiteral(
        "select * from (select f_id,f_rq,'续费' as f_lx,f_xfje,f_bz from d_xfjl where "
        "f_kmh=:card union all select f_id,f_rq,'消费' as f_lx,f_xfje,f_bz from d_xsjl a where "
        "f_kmh=:card union all select f_id,f_rq,'兑换' as f_lx,f_xfje,f_lw as f_bz from d_jfjl a "
        "where f_kmh=:card) a order by f_rq");
    report("account statement of one card",
           timeBoth(
               n,
               [&] {
                   statement->Ekmbh->setText(busiestCard);
                   statement->EkmbhKeyPress();
                   statement->RzDBGrid1->view()->model()->index(0, 0).data();
               },
               [&] {
                   QSqlQuery c(bare);
                   c.prepare(QStringLiteral("select * from d_kpxx where f_kmh=:card"));
                   readRows(c, {{QStringLiteral("card"), busiestCard}}, 1);
                   QSqlQuery r(bare);
                   r.prepare(unionSql);
                   readRows(r, {{QStringLiteral("card"), busiestCard}}, -1);
               }),
           "bare card + whole history");
    std::printf("%34s %d rows\n", "", dm.Qls->recordCount());
    std::printf("messages: %d%s%s\n", quiet.errors,
                quiet.last.isEmpty() ? "" : ", last: ", qPrintable(quiet.last));
    return 0;
}
