/*
 * Shows one card's details and its full history in a grid bound to the shared query DM()->Qls.
 * Each showing empties the boxes and runs Qls with a query that returns no rows. Enter in the card
 * box looks the card up, fills the read-only boxes and reruns Qls with the history union. Export
 * reads the grid, and print reads Qls and the card box, both as they stand when clicked.
 */
#include "pos/account_statement_screen.h"

#include "cards/card_lookup.h"
#include "core/data_module.h"
#include "ui/data_grid.h"
#include "ui/form_parts.h"
#include "ui/guarded.h"
#include "ui/report_print.h"
#include "ui/spreadsheet_export.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The history of one card: renewals, purchases and exchanges by date. An
// exchange shows its points as the amount and its gift as the remark.
const QString kHistory = QStringLiteral(
    "select * from (select f_id,f_rq,'续费' as f_lx,f_xfje,f_bz from d_xfjl where f_kmh=:card "
    "union all select f_id,f_rq,'消费' as f_lx,f_xfje,f_bz from d_xsjl a where f_kmh=:card "
    "union all select f_id,f_rq,'兑换' as f_lx,f_xfje,f_lw as f_bz from d_jfjl a "
    "where f_kmh=:card) a order by f_rq");

} // namespace

// Every widget gets the dialog as parent, so the dialog owns and deletes them.
TFhykcz::TFhykcz(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fhykcz"));
    setWindowTitle(QStringLiteral(" 会员卡查账"));

    Ekmbh = namedEdit(this, "Ekmbh");
    SpeedButton1 = namedButton(this, "SpeedButton1", QStringLiteral("刷卡"));
    Ekhmc = namedEdit(this, "Ekhmc");
    Ekplb = namedEdit(this, "Ekplb");
    Edwmc = namedEdit(this, "Edwmc");
    Ezt = namedEdit(this, "Ezt");
    Eblrq = namedEdit(this, "Eblrq");
    Ebz = namedEdit(this, "Ebz");
    Label9 = named(new QLabel(this), "Label9");
    Esyje = namedEdit(this, "Esyje");
    // Only the card number box stays editable.
    for (QLineEdit *e : {Ekhmc, Ekplb, Edwmc, Ezt, Eblrq, Ebz, Esyje})
        e->setReadOnly(true);
    RzDBGrid1 = named(new DataGrid(this), "RzDBGrid1");
    RzDBGrid1->addColumn(QStringLiteral("日期"), QStringLiteral("f_rq"));
    RzDBGrid1->addColumn(QStringLiteral("类别"), QStringLiteral("f_lx"));
    RzDBGrid1->addColumn(QStringLiteral("金额(元)"), QStringLiteral("f_xfje"));
    RzDBGrid1->addColumn(QStringLiteral("备注"), QStringLiteral("f_bz"));
    XPButton1 = namedButton(this, "XPButton1", QStringLiteral("导出"));
    XPButton3 = namedButton(this, "XPButton3", QStringLiteral("打印"));
    XPButton4 = namedButton(this, "XPButton4", QStringLiteral("关闭"));

    auto *card = new QHBoxLayout;
    card->addWidget(Ekmbh, 1);
    card->addWidget(SpeedButton1);
    auto *details = new QGridLayout;
    // Each pair takes two grid columns: a caption in column col×2 and its box in the next, so col
    // 1 fills columns 2 and 3.
    auto add = [&](int row, int col, const QString &caption, QWidget *w) {
        details->addWidget(new QLabel(caption, this), row, col * 2);
        details->addWidget(w, row, col * 2 + 1);
    };
    details->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 0, 0);
    details->addLayout(card, 0, 1);
    add(0, 1, QStringLiteral("会员姓名："), Ekhmc);
    add(1, 0, QStringLiteral("卡类型："), Ekplb);
    add(1, 1, QStringLiteral("联系电话："), Edwmc);
    add(2, 0, QStringLiteral("状  态："), Ezt);
    add(2, 1, QStringLiteral("办理时间："), Eblrq);
    // Label9 stays blank until a card with a valued category is looked up.
    details->addWidget(Label9, 3, 0);
    details->addWidget(Esyje, 3, 1);
    add(3, 1, QStringLiteral("备    注："), Ebz);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(headingLabel(QStringLiteral("会员卡查账"), this));
    lay->addLayout(details);
    lay->addWidget(new QLabel(QStringLiteral("会员卡续费/消费历史记录"), this));
    lay->addWidget(RzDBGrid1, 1);
    lay->addLayout(buttonRow({XPButton1, XPButton3, XPButton4}));
    resize(720, 520);

    // Enter is the only thing that runs a lookup.
    connect(Ekmbh, &QLineEdit::returnPressed, this, &TFhykcz::EkmbhKeyPress);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFhykcz::SpeedButton1Click);
    connect(XPButton1, &QPushButton::clicked, this, &TFhykcz::XPButton1Click);
    connect(XPButton3, &QPushButton::clicked, this, &TFhykcz::XPButton3Click);
    // Closing rejects the dialog.
    connect(XPButton4, &QPushButton::clicked, this, &QDialog::reject);
}

void TFhykcz::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A spontaneous show, such as the window system restoring the window, keeps the statement on
    // screen.
    if (!event->spontaneous())
        FormShow();
}

void TFhykcz::FormShow() {
    for (QLineEdit *e : {Ekmbh, Ekplb, Ekhmc, Edwmc, Ezt, Eblrq, Esyje, Ebz})
        e->clear();
    // The grid is bound to Qls before the query runs, so it shows that result.
    RzDBGrid1->setList(DM()->Qls);
    guarded(this, [&] {
        // "where 1=2" returns no rows but d_xfjl's columns plus f_lx, so the grid starts empty.
        DM()->runQuery(DM()->Qls,
                       QStringLiteral("select *,'' as f_lx from d_xfjl where 1=2 order by f_id"));
    });
    Ekmbh->setFocus();
}

void TFhykcz::EkmbhKeyPress() {
    guarded(this, [&] {
        const std::optional<LookedUpCard> card =
            lookupCard(this, Ekmbh->text(), WhenNotFound::Silent);
        if (!card)
            return;
        Ekplb->setText(card->typeName);
        Ekhmc->setText(card->name);
        Edwmc->setText(card->phone);
        Ezt->setText(card->status);
        Eblrq->setText(card->issueDate);
        Ebz->setText(card->remark);
        // A card of category 0 shows no value caption or value.
        if (card->category != 0) {
            Label9->setText(card->valueCaption());
            Esyje->setText(card->value());
        }
        // The history is keyed by the trimmed typed text, such as " 1001 " giving "1001".
        showHistory(Ekmbh->text().trimmed());
    });
}

void TFhykcz::showHistory(const QString &card) {
    // The grid is bound again because the export or another screen may share Qls.
    RzDBGrid1->setList(DM()->Qls);
    // The one "card" binding fills all three :card placeholders in the union.
    DM()->runQuery(DM()->Qls, kHistory, {{QStringLiteral("card"), card}});
}

void TFhykcz::SpeedButton1Click() {
    // Only the number box is cleared; the details and history stay until the next Enter.
    Ekmbh->clear();
    Ekmbh->setFocus();
}

void TFhykcz::XPButton1Click() {
    SpreadsheetExport sheet;
    sheet.title = QStringLiteral("会员续费/消费历史记录表");
    // The title rows span columns A to D, one for each of the four grid columns.
    sheet.titleRange1 = QStringLiteral("A1:d1");
    sheet.titleRange2 = QStringLiteral("A2:d2");
    sheet.row2 = QStringLiteral("会员卡号:") + Ekmbh->text().trimmed();
    sheet.caller = ExportCaller::Statement;
    exportToSpreadsheet(this, *RzDBGrid1, sheet);
}

void TFhykcz::XPButton3Click() {
    // The number is passed quoted, so 1001 becomes '1001', and the report prints Qls as it stands.
    printReport(this, QStringLiteral("hyklsb.frf"), DM()->Qls,
                {{QStringLiteral("hykh"),
                  QLatin1Char('\'') + Ekmbh->text().trimmed() + QLatin1Char('\'')}});
}

namespace {
// QPointer becomes null once the dialog is destroyed.
QPointer<TFhykcz> g_screen;
}

TFhykcz *Fhykcz() {
    return screenOfRun(g_screen);
}
