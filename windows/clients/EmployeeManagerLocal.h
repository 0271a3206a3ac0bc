#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class ManagerBoxEmployee;
class PushButtonAutoAdjust;
class QLabel;
class QMenuBar;
class cEmployee;

// The "Remove Team Members" window of a file that is not cloud-synced: lists
// the team members and deletes one with all of their sessions. A deletion is
// final once confirmed; closing applies nothing. Deleted when closed. Main
// thread only.
class EmployeeManagerLocal : public QWidget {
    Q_OBJECT
public:
    explicit EmployeeManagerLocal(QWidget* parent = nullptr);
    ~EmployeeManagerLocal() override;

    ManagerBoxEmployee* Box = nullptr;
    PushButtonAutoAdjust* DeleteBut = nullptr;
    PushButtonAutoAdjust* OKBut = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Canvas1 = nullptr;
    // The application's menu bar over the window's own area (none without
    // an application menu bar), and that area, 329 x 304 as designed.
    QMenuBar* MenuBar = nullptr;
    QWidget* Body = nullptr;

    void Init();
    // The menu bar's "Close" item.
    Q_INVOKABLE bool Close_Action();
    void OK();
    void DeleteBut_Action();
    void HelpHowAddEmployee();

    // The height of the window's own area for that many members on a screen of that available
    // height.
    static int HeightFor(int rows, int availableHeight);
    // The window's frame for that many members, from its current frame and
    // the available area of its screen.
    static QRect PlaceFor(int rows, const QRect& frame, const QRect& available);
    // Test seam: the available area used in place of the screen's.
    static std::function<QRect()>& AvailableGeometryForTests();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;


private:
    int menuBarHeight() const;
    void layoutBody();
};
