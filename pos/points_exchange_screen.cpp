#include "pos/points_exchange_screen.h"

#include "cards/card_lookup.h"
#include "core/data_module.h"
#include "core/money_sql.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFhykdh::TFhykdh(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykdh"));
    setWindowTitle(QStringLiteral(" 会员兑换积分"));
    QLabel *heading = headingLabel(QStringLiteral("会员兑换积分"), this);

    Ekmbh = namedEdit(this, "Ekmbh");
    SpeedButton1 = namedButton(this, "SpeedButton1", QStringLiteral("刷卡"));
    Llb = named(new QLabel(this), "Llb");
    Ekhmc = readOnlyEdit(this, "Ekhmc");
    Exb = readOnlyEdit(this, "Exb");
    Edwmc = readOnlyEdit(this, "Edwmc");
    Ezt = readOnlyEdit(this, "Ezt");
    Eknye = readOnlyEdit(this, "Eknye");
    Esjje1 = namedEdit(this, "Esjje1");
    makeNumberEntry(Esjje1, NumberRule::Points, EnterKey::Passed);
    Elw = namedEdit(this, "Elw");
    Ebz = namedEdit(this, "Ebz");
    XPButton6 = namedButton(this, "XPButton6", QStringLiteral("保存"));
    XPButton7 = namedButton(this, "XPButton7", QStringLiteral("关闭"));

    auto *card = new QHBoxLayout;
    card->addWidget(Ekmbh, 1);
    card->addWidget(SpeedButton1);
    card->addWidget(Llb);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号 ："), card);
    form->addRow(QStringLiteral("会员姓名 ："), Ekhmc);
    form->addRow(QStringLiteral("性 别 ："), Exb);
    form->addRow(QStringLiteral("联系电话 ："), Edwmc);
    form->addRow(QStringLiteral("状  态 ："), Ezt);
    form->addRow(QStringLiteral("卡内积分 ："), Eknye);
    form->addRow(QStringLiteral("兑换积分 ："), Esjje1);
    form->addRow(QStringLiteral("兑换礼物 ："), Elw);
    form->addRow(QStringLiteral("备  注："), Ebz);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(form);
    lay->addLayout(buttonRow({XPButton6, XPButton7}));

    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykdh::EkmbhKeyPress);
    connect(Ekmbh, &QLineEdit::textChanged, this, &TFhykdh::cardNumberChanged);
    connect(Esjje1, &QLineEdit::returnPressed, this, [this] { Elw->setFocus(); });
    connect(Elw, &QLineEdit::returnPressed, this, [this] { Ebz->setFocus(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &TFhykdh::SpeedButton1Click);
    connect(XPButton6, &QPushButton::clicked, this, &TFhykdh::XPButton6Click);
    connect(XPButton7, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhykdh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFhykdh::FormShow() {
    Llb->clear();
    for (QLineEdit *e : {Ekmbh, Ekhmc, Exb, Edwmc, Ezt, Elw, Ebz, Eknye, Esjje1})
        e->clear();
    m_cardNo.clear();
    XPButton6->setEnabled(false);
    Ekmbh->setFocus();
}

void TFhykdh::cardNumberChanged(const QString &text) {
    // A number typed over the card shown leaves no card to save until the
    // next lookup, so that a save always acts on the card shown.
    if (!m_cardNo.isEmpty() && text.trimmed() != m_cardNo) {
        m_cardNo.clear();
        XPButton6->setEnabled(false);
    }
}

void TFhykdh::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> found =
            lookupCard(this, Ekmbh->text(), WhenNotFound::Message);
        if (!found)
            return;
        const LookedUpCard &card = *found;
        if (!card.found) {
            m_cardNo.clear();
            XPButton6->setEnabled(false);
            return;
        }
        // Every category carries points and exchanges them on this page;
        // the lookup refuses no status (the save does).
        m_cardNo = card.number;
        Llb->setText(card.typeName);
        Ekhmc->setText(card.name);
        Exb->setText(card.sex);
        Edwmc->setText(card.phone);
        Ezt->setText(card.status);
        Eknye->setText(card.points);
        Esjje1->clear();
        XPButton6->setEnabled(true);
        Esjje1->setFocus();
        Ebz->clear();
    });
}

void TFhykdh::SpeedButton1Click() {
    Ekmbh->clear();
    Ekmbh->setFocus();
}

void TFhykdh::XPButton6Click() {
    guarded(this, [&] { save(); });
}

void TFhykdh::save() {
    const QString card = Ekmbh->text().trimmed();
    if (card.isEmpty() || card != m_cardNo) {
        platform().error(this, QStringLiteral("数据不完整，不能保存！"));
        return;
    }
    if (Ezt->text().trimmed() != QStringLiteral("正常")) {
        platform().error(this, QStringLiteral("正常状态的卡才能兑换积分！"));
        return;
    }
    if (Esjje1->text().trimmed().isEmpty()) {
        platform().error(this, QStringLiteral("兑换积分数不能为空！"));
        Esjje1->setFocus();
        return;
    }
    const QString tooMany = QStringLiteral("兑换积分不能大于卡内积分！");
    if (numberOr(Esjje1->text(), 0) > numberOr(Eknye->text(), 0)) {
        platform().error(this, tooMany);
        Esjje1->setFocus();
        return;
    }

    TDM *dm = DM();
    bool enough = false;
    try {
        const double points = requireChecked(Esjje1->text(), NumberRule::Points);
        const QDateTime now = platform().now();
        Transaction t(dm->Conn());
        // The points shown may be older than the card's (points spent at
        // another till meanwhile): the stored points must still cover them.
        dm->runQuery(dm->Qry,
                     QStringLiteral("select ") +
                         roundedAmount(QStringLiteral("coalesce(f_knjf,0)")) +
                         QStringLiteral(" from d_kpxx where f_kmh=:card"),
                     {{QStringLiteral("card"), card}}, true);
        if (!dm->Qry.next())
            throw DbError(QStringLiteral("会员卡不存在：") + card);
        enough = dm->Qry.value(0).toDouble() >= points;
        dm->Qry.finish();
        if (enough) {
            dm->runQuery(dm->Qry,
                         QStringLiteral("update d_kpxx set f_knjf=") +
                             roundedAmount(QStringLiteral("coalesce(f_knjf,0)-:points")) +
                             QStringLiteral(" where f_kmh=:card"),
                         {{QStringLiteral("points"), points}, {QStringLiteral("card"), card}},
                         false);
            dm->runQuery(
                dm->Qry,
                QStringLiteral("insert into d_jfjl(f_rq,f_kmh,f_kplb,f_khmc,f_xfje,f_lw,f_bz,"
                               "f_czsj,f_czy) values(:today,:card,:typename,:name,:points,"
                               ":gift,:remark,:now,:operator)"),
                {{QStringLiteral("today"), dateText(now.date())},
                 {QStringLiteral("card"), card},
                 {QStringLiteral("typename"), Llb->text().trimmed()},
                 {QStringLiteral("name"), Ekhmc->text().trimmed()},
                 {QStringLiteral("points"), points},
                 {QStringLiteral("gift"), Elw->text().trimmed()},
                 {QStringLiteral("remark"), Ebz->text().trimmed()},
                 {QStringLiteral("now"), stampText(now)},
                 {QStringLiteral("operator"), dm->session.czybh}},
                false);
            t.commit();
        }
    } catch (const DbError &) {
        platform().error(this, QStringLiteral("数据保存失败！"));
        return;
    }
    if (!enough) {
        platform().error(this, tooMany);
        Esjje1->setFocus();
        return;
    }
    platform().information(this, QStringLiteral("数据保存成功！"));
    accept();
}

TFhykdh *Fhykdh() {
    static QPointer<TFhykdh> screen;
    return screenOfRun(screen);
}
