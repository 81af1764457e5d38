#pragma once
// TFczyxx: the operators (number, name, password) and the permissions each
// one holds; the administrator's screen.

#include <QDialog>
#include <optional>

class DataGrid;
class QCheckBox;
class QListWidget;
class QPushButton;
class TFczybj;

class TFczyxx : public QDialog {
    Q_OBJECT
  public:
    explicit TFczyxx(QWidget *parent = nullptr);

    DataGrid *RzDBGrid1;        // the operators (Qczy)
    QPushButton *XPButton1;     // "新增"
    QPushButton *XPButton2;     // "修改"
    QPushButton *XPButton3;     // "删除"
    QListWidget *CheckListBox1; // the seven permission names
    QCheckBox *CheckBox1;       // " 全选"
    QPushButton *XPButton4;     // "保存权限设置"

    // The edit dialog, created on first use.
    TFczybj *czybj();

    void FormShow();
    void XPButton1Click();
    void XPButton2Click();
    void XPButton3Click();
    void RzDBGrid1CellClick();
    void CheckBox1Click(bool checked);
    void XPButton4Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // Shows the data module's operator list (the data module may be replaced).
    void bindList();
    // Shows in the check list the permissions of the selected operator. They
    // are read when the selection moves to another operator, or always with
    // `reload`; ticks not yet saved stay while the same operator is selected.
    void showPermissions(bool reload);
    void untickAll();
    // Reads the list again and selects the operator numbered bh (when given),
    // then shows its permissions.
    void refreshList(const QString &bh = QString());

    TFczybj *m_czybj = nullptr;
    // The number of the operator whose permissions the check list shows;
    // none when no operator is selected or its permissions could not be read.
    std::optional<QString> m_shown;
    bool m_refreshing = false;
};

// The operators screen of the run, created on first use.
TFczyxx *Fczyxx();
