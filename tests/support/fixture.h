#pragma once
// A temporary program directory with a fresh database, the data module on it,
// the fake platform installed and the clock pinned. One per test function:
// create it at the start of the test (or in init()) and let it go at the end.

#include "core/data_module.h"
#include "support/fake_platform.h"

#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>

class Fixture {
public:
    // Creates the database with its starting rows and logs in as `czybh`.
    explicit Fixture(const QString &czybh = QStringLiteral("0000"));
    ~Fixture();

    QString dir() const; // with trailing '/'
    TDM &dm() { return *m_dm; }
    FakePlatform &fake() { return m_fake; }

    // Runs a statement with bound values on a query of its own; throws DbError.
    void exec(const QString &sql, const QVariantMap &binds = {});
    // The first column of the first row, or an invalid QVariant.
    QVariant scalar(const QString &sql, const QVariantMap &binds = {});

    // Adds a card row; unspecified columns take plain defaults ("正常",
    // issued today, zero values, empty texts).
    void addCard(const QString &kmh, const QString &kplb, const QVariantMap &columns = {});

private:
    QTemporaryDir m_tmp;
    FakePlatform m_fake;
    std::unique_ptr<TDM> m_dm;
};

// Whether a stored password is the hash of `typed` (an empty card password
// stays empty): never the typed text itself.
bool storedPasswordIs(const QVariant &stored, const QString &typed);

// Runs fn on the next modal dialog as soon as it is shown (inside its event
// loop); gives up after about two seconds.
void whenModal(std::function<void(QWidget *)> fn);
