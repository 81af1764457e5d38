#pragma once
// The program's start-up sequence.

#include <QString>
#include <memory>

class TDM;
class TFlogin;
class TFmain;

// What the program keeps for its run: the hidden main window, the data
// module and the login window.
class Program {
public:
    Program();
    ~Program();

    // Sets the title, creates the main window, the data module (showing
    // "连接数据库失败！" and returning false when the database cannot be
    // opened), the long-lived windows, and shows the login window. The
    // event loop ends with status 0 when the login window closes without a
    // login or the main window's exit is confirmed.
    bool start(const QString &programDir = QString());

    TFmain *mainWindow() const { return m_main.get(); }
    TDM *dataModule() const { return m_dm.get(); }
    TFlogin *loginWindow() const { return m_login.get(); }

private:
    std::unique_ptr<TFmain> m_main;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TFlogin> m_login;
};

// Runs the program and returns its exit status: 1 when the database cannot
// be opened.
int runHygl(int argc, char **argv);
