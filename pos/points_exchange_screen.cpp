#include "pos/points_exchange_screen.h"

#include "cards/card_lookup.h"
#include "core/data_module.h"
#include "core/money_sql.h"
#include "core/numbers.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/number_entry.h"
#include "ui/platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>

TFhykdh::TFhykdh(QWidget *parent)
    : CardLookupDialog("Fhykdh", QStringLiteral("会员兑换积分"), parent) {
    Eknye = readOnlyEdit(this, "Eknye");
    Esjje1 = namedEdit(this, "Esjje1");
    makeNumberEntry(Esjje1, NumberRule::Points, EnterKey::Passed);
    Elw = namedEdit(this, "Elw");
    layOut({{QStringLiteral("卡内积分 ："), Eknye},
            {QStringLiteral("兑换积分 ："), Esjje1},
            {QStringLiteral("兑换礼物 ："), Elw}});

    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykdh::EkmbhKeyPress);
    connect(Esjje1, &QLineEdit::returnPressed, this, [this] { Elw->setFocus(); });
    connect(Elw, &QLineEdit::returnPressed, this, [this] { Ebz->setFocus(); });
}

void TFhykdh::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFhykdh::FormShow() {
    clearCard();
    for (QLineEdit *e : {Elw, Eknye, Esjje1})
        e->clear();
    Ekmbh->setFocus();
}

void TFhykdh::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> card = lookUp();
        if (!card)
            return;
        // Every category carries points and exchanges them on this page;
        // the lookup refuses no status (the save does).
        Eknye->setText(card->points);
        Esjje1->clear();
        XPButton6->setEnabled(true);
        Esjje1->setFocus();
    });
}

void TFhykdh::save(const QString &card) {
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
