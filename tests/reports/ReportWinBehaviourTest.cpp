// The report window once its controls stand: the second group of controls
// against its table, the backdrop, placement from the stored geometry and
// the closing that stores it, keys, the contents switches with the list's
// rebuilds counted, the date steps, the pickers' posts, the chart, and the
// report commands that make report windows.
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/money/Number.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "ui/controls/Button.h"
#include "ui/controls/Datefield.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/Updater.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace {

// Opens report windows over a small data set and checks their controls, list, chart and stored
// preferences after direct calls, simulated clicks and sent events. Set-up gives each test two
// projects with one session each, 3600 and 1800 seconds, and the totals expected further down are
// built from these. Windows come from open() or a report command and are listed in windows, so
// that they are deleted before the base fixture goes down. The static helpers reach controls by
// name, and the checks on rebuilds compare the list's reset count before and after a step.
class ReportWinBehaviour : public CloudRecordsFixture {
protected:
    void SetUp() override {
        // Runs first because the lines below already use app and its stores.
        CloudRecordsFixture::SetUp();
        // The rows write their durations with it, as after the shell's start-up.
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        build = newProject("Build");
        code = newCategory("Code", Currency());
        // Tests that pass no project, and the uninvoiced report, expect to land on Design through
        // this setting.
        app->Prefs->SetDefaultProject(design);
        meet = newCategory("Meetings", Currency());
        // Two of everything, so no grouping of the chart is too small to
        // keep.
        const auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        const auto carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        // One hour on Design and, next, half an hour on Build: all projects together give 5400
        // seconds, and the comments work and more tell the two sessions apart in the lists
        // compared later.
        design->AddSession(Date::now(), 3600, QStringLiteral("work"), code, Currency(), Currency(), QString(), true,
                           false, bob, false, QString(), true, false);
        build->AddSession(Date::now(), 1800, QStringLiteral("more"), meet, Currency(), Currency(), QString(), true,
                          false, carl, false, QString(), true, false);
    }
    void TearDown() override {
        // A window that a test has already deleted reads as null through its QPointer, and
        // deleting null does nothing, so early deletion needs no bookkeeping. The windows must go
        // while the data they show still exists, hence before the base TearDown.
        for (const auto& w : std::as_const(windows))
            delete w.data();
        CloudRecordsFixture::TearDown();
    }
    // With hold the window comes up with its list's updates still held for the creator to release;
    // with ignore it leaves the report preferences aside. The caller must not keep the pointer
    // past TearDown.
    ReportWin* open(bool hold = false, bool ignore = false) {
        auto* w = new ReportWin(hold, ignore);
        windows << w;
        return w;
    }
    // Maps to the content widget rather than to the direct parent, so a control nested in a panel
    // can be compared with the frames of the control table.
    static QRect frameOf(ReportWin* w, const QString& name) {
        QWidget* c = w->Control(name);
        return QRect(c->mapTo(w->Content(), QPoint(0, 0)), c->size());
    }
    static QCheckBox* box(ReportWin* w, const char* name) { return w->ControlAs<QCheckBox>(QString::fromLatin1(name)); }
    static SessionBox_o* listOf(ReportWin* w) { return w->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    // Searches the messages, the debug log and system levels 0 to 8 for a substring. A hit
    // therefore proves that the text was written, not on which channel or level.
    static bool logged(const LogCapture& log, const QString& text) {
        QStringList all = log.msgs() + log.debugLog();
        for (int level = 0; level <= 8; ++level)
            all += log.systemLog(level);
        for (const QString& line : all)
            if (line.contains(text))
                return true;
        return false;
    }
    // The lines that show a session.
    static int sessionLines(ReportWin* w) {
        SessionBox_o* l = listOf(w);
        int n = 0;
        for (int row = 0; row < l->ListCount(); ++row)
            n += l->RowSession(row) ? 1 : 0;
        return n;
    }
    // Counts duplicates too, which lets a test see that a kind reached the list twice. The cast
    // narrows the signed difference type that std::count returns.
    static int count(const std::vector<int>& kinds, int kind) { return int(std::count(kinds.begin(), kinds.end(), kind)); }

    // The list's subtotal kinds without the date kind every rebuild puts
    // first.
    static std::vector<int> kinds(ReportWin* w) {
        // The order of the remaining kinds is kept, so a caller can compare the nesting as well:
        // {6, 3} is not equal to {3, 6}.
        std::vector<int> out;
        for (const int k : listOf(w)->SubtotalList)
            if (k != 2)
                out.push_back(k);
        return out;
    }

    std::shared_ptr<Project> design, build;
    std::shared_ptr<Category> code, meet;
    // QPointer and not a plain pointer, because several tests delete their windows themselves and
    // TearDown walks the list afterwards.
    QList<QPointer<ReportWin>> windows;
};

}  // namespace

// Walks the rows of the control table behind the first group and compares each with the live
// control, then checks starting states, help tags and how the lower panel follows a resize.
TEST_F(ReportWinBehaviour, SecondGroupAsLaidOut) {
    ReportWin* w = open();
    const auto& table = ReportWin::ControlTable();
    ASSERT_EQ(table.size(), 63);
    // Runs apart from i because the timer row makes no widget and takes no place in ControlNames.
    // After that row the two indexes differ by one more, and using i for both would report a wrong
    // creation order.
    int widgets = ReportWin::kFirstGroupSize;
    for (qsizetype i = ReportWin::kFirstGroupSize; i < table.size(); ++i) {
        const ReportWin::ControlRow& row = table[i];
        const QString name = QString::fromLatin1(row.name);
        // The timer is a plain object and not a control, so looking it up by name must give null
        // while the member itself exists, single-shot at 100 ms.
        if (QLatin1String(row.className) == QLatin1String("timer")) {
            ASSERT_NE(w->AfterOpeningTimer, nullptr);
            EXPECT_EQ(w->AfterOpeningTimer->objectName(), name);
            EXPECT_TRUE(w->AfterOpeningTimer->isSingleShot());
            EXPECT_EQ(w->AfterOpeningTimer->interval(), 100);
            EXPECT_EQ(w->Control(name), nullptr);
            continue;
        }
        EXPECT_EQ(w->ControlNames().value(widgets++), name) << "creation order";
        QWidget* c = w->Control(name);
        ASSERT_NE(c, nullptr) << row.name;
        EXPECT_EQ(w->LaidOutParent(name), QString::fromLatin1(row.parent)) << row.name;
        EXPECT_EQ(frameOf(w, name), row.frame) << row.name;
        // Only buttons, which include check boxes, and labels are read. A captioned row of another
        // kind would leave text empty and fail, so a new kind of captioned control needs its own
        // branch here.
        if (*row.caption) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(c))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(c))
                text = l->text();
            EXPECT_EQ(text, QString::fromUtf8(row.caption)) << row.name;
        }
        // Out of sight: anchored left with its right edge below 0, or below
        // the bottom edge.
        const bool outOfSight = row.frame.right() < 0;
        // A control outside the window that kept its tab stop would let the keyboard focus vanish
        // from sight.
        if (outOfSight)
            EXPECT_EQ(c->focusPolicy() & Qt::TabFocus, 0) << row.name << " is never reached";
    }
    EXPECT_EQ(box(w, "ShowHidden")->text(), QString::fromUtf8("Invoiced / Reported ( \"\u221A\" ) "));
    EXPECT_EQ(box(w, "ShowHidden")->toolTip(),
              "Show/hide reported or invoiced sessions.\r\rUse this box to control the inclusion of  old "
              "sessions.\r\rYou can mark a session as reported or invoiced by ticking the box to the left of "
              "each session.\r\r");
    // Starting states and the opening handlers' help tags.
    for (const char* ticked : {"ShowHidden", "ShowExpenses", "ShowSessions"})
        EXPECT_TRUE(box(w, ticked)->isChecked()) << ticked;
    for (const char* unticked : {"DaySub", "WeekSub", "MonthSub", "YearSub", "SubProject", "SubCat", "SubEmployee"})
        EXPECT_FALSE(box(w, unticked)->isChecked()) << unticked;
    EXPECT_EQ(w->Control("PieMagnifyButton")->toolTip(), "Show larger graph") << "not the layout's tag";
    EXPECT_EQ(w->Control("pbInvoice")->toolTip(), "Prepare an Invoice");
    EXPECT_EQ(w->Control("ExportButton")->toolTip(), "Export to Excel or a File");
    EXPECT_EQ(w->Control("pbShowEmployee")->toolTip(), "Pick multiple employees...");
    auto* segments = w->ControlAs<ReportSegments>("scSummaryDetails");
    ASSERT_EQ(segments->Count(), 2);
    EXPECT_EQ(segments->Title(0), "Summary");
    EXPECT_EQ(segments->Title(1), "Details");
    EXPECT_EQ(segments->Selected(), 1) << "the constructor asks for details";
    EXPECT_EQ(segments->width(), 152);
    auto* graphMenu = w->ControlAs<QComboBox>("GraphMenu");
    ASSERT_EQ(graphMenu->count(), 3);
    EXPECT_EQ(graphMenu->itemText(2), "Employees");
    // The chart test later steps this inset down from 10 to 9, so it relies on the same starting
    // value.
    EXPECT_EQ(w->ControlAs<Graph>("TheGraph")->InsetLeft, 10);
    EXPECT_EQ(listOf(w)->MyGraph.data(), w->Control("TheGraph")) << "the chart follows the report's list";
    EXPECT_TRUE(w->ControlAs<QPushButton>("bDetailed")->isChecked());
    EXPECT_FALSE(w->ControlAs<QPushButton>("bSummary")->isChecked());
    // The switch panel follows the bottom edge.
    w->ResizeContent(700, 800);
    // From 600 by 678 to 700 by 800 the content grows by 100 and 122. The check box moves down
    // only, the rounded panel moves down and widens, and the chart moves down and right at an
    // unchanged size.
    EXPECT_EQ(frameOf(w, "ShowHidden"), QRect(23, 604 + 122, 184, 20));
    EXPECT_EQ(frameOf(w, "RoundRectangle1"), QRect(16, 322 + 122, 568 + 100, 223));
    EXPECT_EQ(frameOf(w, "TheGraph"), QRect(343 + 100, 339 + 122, 204, 194));
    // The two pictures are for looking at; no check reads them, and a save that fails goes
    // unnoticed.
    w->grab().save(QDir::tempPath() + "/report-window-full.png");
    w->SetNothingShown(true);
    // Worked out: 700 / 2 is 350, less half of 295 is 202.5, cut to 202. Rounding up instead would
    // miss by one pixel.
    EXPECT_EQ(frameOf(w, "NotShownRect").x(), int(int(700 / 2.0) - 295 / 2.0)) << "centred over the list";
    w->grab().save(QDir::tempPath() + "/report-empty-panel.png");
}

// Checks the backdrop's blend row by row, its repainting after a resize, and the two colour
// buttons with a replaced picker.
TEST_F(ReportWinBehaviour, BackdropAndColourPicker) {
    ReportWin* w = open();
    w->MakeBackDrop();
    // The backdrop is 150 wider than the content: 600 gives 750 here, and the 800 set below gives
    // 950.
    EXPECT_EQ(w->Backdrop.size(), QSize(750, 110));
    struct Row {
        int y;
        QColor colour;
    };
    // Each channel runs from the top colour towards the bottom one by y / 110 and is cut. Red at
    // row 55 is 209 + 32 * 55 / 110 = 225; green there is 233.5, cut to 233. Both edge pixels are
    // read to show that a row spans the full width.
    for (const Row r : {Row{0, QColor(209, 222, 246)}, Row{55, QColor(225, 233, 250)}, Row{109, QColor(240, 244, 253)}})
        for (const int x : {0, 749})
            EXPECT_EQ(w->Backdrop.pixelColor(x, r.y), r.colour) << "row " << r.y;
    // The blend divides by 110 while the last row is 109, so red ends at 240 and the full bottom
    // colour is not reached.
    for (int y = 0; y < 110; ++y)
        EXPECT_NE(w->Backdrop.pixelColor(10, y), QColor(241, 245, 254)) << "no row is the bottom colour, row " << y;

    // The end of a resize paints a backdrop for the new width and starts
    // the after-open wait again.
    w->ResizeContent(800, 678);
    // Waits for the new width, because the repaint belongs to the end of the resize and need not
    // have happened when ResizeContent returns.
    ASSERT_TRUE(waitUntil([&] { return w->Backdrop.width() == 950; }, 3000));
    EXPECT_EQ(w->Backdrop.height(), 110);
    EXPECT_TRUE(w->AfterOpeningTimer->isActive());

    // A cancelled colour picker keeps the colour and still repaints.
    QList<QColor> offered;
    // Stands in for the colour dialog, which would block the test. An empty result means
    // cancelled, and the recorded start colour shows what the button offers.
    w->PickColour = [&](const QColor& start) -> std::optional<QColor> {
        offered << start;
        return std::nullopt;
    };
    // Qt gives an image a new cache key when its contents are altered, so a changed key reveals a
    // repaint even though the pixels come out the same.
    const qint64 before = w->Backdrop.cacheKey();
    w->BevelButton3_Action();
    EXPECT_EQ(offered, QList<QColor>{QColor(209, 222, 246)});
    EXPECT_NE(w->Backdrop.cacheKey(), before) << "painted again";
    EXPECT_EQ(w->Backdrop.pixelColor(0, 0), QColor(209, 222, 246));
    w->PickColour = [](const QColor&) -> std::optional<QColor> { return QColor(10, 20, 30); };
    w->BevelButton4_Action();
    EXPECT_EQ(w->c2, QColor(10, 20, 30));
    EXPECT_EQ(w->Backdrop.pixelColor(0, 0), QColor(209, 222, 246));
    // The sum is cut, not the product: 209 - 197.19 is 11.81, which gives 11, whereas cutting
    // 197.19 first would give 12. Green and blue follow as 21.84 to 21 and 31.96 to 31.
    EXPECT_EQ(w->Backdrop.pixelColor(0, 109), QColor(11, 21, 31)) << "209 + (10 - 209) * 109 / 110, cut";
}

// Opens windows under different stored geometries, then closes one twice to see what is written
// back.
TEST_F(ReportWinBehaviour, PlacementFromTheStoredGeometry) {
    // The reference stays good because this test changes the fields of the preferences and does
    // not replace the shared object.
    Preferences_o& p = *app->Prefs;
    {
        // The braces end only the name; the window itself stays open until TearDown.
        ReportWin* w = open();
        EXPECT_EQ(w->Content()->size(), QSize(600, 678)) << "nothing stored";
    }
    p.ReportWinWidth = 400;
    p.ReportWinHeight = 300;
    {
        ReportWin* w = open();
        // Width and height are raised separately, 400 to 555 and 300 to 650.
        EXPECT_EQ(w->Content()->size(), QSize(555, 650)) << "raised to the minimum";
    }
    // Three windows on the stored spot: the second steps 20 right and 20
    // down, the third lands on the second.
    p.ReportWinLeft = 100;
    p.ReportWinTop = 60;
    p.ReportWinWidth = 600;
    p.ReportWinHeight = 678;
    ReportWin* first = open();
    ReportWin* second = open();
    ReportWin* third = open();
    EXPECT_EQ(first->geometry().topLeft(), QPoint(100, 60));
    EXPECT_EQ(second->geometry().topLeft(), QPoint(120, 80));
    EXPECT_EQ(third->geometry().topLeft(), QPoint(120, 80));

    // A place on a screen that is gone comes back; the size stays.
    p.ReportWinLeft = 20000;
    p.ReportWinTop = 40;
    ReportWin* lost = open();
    const QRect avail = lost->screen()->availableGeometry();
    // Measured with the frame and not the content, so the border has to fit on the screen as well.
    EXPECT_LE(lost->frameGeometry().right(), avail.right());
    EXPECT_EQ(lost->Content()->size(), QSize(600, 678));

    // Ignoring the report preferences leaves geometry alone: restored and
    // stored all the same. A second close changes nothing.
    p.ReportWinLeft = 50;
    p.ReportWinTop = 70;
    p.ReportWinWidth = 640;
    p.ReportWinHeight = 700;
    p.ReportWinColumnWidths = QStringLiteral("0, 0, 22, 0, 150, 35, 140, 60, 65, 105, *");
    ReportWin* ignoring = open(true, true);
    EXPECT_EQ(ignoring->Content()->size(), QSize(640, 700));
    EXPECT_EQ(ignoring->geometry().topLeft(), QPoint(50, 70));
    ignoring->ResizeContent(660, 720);
    // Takes the window's present size over, so only the position changes and the 660 by 720
    // content set one line above is still there to be stored.
    ignoring->setGeometry(QRect(QPoint(80, 90), ignoring->geometry().size()));
    ignoring->PrepareToClose();
    EXPECT_EQ(p.ReportWinWidth.load(), 660);
    EXPECT_EQ(p.ReportWinHeight.load(), 720);
    EXPECT_EQ(p.ReportWinLeft.load(), 80);
    EXPECT_EQ(p.ReportWinTop.load(), 90);
    EXPECT_FALSE(p.ReportWinColumnWidths.isEmpty());
    // A size unlike the stored one, so that a second store would show up as 700.
    ignoring->ResizeContent(700, 760);
    ignoring->PrepareToClose();
    EXPECT_EQ(p.ReportWinWidth.load(), 660) << "only the first call stores";
}

TEST_F(ReportWinBehaviour, ExportButtonHidesInANarrowWindow) {
    ReportWin* w = open();
    // 590 and 591 sit on either side of the limit, 555 is the smallest width a window opens with,
    // and 900 at the end proves that the button comes back after hiding.
    for (const int width : {590, 591, 555, 900}) {
        w->ResizeContent(width, 678);
        const bool shown = width > 590;
        // isHidden reads the control's own state. isVisible would also be false for a control
        // whose window is not on the screen.
        EXPECT_EQ(!w->Control("ExportButton")->isHidden(), shown) << width;
        EXPECT_EQ(!w->Control("ExportButtonCaption")->isHidden(), shown) << width;
    }
}

// Sends key events straight to the window and collects what it posts on BCClicks, so both the
// shortcut and the passing on of keys are seen.
TEST_F(ReportWinBehaviour, KeysGoToTheListAndCtrlSSaves) {
    ReportWin* w = open();
    QStringList posted;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        posted << v.toString();
        return true;
    });
    w->BCClicks->Register(listener);
    LogCapture log;
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    // A key event is created accepted. Unless the flag is cleared first, the later check would
    // pass even if the window ignored the key.
    plain.setAccepted(false);
    QApplication::sendEvent(w, &plain);
    EXPECT_TRUE(plain.isAccepted()) << "every key is taken";
    EXPECT_FALSE(logged(log, "Saved"));
    // The event carries the control character 19 as its text, as Ctrl+S does, yet the listener is
    // expected to get a plain s.
    QKeyEvent save(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(QChar(19)));
    save.setAccepted(false);
    QApplication::sendEvent(w, &save);
    EXPECT_TRUE(save.isAccepted());
    EXPECT_TRUE(logged(log, "Saved")) << "the data file is written";
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    tab.setAccepted(false);
    QApplication::sendEvent(w, &tab);
    EXPECT_TRUE(tab.isAccepted());
    // The posts wait in a queue, so posted can be compared only after it has been worked off; the
    // order then shows all three keys in turn.
    w->BCClicks->ProcessQueue(true);
    EXPECT_EQ(posted, (QStringList{"s", "s", "\b"})) << "the list still gets the s";
    EXPECT_TRUE(logged(log, "Window Key down: s"));
    // The listener writes to posted, a local of this test, while the window lives on until
    // TearDown. It has to be off the bus before the local goes.
    w->BCClicks->DeRegister(listener.get());
}

TEST_F(ReportWinBehaviour, ContentsSwitches) {
    // Each row on a fresh window; the list's rebuilds are counted from the
    // end of construction.
    struct Case {
        const char* what;
        bool ignorePrefs;
        // Prepares the window before the count starts, so rebuilds caused here are left out; null
        // when nothing needs preparing.
        std::function<void(ReportWin*)> before;
        // The step under test: rebuilds and log lines from here on are the ones compared.
        std::function<void(ReportWin*)> act;
        int rebuilds;
        std::function<void(ReportWin*, const LogCapture&)> check;
    };
    // Fetches the preferences at each call, because every case puts a new object into app->Prefs.
    // A reference taken once here would be left pointing at a destroyed one.
    auto pr = [this]() -> Preferences_o& { return *app->Prefs; };
    const std::vector<Case> cases = {
        {"month ticked by key", false, nullptr, [](ReportWin* w) { w->SetSubTotal(true, "Month"); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_TRUE(box(w, "MonthSub")->isChecked());
             // Kind 6 stands for Month in the list; the checks below use 1 for projects and 3 for
             // categories.
             EXPECT_EQ(count(listOf(w)->SubtotalList, 6), 1) << "the list takes Month once";
             EXPECT_TRUE(pr().ReportWinShowByMonth.load());
         }},
        {"month while ignoring prefs", true, nullptr, [](ReportWin* w) { w->SetSubTotal(true, "Month"); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_TRUE(box(w, "MonthSub")->isChecked());
             EXPECT_FALSE(pr().ReportWinShowByMonth.load()) << "no preference written";
         }},
        {"project already ticked", false,
         [&](ReportWin* w) {
             // Ticking the box already sends the kind to the list once. The preference is then set
             // to false as a marker, so that a second write by SetSubTotal would turn it true
             // again.
             box(w, "SubProject")->setChecked(true);
             pr().ReportWinShowByProject = false;  // a write would show
         },
         [](ReportWin* w) { w->SetSubTotal(true, "project"); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_TRUE(box(w, "SubProject")->isChecked());
             // One entry from the tick and one from the key, although the box did not change.
             EXPECT_EQ(count(listOf(w)->SubtotalList, 1), 2) << "the key reaches the list again";
             EXPECT_FALSE(pr().ReportWinShowByProject.load());
         }},
        {"unknown key", false, nullptr, [](ReportWin* w) { w->SetSubTotal(false, "quarter"); }, 1,
         [&](ReportWin*, const LogCapture& log) {
             // An unknown key is reported but not a way out early: the case still expects its one
             // rebuild.
             EXPECT_TRUE(logged(log, "Bad 'what' in ReportWin.SetSubTotal: quarter"));
         }},
        {"details by key", false, [](ReportWin* w) { listOf(w)->SubTotalShowDetails = false; },
         [](ReportWin* w) { w->SetSubTotal(true, "details"); }, 1,
         [&](ReportWin* w, const LogCapture& log) {
             // The key details draws the same warning as an unknown one, and yet the list is
             // expected to show details afterwards.
             EXPECT_TRUE(logged(log, "Bad 'what' in ReportWin.SetSubTotal: details"));
             EXPECT_TRUE(listOf(w)->SubTotalShowDetails);
         }},
        {"summary with only Year", false, [](ReportWin* w) { box(w, "YearSub")->setChecked(true); },
         [](ReportWin* w) { w->ControlAs<ReportSegments>("scSummaryDetails")->Click(0); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             // A summary needs something to sum by, and Year alone does not count. With all
             // projects shown the project box is ticked, and in the next case, with one project
             // chosen, the category box is ticked instead. The single rebuild covers the tick as
             // well.
             EXPECT_TRUE(box(w, "SubProject")->isChecked()) << "all projects shown";
             EXPECT_EQ(w->ControlAs<ReportSegments>("scSummaryDetails")->Selected(), 0);
             EXPECT_FALSE(listOf(w)->SubTotalShowDetails);
         }},
        {"summary of one project", false, [&](ReportWin* w) { w->SetCurrentProject(build); },
         [](ReportWin* w) { w->bSummary_Action(); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "Build");
             EXPECT_TRUE(box(w, "SubCat")->isChecked());
             EXPECT_FALSE(box(w, "SubProject")->isChecked());
             EXPECT_EQ(w->ControlAs<ReportSegments>("scSummaryDetails")->Selected(), 0);
         }},
        {"category unticked alone", false,
         [](ReportWin* w) {
             box(w, "SubCat")->setChecked(true);
             // Puts the chart on projects first, so that the change to categories caused by the
             // untick can be seen.
             w->SetGraphMode(0);
         },
         [](ReportWin* w) { box(w, "SubCat")->setChecked(false); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_EQ(w->ControlAs<Graph>("TheGraph")->ShowWhat, 1) << "the chart switches to categories";
             EXPECT_FALSE(w->ControlAs<Graph>("TheGraph")->LockShowWhat);
         }},
        {"details, then summary with a subtotal ticked", false, [](ReportWin* w) { box(w, "SubProject")->setChecked(true); },
         [](ReportWin* w) {
             w->ControlAs<ReportSegments>("scSummaryDetails")->Click(1);
             EXPECT_TRUE(listOf(w)->SubTotalShowDetails);
             // Checked in the middle of the step, since the second click takes the lines away
             // again before check runs.
             EXPECT_EQ(sessionLines(w), 2) << "the session lines show at once";
             w->ControlAs<ReportSegments>("scSummaryDetails")->Click(0);
         },
         2,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_FALSE(listOf(w)->SubTotalShowDetails);
             EXPECT_EQ(sessionLines(w), 0) << "and leave at once";
         }},
        {"segment 2", false, nullptr, [](ReportWin* w) { w->scSummaryDetails_Action(2); }, 0,
         [&](ReportWin* w, const LogCapture& log) {
             // The control has segments 0 and 1, so 2 is out of range: it is logged, the list is
             // not rebuilt and Details stays selected.
             EXPECT_TRUE(logged(log, "ReportWin.scSummaryDetails.Action ??"));
             EXPECT_EQ(w->ControlAs<ReportSegments>("scSummaryDetails")->Selected(), 1);
         }},
        {"ChangeSubTotal year and sessions", false, [](ReportWin* w) { box(w, "YearSub")->setChecked(true); },
         [](ReportWin* w) {
             // Both keys leave things as they are: no rebuild, and the Year box stays ticked. The
             // week case that follows does toggle its box, and takes its key in capitals.
             w->ChangeSubTotal("year");
             w->ChangeSubTotal("sessions");
         },
         0, [&](ReportWin* w, const LogCapture&) { EXPECT_TRUE(box(w, "YearSub")->isChecked()); }},
        {"ChangeSubTotal week", false, [](ReportWin* w) { box(w, "WeekSub")->setChecked(true); },
         [](ReportWin* w) { w->ChangeSubTotal("WEEK"); }, 1,
         [&](ReportWin* w, const LogCapture&) { EXPECT_FALSE(box(w, "WeekSub")->isChecked()); }},
        {"ShowHidden to its own value", false, [&](ReportWin*) { pr().ReportWinShowHidden = false; },
         [](ReportWin* w) { w->SetShowHidden(true); }, 0,
         [&](ReportWin*, const LogCapture&) { EXPECT_FALSE(pr().ReportWinShowHidden.load()) << "nothing ran"; }},
        {"ShowHidden while ignoring prefs", true, nullptr, [](ReportWin* w) { w->SetShowHidden(false); }, 1,
         [&](ReportWin* w, const LogCapture&) {
             // Unlike the month case above, this switch writes its preference even when the window
             // ignores the report preferences.
             EXPECT_FALSE(pr().ReportWinShowHidden.load()) << "written all the same";
             EXPECT_FALSE(listOf(w)->ShowCompleteWithoutView) << "the list follows";
         }},
        {"subtotals off", false,
         [](ReportWin* w) {
             box(w, "SubProject")->setChecked(true);
             box(w, "MonthSub")->setChecked(true);
             w->SetGraphMode(2);
         },
         [](ReportWin* w) { w->SetSubtotalsOff(); }, 2,
         [&](ReportWin* w, const LogCapture&) {
             // Two boxes were ticked and two rebuilds are expected, so turning subtotals off is
             // not gathered into a single rebuild.
             EXPECT_FALSE(box(w, "SubProject")->isChecked());
             EXPECT_FALSE(box(w, "MonthSub")->isChecked());
             EXPECT_TRUE(kinds(w).empty());
             EXPECT_EQ(w->ControlAs<Graph>("TheGraph")->ShowWhat, 0) << "back to projects";
             EXPECT_FALSE(pr().ReportWinShowByProject.load());
         }},
        {"sessions and expenses rebuild at once, details do not", false, nullptr,
         [](ReportWin* w) {
             // The first two switches cost one rebuild each; the call for details adds none, which
             // leaves the total at 2.
             box(w, "ShowSessions")->setChecked(false);
             box(w, "ShowExpenses")->setChecked(false);
             w->SetShowDetailed(false);
         },
         2,
         [&](ReportWin* w, const LogCapture&) {
             EXPECT_TRUE(listOf(w)->HideSessions);
             EXPECT_TRUE(listOf(w)->HideExpenses);
             EXPECT_FALSE(pr().ReportWinShowSessions.load());
             EXPECT_FALSE(pr().ReportWinShowExpenses.load());
             EXPECT_FALSE(w->ControlAs<QPushButton>("bDetailed")->isChecked() &&
                          w->ControlAs<ReportSegments>("scSummaryDetails")->Selected() == 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh preferences keep one case's writes from deciding how the next window opens. The
        // default project is set again because it belongs to the replaced object.
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->SetDefaultProject(design);
        ReportWin* w = open(false, c.ignorePrefs);
        ASSERT_FALSE(w->ConstructionInProgress);
        if (c.before)
            c.before(w);
        // Taken after before has run, and the log capture starts even later, so neither
        // preparation nor construction enters the comparison.
        const int start = listOf(w)->ResetCount();
        LogCapture log;
        c.act(w);
        EXPECT_EQ(listOf(w)->ResetCount() - start, c.rebuilds) << "rebuilds";
        c.check(w, log);
        // The entry in windows turns null with this, so TearDown does not delete the window again.
        delete w;
    }
}

// Stores values that differ from the laid-out states, then opens one window that follows them and
// one that ignores them.
TEST_F(ReportWinBehaviour, SwitchesOpenFromTheirPreferences) {
    Preferences_o& p = *app->Prefs;
    p.ReportWinShowByMonth = true;
    p.ReportWinShowByCat = true;
    p.ReportWinShowSessions = false;
    p.ReportWinShowHidden = false;
    p.ReportWinShowGrandTotal = false;
    ReportWin* w = open();
    EXPECT_TRUE(box(w, "MonthSub")->isChecked());
    EXPECT_TRUE(box(w, "SubCat")->isChecked());
    EXPECT_FALSE(box(w, "ShowSessions")->isChecked());
    EXPECT_FALSE(box(w, "ShowHidden")->isChecked());
    EXPECT_TRUE(box(w, "GrandTotal")->isChecked()) << "opens ticked whatever is stored";
    // Exactly one entry per ticked preference: opening must not send a kind to the list twice.
    EXPECT_EQ(count(listOf(w)->SubtotalList, 6), 1);
    EXPECT_EQ(count(listOf(w)->SubtotalList, 3), 1);
    EXPECT_TRUE(listOf(w)->HideSessions);

    // Ignoring the preferences the boxes open as laid out, except Invoiced /
    // Reported, which always follows its preference.
    ReportWin* plain = open(false, true);
    EXPECT_FALSE(box(plain, "MonthSub")->isChecked());
    EXPECT_TRUE(box(plain, "ShowSessions")->isChecked());
    EXPECT_FALSE(box(plain, "ShowHidden")->isChecked());
    EXPECT_TRUE(kinds(plain).empty());
    EXPECT_TRUE(p.ReportWinShowByMonth.load()) << "untouched";

    // Construction rebuilds nothing of its own: a window held for its
    // creator ends one count lower.
    ReportWin* held = open(true, false);
    // OKToUpdate works as a count and not as a flag, so a held window is recognised by the
    // difference from one opened normally.
    EXPECT_EQ(listOf(held)->OKToUpdate, listOf(w)->OKToUpdate - 1);
}

// Marks Design's session as done and follows it out of the list, the total and the chart, and back
// again.
TEST_F(ReportWinBehaviour, InvoicedReportedHidesAndShowsDoneSessions) {
    // Design's hour is done; Build's half hour is not.
    std::shared_ptr<Session> done;
    // Passes over null and invisible sessions; if nothing is left, the assertion below ends the
    // test before done is used.
    for (const auto& s : design->GetAllSessions())
        if (s && !s->Invisible())
            done = s;
    ASSERT_TRUE(done);
    done->SetTicked(true);
    flush();
    // Sorted, so the comparison concerns which sessions are listed and not the order of their
    // rows.
    auto shown = [](ReportWin* w) {
        QStringList notes;
        for (const auto& s : listOf(w)->GetActiveSessions())
            notes << s->Comment();
        notes.sort();
        return notes;
    };
    ReportWin* w = open();
    SessionBox_o* list = listOf(w);
    auto* graph = w->ControlAs<Graph>("TheGraph");
    ASSERT_TRUE(box(w, "ShowHidden")->isChecked());
    EXPECT_EQ(shown(w), (QStringList{"more", "work"}));
    EXPECT_EQ(list->GetTotalTime(true, false), 5400);

    const int start = list->ResetCount();
    box(w, "ShowHidden")->setChecked(false);
    EXPECT_EQ(list->ResetCount() - start, 1) << "one reload";
    EXPECT_EQ(shown(w), QStringList{"more"}) << "the done session leaves";
    // 5400 less the hidden 3600.
    EXPECT_EQ(list->GetTotalTime(true, false), 1800) << "the totals follow";
    EXPECT_EQ(graph->MySessions.size(), 1u) << "the chart follows";
    EXPECT_FALSE(app->Prefs->ReportWinShowHidden.load());

    box(w, "ShowHidden")->setChecked(true);
    // Counted from the same start as before, so 2 means one reload for each of the two clicks.
    EXPECT_EQ(list->ResetCount() - start, 2);
    EXPECT_EQ(shown(w), (QStringList{"more", "work"})) << "and comes back";
    EXPECT_EQ(list->GetTotalTime(true, false), 5400);
    EXPECT_EQ(graph->MySessions.size(), 2u);
    EXPECT_TRUE(app->Prefs->ReportWinShowHidden.load());

    // A window opening with the preference unticked hides them from the
    // start, and so does the uninvoiced report, which unticks it while held.
    app->Prefs->ReportWinShowHidden = false;
    EXPECT_EQ(shown(open()), QStringList{"more"});
    app->Prefs->ReportWinShowHidden = true;
    // Made by the report command and not by open(), so the next line has to add it to windows for
    // TearDown.
    ReportWin* uninvoiced = ReportWin::MakeUninvoicedReport();
    windows << uninvoiced;
    EXPECT_FALSE(box(uninvoiced, "ShowHidden")->isChecked());
    EXPECT_EQ(uninvoiced->ControlAs<QComboBox>("ProjectPop")->currentText(), "Design");
    EXPECT_TRUE(shown(uninvoiced).isEmpty()) << "Design's only session is done";
    EXPECT_FALSE(uninvoiced->Control("NotShownRect")->isHidden()) << "the panel tells why the list is empty";
}

// Adds one expense, then switches sessions and expenses one at a time and compares the list, the
// time total and an invoice total after each.
TEST_F(ReportWinBehaviour, SessionsAndExpensesSwitchesReloadTheListAtOnce) {
    // An expense of 12.34 with no duration: it shows in the cents of the steps below and adds
    // nothing to their seconds.
    design->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromCents(1234), Currency(),
                       QStringLiteral("E-1"), true, false, nullptr, false, QString(), true);
    flush();
    ReportWin* w = open();
    SessionBox_o* list = listOf(w);
    auto shown = [&] {
        QStringList notes;
        for (const auto& s : list->GetActiveSessions())
            notes << s->Comment();
        notes.sort();
        return notes;
    };
    // The older invoice made from the report reads the same list.
    InvoiceGeneratorV1 invoice;
    // Built once, before any switching. The totals below therefore have to come from the list's
    // present state, not from the state at construction.
    invoice.Constructor(false, true, true, list, app->ProjectKeeper->FindProject(QStringLiteral("Design")), w);
    struct Step {
        const char* box;
        bool value;
        QStringList listed;
        int64_t seconds;
        int64_t cents;
    };
    // The steps build on each other and cannot be reordered freely. The third brings expenses back
    // while sessions are still off, which leaves taxi alone with 0 seconds and 1234 cents.
    const Step steps[] = {
        {"ShowExpenses", false, {"more", "work"}, 5400, 0},
        {"ShowSessions", false, {}, 0, 0},
        {"ShowExpenses", true, {"taxi"}, 0, 1234},
        {"ShowSessions", true, {"more", "taxi", "work"}, 5400, 1234},
    };
    ASSERT_EQ(shown(), (QStringList{"more", "taxi", "work"}));
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.box << " " << s.value);
        const int start = list->ResetCount();
        box(w, s.box)->setChecked(s.value);
        EXPECT_EQ(list->ResetCount() - start, 1) << "one reload";
        EXPECT_EQ(shown(), s.listed);
        EXPECT_EQ(list->GetTotalTime(true, false), s.seconds);
        EXPECT_EQ(invoice.GetTotalMoney(true, true, false), Currency::fromCents(s.cents));
    }
}

TEST_F(ReportWinBehaviour, ReportCommandsRebuildOnceAtTheEnd) {
    // Every creator holds the list through construction and its set-up, so
    // its switches cost no rebuild of their own: one at the closing
    // SetUpdate(true, true), with or without subtotal preferences ticked.
    struct Case {
        const char* what;
        // Creates the window through the report command itself, once for each state of the
        // preferences.
        std::function<ReportWin*()> make;
        std::function<void(ReportWin*)> check;
    };
    const std::vector<Case> cases = {
        {"this year", [] { return ReportWin::MakeThisYearReport(); },
         [](ReportWin* w) {
             EXPECT_TRUE(kinds(w).empty());
             EXPECT_TRUE(listOf(w)->SubTotalShowDetails);
             EXPECT_EQ(w->ControlAs<QComboBox>("DatePop")->currentText(), "This Year");
             EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "All Projects");
         }},
        {"uninvoiced", [] { return ReportWin::MakeUninvoicedReport(); },
         [&](ReportWin* w) {
             // Kind 1 alone is expected in both rounds, so a stored Month preference must not add
             // a kind to this report.
             EXPECT_EQ(kinds(w), std::vector<int>{1});
             EXPECT_FALSE(box(w, "ShowHidden")->isChecked());
             EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "Design") << "the default project";
         }},
        {"summary", [&] { return ReportWin::MakeSummaryReport("Month", "category", build); },
         [&](ReportWin* w) {
             // Month outside, category inside, in the order of the arguments. When Month and
             // Project are ticked in the preferences the result has to be the same, so the
             // report's keys replace the stored subtotals.
             EXPECT_EQ(kinds(w), (std::vector<int>{6, 3}));
             EXPECT_FALSE(listOf(w)->SubTotalShowDetails);
             EXPECT_FALSE(w->IgnoreReportPrefs());
             EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "Build");
         }},
        {"summary, one key", [] { return ReportWin::MakeSummaryReport("project", "none", nullptr); },
         [&](ReportWin* w) { EXPECT_EQ(kinds(w), std::vector<int>{1}); }},
        {"quick report", [&] { return ReportWin::MakeQuickReport(build); },
         [&](ReportWin* w) { EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "Build"); }},
    };
    // The second round stores two ticked subtotals, which would raise the count if a command let
    // its switches rebuild the list while setting up.
    for (const bool ticked : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ticked ? ", subtotal preferences ticked" : ""));
            app->Prefs = std::make_shared<Preferences_o>();
            app->Prefs->SetDefaultProject(design);
            app->Prefs->ReportWinShowByMonth = ticked;
            app->Prefs->ReportWinShowByProject = ticked;
            ReportWin* w = c.make();
            ASSERT_NE(w, nullptr);
            windows << w;
            // The list's rebuilds after what a bare window of the same
            // kind costs.
            ReportWin* bare = open(true, false);
            const int builds = listOf(w)->ResetCount() - listOf(bare)->ResetCount();
            delete bare;
            EXPECT_EQ(builds, 1) << "one rebuild after construction";
            // The hold has been released again; a window left at a lower count would stop
            // following later changes.
            EXPECT_EQ(listOf(w)->OKToUpdate, 1);
            c.check(w);
            delete w;
        }
    }
}

// Moves the date range back and forth with the two step actions, then checks how the two fields
// keep each other in order.
TEST_F(ReportWinBehaviour, DateRangeSteps) {
    ReportWin* w = open();
    auto* low = w->ControlAs<Datefield>("Date_f");
    auto* high = w->ControlAs<Datefield>("Date2_f");
    auto at = [](int day, int h, int m, int s) { return Date::fromLocalFields(2026, 3, day, h, m, s); };
    // A range moves by the number of days it touches. From 9 March 0:00 to 15 March 23:59:59 is 7
    // days, so one step back gives 2 to 8 March. Two equal instants count as one day.
    struct Case {
        const char* what;
        Date low, high;
        int sign;
        Date newLow, newHigh;
    };
    // The last case touches 6 days, 26 to 31 March: 26 + 6 falls on 1 April and 31 + 6 on 6 April.
    const Case cases[] = {
        // A range steps by the whole days it shows, its ends keeping their
        // times of day: a week is the week before or after, never eight days.
        {"week back", at(9, 0, 0, 0), at(15, 23, 59, 59), -1, at(2, 0, 0, 0), at(8, 23, 59, 59)},
        {"week forward", at(9, 0, 0, 0), at(15, 23, 59, 59), 1, at(16, 0, 0, 0), at(22, 23, 59, 59)},
        {"8-14 back", at(8, 0, 0, 0), at(14, 0, 0, 0), -1, at(1, 0, 0, 0), at(7, 0, 0, 0)},
        {"8-14 forward", at(8, 0, 0, 0), at(14, 0, 0, 0), 1, at(15, 0, 0, 0), at(21, 0, 0, 0)},
        {"same instant", at(10, 12, 0, 0), at(10, 12, 0, 0), 1, at(11, 12, 0, 0), at(11, 12, 0, 0)},
        {"a day", at(10, 0, 0, 0), at(10, 23, 59, 59), -1, at(9, 0, 0, 0), at(9, 23, 59, 59)},
        {"over the month's end", at(26, 0, 0, 0), at(31, 23, 59, 59), 1,
         Date::fromLocalFields(2026, 4, 1, 0, 0, 0), Date::fromLocalFields(2026, 4, 6, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Low goes first and may pull the old high date along, as the field changed last wins.
        // High is then set at or after it, so low stays; the assertion confirms this before
        // stepping.
        low->SetDate(c.low);
        high->SetDate(c.high);
        ASSERT_EQ(low->GetDate()->TotalSeconds(), c.low.TotalSeconds());
        if (c.sign < 0)
            w->DateBackward_Action();
        else
            w->DateForward_Action();
        EXPECT_EQ(low->GetDate()->TotalSeconds(), c.newLow.TotalSeconds()) << low->GetDate()->SQLDateTime().toStdString();
        EXPECT_EQ(high->GetDate()->TotalSeconds(), c.newHigh.TotalSeconds())
            << high->GetDate()->SQLDateTime().toStdString();
    }
    // The list takes whole days: 8 to 14 March back shows 1 to 7 March.
    low->SetDate(at(8, 0, 0, 0));
    high->SetDate(at(14, 0, 0, 0));
    w->DateBackward_Action();
    EXPECT_EQ(listOf(w)->LowDate->TotalSeconds(), at(1, 0, 0, 0).TotalSeconds());
    // The field holds 7 March at 0:00, but the list gets the end of that day, so sessions during
    // the last day are included.
    EXPECT_EQ(listOf(w)->HighDate->SQLDateTime().toStdString(), at(7, 23, 59, 59).SQLDateTime().toStdString());

    // An end more than a second before the start: no change. A missing date:
    // the message.
    low->SetDate(at(10, 0, 0, 0));
    high->SetDate(at(12, 0, 0, 0));
    {
        LogCapture log;
        // Empties only the high field. The step must then leave the low one alone too, and not
        // move half a range.
        high->SetDateandWait(std::nullopt);
        w->DateForward_Action();
        EXPECT_TRUE(logged(log, "Didn't change date. Date was nil."));
        EXPECT_EQ(low->GetDate()->TotalSeconds(), at(10, 0, 0, 0).TotalSeconds());
    }
    // The order checks: the field changed last wins.
    low->SetDate(at(10, 0, 0, 0));
    high->SetDate(at(12, 0, 0, 0));
    low->SetDate(at(13, 9, 0, 0));
    // The other field takes over the exact instant, 9:00 included, and not merely the day.
    EXPECT_EQ(high->GetDate()->TotalSeconds(), at(13, 9, 0, 0).TotalSeconds()) << "the high date follows";
    high->SetDate(at(11, 8, 0, 0));
    EXPECT_EQ(low->GetDate()->TotalSeconds(), at(11, 8, 0, 0).TotalSeconds()) << "the low date follows";
    low->SetDate(std::nullopt);
    high->SetDate(at(1, 0, 0, 0));
    EXPECT_FALSE(low->GetDate().has_value()) << "one field empty: no check";
}

// Listens on the window's own bus and names each refresh by its updater type, then feeds the
// window a store's post and a value it does not know.
TEST_F(ReportWinBehaviour, PickersPostsAndTheProjectStore) {
    ReportWin* w = open();
    QStringList kinds;
    auto spy = std::make_shared<FunctionListener>([&](const QVariant& v) {
        const auto u = v.value<std::shared_ptr<Updater>>();
        // Updaters with another action are passed over. Whatever is neither employees nor
        // categories is named projects, so the order of the casts decides the name.
        if (u && u->Action == Updater::kRefresh)
            kinds << (std::dynamic_pointer_cast<UpdaterEmployees>(u)    ? "employees"
                      : std::dynamic_pointer_cast<UpdaterCategories>(u) ? "categories"
                                                                        : "projects");
        return true;
    });
    w->Broadcaster->Register(spy);
    w->UpdateEmployees();
    EXPECT_TRUE(kinds.isEmpty()) << "queued";
    w->Broadcaster->ProcessQueue(true);
    // One call refreshes all three pickers, in this order.
    EXPECT_EQ(kinds, (QStringList{"employees", "categories", "projects"}));

    // The store's post becomes one project refresh; anything else is a
    // warning.
    kinds.clear();
    app->ProjectKeeper->myBroadcaster->Broadcast(QVariant::fromValue(app->ProjectKeeper), nullptr,
                                                 QStringLiteral("UpdateFromProjectKeeper"));
    // Two queues are worked off in turn: first the store's post has to reach the window, and only
    // then is the window's own refresh waiting on its bus.
    flush();
    w->Broadcaster->ProcessQueue(true);
    EXPECT_EQ(kinds, QStringList{"projects"});
    kinds.clear();
    {
        LogCapture log;
        // A bare integer is no known payload: the call returns false, the warning names Qt's type
        // number, and no refresh follows.
        EXPECT_FALSE(w->ReceiveBC(QVariant(42)));
        EXPECT_TRUE(logged(log, "ReportWin.ReceiveBC received unknown data of type" +
                                    QString::number(QMetaType::Int)));
    }
    w->Broadcaster->ProcessQueue(true);
    EXPECT_TRUE(kinds.isEmpty());

    // No project: the default one.
    w->SetCurrentProject(nullptr);
    EXPECT_EQ(w->ControlAs<QComboBox>("ProjectPop")->currentText(), "Design");
    EXPECT_TRUE(listOf(w)->HaveProject(design));
    EXPECT_FALSE(listOf(w)->HaveProject(build));
    // The spy writes to the local kinds, so it must leave the bus before this test returns.
    w->Broadcaster->DeRegister(spy.get());
}

// Opens, closes and reopens the category drawer, moving the window while the drawer is hidden.
TEST_F(ReportWinBehaviour, DrawerTogglesAfterFortyTicks) {
    ReportWin* w = open();
    w->ResizeContent(555, 650);
    const QRect avail = w->screen()->availableGeometry();
    // At the left edge of the screen the free room lies to the right of the window, which is where
    // the drawer is expected.
    w->move(avail.left(), avail.top() + 10);
    w->PushCatWinButton();
    ASSERT_TRUE(w->myCatPopupWin && w->myCatPopupWin->isVisible());
    EXPECT_EQ(w->myCatPopupWin->width(), 209);
    EXPECT_EQ(w->myCatPopupWin->height(), w->height());
    w->PushCatWinButton();
    EXPECT_FALSE(w->myCatPopupWin->isVisible());
    // Moved while hidden: placed again against the current place.
    w->move(avail.left() + 5, avail.top() + 20);
    {
        // More than 40 ticks.
        QElapsedTimer t;
        // The clock alone ends this wait, at 800 ms; the limit of 2000 is only there so that it
        // cannot hang.
        t.start();
        waitUntil([&] { return t.elapsed() > 800; }, 2000);
    }
    w->PushCatWinButton();
    ASSERT_TRUE(waitUntil([&] { return w->myCatPopupWin->isVisible(); }, 3000));
    // Left plus width is the first pixel beyond the frame. QRect::right() would give one less and
    // let the two overlap.
    EXPECT_EQ(w->myCatPopupWin->x(), w->frameGeometry().left() + w->frameGeometry().width());
}

// A category made or renamed while a report window is open reaches its
// category drawer's list.
TEST_F(ReportWinBehaviour, ChartShowsHidesGroupsAndMagnifies) {
    ReportWin* w = open();
    const QRect list = frameOf(w, "SessionBox"), notes = frameOf(w, "Comment_f");
    // Two rounds, hiding with the arrow and showing with the caption, so that a list or notes
    // field that came back a few pixels off would add up and be noticed.
    for (int i = 0; i < 2; ++i) {
        w->ControlAs<QToolButton>("ShowHideChart_Arrow")->click();
        EXPECT_FALSE(w->ShowingGraph);
        EXPECT_TRUE(w->Control("RoundRectangle1")->isHidden());
        EXPECT_TRUE(w->Control("GraphMenu")->isHidden());
        w->ShowHideChart_t_MouseDown();
        EXPECT_TRUE(w->ShowingGraph);
    }
    EXPECT_EQ(frameOf(w, "SessionBox"), list);
    EXPECT_EQ(frameOf(w, "Comment_f"), notes);
    EXPECT_FALSE(w->Control("RoundRectangle1")->isHidden());
    EXPECT_TRUE(app->Prefs->ReportWinShowGraph.load());
    // Set against the visible state as a marker: a call that changes nothing must not write it
    // back to true.
    app->Prefs->ReportWinShowGraph = false;
    w->ShowHideChart(true);
    EXPECT_FALSE(app->Prefs->ReportWinShowGraph.load()) << "no change, no write";

    // The user's grouping is locked; one set by a switch is not.
    auto* graph = w->ControlAs<Graph>("TheGraph");
    auto* menu = w->ControlAs<QComboBox>("GraphMenu");
    menu->setCurrentIndex(1);
    EXPECT_EQ(graph->ShowWhat, 1);
    EXPECT_TRUE(graph->LockShowWhat);
    // The switch takes over even though the user's choice had locked the grouping, and it clears
    // the lock.
    box(w, "SubEmployee")->setChecked(true);
    EXPECT_EQ(graph->ShowWhat, 2);
    EXPECT_EQ(menu->currentIndex(), 2) << "the popup follows";
    EXPECT_FALSE(graph->LockShowWhat);

    // The magnifier twice: the first large window goes, the second mirrors.
    w->PieMagnifyButton_ButtonPushed();
    // Held weakly, because the next push may destroy this window at any moment; either destroyed
    // or hidden counts as gone below.
    QPointer<GraphLargeWin> first = w->theGraphLargeWin.data();
    ASSERT_TRUE(first);
    w->PieMagnifyButton_ButtonPushed();
    ASSERT_TRUE(waitUntil([&] { return first.isNull() || !first->isVisible(); }, 2000));
    ASSERT_TRUE(w->theGraphLargeWin);
    EXPECT_NE(w->theGraphLargeWin.data(), first.data());
    EXPECT_TRUE(w->theGraphLargeWin->isVisible());
    // The chart must mirror into the second window; a link left on the first would point at a
    // closed one.
    EXPECT_EQ(graph->MyGraphClone, w->theGraphLargeWin->TheGraph());
    // The large window is not in the windows list, so it is removed here.
    delete w->theGraphLargeWin.data();

    // The arrows shift the pie, without bounds.
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        w->UpDownArrows1_Up();
    // The sideways inset goes from 10 to 9, and the vertical one up to 3 and then four steps down
    // to -1, past zero. Each press logs the new value, eight lines in all.
    EXPECT_EQ(graph->InsetTop, 3);
    w->UpDownArrows2_Down();
    EXPECT_EQ(graph->InsetLeft, 9);
    for (int i = 0; i < 4; ++i)
        w->UpDownArrows1_Down();
    EXPECT_EQ(graph->InsetTop, -1);
    QStringList lines;
    for (const QString& m : log.msgs())
        if (m.startsWith("graph: "))
            lines << m;
    EXPECT_EQ(lines, (QStringList{"graph: 1", "graph: 2", "graph: 3", "graph: 9", "graph: 2", "graph: 1",
                                  "graph: 0", "graph: -1"}));
}

// Makes the third closing step throw and checks that the window still comes off the buses, so that
// later posts do not reach freed memory.
TEST_F(ReportWinBehaviour, AFailedCloseStillLeavesTheBuses) {
    ReportWin* w = open();
    auto s = newSession(design, 600);
    flush();
    // Called with the number of each closing step; throwing at 3 lets the steps before it do their
    // work.
    w->CloseStepHook = [](int step) {
        if (step == 3)
            throw NilObjectException(QStringLiteral("injected"));
    };
    LogCapture log;
    // The exception must not get out of close(); it is expected in the log instead.
    w->close();
    EXPECT_TRUE(logged(log, "ReportWin.PrepareToClose"));
    EXPECT_EQ(app->Prefs->ReportWinWidth.load(), 600) << "step 2 ran";
    delete w;
    // A store post and a session change now reach no destroyed window.
    app->ProjectKeeper->myBroadcaster->Broadcast(QVariant::fromValue(app->ProjectKeeper), nullptr,
                                                 QStringLiteral("UpdateFromProjectKeeper"));
    // Together with the store's post this touches both sources a closed window might still be
    // listening to. The flush delivers them after the window is gone.
    s->SetComment(QStringLiteral("changed"));
    flush();
    SUCCEED() << "no use after free under the address sanitizer";
}

TEST_F(ReportWinBehaviour, LeavingTheFrontStoresTheColumnWidths) {
    ReportWin* w = open();
    // Emptied after opening, so anything found there later was written by the event.
    app->Prefs->ReportWinColumnWidths.clear();
    LogCapture log;
    // Sent by hand, since the test cannot rely on a window system to take the focus away. Qt uses
    // the same event for gaining and losing activation, so the window's state tells which it is;
    // the assertion below confirms that it is not active.
    QEvent left(QEvent::ActivationChange);
    QApplication::sendEvent(w, &left);
    ASSERT_FALSE(w->isActiveWindow());
    EXPECT_FALSE(app->Prefs->ReportWinColumnWidths.isEmpty());
    EXPECT_TRUE(logged(log, "ReportWin Deactivate"));
}
