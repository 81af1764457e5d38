/*
 * Owns the main window, data module and login window for one run, ties the login result and the
 * exit confirmation to the end of the event loop, and destroys the windows before the data module.
 */
#include "app/startup.h"

#include "admin/system_parameters.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "cards/card_picker.h"
#include "core/data_module.h"
#include "ui/platform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

Program::Program() = default;

Program::~Program() {
    m_login.reset();
    m_main.reset();
    // The global pointer is cleared only when it still points at this module, so a module set
    // elsewhere stays.
    if (DM() == m_dm.get())
        setDM(nullptr);
    m_dm.reset();
}

bool Program::start(const QString &programDir) {
    // The program's own title; windows keep their captions as they are.
    QApplication::setApplicationName(QStringLiteral("会员管理"));
    // The login window closes before the main window shows, so the last closed window must not end
    // the program; the loop ends only through the exits below.
    QApplication::setQuitOnLastWindowClosed(false);

    m_main = std::make_unique<TFmain>();
    m_dm = std::make_unique<TDM>(programDir);
    setDM(m_dm.get());
    if (!m_dm->DataModuleCreate()) {
        platform().error(nullptr, QStringLiteral("连接数据库失败！"));
        return false;
    }
    m_login = std::make_unique<TFlogin>();
    Fxtcs1();
    Fselkp();
    QObject::connect(m_login.get(), &TFlogin::finishedLogin, m_main.get(), [this](bool loggedIn) {
        if (loggedIn)
            m_main->show();
        else
            QApplication::exit(0);
    });
    QObject::connect(m_main.get(), &TFmain::exitConfirmed, m_main.get(),
                     [] { QApplication::exit(0); });
    m_login->show();
    return true;
}

int runHygl(int argc, char **argv) {
    QApplication app(argc, argv);

    // Qt's own dialogs and buttons speak Chinese like the rest of the program.
    QTranslator qtTranslator;
    // The translator lives on this function's stack until exec() returns, since the application
    // keeps only a pointer to it.
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    Program program;
    if (!program.start())
        return 1;
    return QApplication::exec();
}
