/*
 * Creates a new member-card database file and fills it with demo data. createNewDatabase makes the
 * empty file exclusively, builds the schema on a PrivateConnection and inserts the starting unit,
 * administrator, permissions, card types and levels in a second transaction, deleting the file if
 * any step fails. addDemoData first draws every card and record in memory from a fixed-seed
 * generator and sorts the records by moment. It then writes them in one transaction through
 * JsonBatch, which packs thousands of rows into one bound JSON text per statement. The same card
 * count, date and existing card numbers give the same rows.
 */
#include "db/seed.h"

#include "db/db_error.h"
#include "db/engine.h"
#include "db/passwords.h"
#include "db/private_connection.h"
#include "db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace db {

namespace {

// why is optional for every caller, so a null pointer simply drops the message.
void setWhy(QString *why, const QString &text) {
    if (why)
        *why = text;
}

// Each entry becomes one permission row of operator 0000, so the starting administrator holds all
// of them.
const char *const kPermissions[] = {"刷卡记录",   "会员卡办理", "会员卡续费", "会员卡查账",
                                    "会员卡挂失", "统计查询",   "数据维护"};

// Fields follow the columns f_bh, f_mc, f_lb, f_sz and f_je of d_kplx in that order; value must
// stay within the -32768..32767 check of f_sz.
struct CardType {
    const char *code;
    const char *name;
    const char *category;
    int value;
    double fee;
};
// One type per category; the code equals the category number.
const CardType kCardTypes[] = {{"1", "积分卡", "1", 10, 0},
                               {"2", "储值卡", "2", 110, 100},
                               {"3", "计次卡", "3", 10, 100},
                               {"4", "期限卡", "4", 1, 100}};

struct Level {
    const char *name;
    double discount;
    int low;
    int high;
};
// Discounts are on a scale of ten: the demo charges amount * 9.5 / 10, so 9.5 means 95 percent.
// The point bands 0-999, 1000-4999 and 5000 up follow each other without gaps.
const Level kLevels[] = {
    {"普通会员", 10, 0, 999}, {"银卡会员", 9.5, 1000, 4999}, {"金卡会员", 9, 5000, 99999999}};

// Runs inside the transaction that createNewDatabase opens, so a failing insert leaves none of
// these rows.
void insertStartingRows(QSqlDatabase &db) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into d_dwxx(f_id,f_dwmc) values(1,?)"));
    q.addBindValue(QStringLiteral("示范商店"));
    execOrThrow(q);

    q.prepare(QStringLiteral("insert into d_czy(f_bh,f_mc,f_mm) values(?,?,?)"));
    q.addBindValue(QStringLiteral("0000"));
    q.addBindValue(QStringLiteral("管理员"));
    // "admin" to type, stored as its hash.
    q.addBindValue(startingAdministratorPassword());
    execOrThrow(q);

    q.prepare(QStringLiteral("insert into d_czyqx(f_czybh,f_czqx) values('0000',?)"));
    for (const char *p : kPermissions) {
        q.addBindValue(QString::fromUtf8(p));
        execOrThrow(q);
    }

    q.prepare(QStringLiteral("insert into d_kplx(f_bh,f_mc,f_lb,f_sz,f_je) values(?,?,?,?,?)"));
    for (const CardType &t : kCardTypes) {
        q.addBindValue(QString::fromUtf8(t.code));
        q.addBindValue(QString::fromUtf8(t.name));
        q.addBindValue(QString::fromUtf8(t.category));
        q.addBindValue(t.value);
        q.addBindValue(t.fee);
        execOrThrow(q);
    }

    q.prepare(QStringLiteral("insert into d_hyjb(f_mc,f_yh,f_xx,f_sx) values(?,?,?,?)"));
    for (const Level &l : kLevels) {
        q.addBindValue(QString::fromUtf8(l.name));
        q.addBindValue(l.discount);
        q.addBindValue(l.low);
        q.addBindValue(l.high);
        execOrThrow(q);
    }
}

// A small PRNG of our own (splitmix64) so that the demo data is the same on
// every machine and library.
class Random {
  public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // The output depends only on the seed and the number of calls made so far, so every draw below
    // is part of the data: adding, removing or reordering one changes all later cards and records.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    // chance(60) is true when between(1, 100) falls in 1..60.
    bool chance(int percent) { return between(1, 100) <= percent; }
    // N is taken from the array type, so only arrays, not pointers, can be passed.
    template <typename T, std::size_t N> const T &pick(const T (&items)[N]) {
        return items[next() % N];
    }

  private:
    std::uint64_t m_state;
};

const char *const kSurnames[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡",
    "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
    "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏",
    "魏", "吕", "丁", "任", "沈", "姚", "卢", "姜", "崔", "钟", "谭", "陆", "汪", "范", "金"};
const char *const kGivenChars[] = {
    "伟", "芳", "娜", "秀", "英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
    "娟", "涛", "明", "超", "兰", "霞", "平", "刚", "桂", "华", "玉", "萍", "红", "玲", "芬",
    "燕", "彬", "志", "文", "建", "国", "春", "梅", "海", "波", "雪", "飞", "鹏", "宇", "浩",
    "然", "欣", "怡", "涵", "晨", "阳", "思", "雨", "佳", "琪", "俊", "婷", "博", "晓", "丹"};
// The three empty entries give a card no unit in 3 of 15 draws.
const char *const kUnits[] = {"",         "",         "",         "市第一中学", "华联超市",
                              "人民医院", "城建公司", "电力公司", "税务局",     "个体经营",
                              "实验小学", "纺织厂",   "邮政局",   "农业银行",   "自来水公司"};
const char *const kGifts[] = {"毛巾",   "雨伞",   "保温杯", "洗衣液",  "大米5公斤",
                              "食用油", "购物袋", "台历",   "牙膏套装"};
const char *const kPhonePrefixes[] = {"130", "131", "132", "135", "136", "137", "138",
                                      "139", "150", "151", "158", "159", "186", "188"};

// Category of the i-th card: four in ten are points cards, three stored
// value, two count, one period; the first four cards cover all categories.
int categoryOf(int i) {
    // The pattern repeats every ten cards: four points, three stored-value, two count and one
    // period card.
    static const int pattern[] = {1, 2, 3, 4, 1, 2, 1, 3, 1, 2};
    return pattern[i % 10];
}

struct DemoCard {
    int category;
    int issueDay;
    int issueSecs;
    // The loss moment is drawn from this day on, so a lost card has no record after its loss.
    int lastDay; // last day with a record
    QString name;
};

// A record: its card, its moment (day index, seconds of the day) and the
// amount or points it carries.
struct DemoRecord {
    // card indexes demoCards. For sales amount is the price and charged what was paid; for
    // renewals amount is money and for exchanges points.
    int card;
    int day;
    int secs;
    double amount;
    double charged;
};

// Sorting by this gives each table ids in time order, the order in which the date indexes list
// them.
bool byMoment(const DemoRecord &a, const DemoRecord &b) {
    return a.day != b.day ? a.day < b.day : a.secs < b.secs;
}

// secs runs 0 to 86399; 30600 gives "08:30:00".
QByteArray timeText(int secs) {
    return QTime::fromMSecsSinceStartOfDay(secs * 1000)
        .toString(QStringLiteral("HH:mm:ss"))
        .toLatin1();
}

// A daytime moment in seconds, 08:00:00 to 21:59:59.
int shopSecs(Random &rnd) {
    // 28800 to 79199 seconds.
    return rnd.between(8 * 3600, 22 * 3600 - 1);
}

// Rounds to two decimals: 12.34 * 9.5 / 10 = 11.723 becomes 11.72.
double cents(double x) {
    return std::round(x * 100) / 100;
}

// Inserts rows in batches of a few thousand. A batch is one JSON array of
// rows, bound as a single value (UTF-8 bytes, made text by a cast) and
// spread into columns by json_each in the statement; binding each value through Qt costs more than
// SQLite's whole insert, and the demo writes over a million rows.
class JsonBatch {
  public:
    // A value of a row: UTF-8 text or a number.
    struct Value {
        // Keeps only a pointer to the caller's bytes; a temporary in the brace list lives until
        // row returns, which is long enough because row copies it into the JSON at once.
        Value(const QByteArray &t) : text(&t) {}
        Value(const char *t) : literal(t) {}
        Value(double n) : number(n) {}
        const QByteArray *text = nullptr;
        const char *literal = nullptr;
        double number = 0;
    };

    // The statement must take the batch as its single placeholder, at position 0.
    JsonBatch(const QSqlDatabase &db, const QString &sql) : m_query(db) {
        if (!m_query.prepare(sql))
            throw DbError(m_query.lastError());
    }

    // The first row opens the outer array and later rows add a comma, so two rows read
    // [["a",1],["b",2] until flush closes the array.
    void row(std::initializer_list<Value> values) {
        m_json += m_rows == 0 ? '[' : ',';
        char sep = '[';
        for (const Value &v : values) {
            m_json += sep;
            sep = ',';
            if (v.text)
                appendText(*v.text);
            else if (v.literal)
                appendText(QByteArray::fromRawData(v.literal, qsizetype(std::strlen(v.literal))));
            else
                m_json += QByteArray::number(v.number, 'g', 17);
        }
        m_json += ']';
        // A batch is sent as soon as it holds 4096 rows; the caller must still call flush after
        // the last row or the remainder is never written.
        if (++m_rows == kRowsPerBatch)
            flush();
    }

    void flush() {
        // Nothing is pending, so a final flush after a full batch does no work.
        if (m_rows == 0)
            return;
        m_json += ']';
        // Bound as bytes, which is why each statement casts the placeholder to text before
        // json_each reads it.
        m_query.bindValue(0, m_json);
        execOrThrow(m_query);
        m_json.clear();
        m_rows = 0;
    }

  private:
    static constexpr int kRowsPerBatch = 4096;

    void appendText(const QByteArray &t) {
        m_json += '"';
        const bool plain = std::none_of(t.begin(), t.end(), [](char ch) {
            return ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20;
        });
        if (plain) {
            m_json += t;
        } else {
            for (char ch : t) {
                if (static_cast<unsigned char>(ch) < 0x20) {
                    m_json += "\\u00" + QByteArray::number(int(ch), 16).rightJustified(2, '0');
                    continue;
                }
                if (ch == '"' || ch == '\\')
                    m_json += '\\';
                m_json += ch;
            }
        }
        m_json += '"';
    }

    QSqlQuery m_query;
    QByteArray m_json;
    int m_rows = 0;
};

} // namespace

bool createNewDatabase(const QString &path, QString *why) {
    const QString abs = QFileInfo(path).absoluteFilePath();
    // NewOnly refuses an existing file, also one created in the meantime.
    QFile file(abs);
    // NewOnly fails on an existing file, also one made since the caller looked. The message
    // separates an existing file or link from any other failure to create it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        setWhy(why, QFileInfo::exists(abs) || QFileInfo(abs).isSymLink()
                        ? QStringLiteral("文件已存在：%1").arg(abs)
                        : QStringLiteral("无法创建文件 %1：%2").arg(abs, file.errorString()));
        return false;
    }
    // The file is left empty; the connection's mode=rw opens only an existing file, and SQLite
    // takes a zero-length file as an empty database.
    file.close();

    bool ok = false;
    {
        // The scope ends the connection before the file may be removed below.
        PrivateConnection conn(abs);
        if (!conn.isOpen()) {
            setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2").arg(abs, conn.error()));
        } else {
            QSqlDatabase db = conn.db();
            try {
                // createSchema commits on its own, so the starting rows need their own
                // transaction; if they fail, the schema stays committed but the file is removed
                // anyway.
                createSchema(db);
                if (!db.transaction())
                    throw DbError(db.lastError());
                try {
                    insertStartingRows(db);
                } catch (...) {
                    db.rollback();
                    throw;
                }
                if (!db.commit())
                    throw DbError(db.lastError());
                ok = true;
            } catch (const DbError &e) {
                setWhy(why, QStringLiteral("无法建立数据库 %1：%2").arg(abs, e.text()));
            }
        }
    }
    // On any failure, including one to open, the file this call created is deleted.
    if (!ok)
        QFile::remove(abs);
    return ok;
}

bool addDemoData(const QString &path, int cards, const QDate &today, QString *why) {
    if (cards < 0 || !today.isValid()) {
        setWhy(why, QStringLiteral("演示数据参数无效"));
        return false;
    }
    // The file must exist, be SQLite and carry this system's application id and tables.
    if (verifyFile(path) != OpenResult::Ok) {
        setWhy(why, QStringLiteral("不是本系统的数据库：%1").arg(path));
        return false;
    }

    // Days are counted from ten years before today; text of each day once.
    const QDate first = today.addYears(-10);
    // Ten years including their leap days, about 3652 days; day index d is first + d, and index
    // span is today.
    const int span = int(first.daysTo(today));
    std::vector<QByteArray> dayText(span + 1);
    for (int d = 0; d <= span; ++d)
        dayText[d] = first.addDays(d).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    // One slot per second of the day, filled the first time that second is asked for.
    std::vector<QByteArray> secsText(24 * 3600);
    auto timeOf = [&secsText](int secs) -> const QByteArray & {
        if (secsText[secs].isEmpty())
            secsText[secs] = timeText(secs);
        return secsText[secs];
    };
    // Joins the two texts as "yyyy-MM-dd HH:mm:ss", the form of the moment columns.
    auto moment = [&](int day, int secs) { return dayText[day] + ' ' + timeOf(secs); };

    // The seed depends only on the card count, so repeated runs with the same count draw alike.
    Random rnd(0x6879676cULL ^ std::uint64_t(cards));

    // Cards in the order they were issued.
    std::vector<int> issueDays(cards);
    // Sorted so that card i, and with it number base + i + 1, is issued no earlier than card i -
    // 1.
    for (int &d : issueDays)
        d = rnd.between(0, span);
    std::sort(issueDays.begin(), issueDays.end());

    std::vector<DemoCard> demoCards(cards);
    std::vector<DemoRecord> sales, renewals, exchanges;
    sales.reserve(std::size_t(cards) * 11);
    for (int i = 0; i < cards; ++i) {
        DemoCard &c = demoCards[i];
        c.category = categoryOf(i);
        c.issueDay = issueDays[i];
        c.issueSecs = shopSecs(rnd);
        c.lastDay = c.issueDay;
        c.name = QString::fromUtf8(rnd.pick(kSurnames)) + QString::fromUtf8(rnd.pick(kGivenChars));
        if (rnd.chance(60))
            c.name += QString::fromUtf8(rnd.pick(kGivenChars));

        // Purchases: 2 to 20 per card, 11 on average.
        const int purchases = rnd.between(2, 20);
        for (int k = 0; k < purchases; ++k) {
            // A record falls between the card's issue day and today, never before issue.
            DemoRecord r{i, rnd.between(c.issueDay, span), shopSecs(rnd), 0, 0};
            // Points cards pay 5.00 to 500.00 less a level discount, stored-value cards pay the
            // full amount; count and period cards keep zero amounts.
            if (c.category == 1) {
                r.amount = cents(rnd.between(500, 50000) / 100.0);
                static const double discounts[] = {10, 10, 9.5, 9};
                r.charged = cents(r.amount * rnd.pick(discounts) / 10);
            } else if (c.category == 2) {
                r.amount = r.charged = cents(rnd.between(500, 30000) / 100.0);
            }
            c.lastDay = std::max(c.lastDay, r.day);
            sales.push_back(r);
        }
        // Renewals and top-ups of stored-value, count and period cards.
        if (c.category != 1) {
            const int n = rnd.between(0, 3);
            for (int k = 0; k < n; ++k) {
                DemoRecord r{i, rnd.between(c.issueDay, span), shopSecs(rnd),
                             double(100 * rnd.between(1, 5)), 0};
                c.lastDay = std::max(c.lastDay, r.day);
                renewals.push_back(r);
            }
        } else if (rnd.chance(50)) {
            DemoRecord r{i, rnd.between(c.issueDay, span), shopSecs(rnd),
                         double(rnd.between(1, 20) * 100), 0};
            c.lastDay = std::max(c.lastDay, r.day);
            exchanges.push_back(r);
        }
    }
    std::sort(sales.begin(), sales.end(), byMoment);
    std::sort(renewals.begin(), renewals.end(), byMoment);
    std::sort(exchanges.begin(), exchanges.end(), byMoment);

    PrivateConnection conn(path);
    if (!conn.isOpen()) {
        setWhy(why, QStringLiteral("无法打开数据库文件 %1：%2").arg(path, conn.error()));
        return false;
    }
    QSqlDatabase db = conn.db();
    try {
        QSqlQuery q(db);
        // A large page cache keeps the card-number indexes in memory.
        execOrThrow(q, QStringLiteral("pragma cache_size = -262144"));
        if (!db.transaction())
            throw DbError(db.lastError());
        try {
            // New numbers start above every numeric card number present, so
            // they cannot repeat one.
            execOrThrow(q, QStringLiteral("select coalesce(max(cast(f_kmh as integer)),0) "
                                          "from d_kpxx"));
            q.next();
            const qint64 base = q.value(0).toLongLong();
            // Releases the select before the batch statements use the connection.
            q.finish();
            std::vector<QByteArray> numbers(cards);
            for (int i = 0; i < cards; ++i)
                numbers[i] = QByteArray::number(base + i + 1).rightJustified(8, '0');
            std::vector<QByteArray> names(cards);
            for (int i = 0; i < cards; ++i)
                names[i] = demoCards[i].name.toUtf8();
            // Index 0 is unused, so a category 1 to 4 indexes its code directly, the codes of
            // kCardTypes.
            const QByteArray typeCode[] = {{}, "1", "2", "3", "4"};

            // value->>N takes element N of a row array; order by key keeps the array order, so
            // card ids follow the card index. Card password and note are inserted empty.
            JsonBatch kpxx(
                db,
                QStringLiteral(
                    "insert into "
                    "d_kpxx(f_kmh,f_knmm,f_khmc,f_khxb,f_dwmc,f_dh,f_kplb,f_blrq,f_csje,"
                    "f_syje,f_sycs,f_gqrq,f_knjf,f_flag,f_bz,f_sj,f_gssj,f_czy) "
                    "select value->>0,'',value->>1,value->>2,value->>3,value->>4,value->>5,"
                    "value->>6,value->>7,value->>8,value->>9,value->>10,value->>11,value->>12,'',"
                    "value->>13,value->>14,'0000' from json_each(cast(? as text)) order by key"));
            for (int i = 0; i < cards; ++i) {
                const DemoCard &c = demoCards[i];
                double initial = 0, balance = 0, points = 0;
                int uses = 0;
                QByteArray expiry = dayText[c.issueDay];
                switch (c.category) {
                case 1:
                    points = rnd.between(0, 6000);
                    break;
                case 2:
                    initial = 100 * rnd.between(1, 10);
                    balance = cents(rnd.between(0, 200000) / 100.0);
                    break;
                case 3:
                    initial = 100;
                    uses = rnd.between(0, 30);
                    break;
                default:
                    initial = 100;
                    // A period card expires within the last year, or in half the cases within the
                    // next year, in the same yyyy-MM-dd form.
                    expiry = dayText[span + rnd.between(-365, 0)];
                    if (rnd.chance(50))
                        expiry = today.addDays(rnd.between(1, 365)).toString(Qt::ISODate).toUtf8();
                    break;
                }
                QByteArray flag = "正常";
                QByteArray lost = "-";
                // Rolls 1 to 3 get the first non-normal status and 4 to 5 the second; both get a
                // loss moment, the others keep "-".
                const int roll = rnd.between(1, 100);
                if (roll <= 5) {
                    flag = roll <= 3 ? "挂失" : "作废";
                    lost = moment(rnd.between(c.lastDay, span), shopSecs(rnd));
                }
                // A prefix and eight digits, zero-padded: 42 becomes 00000042.
                const QByteArray phone =
                    QByteArray(rnd.pick(kPhonePrefixes)) +
                    QByteArray::number(rnd.between(0, 99999999)).rightJustified(8, '0');
                // The values must follow value->>0 to value->>14 of the statement in order.
                kpxx.row({numbers[i], names[i], rnd.chance(50) ? "男" : "女", rnd.pick(kUnits),
                          phone, typeCode[c.category], dayText[c.issueDay], initial, balance,
                          double(uses), expiry, points, flag, moment(c.issueDay, c.issueSecs),
                          lost});
            }
            kpxx.flush();

            JsonBatch xsjl(
                db,
                QStringLiteral(
                    "insert into "
                    "d_xsjl(f_kmh,f_kplb,f_khmc,f_je,f_xfje,f_rq,f_sj,f_bz,f_czy,f_czwz) "
                    "select value->>0,value->>1,value->>2,value->>3,value->>4,value->>5,value->>6,"
                    "'','0000',0 from json_each(cast(? as text)) order by key"));
            for (const DemoRecord &r : sales)
                xsjl.row({numbers[r.card], typeCode[demoCards[r.card].category], names[r.card],
                          r.amount, r.charged, dayText[r.day], timeOf(r.secs)});
            xsjl.flush();

            JsonBatch xfjl(
                db,
                QStringLiteral("insert into d_xfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_bz,f_czsj,"
                               "f_czy) select value->>0,value->>1,value->>2,value->>3,value->>4,'',"
                               "value->>5,'0000' from json_each(cast(? as text)) order by key"));
            for (const DemoRecord &r : renewals)
                xfjl.row({dayText[r.day], numbers[r.card], typeCode[demoCards[r.card].category],
                          names[r.card], r.amount, moment(r.day, r.secs)});
            xfjl.flush();

            JsonBatch jfjl(
                db,
                QStringLiteral(
                    "insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz,f_czsj,f_czy) "
                    "select value->>0,value->>1,value->>2,value->>3,value->>4,value->>5,'',"
                    "value->>6,'0000' from json_each(cast(? as text)) order by key"));
            for (const DemoRecord &r : exchanges)
                jfjl.row({dayText[r.day], numbers[r.card], kCardTypes[0].name, names[r.card],
                          r.amount, rnd.pick(kGifts), moment(r.day, r.secs)});
            jfjl.flush();
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throw DbError(db.lastError());
    } catch (const DbError &e) {
        // Failure anywhere rolls back everything this call wrote, so the file keeps only the data
        // it had before.
        setWhy(why, QStringLiteral("无法写入演示数据 %1：%2").arg(path, e.text()));
        return false;
    }
    return true;
}

} // namespace db
