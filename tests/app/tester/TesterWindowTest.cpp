// The Tester window against its tables: its 85 controls, the binding of its
// 78 test controls, anchoring, the developer switch and the result display.
#include "tests/app/tester/TesterFixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Compares the live window with two tables and then exercises it. A row of kControls gives the
// kind, caption, place and font a control must have, and kindOf and captionOf put the live widget
// in the same terms. kTestControls names the controls that must run a handler: the binding test
// works them with a recording hook in place of the probes, then works the remaining controls and
// expects silence. The other tests resize the window, let it close itself or close it by command,
// and read back the result text, starting from the window the fixture holds.
enum class K { Area, Push, Label, Field, Check, Bevel };

// One row is one control. The row's index is also the control's index in Controls(), so a control
// added to the window needs its row at the same position, or every later row is compared with its
// neighbour.
struct Expected {
    const char* name;
    K kind;
    const char* caption;
    // Position is relative to Content, not to the screen or the window frame. The eOutput row, for
    // instance, ends at 20 + 843 = 863, which leaves 20 of Content's 883 free on the right.
    int x, y, w, h;
    int font;  // 0: the default size
};

// The window's table, in creation order: the first two batches, then the
// third and fourth.
const Expected kControls[] = {
    {"eOutput", K::Area, "", 20, 467, 843, 199, 12},
    {"PushButton1", K::Push, "Line Encode", 20, 266, 84, 20, 0},
    {"PushButton2", K::Push, "Line Decode", 20, 287, 84, 20, 0},
    {"PushButton3", K::Push, "Find project", 523, 214, 84, 20, 0},
    {"eInput", K::Area, "", 20, 33, 843, 45, 12},
    {"Label1", K::Label, "Input", 20, 6, 100, 20, 0},
    {"Label2", K::Label, "Output", 28, 429, 100, 20, 0},
    {"Label3", K::Label, "Expect Input", 508, 175, 100, 20, 0},
    {"PushButton6", K::Push, "Unique ID", 132, 311, 84, 20, 0},
    {"syspart", K::Field, "", 300, 266, 24, 22, 0},
    {"Label4", K::Label, "Which part (integer)", 333, 267, 100, 20, 0},
    {"PushButton8", K::Push, "Open File Browser", 193, 235, 105, 20, 0},
    {"PushButton11", K::Push, "Daylight?", 437, 266, 84, 20, 0},
    {"PushButton12", K::Push, "Wait", 321, 331, 78, 20, 0},
    {"PushButton15", K::Push, "List Employees", 110, 287, 90, 20, 0},
    {"PushButton16", K::Push, "Get Minutes", 523, 239, 69, 20, 0},
    {"PushButton17", K::Push, "Grep", 321, 196, 69, 20, 0},
    {"PushButton18", K::Push, "Reload Prefs", 132, 356, 80, 20, 0},
    {"PushButton19", K::Push, "Decode Base 64", 523, 267, 69, 20, 0},
    {"CheckBox1", K::Check, "Make Save Fail", 22, 192, 100, 20, 0},
    {"PushButton13", K::Push, "Welcome", 321, 229, 78, 20, 0},
    {"PushButton20", K::Push, "Keep on screen", 20, 332, 95, 20, 0},
    {"PushButton21", K::Push, "Open (DiskIO)", 288, 378, 97, 20, 0},
    {"PushButton22", K::Push, "Show OpenQuit", 20, 312, 95, 20, 0},
    {"PushButton23", K::Push, "Save", 20, 356, 95, 20, 0},
    {"PushButton24", K::Push, "Make No Project", 212, 406, 95, 20, 0},
    {"PushButton26", K::Push, "Delete Prefs", 321, 356, 126, 20, 0},
    {"PushButton27", K::Push, "SysVersion", 110, 214, 69, 20, 0},
    {"PushButton28", K::Push, "Warning", 321, 310, 69, 22, 0},
    {"PushButton31", K::Push, "HARD Crash", 411, 299, 84, 20, 0},
    {"PushButton32", K::Push, "Auto Check Version", 411, 331, 78, 20, 0},
    {"EditField1", K::Field, "", 559, 311, 137, 22, 0},
    {"PushButton33", K::Push, "List Calendars", 285, 159, 95, 20, 0},
    {"CheckBox2", K::Check, "Show Bonus Features", 23, 165, 142, 20, 0},
    {"PushButton34", K::Push, "Delayed Idle", 20, 405, 82, 20, 0},
    {"PushButton35", K::Push, "XML Win", 394, 162, 80, 20, 0},
    {"PushButton36", K::Push, "Encrypt", 608, 204, 80, 20, 0},
    {"PushButton37", K::Push, "Get Special Folder", 411, 196, 80, 20, 0},
    {"BevelButton2", K::Bevel, "Copy Folder", 412, 229, 92, 22, 0},
    {"PushButton38", K::Push, "Reorder Cat menu", 453, 383, 126, 20, 0},
    {"PushButton40", K::Push, "Remove Temp", 177, 159, 106, 20, 0},
    {"GetContactsPC", K::Bevel, "Get PC contacts", 22, 141, 143, 22, 0},
    {"PushButton41", K::Push, "Grep", 110, 235, 69, 20, 0},
    {"PushButton43", K::Push, "Iphone promo", 116, 266, 80, 20, 0},
    {"PushButton44", K::Push, "Test Thread Lock", 212, 312, 98, 20, 0},
    {"PushButton45", K::Push, "Crash", 208, 266, 84, 20, 0},
    {"PushButton46", K::Push, "Reset Dock Icon", 208, 288, 90, 20, 0},
    {"PushButton47", K::Push, "MsgBox", 20, 239, 69, 20, 0},
    {"PushButton48", K::Push, "Date Test", 20, 214, 69, 20, 0},
    {"PushButton49", K::Push, "Bulk Sessions", 559, 343, 104, 20, 0},
    {"PushButton7", K::Push, "NotifyObservers", 619, 235, 84, 20, 0},
    {"PushButton50", K::Push, "NotifyNewSession", 619, 261, 105, 20, 0},
    {"PushButton51", K::Push, "Send all To DB", 614, 287, 105, 20, 0},
    {"cbWinPrefSyncCloud", K::Check, "Turn Cloud Sync On/Off", 242, 444, 172, 20, 0},
    {"PushButton52", K::Push, "Send WM_QUERYENDSESSION", 411, 410, 181, 22, 0},
    {"PushButton53", K::Push, "ShowBackupDates", 140, 378, 95, 20, 9},
    {"PushButton54", K::Push, "Play Sounds", 212, 333, 98, 20, 10},
    {"PushButton55", K::Push, "app.Freeze", 101, 429, 95, 20, 9},
    {"PushButton56", K::Push, "App.Unfreeze", 212, 430, 95, 20, 9},
    {"PushButton57", K::Push, "isWin7", 638, 100, 69, 20, 10},
    {"PushButton58", K::Push, "isWin8", 638, 119, 69, 20, 10},
    {"PushButton59", K::Push, "isWin10", 638, 141, 69, 20, 10},
    {"PushButton60", K::Push, "Reset Prefs", 115, 406, 95, 20, 9},
    {"PushButton39", K::Push, "Expense?", 217, 357, 80, 20, 9},
    {"PushButton61", K::Push, "Do Backups", 228, 379, 95, 20, 9},
    {"PushButton62", K::Push, "Display Idle", 310, 405, 82, 20, 10},
    {"PushButton63", K::Push, "Make GUIDs", 116, 192, 70, 20, 9},
    {"PushButton64", K::Push, "Write Views", 177, 132, 69, 20, 10},
    {"PushButton66", K::Push, "MountainLion+?", 523, 100, 103, 20, 10},
    {"PushButton67", K::Push, "Leopard+?", 523, 123, 103, 20, 10},
    {"PushButton68", K::Push, "SnowLeopard+?", 523, 141, 103, 20, 10},
    {"PushButton69", K::Push, "MacOS version", 411, 100, 103, 20, 10},
    {"PushButton70", K::Push, "BigSur+?", 411, 132, 103, 20, 10},
    {"PushButton71", K::Push, "Catalina+?", 523, 77, 103, 20, 10},
    {"PushButton72", K::Push, "Encrypt", 523, 299, 69, 20, 9},
    {"PushButton73", K::Push, "Decrypt", 501, 332, 69, 20, 9},
    {"PushButton74", K::Push, "Pause Outbound sync", 731, 100, 132, 20, 10},
    {"PushButton75", K::Push, "Pause Sync", 728, 127, 132, 20, 10},
    {"PushButton76", K::Push, "ResumeOutbound", 731, 155, 132, 20, 10},
    {"PushButton77", K::Push, "Resume Sync", 728, 191, 132, 20, 10},
    {"PushButton78", K::Push, "Stress Test", 728, 214, 132, 20, 10},
    {"PushButton80", K::Push, "Delete Backups", 728, 246, 109, 20, 9},
    {"PushButton81", K::Push, "Save, Backup if Dirty", 22, 379, 112, 20, 9},
    {"PushButton82", K::Push, "Error", 300, 287, 84, 20, 10},
    {"PushButton83", K::Push, "Notify idle", 435, 432, 82, 20, 10},
};

// The index of the test controls, by group.
const char* const kTestControls[] = {
    // diagnostics
    "PushButton1", "PushButton2", "PushButton12", "PushButton28", "PushButton31", "PushButton44", "PushButton45",
    "PushButton47", "PushButton82",
    // system and interface
    "PushButton8", "PushButton17", "PushButton13", "PushButton20", "PushButton22", "PushButton27", "PushButton32",
    "PushButton34", "PushButton35", "GetContactsPC", "PushButton41", "PushButton43", "PushButton46", "PushButton52",
    "PushButton54", "PushButton55", "PushButton56", "PushButton57", "PushButton58", "PushButton59", "PushButton62",
    "PushButton66", "PushButton67", "PushButton68", "PushButton69", "PushButton70", "PushButton71", "PushButton83",
    // text, dates and records
    "PushButton3", "PushButton6", "PushButton11", "PushButton15", "PushButton16", "PushButton19", "PushButton24",
    "EditField1", "PushButton33", "CheckBox2", "PushButton36", "PushButton38", "PushButton48", "PushButton49",
    "PushButton39", "PushButton63", "PushButton72", "PushButton73",
    // files, preferences and backups
    "PushButton18", "CheckBox1", "PushButton21", "PushButton23", "PushButton26", "PushButton37", "BevelButton2",
    "PushButton40", "PushButton53", "PushButton60", "PushButton61", "PushButton64", "PushButton80", "PushButton81",
    // sync
    "PushButton7", "PushButton50", "PushButton51", "cbWinPrefSyncCloud", "PushButton74", "PushButton75",
    "PushButton76", "PushButton77", "PushButton78"};

// Tries the Qt classes one after another. The three button classes tested here are siblings under
// QAbstractButton, so a widget matches at most one of them and their order does not matter.
K kindOf(QWidget* w) {
    if (qobject_cast<QPlainTextEdit*>(w))
        return K::Area;
    if (qobject_cast<QCheckBox*>(w))
        return K::Check;
    if (qobject_cast<QToolButton*>(w))
        return K::Bevel;
    if (qobject_cast<QPushButton*>(w))
        return K::Push;
    if (qobject_cast<QLineEdit*>(w))
        return K::Field;
    // Label is what remains when no cast matches, so a widget of a class not tested above also
    // counts as a Label.
    return K::Label;
}

// Reads the text through whichever class the widget has. QAbstractButton covers push buttons,
// check boxes and tool buttons in one cast, so Push, Check and Bevel rows all take this first
// branch.
QString captionOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* f = qobject_cast<QLineEdit*>(w))
        return f->text();
    if (auto* a = qobject_cast<QPlainTextEdit*>(w))
        return a->toPlainText();
    // No row has this caption, so a widget of an unexpected class fails the comparison instead of
    // passing as an empty one.
    return "?";
}

}  // namespace

// Adds nothing to the fixture; TEST_F takes the suite's name from the class.
class TesterWindow : public TesterFixture {};

TEST_F(TesterWindow, HoldsTheControlsOfItsTableInCreationOrder) {
    EXPECT_EQ(tester->windowTitle(), "The Great Tester!");
    // The picture is for people to look at; no check reads it.
    tester->grab().save(shotsFolder() + "/tester.png");
    EXPECT_EQ(tester->Content->size(), QSize(883, 672));
    EXPECT_EQ(tester->minimumSize(), QSize(64, 64));
    // Must stop the test on a mismatch, because the loop below indexes Controls() by the table's
    // length.
    ASSERT_EQ(tester->Controls().size(), std::size(kControls));
    // Rows with font 0 are measured against the application's font, so the expectation follows the
    // machine the test runs on. A row such as eOutput, with 12, is compared with its own number
    // instead.
    const int defaultSize = QApplication::font().pointSize();
    for (size_t i = 0; i < std::size(kControls); ++i) {
        const Expected& e = kControls[i];
        SCOPED_TRACE(e.name);
        QWidget* w = tester->Controls()[i];
        EXPECT_EQ(w->objectName(), e.name);
        // The geometry check below relies on this: geometry() is relative to the parent, and the
        // table's numbers are relative to Content.
        EXPECT_EQ(w->parentWidget(), tester->Content);
        EXPECT_TRUE(kindOf(w) == e.kind);
        // isVisible() is true only when the ancestors are shown too, so this also requires that
        // the window itself is on screen.
        EXPECT_TRUE(w->isEnabled() && w->isVisible());
        EXPECT_EQ(w->geometry(), QRect(e.x, e.y, e.w, e.h));
        EXPECT_EQ(w->font().pointSize(), e.font ? e.font : defaultSize);
        // Fields and areas start empty; EditField1 shows the last update check.
        if (QLatin1String(e.name) != QLatin1String("EditField1"))
            EXPECT_EQ(captionOf(w), e.caption);
        // Only CheckBox1 has a fixed starting state here; the other check boxes are left out of
        // this check.
        if (auto* c = qobject_cast<QCheckBox*>(w); c && QLatin1String(e.name) == QLatin1String("CheckBox1"))
            EXPECT_FALSE(c->isChecked());
    }
}

// Works each control as a user would and compares the complete list of recorded handlers with a
// single expected name. A missing, wrong or additional handler therefore fails in the same
// comparison.
TEST_F(TesterWindow, EachTestControlRunsExactlyTheHandlerNamedAfterIt) {
    // Guards the index itself: a name dropped from the table would otherwise go untested without a
    // failure in the first loop.
    ASSERT_EQ(std::size(kTestControls), 78u);
    QStringList ran;
    // The hook receives the handler's name, such as "PushButton1_Action", and appends it to ran,
    // which the checks below read after each key or click.
    Tester::ProbeHook() = [&](const QString& handler) {
        ran << handler;
        return true;  // the recording stands in for the probe
    };
    QStringList handled;
    for (const char* name : kTestControls) {
        SCOPED_TRACE(name);
        // Without this the names recorded for earlier controls would still be in the list, and the
        // comparison with a one-element list would fail from the second control on.
        ran.clear();
        QWidget* w = tester->Control(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        // EditField1 is the one entry of the index that is a line edit. Its handler ends in
        // _TextChange rather than _Action, and it is typed into rather than clicked.
        if (auto* f = qobject_cast<QLineEdit*>(w)) {
            f->setFocus();
            // One key makes one change of text, hence exactly one recorded name. Typing two
            // characters would record the handler twice.
            QTest::keyClick(f, Qt::Key_X);
            EXPECT_EQ(ran, QStringList{QStringLiteral("%1_TextChange").arg(name)});
        } else {
            // The cast is unchecked and relies on the index: apart from EditField1, every name in
            // it belongs to a Push, Check or Bevel row, and those are all QAbstractButtons. A
            // label or text area added to the index would break this.
            static_cast<QAbstractButton*>(w)->click();
            EXPECT_EQ(ran, QStringList{QStringLiteral("%1_Action").arg(name)});
        }
        handled << name;
    }
    // Every other control has no handler: typing and clicking run nothing.
    ran.clear();
    // Picks out eOutput, eInput, syspart and the four labels, the rows of kControls that the index
    // does not name.
    for (const Expected& e : kControls)
        if (!handled.contains(e.name)) {
            QWidget* w = tester->Control(e.name);
            QTest::mouseClick(w, Qt::LeftButton);
            if (auto* f = qobject_cast<QLineEdit*>(w))
                QTest::keyClicks(f, "12");
            // A text area receives its mouse and keyboard input around its viewport, so the keys
            // are sent there, as the user's clicks would be.
            if (auto* a = qobject_cast<QPlainTextEdit*>(w))
                QTest::keyClicks(a->viewport(), "12");
        }
    EXPECT_TRUE(ran.isEmpty()) << ran.join(",").toStdString();
    // Ties the two tables together: 78 + 7 = 85. A control added to one table alone, or to the
    // window and kControls without a handler, makes this fail until the numbers are settled.
    EXPECT_EQ(handled.size() + 7, qsizetype(std::size(kControls))) << "78 test controls and 7 others";
}

TEST_F(TesterWindow, GrowingTheWindowGrowsTheTextAreasAndMovesOpenDiskIO) {
    // Kept in the order of Controls(), so that before[i] is the old place of the control at index
    // i.
    std::vector<QRect> before;
    for (QWidget* w : tester->Controls())
        before.push_back(w->geometry());
    tester->resize(tester->width() + 100, tester->height() + 50);
    // Geometry is compared only once the new size has reached Content: 883 + 100 = 983. Comparing
    // earlier could read the old layout.
    ASSERT_TRUE(waitUntil([&] { return tester->Content->width() == 983; }));
    // The text areas keep their top left corner and grow: eInput goes from 843 by 45 to 943 by 95.
    // PushButton21 keeps its size and moves from (288, 378) to (388, 428). Everything else must
    // stay exactly where it was.
    for (size_t i = 0; i < tester->Controls().size(); ++i) {
        QWidget* w = tester->Controls()[i];
        SCOPED_TRACE(w->objectName().toStdString());
        const QString name = w->objectName();
        if (name == "eInput" || name == "eOutput")
            EXPECT_EQ(w->geometry(), before[i].adjusted(0, 0, 100, 50));
        else if (name == "PushButton21")
            EXPECT_EQ(w->geometry(), before[i].translated(100, 50));
        else
            EXPECT_EQ(w->geometry(), before[i]);
    }
    // Qt holds a resize to the minimum size, so asking for 10 by 10 ends at the 64 by 64 that the
    // first test checks.
    tester->resize(10, 10);
    EXPECT_EQ(tester->size(), QSize(64, 64));
}

// Covers both moments at which the window closes itself when the developer switch is off:
// activation of a window already open, and the opening of a new one.
TEST_F(TesterWindow, WithoutTheSwitchOpenAndActivateCloseTheWindow) {
    // In a developer build activation changes nothing.
    tester->Event_Activate();
    // Gives a close that was merely queued the chance to happen, so that the check below does not
    // pass too early.
    QCoreApplication::processEvents();
    ASSERT_TRUE(tester && tester->isVisible());

    // Set before the second window is made, so that its box has a true value to show and a wrong
    // write-back would be noticed.
    app->Prefs->WinPrefSyncCloud = true;
    DeveloperSwitch::SetForTests(false);
    tester->Event_Activate();
    // A null pointer means the window was deleted, not just hidden. From here on tester must not
    // be used, which is why the second half makes a window of its own.
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); })) << "activation closes it";

    // The window deletes itself, so the test holds it by QPointer and never deletes it.
    QPointer<Tester> release = new Tester;
    // The checks that follow use the window straight after show() returns, so the closing has to
    // wait for the event loop, which runs again in waitUntil.
    release->show();
    // Open's other steps ran on the live window before it goes.
    EXPECT_TRUE(release->TestWait != nullptr);
    EXPECT_TRUE(release->cbWinPrefSyncCloud->isChecked());
    EXPECT_TRUE(app->Prefs->WinPrefSyncCloud) << "the box writes the same value back";
    ASSERT_TRUE(waitUntil([&] { return release.isNull(); })) << "closed and deleted";
}

TEST_F(TesterWindow, TheCloseItemClosesTheWindowAndAnswersFalse) {
    // The shared menu bar with its File menu is the window's own bar.
    ASSERT_FALSE(tester->MenuBar->actions().isEmpty());
    // The answer is checked apart from the closing, since the window may go only after the call
    // has returned.
    EXPECT_FALSE(tester->Close_Action());
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
}

TEST_F(TesterWindow, DisplayResultReplacesTheOutput) {
    // Empty texts still leave both headings and their line breaks, so the layout does not depend
    // on what is passed.
    tester->DisplayResult("", "");
    EXPECT_EQ(output(), "Test result is:\n\n\nExpected was: \n\n");
    // The second call proves replacement: had the text been appended, the first, empty result
    // would still stand before "got".
    tester->DisplayResult("got", "wanted");
    EXPECT_EQ(output(), "Test result is:\ngot\n\nExpected was: \nwanted\n");
}
