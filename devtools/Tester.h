#pragma once

#include "devtools/AnchoredControls.h"
#include "ui/controls/BWWindow.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class cTestWait;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "The Great Tester!": the developer test bench. Each button runs one routine
// of another part of the program (a probe) and shows what came of it in the
// output area, a message box, a developer trace line or the window, sound or
// notice the routine makes. The window is built from one table of its 85
// controls; nothing in the program opens it but the launch option
// "--open-window=Tester" of a developer build, and without the developer
// switch it closes itself as soon as it opens or is activated.
//
// Probes change real data on purpose ("Welcome" drops unsaved changes, "Bulk
// Sessions" adds 10,000 sessions, "Reset Prefs" resets the preferences in
// memory, "Delete Backups" deletes old backups). Main thread.
class Tester : public BWWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 883;
    static constexpr int kHeight = 672;
    // The depth at which HardCrash's stack guard gives up.
    static constexpr int kHardCrashDepth = 2000;
    static constexpr int kBulkSessions = 10000;
    static constexpr int kGUIDs = 1000;

    enum class Kind { TextArea, PushButton, Label, TextField, CheckBox, BevelButton };

    // One control of the window's table. `fontSize` 0: the system default.
    struct Row {
        const char* name;
        Kind kind;
        const char* caption;
        QRect rect;
        int fontSize;
        int edges;  // AnchoredControls::Edge
        void (Tester::*action)();
    };
    // The four batches of the table, in creation order.
    static const std::vector<Row>& Batch(int n);

    explicit Tester(QWidget* parent = nullptr);
    ~Tester() override;

    // Tests: when set, every handler first asks it with its own name; true
    // stands in for the probe (it is not run).
    static std::function<bool(const QString& handler)>& ProbeHook();

    // The controls by name (null for a name the table does not have).
    QWidget* Control(const QString& name) const;
    // All controls, in creation order.
    const std::vector<QWidget*>& Controls() const { return m_controls; }
    // The edges a control is held at.
    int EdgesOf(const QWidget* control) const { return m_anchors.EdgesOf(control); }

    // The waiter of "Wait" and "Delayed Idle": made by every Open.
    std::shared_ptr<cTestWait> TestWait;

    // Shows the result and the expected text in eOutput, replacing its text.
    void DisplayResult(const QString& result, const QString& expected);
    // Raise NilObjectException with the trail "\nCrash2\nCrash1".
    void Crash();
    void Crash2();
    // Recurses until the stack guard raises StackOverflowException.
    void HardCrash();

    void Event_Activate();
    // The menu item Close ("&Close Window"): closes the window and answers
    // false, so the item counts as not handled.
    Q_INVOKABLE bool Close_Action();
    bool _Close_Action();

    // The content area below the menu bar; the controls' rectangles are in it.
    QWidget* Content = nullptr;
    QMenuBar* MenuBar = nullptr;

    // The controls the handlers read and write.
    QPlainTextEdit* eOutput = nullptr;
    QPlainTextEdit* eInput = nullptr;
    QLineEdit* syspart = nullptr;
    QLineEdit* EditField1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* cbWinPrefSyncCloud = nullptr;

    // ---- handlers, one per bound control event ----
    // Diagnostics.
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton12_Action();
    void PushButton28_Action();
    void PushButton31_Action();
    void PushButton44_Action();
    void PushButton45_Action();
    void PushButton47_Action();
    void PushButton82_Action();
    // System and interface.
    void PushButton8_Action();
    void PushButton17_Action();
    void PushButton13_Action();
    void PushButton20_Action();
    void PushButton22_Action();
    void PushButton27_Action();
    void PushButton32_Action();
    void PushButton34_Action();
    void PushButton35_Action();
    void GetContactsPC_Action();
    void PushButton41_Action();
    void PushButton43_Action();
    void PushButton46_Action();
    void PushButton52_Action();
    void PushButton54_Action();
    void PushButton55_Action();
    void PushButton56_Action();
    void PushButton57_Action();
    void PushButton58_Action();
    void PushButton59_Action();
    void PushButton62_Action();
    void PushButton66_Action();
    void PushButton67_Action();
    void PushButton68_Action();
    void PushButton69_Action();
    void PushButton70_Action();
    void PushButton71_Action();
    void PushButton83_Action();
    // Text, dates and records.
    void PushButton3_Action();
    void PushButton6_Action();
    void PushButton11_Action();
    void PushButton15_Action();
    void PushButton16_Action();
    void PushButton19_Action();
    void PushButton24_Action();
    void EditField1_Open();
    void EditField1_TextChange();
    void PushButton33_Action();
    void CheckBox2_Open();
    void CheckBox2_Action();
    void PushButton36_Action();
    void PushButton38_Action();
    void PushButton48_Action();
    void PushButton49_Action();
    void PushButton39_Action();
    void PushButton63_Action();
    void PushButton72_Action();
    void PushButton73_Action();
    // Files, preferences and backups.
    void PushButton18_Action();
    void CheckBox1_Action();
    void PushButton21_Action();
    void PushButton23_Action();
    void PushButton26_Action();
    void PushButton37_Action();
    void BevelButton2_Action();
    void PushButton40_Action();
    void PushButton53_Action();
    void PushButton60_Action();
    void PushButton61_Action();
    void PushButton64_Action();
    void PushButton80_Action();
    void PushButton81_Action();
    // Sync.
    void PushButton7_Action();
    void PushButton50_Action();
    void PushButton51_Action();
    void cbWinPrefSyncCloud_Action();
    void PushButton74_Action();
    void PushButton75_Action();
    void PushButton76_Action();
    void PushButton77_Action();
    void PushButton78_Action();

protected:
    void Event_Open() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void _CreateControls2();
    void _CreateControls3();
    void createRows(const std::vector<Row>& rows);
    // Asks ProbeHook; true: the probe is stood in for.
    static bool StoodIn(const char* handler);
    // The close of a release build, after the handler that asked for it.
    void closeLater();
    void hardCrash(int depth);
    void setPause(bool outbound, bool value);
    void showTruth(bool value);

    AnchoredControls m_anchors{QSize(kWidth, kHeight)};
    std::vector<QWidget*> m_controls;
};
