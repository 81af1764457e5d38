/*
 * Builds and prints purchase receipts. Settings come from the "system" section of an ini file.
 * receiptLines turns the screen's box texts into indented lines with form-feed markers, and
 * printReceiptLines sends them copy by copy through the platform's text print job.
 */
#include "pos/receipt.h"

#include "core/numbers.h"
#include "core/settings_file.h"
#include "ui/platform.h"

#include <algorithm>

namespace {
const QString kSystem = QStringLiteral("system");

// Zero or negative counts give an empty string; 3 gives three blanks.
QString blanks(int n) {
    return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

double amountOf(const QString &text) {
    return numberOr(text, 0.0);
}
} // namespace

ReceiptSettings readReceiptSettings(const QString &path) {
    const IniFile ini(path);
    ReceiptSettings s;
    s.title = ini.readString(kSystem, QStringLiteral("xpbt"), QString());
    s.closing = ini.readString(kSystem, QStringLiteral("xpyj"), QString());
    // Kept within the settings dialog's range, so a hand-edited value cannot
    // ask for millions of blanks.
    s.titleMargin = std::clamp(ini.readInteger(kSystem, QStringLiteral("btbj"), 0), 0, 100);
    s.contentMargin = std::clamp(ini.readInteger(kSystem, QStringLiteral("nrbj"), 0), 0, 100);
    return s;
}

int receiptCopies(const QString &path) {
    // A missing value reads as 0 and is raised to 1; 7 becomes 3.
    return std::clamp(IniFile(path).readInteger(kSystem, QStringLiteral("dycs"), 0), 1, 3);
}

QStringList receiptLines(const ReceiptInput &in) {
    const QString m = blanks(in.settings.titleMargin);
    const QString c = blanks(in.settings.contentMargin);
    QStringList out;
    out << m + in.settings.title << kFormFeed;
    out << c + QStringLiteral("单据日期: ") + dateText(in.date);
    out << c + QStringLiteral("会员卡号: ") + in.cardNumber.trimmed();
    out << c + QStringLiteral("客户姓名: ") + in.memberName.trimmed();
    switch (in.kind) {
    case ReceiptKind::Points:
        out << c + QStringLiteral("消费金额: ") + formatMoney(amountOf(in.amount));
        out << c + QStringLiteral("实收金额: ") + formatMoney(amountOf(in.payable));
        out << c + QStringLiteral("本次积分: ") + formatMoney(amountOf(in.points));
        // Points after the purchase are the shown points plus those earned now; "120" and "15"
        // give 135.00.
        out << c + QStringLiteral("卡内积分: ") +
                   formatMoney(amountOf(in.cardPoints) + amountOf(in.points));
        break;
    case ReceiptKind::StoredValue:
        out << c + QStringLiteral("实收金额: ") + formatMoney(amountOf(in.storedAmount));
        // Balance after the purchase is the shown balance less the amount; "200" and "50" give
        // 150.00.
        out << c + QStringLiteral("卡内余额: ") +
                   formatMoney(amountOf(in.balance) - amountOf(in.storedAmount));
        break;
    case ReceiptKind::Count:
    // Count and period receipts carry no amount lines.
    case ReceiptKind::Period:
        break;
    }
    out << c + QStringLiteral("收款人: ") + in.cashier << kFormFeed;
    out << c + in.settings.closing << kFormFeed << kFormFeed;
    return out;
}

bool printReceiptLines(const QStringList &lines, int copies, QString *error) {
    auto job = platform().textPrintJob();
    auto fail = [&] {
        if (error)
            *error = job->errorText();
        return false;
    };
    if (!job->begin())
        return fail();
    // Copies below 1 still print once, and each copy repeats every line, its form feeds included.
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        for (const QString &line : lines)
            if (!(line == kFormFeed ? job->newPage() : job->line(line)))
                return fail();
    if (!job->end())
        return fail();
    return true;
}
