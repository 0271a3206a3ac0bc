#pragma once

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class ManagerBoxEmployee;
class PushButtonAutoAdjust;
class QLabel;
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

    void Init();
    void OK();
    void DeleteBut_Action();
    void HelpHowAddEmployee();

    // The window height for that many members on a screen of that available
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
    void resizeEvent(QResizeEvent* event) override;
};
