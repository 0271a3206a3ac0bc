#include "devtools/Tester.h"

#include "core/App.h"
#include "devtools/DeveloperSwitch.h"
#include "devtools/cTestWait.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/MenuBarItems.h"

namespace {

constexpr int kAll = AnchoredControls::Left | AnchoredControls::Top | AnchoredControls::Right |
                     AnchoredControls::Bottom;
constexpr int kTopLeft = AnchoredControls::Left | AnchoredControls::Top;
constexpr int kBottomRight = AnchoredControls::Right | AnchoredControls::Bottom;

using K = Tester::Kind;
using T = Tester;

}  // namespace

const std::vector<Tester::Row>& Tester::Batch(int n) {
    // Rows 1 to 27.
    static const std::vector<Row> batch0 = {
        {"eOutput", K::TextArea, "", {20, 467, 843, 199}, 12, kAll, nullptr},
        {"PushButton1", K::PushButton, "Line Encode", {20, 266, 84, 20}, 0, kTopLeft, &T::PushButton1_Action},
        {"PushButton2", K::PushButton, "Line Decode", {20, 287, 84, 20}, 0, kTopLeft, &T::PushButton2_Action},
        {"PushButton3", K::PushButton, "Find project", {523, 214, 84, 20}, 0, kTopLeft, &T::PushButton3_Action},
        {"eInput", K::TextArea, "", {20, 33, 843, 45}, 12, kAll, nullptr},
        {"Label1", K::Label, "Input", {20, 6, 100, 20}, 0, kTopLeft, nullptr},
        {"Label2", K::Label, "Output", {28, 429, 100, 20}, 0, kTopLeft, nullptr},
        {"Label3", K::Label, "Expect Input", {508, 175, 100, 20}, 0, kTopLeft, nullptr},
        {"PushButton6", K::PushButton, "Unique ID", {132, 311, 84, 20}, 0, kTopLeft, &T::PushButton6_Action},
        {"syspart", K::TextField, "", {300, 266, 24, 22}, 0, kTopLeft, nullptr},
        {"Label4", K::Label, "Which part (integer)", {333, 267, 100, 20}, 0, kTopLeft, nullptr},
        {"PushButton8", K::PushButton, "Open File Browser", {193, 235, 105, 20}, 0, kTopLeft, &T::PushButton8_Action},
        {"PushButton11", K::PushButton, "Daylight?", {437, 266, 84, 20}, 0, kTopLeft, &T::PushButton11_Action},
        {"PushButton12", K::PushButton, "Wait", {321, 331, 78, 20}, 0, kTopLeft, &T::PushButton12_Action},
        {"PushButton15", K::PushButton, "List Employees", {110, 287, 90, 20}, 0, kTopLeft, &T::PushButton15_Action},
        {"PushButton16", K::PushButton, "Get Minutes", {523, 239, 69, 20}, 0, kTopLeft, &T::PushButton16_Action},
        {"PushButton17", K::PushButton, "Grep", {321, 196, 69, 20}, 0, kTopLeft, &T::PushButton17_Action},
        {"PushButton18", K::PushButton, "Reload Prefs", {132, 356, 80, 20}, 0, kTopLeft, &T::PushButton18_Action},
        {"PushButton19", K::PushButton, "Decode Base 64", {523, 267, 69, 20}, 0, kTopLeft, &T::PushButton19_Action},
        {"CheckBox1", K::CheckBox, "Make Save Fail", {22, 192, 100, 20}, 0, kTopLeft, &T::CheckBox1_Action},
        {"PushButton13", K::PushButton, "Welcome", {321, 229, 78, 20}, 0, kTopLeft, &T::PushButton13_Action},
        {"PushButton20", K::PushButton, "Keep on screen", {20, 332, 95, 20}, 0, kTopLeft, &T::PushButton20_Action},
        {"PushButton21", K::PushButton, "Open (DiskIO)", {288, 378, 97, 20}, 0, kBottomRight,
         &T::PushButton21_Action},
        {"PushButton22", K::PushButton, "Show OpenQuit", {20, 312, 95, 20}, 0, kTopLeft, &T::PushButton22_Action},
        {"PushButton23", K::PushButton, "Save", {20, 356, 95, 20}, 0, kTopLeft, &T::PushButton23_Action},
        {"PushButton24", K::PushButton, "Make No Project", {212, 406, 95, 20}, 0, kTopLeft, &T::PushButton24_Action},
        {"PushButton26", K::PushButton, "Delete Prefs", {321, 356, 126, 20}, 0, kTopLeft, &T::PushButton26_Action},
    };
    // Rows 28 to 54.
    static const std::vector<Row> batch1 = {
        {"PushButton27", K::PushButton, "SysVersion", {110, 214, 69, 20}, 0, kTopLeft, &T::PushButton27_Action},
        {"PushButton28", K::PushButton, "Warning", {321, 310, 69, 22}, 0, kTopLeft, &T::PushButton28_Action},
        {"PushButton31", K::PushButton, "HARD Crash", {411, 299, 84, 20}, 0, kTopLeft, &T::PushButton31_Action},
        {"PushButton32", K::PushButton, "Auto Check Version", {411, 331, 78, 20}, 0, kTopLeft,
         &T::PushButton32_Action},
        {"EditField1", K::TextField, "", {559, 311, 137, 22}, 0, kTopLeft, &T::EditField1_TextChange},
        {"PushButton33", K::PushButton, "List Calendars", {285, 159, 95, 20}, 0, kTopLeft, &T::PushButton33_Action},
        {"CheckBox2", K::CheckBox, "Show Bonus Features", {23, 165, 142, 20}, 0, kTopLeft, &T::CheckBox2_Action},
        {"PushButton34", K::PushButton, "Delayed Idle", {20, 405, 82, 20}, 0, kTopLeft, &T::PushButton34_Action},
        {"PushButton35", K::PushButton, "XML Win", {394, 162, 80, 20}, 0, kTopLeft, &T::PushButton35_Action},
        {"PushButton36", K::PushButton, "Encrypt", {608, 204, 80, 20}, 0, kTopLeft, &T::PushButton36_Action},
        {"PushButton37", K::PushButton, "Get Special Folder", {411, 196, 80, 20}, 0, kTopLeft,
         &T::PushButton37_Action},
        {"BevelButton2", K::BevelButton, "Copy Folder", {412, 229, 92, 22}, 0, kTopLeft, &T::BevelButton2_Action},
        {"PushButton38", K::PushButton, "Reorder Cat menu", {453, 383, 126, 20}, 0, kTopLeft,
         &T::PushButton38_Action},
        {"PushButton40", K::PushButton, "Remove Temp", {177, 159, 106, 20}, 0, kTopLeft, &T::PushButton40_Action},
        {"GetContactsPC", K::BevelButton, "Get PC contacts", {22, 141, 143, 22}, 0, kTopLeft,
         &T::GetContactsPC_Action},
        {"PushButton41", K::PushButton, "Grep", {110, 235, 69, 20}, 0, kTopLeft, &T::PushButton41_Action},
        {"PushButton43", K::PushButton, "Iphone promo", {116, 266, 80, 20}, 0, kTopLeft, &T::PushButton43_Action},
        {"PushButton44", K::PushButton, "Test Thread Lock", {212, 312, 98, 20}, 0, kTopLeft,
         &T::PushButton44_Action},
        {"PushButton45", K::PushButton, "Crash", {208, 266, 84, 20}, 0, kTopLeft, &T::PushButton45_Action},
        {"PushButton46", K::PushButton, "Reset Dock Icon", {208, 288, 90, 20}, 0, kTopLeft, &T::PushButton46_Action},
        {"PushButton47", K::PushButton, "MsgBox", {20, 239, 69, 20}, 0, kTopLeft, &T::PushButton47_Action},
        {"PushButton48", K::PushButton, "Date Test", {20, 214, 69, 20}, 0, kTopLeft, &T::PushButton48_Action},
        {"PushButton49", K::PushButton, "Bulk Sessions", {559, 343, 104, 20}, 0, kTopLeft, &T::PushButton49_Action},
        {"PushButton7", K::PushButton, "NotifyObservers", {619, 235, 84, 20}, 0, kTopLeft, &T::PushButton7_Action},
        {"PushButton50", K::PushButton, "NotifyNewSession", {619, 261, 105, 20}, 0, kTopLeft,
         &T::PushButton50_Action},
        {"PushButton51", K::PushButton, "Send all To DB", {614, 287, 105, 20}, 0, kTopLeft, &T::PushButton51_Action},
        {"cbWinPrefSyncCloud", K::CheckBox, "Turn Cloud Sync On/Off", {242, 444, 172, 20}, 0, kTopLeft,
         &T::cbWinPrefSyncCloud_Action},
    };
    // PushButton52 to PushButton80.
    static const std::vector<Row> batch2 = {
        {"PushButton52", K::PushButton, "Send WM_QUERYENDSESSION", {411, 410, 181, 22}, 0, kTopLeft,
         &T::PushButton52_Action},
        {"PushButton53", K::PushButton, "ShowBackupDates", {140, 378, 95, 20}, 9, kTopLeft, &T::PushButton53_Action},
        {"PushButton54", K::PushButton, "Play Sounds", {212, 333, 98, 20}, 10, kTopLeft, &T::PushButton54_Action},
        {"PushButton55", K::PushButton, "app.Freeze", {101, 429, 95, 20}, 9, kTopLeft, &T::PushButton55_Action},
        {"PushButton56", K::PushButton, "App.Unfreeze", {212, 430, 95, 20}, 9, kTopLeft, &T::PushButton56_Action},
        {"PushButton57", K::PushButton, "isWin7", {638, 100, 69, 20}, 10, kTopLeft, &T::PushButton57_Action},
        {"PushButton58", K::PushButton, "isWin8", {638, 119, 69, 20}, 10, kTopLeft, &T::PushButton58_Action},
        {"PushButton59", K::PushButton, "isWin10", {638, 141, 69, 20}, 10, kTopLeft, &T::PushButton59_Action},
        {"PushButton60", K::PushButton, "Reset Prefs", {115, 406, 95, 20}, 9, kTopLeft, &T::PushButton60_Action},
        {"PushButton39", K::PushButton, "Expense?", {217, 357, 80, 20}, 9, kTopLeft, &T::PushButton39_Action},
        {"PushButton61", K::PushButton, "Do Backups", {228, 379, 95, 20}, 9, kTopLeft, &T::PushButton61_Action},
        {"PushButton62", K::PushButton, "Display Idle", {310, 405, 82, 20}, 10, kTopLeft, &T::PushButton62_Action},
        {"PushButton63", K::PushButton, "Make GUIDs", {116, 192, 70, 20}, 9, kTopLeft, &T::PushButton63_Action},
        {"PushButton64", K::PushButton, "Write Views", {177, 132, 69, 20}, 10, kTopLeft, &T::PushButton64_Action},
        {"PushButton66", K::PushButton, "MountainLion+?", {523, 100, 103, 20}, 10, kTopLeft, &T::PushButton66_Action},
        {"PushButton67", K::PushButton, "Leopard+?", {523, 123, 103, 20}, 10, kTopLeft, &T::PushButton67_Action},
        {"PushButton68", K::PushButton, "SnowLeopard+?", {523, 141, 103, 20}, 10, kTopLeft, &T::PushButton68_Action},
        {"PushButton69", K::PushButton, "MacOS version", {411, 100, 103, 20}, 10, kTopLeft, &T::PushButton69_Action},
        {"PushButton70", K::PushButton, "BigSur+?", {411, 132, 103, 20}, 10, kTopLeft, &T::PushButton70_Action},
        {"PushButton71", K::PushButton, "Catalina+?", {523, 77, 103, 20}, 10, kTopLeft, &T::PushButton71_Action},
        {"PushButton72", K::PushButton, "Encrypt", {523, 299, 69, 20}, 9, kTopLeft, &T::PushButton72_Action},
        {"PushButton73", K::PushButton, "Decrypt", {501, 332, 69, 20}, 9, kTopLeft, &T::PushButton73_Action},
        {"PushButton74", K::PushButton, "Pause Outbound sync", {731, 100, 132, 20}, 10, kTopLeft,
         &T::PushButton74_Action},
        {"PushButton75", K::PushButton, "Pause Sync", {728, 127, 132, 20}, 10, kTopLeft, &T::PushButton75_Action},
        {"PushButton76", K::PushButton, "ResumeOutbound", {731, 155, 132, 20}, 10, kTopLeft, &T::PushButton76_Action},
        {"PushButton77", K::PushButton, "Resume Sync", {728, 191, 132, 20}, 10, kTopLeft, &T::PushButton77_Action},
        {"PushButton78", K::PushButton, "Stress Test", {728, 214, 132, 20}, 10, kTopLeft, &T::PushButton78_Action},
        {"PushButton80", K::PushButton, "Delete Backups", {728, 246, 109, 20}, 9, kTopLeft, &T::PushButton80_Action},
    };
    // The last three.
    static const std::vector<Row> batch3 = {
        {"PushButton81", K::PushButton, "Save, Backup if Dirty", {22, 379, 112, 20}, 9, kTopLeft,
         &T::PushButton81_Action},
        {"PushButton82", K::PushButton, "Error", {300, 287, 84, 20}, 10, kTopLeft, &T::PushButton82_Action},
        {"PushButton83", K::PushButton, "Notify idle", {435, 432, 82, 20}, 10, kTopLeft, &T::PushButton83_Action},
    };
    static const std::vector<Row> none;
    switch (n) {
    case 0: return batch0;
    case 1: return batch1;
    case 2: return batch2;
    case 3: return batch3;
    default: return none;
    }
}

Tester::Tester(QWidget* parent) : BWWindow(parent) {
    Layout();
    CreateControls();
}

Tester::~Tester() = default;

std::function<bool(const QString&)>& Tester::ProbeHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

bool Tester::StoodIn(const char* handler) {
    const auto& hook = ProbeHook();
    return hook && hook(QString::fromLatin1(handler));
}

void Tester::Layout() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("The Great Tester!"));
    // The shared menu bar: its File menu holds "&Close Window", which this
    // window answers while it is in front.
    MenuBar = new QMenuBar(this);
    if (App* app = App::instance(); app && app->MenuBar)
        for (QMenu* menu : app->MenuBar->Menus())
            MenuBar->addAction(menu->menuAction());
    Content = new QWidget(this);
    Content->setObjectName(QStringLiteral("Content"));
    Content->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(Content, 1);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight + MenuBar->sizeHint().height());
}

void Tester::CreateControls() {
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    _CreateControls3();
}

void Tester::_CreateControls0() {
    createRows(Batch(0));
}
void Tester::_CreateControls1() {
    createRows(Batch(1));
}
void Tester::_CreateControls2() {
    createRows(Batch(2));
}
void Tester::_CreateControls3() {
    createRows(Batch(3));
}

void Tester::createRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        QWidget* control = nullptr;
        switch (row.kind) {
        case Kind::TextArea: {
            auto* area = new QPlainTextEdit(Content);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QPalette palette = area->palette();
            palette.setColor(QPalette::Base, Qt::white);
            area->setPalette(palette);
            control = area;
            break;
        }
        case Kind::PushButton: {
            auto* b = new QPushButton(caption, Content);
            b->setAutoDefault(false);
            b->setDefault(false);
            if (row.action)
                connect(b, &QPushButton::clicked, this, row.action);
            control = b;
            break;
        }
        case Kind::BevelButton: {
            auto* b = new QToolButton(Content);
            b->setText(caption);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            if (row.action)
                connect(b, &QToolButton::clicked, this, row.action);
            control = b;
            break;
        }
        case Kind::Label:
            control = new QLabel(caption, Content);
            break;
        case Kind::TextField: {
            auto* f = new QLineEdit(Content);
            // Only what the user types is a change: the text the open
            // handler sets moves no preference.
            if (row.action)
                connect(f, &QLineEdit::textEdited, this, row.action);
            control = f;
            break;
        }
        case Kind::CheckBox: {
            auto* c = new QCheckBox(caption, Content);
            if (row.action)
                connect(c, &QCheckBox::toggled, this, row.action);
            control = c;
            break;
        }
        }
        control->setObjectName(QString::fromLatin1(row.name));
        if (row.fontSize > 0) {
            QFont font = control->font();
            font.setPointSize(row.fontSize);
            control->setFont(font);
        }
        m_anchors.Add(control, row.rect, row.edges);
        m_controls.push_back(control);
        // Tab order follows creation order.
        if (m_controls.size() > 1)
            setTabOrder(m_controls[m_controls.size() - 2], control);
    }
    // The controls the handlers reach by name.
    eOutput = qobject_cast<QPlainTextEdit*>(Control(QStringLiteral("eOutput")));
    eInput = qobject_cast<QPlainTextEdit*>(Control(QStringLiteral("eInput")));
    syspart = qobject_cast<QLineEdit*>(Control(QStringLiteral("syspart")));
    EditField1 = qobject_cast<QLineEdit*>(Control(QStringLiteral("EditField1")));
    CheckBox1 = qobject_cast<QCheckBox*>(Control(QStringLiteral("CheckBox1")));
    CheckBox2 = qobject_cast<QCheckBox*>(Control(QStringLiteral("CheckBox2")));
    cbWinPrefSyncCloud = qobject_cast<QCheckBox*>(Control(QStringLiteral("cbWinPrefSyncCloud")));
}

QWidget* Tester::Control(const QString& name) const {
    for (QWidget* w : m_controls)
        if (w->objectName() == name)
            return w;
    return nullptr;
}

bool Tester::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Content && event->type() == QEvent::Resize)
        m_anchors.Apply(static_cast<QResizeEvent*>(event)->size());
    return BWWindow::eventFilter(watched, event);
}

void Tester::closeLater() {
    // Closing inside the show would leave a shown system window behind a
    // hidden widget; the close comes right after the handler instead.
    QTimer::singleShot(0, this, [this] { close(); });
}

void Tester::Event_Open() {
    // The controls' own open handlers come first.
    EditField1_Open();
    CheckBox2_Open();
    // 1. A release build has no test bench.
    if (!DeveloperSwitch::Enabled())
        closeLater();
    // 2. A new waiter; a notification still pending keeps the old one alive.
    TestWait = std::make_shared<cTestWait>();
    // 3. The box shows the preference (its handler writes the same value back).
    App* app = App::instance();
    if (app && app->Prefs)
        cbWinPrefSyncCloud->setChecked(app->Prefs->WinPrefSyncCloud.load());
}

void Tester::Event_Activate() {
    if (!DeveloperSwitch::Enabled())
        closeLater();
}

void Tester::changeEvent(QEvent* event) {
    BWWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Event_Activate();
}

bool Tester::Close_Action() {
    return _Close_Action();
}

bool Tester::_Close_Action() {
    close();
    return false;
}

void Tester::DisplayResult(const QString& result, const QString& expected) {
    const QString end = QStringLiteral("\n");
    eOutput->setPlainText(QStringLiteral("Test result is:") + end + result + end + end +
                          QStringLiteral("Expected was: ") + end + expected + end);
}
