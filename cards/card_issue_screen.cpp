/*
 * Implements the card issue dialog. The constructor builds the form and a stack of per-category
 * value pages. Each show started by the program reloads the type list from d_kplx and clears the
 * boxes through FormShow and reset. Each type pick reruns showTypePage, which reads that type's
 * row, maps its f_lb to a category and turns the stack to that category's page with its rule text
 * and starting values. save checks the boxes, that the number is free, that the category is known
 * and that its boxes are filled, then passes a NewCard to ledger::issueCard. The category saved is
 * the index of the page shown, so what is saved always matches what the clerk sees.
 */
#include "cards/card_issue_screen.h"

#include "core/card_ledger.h"
#include "core/card_rules.h"
#include "core/data_module.h"
#include "core/numbers.h"
#include "db/passwords.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A date box in yyyy-MM-dd with a calendar popup, used for both the issue date and the expiry.
QDateEdit *dateEdit(QWidget *parent, const char *name) {
    auto *d = named(new QDateEdit(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

// Adds a page of caption/control rows to the stack.
void addPage(QStackedWidget *stack, const QList<std::pair<QString, QWidget *>> &rows) {
    // Each page is a plain widget owned by the stack; a row with an empty caption, such as a rule
    // label, takes the full row without caption text.
    auto *w = new QWidget(stack);
    auto *form = new QFormLayout(w);
    form->setContentsMargins(0, 0, 0, 0);
    for (const auto &[caption, control] : rows)
        form->addRow(caption, control);
    stack->addWidget(w);
}

} // namespace

TFhykfk::TFhykfk(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykfk"));
    setWindowTitle(QStringLiteral(" 会员卡办理"));

    QLabel *heading = headingLabel(QStringLiteral("会员卡办理"), this);

    Ehykh = namedEdit(this, "Ehykh");
    Ehykh->setMaxLength(20);
    SpeedButton1 = namedButton(this, "SpeedButton1", QStringLiteral("刷卡"));
    Clx = named(new QComboBox(this), "Clx");
    Clx->setEditable(false);
    Drq = dateEdit(this, "Drq");
    Ekhmc = namedEdit(this, "Ekhmc");
    Cxb = named(new QComboBox(this), "Cxb");
    Cxb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Cxb->setCurrentIndex(0);
    Edwmc = namedEdit(this, "Edwmc");
    Elxdh = namedEdit(this, "Elxdh");
    Ebz = namedEdit(this, "Ebz");
    Emm1 = passwordEdit(this, "Emm1");
    Emm2 = passwordEdit(this, "Emm2");

    // One page per category behind index 1..4; index 0 is the empty page of
    // a type whose category is unknown.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    Ecsjf = namedEdit(m_pages, "Ecsjf");
    Esjje1 = namedEdit(m_pages, "Esjje1");
    Eknje1 = namedEdit(m_pages, "Eknje1");
    Lcz = named(new QLabel(m_pages), "Lcz");
    Esjje2 = namedEdit(m_pages, "Esjje2");
    Exfcs = namedEdit(m_pages, "Exfcs");
    Ljc = named(new QLabel(m_pages), "Ljc");
    Esjje3 = namedEdit(m_pages, "Esjje3");
    Ddqrq = dateEdit(m_pages, "Ddqrq");
    Lby = named(new QLabel(m_pages), "Lby");
    const QString paid = QStringLiteral("实际金额 ：");
    // The order of these calls fixes each page's index: the empty page comes first, then the
    // points, stored value, count and period pages, matching the category numbers that
    // showTypePage passes to setCurrentIndex.
    addPage(m_pages, {});
    addPage(m_pages, {{QStringLiteral("卡内初始积分 ："), Ecsjf}});
    addPage(m_pages, {{paid, Esjje1}, {QStringLiteral("卡内金额 ："), Eknje1}, {QString(), Lcz}});
    addPage(m_pages, {{paid, Esjje2}, {QStringLiteral("消费次数 ："), Exfcs}, {QString(), Ljc}});
    addPage(m_pages, {{paid, Esjje3}, {QStringLiteral("有效时间 ："), Ddqrq}, {QString(), Lby}});

    // Amounts and initial points may carry two decimals, uses are whole.
    for (QLineEdit *e : {Esjje1, Eknje1, Esjje2, Esjje3})
        makeNumberEntry(e, NumberRule::Money);
    makeNumberEntry(Ecsjf, NumberRule::Points);
    makeNumberEntry(Exfcs, NumberRule::Whole);

    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("保存"));
    XPButton2 = namedButton(this, "XPButton2", QStringLiteral("关闭"));

    auto *card = new QHBoxLayout;
    card->addWidget(Ehykh, 1);
    card->addWidget(SpeedButton1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号 ："), card);
    form->addRow(QStringLiteral("会员卡类型 ："), Clx);
    form->addRow(m_pages);
    form->addRow(QStringLiteral("办理时间 ："), Drq);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("性 别 ："), Cxb);
    form->addRow(QStringLiteral("单位名称 ："), Edwmc);
    form->addRow(QStringLiteral("联系电话 ："), Elxdh);
    form->addRow(QStringLiteral("备  注 ："), Ebz);
    form->addRow(QStringLiteral("客户密码 ："), Emm1);
    form->addRow(QStringLiteral("密码确认 ："), Emm2);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton1, XPButton2}));

    connect(SpeedButton1, &QPushButton::clicked, this, &TFhykfk::SpeedButton1Click);
    // Every change of the chosen type reruns showTypePage, which queries d_kplx, so the list fill
    // in FormShow blocks this signal.
    connect(Clx, &QComboBox::currentIndexChanged, this, &TFhykfk::ClxChange);
    connect(XPButton1, &QPushButton::clicked, this, &TFhykfk::XPButton1Click);
    connect(XPButton2, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the stack rather than the combo box, so it reports 0 whenever the empty page is up.
int TFhykfk::shownCategory() const {
    return m_pages->currentIndex();
}

void TFhykfk::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored; only
    // shows started by the program reset the form.
    if (!event->spontaneous())
        FormShow();
}

void TFhykfk::FormShow() {
    guarded(this, [&] {
        Drq->setDate(platform().today());
        {
            // Without the blocker, filling the list would fire currentIndexChanged and run one
            // type query per change; reset below reads the final choice once.
            const QSignalBlocker block(Clx);
            fillCodeList(Clx, DM()->Qry,
                         QStringLiteral("select f_bh,f_mc from d_kplx order by f_bh"));
        }
        reset();
    });
    Ehykh->setFocus();
}

// Clears the number, member and password boxes and lets showTypePage reset the value page. Cxb
// keeps its last choice and Drq keeps the date set by FormShow.
void TFhykfk::reset() {
    for (QLineEdit *e : {Ehykh, Ekhmc, Elxdh, Edwmc, Emm1, Emm2})
        e->clear();
    showTypePage();
    Ebz->clear();
    XPButton1->setEnabled(true);
}

void TFhykfk::showTypePage() {
    auto &q = DM()->Qry;
    DM()->runQuery(q, QStringLiteral("select * from d_kplx where f_bh=:code"),
                   {{QStringLiteral("code"), TDM::codeOfEntry(Clx->currentText())}}, true);
    // Defaults for a code with no type row: category 0 with fee and value 0, which shows the empty
    // page.
    int category = 0;
    double fee = 0;
    qint64 value = 0;
    if (q.next()) {
        category = categoryOf(q.value(QStringLiteral("f_lb")).toString());
        fee = q.value(QStringLiteral("f_je")).toDouble();
        value = q.value(QStringLiteral("f_sz")).toLongLong();
    }
    // Frees the shared DM()->Qry before other code runs a statement on it.
    q.finish();
    const QString rule = typeRuleText(category, fee, value);
    switch (category) {
    case PointsCard:
        // A points card starts with 0 points, which the clerk may change.
        Ecsjf->setText(QStringLiteral("0"));
        break;
    case StoredValueCard:
        Lcz->setText(rule);
        // The paid and balance boxes start empty so the clerk must type both; save refuses either
        // one left blank.
        Esjje1->clear();
        Eknje1->clear();
        break;
    case CountCard:
        Ljc->setText(rule);
        Esjje2->clear();
        Exfcs->clear();
        break;
    case PeriodCard:
        Lby->setText(rule);
        // The paid box is prefilled with the type's fee, and the expiry is today moved by f_sz
        // months. With fee 300 and f_sz 12, the box shows 300 and the expiry is twelve months from
        // today.
        Esjje3->setText(shortestDecimal(fee));
        Ddqrq->setDate(addMonthsClamped(platform().today(), static_cast<int>(value)));
        break;
    default:
        // Any other category, including whatever categoryOf gives for an unknown f_lb, falls to 0,
        // so the empty page shows and save refuses the type.
        category = 0;
        break;
    }
    m_pages->setCurrentIndex(category);
}

void TFhykfk::SpeedButton1Click() {
    // Empties the number box and focuses it, so the next number read or typed lands in an empty
    // box.
    Ehykh->clear();
    Ehykh->setFocus();
}

void TFhykfk::ClxChange() {
    guarded(this, [&] { showTypePage(); });
}

void TFhykfk::XPButton1Click() {
    guarded(this, [&] { save(); });
}

void TFhykfk::save() {
    // The checks run in order, and the first one that fails shows its message, moves the focus and
    // returns without writing.
    const QString kmh = Ehykh->text().trimmed();
    const QString name = Ekhmc->text().trimmed();
    if (kmh.isEmpty() || name.isEmpty()) {
        platform().error(this, QStringLiteral("会员卡号和会员姓名不能为空！"));
        (kmh.isEmpty() ? Ehykh : Ekhmc)->setFocus();
        return;
    }
    const QString password = Emm1->text().trimmed();
    // Both boxes are compared trimmed; an empty pair passes and is stored through cardPasswordText
    // like any other text.
    if (password != Emm2->text().trimmed()) {
        platform().error(this, QStringLiteral("两次输入的密码不一致！"));
        Emm1->clear();
        Emm2->clear();
        Emm1->setFocus();
        return;
    }
    auto &q = DM()->Qry;
    DM()->runQuery(q, QStringLiteral("select f_id from d_kpxx where f_kmh=:kmh"),
                   {{QStringLiteral("kmh"), kmh}}, true);
    const bool taken = q.next();
    q.finish();
    if (taken) {
        platform().error(this, QStringLiteral("会员卡号重复！"));
        Ehykh->setFocus();
        return;
    }
    // A card must belong to a type of a known category: without one it
    // would show no type and no value on every other screen.
    const int category = shownCategory();
    if (category == 0) {
        platform().error(this, QStringLiteral("请选择会员卡类型！"));
        Clx->setFocus();
        return;
    }
    QList<QLineEdit *> required;
    switch (category) {
    case PointsCard:
        required = {Ecsjf};
        break;
    case StoredValueCard:
        required = {Esjje1, Eknje1};
        break;
    case CountCard:
        required = {Esjje2, Exfcs};
        break;
    // The period card: 0 was refused above, and showTypePage only ever sets index 0 or one of the
    // four case values.
    default:
        required = {Esjje3};
        break;
    }
    for (QLineEdit *e : required) {
        if (e->text().trimmed().isEmpty()) {
            // Points cards get their own message; the other categories share one.
            platform().error(this, category == PointsCard ? QStringLiteral("初始积分不能为空！")
                                                          : QStringLiteral("数值不能为空！"));
            e->setFocus();
            return;
        }
    }

    const QString issueDate = dateText(Drq->date());
    ledger::NewCard card;
    card.number = kmh;
    card.password = db::cardPasswordText(password);
    card.name = name;
    card.sex = Cxb->currentText().trimmed();
    card.unit = Edwmc->text().trimmed();
    card.phone = Elxdh->text().trimmed();
    card.typeCode = TDM::codeOfEntry(Clx->currentText());
    card.issueDate = issueDate;
    card.remark = Ebz->text().trimmed();
    // Every category stores the issue date as the expiry, and only the period branch below
    // replaces it with the chosen date.
    card.expiry = issueDate;
    ledger::Result saved;
    try {
        switch (category) {
        case PointsCard:
            // Only the chosen category's values are set, so the others keep the NewCard defaults.
            card.points = requireChecked(Ecsjf->text(), NumberRule::Points);
            break;
        case StoredValueCard:
            card.initial = requireChecked(Esjje1->text(), NumberRule::Money);
            card.balance = requireChecked(Eknje1->text(), NumberRule::Money);
            break;
        case CountCard:
            card.initial = requireChecked(Esjje2->text(), NumberRule::Money);
            card.uses = requireCheckedWhole(Exfcs->text(), NumberRule::Whole);
            break;
        default:
            card.initial = requireChecked(Esjje3->text(), NumberRule::Money);
            card.expiry = dateText(Ddqrq->date());
            break;
        }
        // The card is recorded with the current time from platform().now() and the session's
        // czybh.
        saved = ledger::issueCard(DM()->Conn(), card, {platform().now(), DM()->session.czybh});
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    // Another till may have issued the number since the check above.
    if (!saved.done()) {
        platform().error(this, QStringLiteral("会员卡号重复！"));
        Ehykh->setFocus();
        return;
    }
    platform().information(this, QStringLiteral("数据保存成功！"));
    // Ends the dialog with OK, only after issueCard reported the card done.
    accept();
}

// The QPointer turns null once the dialog is destroyed, so screenOfRun sees null rather than a
// dangling pointer.
TFhykfk *Fhykfk() {
    static QPointer<TFhykfk> screen;
    return screenOfRun(screen);
}
