/*
 * Stands in for the platform in tests: message boxes, print jobs and report previews are recorded
 * in public lists of FakePlatform instead of being shown. Dialogs are answered from queues the
 * test fills beforehand. A print job writes straight into the platform's printed list, so lines of
 * successive jobs accumulate until clear(). Questions answer true once their queue is empty, and
 * file dialogs then return an empty name, read as cancel.
 */
#include "support/fake_platform.h"

#include "ui/report_engine.h"

namespace {
// Holds a reference to its platform, so it must not outlive the FakePlatform that created it;
// begin() counts the job even when it then reports failure.
class FakePrintJob : public TextPrintJob {
public:
    explicit FakePrintJob(FakePlatform &p) : m_p(p) {}
    bool begin() override {
        ++m_p.printJobs;
        return m_p.printFailure.isEmpty();
    }
    bool line(const QString &text) override {
        m_p.printed << text;
        return true;
    }
    bool newPage() override {
        m_p.printed << QStringLiteral("<new page>");
        return true;
    }
    bool end() override {
        m_p.printed << QStringLiteral("<end>");
        return true;
    }
    QString errorText() const override { return m_p.printFailure; }

private:
    FakePlatform &m_p;
};
} // namespace

void FakePlatform::error(QWidget *, const QString &text) {
    messages << Message{QStringLiteral("error"), text};
}

void FakePlatform::information(QWidget *, const QString &text) {
    messages << Message{QStringLiteral("information"), text};
}

bool FakePlatform::question(QWidget *, const QString &text) {
    messages << Message{QStringLiteral("question"), text};
    return answers.isEmpty() ? true : answers.takeFirst();
}

void FakePlatform::plain(QWidget *, const QString &text) {
    messages << Message{QStringLiteral("plain"), text};
}

// All three file dialogs take from the one fileNames queue, so its entries must be in the order
// the dialogs appear.
QString FakePlatform::saveFileName(QWidget *, const QString &, const QString &) {
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString FakePlatform::openFileName(QWidget *, const QString &, const QString &) {
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString FakePlatform::folder(QWidget *, const QString &, const QString &) {
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

std::unique_ptr<TextPrintJob> FakePlatform::textPrintJob() {
    return std::make_unique<FakePrintJob>(*this);
}

bool FakePlatform::openWorkbook(const QString &path) {
    if (!workbookOpens)
        return false;
    openedWorkbooks << path;
    return true;
}

void FakePlatform::showReport(QWidget *, const Report &report) {
    ShownReport shown{report.reportTemplate().fileName, {}};
    for (int page = 0; page < report.pageCount(); ++page)
        shown.pages << report.pageTexts(page);
    reports << shown;
}

QStringList FakePlatform::texts() const {
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

QString FakePlatform::lastText() const {
    return messages.isEmpty() ? QString() : messages.last().text;
}

// Only messages and printed lines are reset; shown reports, the job count, opened workbooks,
// pauses and the answer queues keep their contents.
void FakePlatform::clear() {
    messages.clear();
    printed.clear();
}
