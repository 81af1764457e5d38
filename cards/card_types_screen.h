#pragma once
// Card types and member levels: lists both and opens their edit dialogs.

#include <QDialog>

class DataGrid;
class QPushButton;
class QTabWidget;
class TFjbbj;
class TFlxbj;

class TFxtcs : public QDialog {
    Q_OBJECT
  public:
    explicit TFxtcs(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    DataGrid *DBGrid1;      // card types
    DataGrid *DBGrid2;      // member levels
    QPushButton *XPButton1; // "新增" of the types, always disabled
    QPushButton *XPButton2; // "修改" type
    QPushButton *XPButton3; // "删除" type
    QPushButton *XPButton7; // "关闭"
    QPushButton *XPButton4; // "新增" level
    QPushButton *XPButton5; // "修改" level
    QPushButton *XPButton6; // "删除" level
    QPushButton *XPButton8; // "关闭"

    // The edit dialogs, created on first use.
    TFlxbj *lxbj();
    TFjbbj *jbbj();

    void FormShow();
    void XPButton2Click();
    void XPButton3Click();
    void XPButton4Click();
    void XPButton5Click();
    void XPButton6Click();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // Shows the data module's lists (the data module may be replaced).
    void bindLists();

    TFlxbj *m_lxbj = nullptr;
    TFjbbj *m_jbbj = nullptr;
};
