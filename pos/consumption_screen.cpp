#include "pos/consumption_screen.h"

#include "cards/card_picker.h"
#include "core/card_ledger.h"
#include "core/card_rules.h"
#include "core/card_search.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "db/passwords.h"
#include "pos/consumption_rules.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kPointsTypeName = QStringLiteral("积分卡");
const QString kNormal = QStringLiteral("正常");
const QString kWrongPassword = QStringLiteral("客户密码错误，不能结账！");
const QString kUnknownType = QStringLiteral("该会员卡的卡类型无效，不能结账！");

// Buttons take the focus by Tab only: a click leaves it in the box being typed in.
QPushButton *button(const char *name, const QString &caption) {
    QPushButton *b = namedButton(nullptr, name, caption);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// A page of label/box rows; a row may carry a button after its box.
class PageForm {
  public:
    explicit PageForm(QWidget *page) : m_grid(new QGridLayout(page)) {}
    QWidget *row(const QString &label, QWidget *field, QWidget *extra = nullptr) {
        auto *caption = new QLabel(label);
        m_grid->addWidget(caption, m_row, 0);
        m_grid->addWidget(field, m_row, 1);
        if (extra)
            m_grid->addWidget(extra, m_row, 2);
        ++m_row;
        return caption;
    }
    void finish() { m_grid->setRowStretch(m_row, 1); }

  private:
    QGridLayout *m_grid;
    int m_row = 0;
};

QString text(const QSqlRecord &r, const char *field) {
    return r.value(QString::fromLatin1(field)).toString();
}

// A stored amount or points value as the box shows it: as stored, at most
// four decimals, "0" when empty.
QString numberText(const QSqlRecord &r, const char *field) {
    const QVariant v = r.value(QString::fromLatin1(field));
    return v.isNull() ? QStringLiteral("0") : shortestDecimal(v.toDouble());
}

} // namespace

TFjssk::TFjssk(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fjssk"));

    Ehykh = namedEdit(nullptr, "Ehykh");
    Ekhmc = namedEdit(nullptr, "Ekhmc");
    Edwmc = namedEdit(nullptr, "Edwmc");
    Lzt = named(new QLabel, "Lzt");
    Ebz = namedEdit(nullptr, "Ebz");
    CheckBox1 = named(new QCheckBox(QStringLiteral(" 同时打印小票")), "CheckBox1");

    Eknjf = namedEdit(nullptr, "Eknjf");
    Ezk = namedEdit(nullptr, "Ezk");
    Exfje = namedEdit(nullptr, "Exfje");
    Essje = namedEdit(nullptr, "Essje");
    Ebcjf = namedEdit(nullptr, "Ebcjf");
    Eknye = namedEdit(nullptr, "Eknye");
    Essje2 = namedEdit(nullptr, "Essje2");
    Emm = passwordEdit(nullptr, "Emm");
    SpeedButton2 = button("SpeedButton2", QStringLiteral("核对密码"));
    Ekncs = namedEdit(nullptr, "Ekncs");
    Edqrq = namedEdit(nullptr, "Edqrq");
    m_mmPoints = passwordEdit(nullptr, "m_mmPoints");
    m_mmCount = passwordEdit(nullptr, "m_mmCount");
    m_mmPeriod = passwordEdit(nullptr, "m_mmPeriod");
    m_checkPoints = button("m_checkPoints", QStringLiteral("核对密码"));
    m_checkCount = button("m_checkCount", QStringLiteral("核对密码"));
    m_checkPeriod = button("m_checkPeriod", QStringLiteral("核对密码"));
    // These boxes show the card; the operator does not type into them.
    for (QLineEdit *e : {Ekhmc, Edwmc, Eknjf, Eknye, Ekncs, Edqrq})
        e->setReadOnly(true);

    XPButton1 = button("XPButton1", QStringLiteral("确定(F1)"));
    XPButton3 = button("XPButton3", QStringLiteral("打印(F2)"));
    XPButton2 = button("XPButton2", QStringLiteral("清空"));
    XPButton5 = button("XPButton5", QStringLiteral("浏览F3"));
    XPButton7 = button("XPButton7", QStringLiteral("关闭"));

    // The category pages, without tabs.
    m_pages = named(new QStackedWidget, "m_pages");
    auto *points = new QWidget;
    PageForm pointsForm(points);
    pointsForm.row(QStringLiteral("卡内积分 ："), Eknjf);
    pointsForm.row(QStringLiteral("折 扣 ："), Ezk);
    pointsForm.row(QStringLiteral("消费金额 ："), Exfje);
    pointsForm.row(QStringLiteral("实 收 ："), Essje);
    pointsForm.row(QStringLiteral("本次积分 ："), Ebcjf);
    QWidget *pointsPassword =
        pointsForm.row(QStringLiteral("客户密码 ："), m_mmPoints, m_checkPoints);
    pointsForm.finish();

    auto *stored = new QWidget;
    PageForm storedForm(stored);
    storedForm.row(QStringLiteral("卡内余额 ："), Eknye);
    storedForm.row(QStringLiteral("消费金额 ："), Essje2);
    storedForm.row(QStringLiteral("客户密码 ："), Emm, SpeedButton2);
    storedForm.finish();

    auto *count = new QWidget;
    PageForm countForm(count);
    countForm.row(QStringLiteral("剩余次数 ："), Ekncs);
    QWidget *countPassword = countForm.row(QStringLiteral("客户密码 ："), m_mmCount, m_checkCount);
    countForm.finish();

    auto *period = new QWidget;
    PageForm periodForm(period);
    periodForm.row(QStringLiteral("有效时间 ："), Edqrq);
    QWidget *periodPassword =
        periodForm.row(QStringLiteral("客户密码 ："), m_mmPeriod, m_checkPeriod);
    periodForm.finish();

    m_pages->addWidget(points);
    m_pages->addWidget(stored);
    m_pages->addWidget(count);
    m_pages->addWidget(period);

    m_passwordRows = {PasswordRow{pointsPassword, m_mmPoints, m_checkPoints},
                      PasswordRow{countPassword, m_mmCount, m_checkCount},
                      PasswordRow{periodPassword, m_mmPeriod, m_checkPeriod}};

    auto *group = new QGroupBox(QStringLiteral(" 会员结账 "));
    auto *card = new QGridLayout;
    card->addWidget(new QLabel(QStringLiteral("会员卡号 ：")), 0, 0);
    card->addWidget(Ehykh, 0, 1);
    card->addWidget(new QLabel(QStringLiteral("会员姓名 ：")), 1, 0);
    card->addWidget(Ekhmc, 1, 1);
    card->addWidget(new QLabel(QStringLiteral("会员卡类型：")), 2, 0);
    card->addWidget(Edwmc, 2, 1);
    card->addWidget(new QLabel(QStringLiteral("会员卡状态 ：")), 3, 0);
    card->addWidget(Lzt, 3, 1);
    auto *remark = new QHBoxLayout;
    remark->addWidget(new QLabel(QStringLiteral("备  注 ：")));
    remark->addWidget(Ebz);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(card);
    groupLayout->addWidget(m_pages);
    groupLayout->addLayout(remark);
    groupLayout->addWidget(CheckBox1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(XPButton1);
    buttons->addWidget(XPButton3);
    buttons->addWidget(XPButton2);
    buttons->addWidget(XPButton5);
    buttons->addWidget(XPButton7);

    QLabel *heading =
        headingLabel(QStringLiteral("会员结账刷卡"), nullptr, Qt::AlignLeft | Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->addStretch();

    for (QLineEdit *e : {Exfje, Essje, Essje2})
        makeNumberEntry(e, NumberRule::Money);
    makeNumberEntry(Ezk, NumberRule::Discount);
    makeNumberEntry(Ebcjf, NumberRule::Whole);

    connect(Ehykh, &QLineEdit::returnPressed, this, &TFjssk::EhykhEnter);
    connect(Emm, &QLineEdit::returnPressed, this, &TFjssk::SpeedButton2Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFjssk::SpeedButton2Click);
    for (const PasswordRow &row : m_passwordRows) {
        QLineEdit *edit = row.box;
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { verifyPassword(edit); });
        connect(row.check, &QPushButton::clicked, this, [this, edit] { verifyPassword(edit); });
    }
    connect(Exfje, &QLineEdit::textChanged, this, &TFjssk::amountChanged);
    connect(Ezk, &QLineEdit::textChanged, this, &TFjssk::amountChanged);
    connect(Essje, &QLineEdit::textChanged, this, &TFjssk::payableChanged);
    connect(XPButton1, &QPushButton::clicked, this, &TFjssk::XPButton1Click);
    connect(XPButton3, &QPushButton::clicked, this, &TFjssk::XPButton3Click);
    connect(XPButton2, &QPushButton::clicked, this, &TFjssk::XPButton2Click);
    connect(XPButton5, &QPushButton::clicked, this, &TFjssk::XPButton5Click);
    connect(XPButton7, &QPushButton::clicked, this, &TFjssk::XPButton7Click);

    showPasswordRows(false);
}

int TFjssk::shownPage() const {
    return m_pages->currentIndex();
}

QLineEdit *TFjssk::passwordBox() const {
    switch (shownPage()) {
    case StoredValuePage:
        return Emm;
    case CountPage:
        return m_mmCount;
    case PeriodPage:
        return m_mmPeriod;
    default:
        return m_mmPoints;
    }
}

void TFjssk::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only a real showing resets the screen: bringing an open screen to the
    // front sends no show event, and the window system's own (spontaneous)
    // ones, e.g. after restoring the main window, must not reset it either.
    if (!event->spontaneous())
        FormShow();
}

void TFjssk::FormShow() {
    m_receipt = readReceiptSettings(DM()->programSettingsPath());
    emptyBoxes();
    Eknye->setReadOnly(true);
    m_pages->setCurrentIndex(PointsPage);
    showPasswordRows(false);
    XPButton1->setEnabled(true);
    CheckBox1->setChecked(false);
    Ehykh->setFocus();
}

void TFjssk::emptyBoxes() {
    // In this order the payable and points rules, set off by the emptied
    // amount and discount, end with empty boxes as well.
    for (QLineEdit *e : {Ehykh, Ekhmc, Edwmc, Eknye, Essje2, Eknjf, Ezk, Exfje, Essje, Ebcjf, Ebz,
                         Emm, m_mmPoints, m_mmCount, m_mmPeriod})
        e->clear();
    m_cardNo.clear();
    m_verified = {};
}

void TFjssk::setButtons(bool enabled) {
    XPButton1->setEnabled(enabled);
    XPButton3->setEnabled(enabled);
}

void TFjssk::showPasswordRows(bool needed) {
    for (const PasswordRow &row : m_passwordRows)
        for (QWidget *w : std::initializer_list<QWidget *>{row.label, row.box, row.check})
            w->setVisible(needed);
}

void TFjssk::amountChanged() {
    Essje->setText(payableText(Exfje->text(), Ezk->text()));
    payableChanged();
}

void TFjssk::payableChanged() {
    Ebcjf->setText(QString::number(pointsEarned(Essje->text(), m_divisor)));
}

void TFjssk::EhykhEnter() {
    const QString key = Ehykh->text().trimmed();
    if (key.isEmpty())
        return;
    guarded(this, [&] {
        QSqlRecord card;
        if (!findCard(key, &card))
            return;
        const QString flag = text(card, "f_flag").trimmed();
        QString refusal;
        if (flag == QStringLiteral("挂失"))
            refusal = QStringLiteral("该会员卡已挂失！");
        else if (flag == QStringLiteral("作废"))
            refusal = QStringLiteral("该会员卡已作废！");
        else if (flag == QStringLiteral("过期"))
            refusal = QStringLiteral("该会员卡已过期！");
        if (!refusal.isEmpty()) {
            platform().error(this, refusal);
            clearRefused();
            return;
        }
        showCard(card);
    });
}

bool TFjssk::findCard(const QString &key, QSqlRecord *card) {
    TDM *dm = DM();
    // The exact card number first (indexed), then a fragment of name or
    // telephone through the search index.
    dm->runQuery(dm->Qry, pickerCardSelect() + QStringLiteral("where a.f_kmh=:key"),
                 {{QStringLiteral("key"), key}}, true);
    if (dm->Qry.next()) {
        *card = dm->Qry.record();
        dm->Qry.finish();
        return true;
    }
    QVariantMap binds;
    const QString matches = pickerCardSelect() + QStringLiteral("where ") +
                            fragmentCondition(key, false, binds) +
                            QStringLiteral(" order by a.f_kmh");
    dm->runQuery(dm->Qry, matches, binds, true);
    if (!dm->Qry.next()) {
        dm->Qry.finish();
        platform().error(this, QStringLiteral("没有该会员卡！"));
        clearRefused();
        return false;
    }
    *card = dm->Qry.record();
    const bool several = dm->Qry.next();
    dm->Qry.finish();
    if (!several)
        return true;
    // Several members match: the operator chooses among just those cards.
    dm->runQuery(dm->Qkpxx, matches, binds);
    if (Fselkp()->exec() != QDialog::Accepted || dm->Qkpxx->currentRow() < 0)
        return false;
    *card = dm->Qkpxx->record(dm->Qkpxx->currentRow());
    return true;
}

void TFjssk::clearRefused() {
    XPButton2Click();
    Lzt->clear();
    Ekncs->clear();
    Edqrq->clear();
}

void TFjssk::showCard(const QSqlRecord &card) {
    TDM *dm = DM();
    // A card whose type code names no category cannot be booked: keeping the
    // previous card's page would book this card with that card's figures.
    const int category = static_cast<int>(parseInteger(text(card, "f_kplb")).value_or(0));
    if (category < PointsCard || category > PeriodCard) {
        platform().error(this, kUnknownType);
        clearRefused();
        return;
    }
    Ehykh->setText(text(card, "f_kmh"));
    m_cardNo = Ehykh->text().trimmed();
    // A password verified for the card shown before is not this card's.
    m_verified = {};
    Ekhmc->setText(text(card, "f_khmc"));
    m_typeCode = text(card, "f_kplb");
    Edwmc->setText(text(card, "kplb"));
    Lzt->setText(text(card, "f_flag"));

    dm->runQuery(dm->Qry1, QStringLiteral("select * from d_kplx where f_bh=:code"),
                 {{QStringLiteral("code"), m_typeCode}}, true);
    const QString divisor =
        dm->Qry1.next() ? dm->Qry1.value(QStringLiteral("f_sz")).toString().trimmed() : QString();
    dm->Qry1.finish();

    // The category is the type code read as a whole number: each card type's
    // code equals its category.
    const bool needsPassword = Edwmc->text().trimmed() != kPointsTypeName;
    switch (category) {
    case PointsCard: {
        m_pages->setCurrentIndex(PointsPage);
        Eknjf->setText(numberText(card, "f_knjf"));
        dm->runQuery(dm->Qry,
                     QStringLiteral("select f_yh from d_hyjb where f_xx<=:lo and f_sx>=:hi "
                                    "order by f_id"),
                     {{QStringLiteral("lo"), numberOr(Eknjf->text(), 0.0)},
                      {QStringLiteral("hi"), numberOr(Eknjf->text(), 0.0)}},
                     true);
        Ezk->setText(dm->Qry.next() ? shortestDecimal(dm->Qry.value(0).toDouble()) : QString());
        dm->Qry.finish();
        m_divisor = divisor;
        Exfje->clear();
        Essje->clear();
        Ebcjf->clear();
        m_mmPoints->clear();
        showPasswordRows(needsPassword);
        Exfje->setFocus();
        setButtons(true);
        break;
    }
    case StoredValueCard:
        m_pages->setCurrentIndex(StoredValuePage);
        Eknye->setText(numberText(card, "f_syje"));
        Essje2->clear();
        Emm->clear();
        Emm->setFocus();
        setButtons(false);
        break;
    case CountCard:
    case PeriodCard: {
        const bool count = category == CountCard;
        m_pages->setCurrentIndex(count ? CountPage : PeriodPage);
        if (count)
            Ekncs->setText(text(card, "f_sycs"));
        else
            Edqrq->setText(text(card, "f_gqrq"));
        passwordBox()->clear();
        showPasswordRows(needsPassword);
        if (needsPassword)
            passwordBox()->setFocus();
        setButtons(true);
        break;
    }
    }
    Ebz->clear();
}

void TFjssk::XPButton5Click() {
    guarded(this, [&] {
        TDM *dm = DM();
        dm->runQuery(dm->Qkpxx, pickerStartStatement());
        if (Fselkp()->exec() != QDialog::Accepted || dm->Qkpxx->currentRow() < 0)
            return;
        // A picked card is not refused here: its status is checked at confirmation.
        showCard(dm->Qkpxx->record(dm->Qkpxx->currentRow()));
    });
}

bool TFjssk::passwordMatches(const QLineEdit *box) {
    TDM *dm = DM();
    // The stored password is a hash: it is read and the typed one verified
    // against it. A card stored without a password takes the empty password.
    dm->runQuery(dm->Qry,
                 QStringLiteral("select coalesce(f_knmm,'') from d_kpxx where f_kmh=:card"),
                 {{QStringLiteral("card"), Ehykh->text().trimmed()}}, true);
    const bool found = dm->Qry.next();
    const QString stored = found ? dm->Qry.value(0).toString() : QString();
    dm->Qry.finish();
    const QString typed = box->text().trimmed();
    if (!found || !db::passwordMatches(typed, stored)) {
        m_verified = {};
        return false;
    }
    m_verified = {box, typed, stored};
    return true;
}

bool TFjssk::passwordVerified(const QLineEdit *box) {
    // Verified once with what the box still holds: not hashed again.
    return (m_verified.box == box && m_verified.typed == box->text().trimmed()) ||
           passwordMatches(box);
}

void TFjssk::SpeedButton2Click() {
    verifyPassword(Emm);
}

void TFjssk::verifyPassword(QLineEdit *box) {
    guarded(this, [&] {
        if (passwordMatches(box)) {
            if (box == Emm) {
                Essje2->clear();
                Essje2->setFocus();
            } else if (box == m_mmPoints) {
                Exfje->setFocus();
            }
            setButtons(true);
        } else {
            platform().error(this, kWrongPassword);
            box->clear();
            box->setFocus();
            setButtons(false);
        }
    });
}

void TFjssk::XPButton1Click() {
    guarded(this, [&] { confirm(); });
}

void TFjssk::confirm() {
    const QString card = Ehykh->text().trimmed();
    const QString name = Ekhmc->text().trimmed();
    // The card-number box must still hold the card that is shown; a number
    // typed over it without a lookup would book one card with another's data.
    if (card.isEmpty() || name.isEmpty() || card != m_cardNo) {
        platform().error(this, QStringLiteral("请先刷卡或输入会员信息！"));
        return;
    }
    if (Lzt->text().trimmed() != kNormal) {
        platform().error(this, QStringLiteral("非正常状态会员卡，不能结账！"));
        return;
    }
    const bool needsPassword = Edwmc->text().trimmed() != kPointsTypeName;
    if (needsPassword && !passwordVerified(passwordBox())) {
        platform().error(this, kWrongPassword);
        passwordBox()->clear();
        passwordBox()->setFocus();
        return;
    }

    const QString zero = QStringLiteral("0");
    QString amount = zero, charged = zero, deduction = zero, points = zero;
    int usesTaken = 0;
    switch (shownPage()) {
    case PointsPage:
        if (Essje->text().trimmed().isEmpty()) {
            platform().error(this, QStringLiteral("实收金额不能为空！"));
            return;
        }
        amount = Exfje->text().trimmed();
        charged = Essje->text().trimmed();
        points = Ebcjf->text().trimmed();
        break;
    case StoredValuePage:
        if (Essje2->text().trimmed().isEmpty()) {
            platform().error(this, QStringLiteral("实收金额不能为空！"));
            return;
        }
        if (numberOr(Essje2->text(), 0.0) > numberOr(Eknye->text(), 0.0)) {
            platform().error(this, QStringLiteral("卡内余额不足！"));
            return;
        }
        amount = charged = deduction = Essje2->text().trimmed();
        break;
    case CountPage:
        if (numberOr(Ekncs->text(), 0.0) <= 0.0) {
            platform().error(this, QStringLiteral("卡内剩余次数不足！"));
            return;
        }
        usesTaken = 1;
        break;
    default:
        break;
    }

    ledger::Result saved;
    try {
        saved = save(amount, charged, deduction, usesTaken, points, needsPassword);
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    if (!saved.done()) {
        switch (saved.reason) {
        case ledger::Reason::BalanceShort:
            platform().error(this, QStringLiteral("卡内余额不足！"));
            break;
        case ledger::Reason::UsesShort:
            platform().error(this, QStringLiteral("卡内剩余次数不足！"));
            break;
        case ledger::Reason::Status:
        case ledger::Reason::Lapsed:
            // The status as it now stands: lost at another till, or a period
            // card that lapsed since its lookup.
            Lzt->setText(saved.status);
            platform().error(this, QStringLiteral("非正常状态会员卡，不能结账！"));
            break;
        case ledger::Reason::Password:
            // Changed at another till since it was verified here.
            m_verified = {};
            platform().error(this, kWrongPassword);
            passwordBox()->clear();
            passwordBox()->setFocus();
            break;
        default:
            platform().error(this, QStringLiteral("数据保存失败！"));
            break;
        }
        return;
    }
    platform().information(this, QStringLiteral("数据保存成功！"));
    XPButton1->setEnabled(false);
    // A receipt that fails to print leaves the saved purchase on the screen,
    // so that it can be printed again with "打印(F2)".
    if (CheckBox1->isChecked() && !printReceipt())
        return;
    XPButton2Click();
}

ledger::Result TFjssk::save(const QString &amount, const QString &charged, const QString &deduction,
                            int usesTaken, const QString &points, bool withPassword) {
    // Values that are not numbers, or numbers their box does not take
    // (negative, more than two decimals, fractional points), fail here,
    // before anything is written (DbError).
    ledger::Purchase p;
    p.card = Ehykh->text().trimmed();
    p.typeCode = m_typeCode;
    p.name = Ekhmc->text().trimmed();
    p.remark = Ebz->text().trimmed();
    p.amount = requireChecked(amount, NumberRule::Money);
    p.charged = requireChecked(charged, NumberRule::Money);
    p.deduction = requireChecked(deduction, NumberRule::Money);
    p.countCard = usesTaken > 0;
    p.usesTaken = usesTaken;
    p.points = requireCheckedWhole(points, NumberRule::Whole);
    // Booked only while the card still has the password verified here.
    if (withPassword)
        p.password = m_verified.stored;
    // The figures shown may be older than the card's (another till may have
    // booked it, or reported it lost, meanwhile): the ledger books only a
    // card still in use, relative to its stored figures.
    return ledger::purchase(DM()->Conn(), p, {platform().now(), DM()->session.czybh});
}

bool TFjssk::printReceipt() {
    ReceiptInput in;
    in.settings = m_receipt;
    in.date = platform().today();
    in.cashier = DM()->session.czybh;
    in.cardNumber = Ehykh->text();
    in.memberName = Ekhmc->text();
    switch (shownPage()) {
    case StoredValuePage:
        in.kind = ReceiptKind::StoredValue;
        break;
    case CountPage:
        in.kind = ReceiptKind::Count;
        break;
    case PeriodPage:
        in.kind = ReceiptKind::Period;
        break;
    default:
        in.kind = ReceiptKind::Points;
        break;
    }
    in.amount = Exfje->text();
    in.payable = Essje->text();
    in.points = Ebcjf->text();
    in.cardPoints = Eknjf->text();
    in.storedAmount = Essje2->text();
    in.balance = Eknye->text();

    QString why;
    if (printReceiptLines(receiptLines(in), receiptCopies(DM()->programSettingsPath()), &why))
        return true;
    platform().error(this, why.isEmpty() ? QStringLiteral("小票打印失败！")
                                         : QStringLiteral("小票打印失败！\n") + why);
    return false;
}

void TFjssk::XPButton3Click() {
    // With no card shown (a new swipe, a refused card) there is nothing to
    // print: a receipt without card and member would only confuse.
    if (m_cardNo.isEmpty()) {
        platform().error(this, QStringLiteral("请先刷卡或输入会员信息！"));
        return;
    }
    printReceipt();
}

void TFjssk::XPButton2Click() {
    emptyBoxes();
    Eknye->setReadOnly(true);
    Ehykh->setFocus();
    XPButton1->setEnabled(false);
}

void TFjssk::NewSwipe() {
    XPButton2Click();
    Ehykh->setFocus();
}

void TFjssk::XPButton7Click() {
    hide();
}
