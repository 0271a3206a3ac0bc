// Every window and dialog of the program, opened through the real program on
// a file of long record names, at its default size and at the smallest size
// it allows, on every page it has: no label, button or field shows its own
// text cut off (or it elides it on purpose and gives the whole text as its
// tooltip), and no two visible sibling controls cover each other. The
// program speaks one language, so there is one locale to walk.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LayoutRules.h"

#include "app/About_win.h"
#include "app/menubar/MenuBar1.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "reports/ReportWin.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/HelpInvoicing.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "reports/merge/MergeWin.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/wBudgetChooser.h"
#include "ui/main/ReportsContainer.h"
#include "ui/controls/ccCustomPopup.h"
#include "windows/away/Away_win.h"
#include "windows/categories/AddEditProjectCategories.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/NewCategoryDialog.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"
#include "windows/cloud/EmployeeManagerCloud.h"
#include "windows/cloud/ModalDravikLoginWindow.h"
#include "windows/cloud/SchemaMismatchDialog.h"
#include "windows/cloud/ServerWranglerWindow.h"
#include "windows/cloud/wSignInProgress.h"
#include "windows/import/Import.h"
#include "windows/preferences/Pref_win.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectManager_w.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/projectwin/ProjectWin.h"
#include "windows/support/BellwickiOSAvailable.h"
#include "windows/support/BugReporter.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/NothingOpenWin.h"
#include "windows/support/Open_Quit_win.h"
#include "windows/support/RemindWin.h"
#include "windows/support/TipsWizard.h"
#include "windows/support/wNoticeAvailable.h"
#include "windows/support/wTipsTaskBarPC.h"
#include "windows/team/AddEditProjectTeam.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <set>

using namespace LayoutRules;

namespace {

// Longer than ordinary names, so that a label or column too narrow for its content shows up.
// faultsOf() hands the same three constants to cutTexts, so a new long record name belongs in that
// list too.
const QString kLongProject = QStringLiteral("Quarterly accounts for the regional office in Aberystwyth");
const QString kLongCategory = QStringLiteral("Correspondence with the auditors and the tax office");
const QString kLongClient = QStringLiteral("Llanfairpwllgwyngyll Harbour Trust and Chandlery Ltd");

}  // namespace

// Opens the program on a file with two projects, a client and a category, and offers helpers that
// bring up a window and collect its layout faults. The main window is made when first asked for
// and then shared by the rest of the test. The aliases further down reuse the class for two more
// test suites.
class WholeTexts : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        // Taken before the file is opened, so that windows opened from then on count as the test's
        // own and are closed at its end.
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        // An ASSERT inside a helper ends that helper alone. The macro ends SetUp as well, so the
        // lines below do not run without an open file.
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        // 2 January 2027: the dates the report views show are long ones.
        clock->setNow(QDateTime(QDate(2027, 1, 2), QTime(15, 0), Qt::UTC).toMSecsSinceEpoch());
        longProject = std::make_shared<Project>(kLongProject, QString());
        app->ProjectKeeper->AddNewProject(longProject, true, false);
        longCategory = Category::make(kLongCategory, Currency::fromDouble(85), 0x336699, QString());
        app->CatKeeper->AddNewCategory(longCategory, true);
        longClient = app->ClientKeeper->CreateClient(kLongClient);
        longProject->SetClient(longClient);
        // One session for each project, at the clock's time, which is why the clock is set
        // earlier. The session row test expects its hours, 15:00:00 to 17:30:00, and its amount:
        // 2.5 hours at the category's 85 make $212.50. The invoice test needs the sessions to
        // belong to two different projects.
        for (const auto& p : {design, longProject}) {
            auto s = addSession(p, 2 * 3600 + 30 * 60, QStringLiteral("Went through the ledgers line by line"));
            s->SetTheCategory(longCategory);
        }
        app->Prefs->SetDefaultProject(longProject);
    }
    // The pointers are compared and not followed, so it does no harm if a window in the set has
    // been deleted meanwhile.
    bool closesAtEnd(QWidget* w) const override { return !before.count(w); }

    void settle() {
        // One pass is not enough, since handling an event can post another or start a short timer,
        // as a layout does when it moves its children. Three rounds with 30 ms between them let
        // such follow-up work finish before sizes are read.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(30);
        }
    }

    MainWindow* mainWindow() {
        // The QPointer turns null when the window is deleted, so a later call makes a new one
        // instead of returning a dangling pointer. The null project means the window is opened for
        // no project in particular.
        if (!main) {
            main = new MainWindow(std::shared_ptr<Project>());
            main->show();
            settle();
        }
        return main;
    }
    SessionBox_o* mainList() { return mainWindow()->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }

    // Chooses a menu item as the menu bar does, for the main window.
    void choose(const char* item) {
        const QString name = QLatin1String(item);
        QAction* action = app->MenuBar->Lookup(name);
        // A failed ASSERT leaves this function but not its caller, which goes on with the view as
        // it was. The item's name in the message tells which command was not found.
        ASSERT_TRUE(action) << item;
        MenuBar1::Route(name, MenuBar1::IndexOf(action), nullptr, mainWindow());
        settle();
    }
    // The main window's report view after a Reports command, filter bar shown.
    MainWindow* reportView(const char* item) {
        MainWindow* w = mainWindow();
        choose(item);
        // The command decides which state the window is in, so the state is fetched after it. The
        // filter bar is switched on in that state's view data and shows after Update(true);
        // without a state or view data the view is left alone.
        if (ModeState* mode = w->TheUIState()->GetCurrentState(); mode && mode->ViewData()) {
            mode->ViewData()->ShowFilters = true;
            w->TheUIState()->Update(true);
        }
        // Places the controls again now that the filter bar takes up room; the checks that follow
        // would otherwise measure positions from before it was shown.
        w->MoveControls();
        settle();
        return w;
    }

    // What is cut or covered in the window as it stands, each line named.
    static QStringList faultsOf(QWidget* w, const QString& where) {
        QStringList faults;
        // Joins both kinds of fault, cut texts and overlapping siblings, under one prefix. A line
        // then tells the window, size and page it came from even when the faults of all windows
        // are printed together.
        for (const QString& f : cutTexts(w, {kLongProject, kLongCategory, kLongClient}) + siblingOverlaps(w))
            faults << where + QStringLiteral(": ") + f;
        return faults;
    }
    // Each page of each page stack in the window, one stack at a time.
    static QStringList faultsOnEveryPage(QWidget* w, const QString& where) {
        // The page now showing is checked here, which is why the loops below skip it. Stacks are
        // turned one at a time with the others at rest: two stacks of three and two pages give 1 +
        // 2 + 1 = 4 looks, not the 6 of all combinations.
        QStringList faults = faultsOf(w, where);
        for (QStackedWidget* stack : w->findChildren<QStackedWidget*>()) {
            // A QTabWidget keeps its pages in a QStackedWidget of its own. That one is left to the
            // tab loop, since turning it here would go round the tab bar and check the same pages
            // twice.
            if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()))
                continue;
            const int shown = stack->currentIndex();
            for (int page = 0; page < stack->count(); ++page) {
                if (page == shown)
                    continue;
                stack->setCurrentIndex(page);
                // Gives the new page its layout before it is measured; a page that has not been
                // shown yet may still have its controls at their first positions.
                QCoreApplication::processEvents();
                faults << faultsOf(w, QStringLiteral("%1, %2 page %3").arg(where, stack->objectName()).arg(page));
            }
            // Put back before the next stack is turned, so that faults there are not mixed with a
            // page chosen here, and the window is left as it was found.
            stack->setCurrentIndex(shown);
        }
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            const int shown = tabs->currentIndex();
            for (int page = 0; page < tabs->count(); ++page) {
                if (page == shown)
                    continue;
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                faults << faultsOf(w, QStringLiteral("%1, tab \"%2\"").arg(where, tabs->tabText(page)));
            }
            tabs->setCurrentIndex(shown);
        }
        return faults;
    }

    // The window at its default size, then at the smallest it allows.
    QStringList walk(QWidget* w, const QString& name) {
        QStringList faults;
        if (!w->isVisible())
            w->show();
        // Showing a window only queues much of its layout, so nothing is measured or pictured
        // until it has settled.
        settle();
        shoot(w, QStringLiteral("whole-%1").arg(name));
        faults << faultsOnEveryPage(w, name + QStringLiteral(" at its default size"));
        const QSize normal = w->size();
        // Qt does not shrink a window below its minimum size, so asking for 1 by 1 gives the
        // smallest size the window allows without having to know it.
        w->resize(1, 1);
        settle();
        // A window of fixed size does not change and would give the same faults twice, so the
        // second round and its picture are left out.
        if (w->size() != normal) {
            faults << faultsOnEveryPage(w, QStringLiteral("%1 at its smallest size %2x%3")
                                               .arg(name)
                                               .arg(w->width())
                                               .arg(w->height()));
            shoot(w, QStringLiteral("whole-%1-smallest").arg(name));
        }
        // Needed for the main window above all: several rows walk it, and the next one has to find
        // it at its default size.
        w->resize(normal);
        settle();
        return faults;
    }

    std::set<QWidget*> before;
    // Held weakly, because the window can be closed and deleted without this fixture being told.
    // The walk compares against it to know which window to keep open.
    QPointer<MainWindow> main;
    std::shared_ptr<Project> longProject;
    std::shared_ptr<Category> longCategory;
    std::shared_ptr<Client> longClient;
};

TEST_F(WholeTexts, EveryWindowShowsItsOwnTextsWholeAndItsControlsApart) {
    struct Row {
        // The opener is stored as a function and called when its row's turn comes, so a window is
        // built in the state the earlier rows left and one after another, not all at once when the
        // table is made.
        const char* name;
        std::function<QWidget*()> open;
    };
    const Row rows[] = {
        {"main window", [&]() -> QWidget* { return mainWindow(); }},
        {"report yesterday", [&]() -> QWidget* { return reportView("ReportsYesterday"); }},
        {"report today", [&]() -> QWidget* { return reportView("ReportToday"); }},
        {"report this month", [&]() -> QWidget* { return reportView("ReportsThisMonth"); }},
        {"report last year", [&]() -> QWidget* { return reportView("ReportsLastYear"); }},
        {"report category by project", [&]() -> QWidget* { return reportView("SummarizeCategoryByProject"); }},
        {"report quick details", [&]() -> QWidget* { return reportView("ReportsQuickDetails"); }},
        {"report quick report", [&]() -> QWidget* { return reportView("ReportsQuickReport"); }},
        {"report window", [&]() -> QWidget* { return new ReportWin(false, false); }},
        {"invoice",
         [&]() -> QWidget* {
             // These report windows are made in two steps: the plain constructor first, then
             // Constructor() with the list to work on. The list is that of the main window, so
             // calling mainList() also opens the main window if no earlier row has.
             auto* w = new InvoiceGenerator;
             w->Constructor(mainList(), nullptr);
             return w;
         }},
        {"invoice, older kind",
         [&]() -> QWidget* {
             auto* w = new InvoiceGeneratorV1;
             w->Constructor(false, true, true, mainList(), longProject, nullptr);
             return w;
         }},
        {"export",
         [&]() -> QWidget* {
             auto* w = new ExportReport;
             w->Constructor(mainList());
             return w;
         }},
        {"invoicing tips", [&]() -> QWidget* { return HelpInvoicing::Show(); }},
        {"merge", [&]() -> QWidget* { return MergeWin::ShowShared(); }},
        {"large chart", [&]() -> QWidget* { return new GraphLargeWin; }},
        {"preferences", [&]() -> QWidget* { return Pref_win::Instance(); }},
        {"project window", [&]() -> QWidget* { return new ProjectWin(longProject); }},
        {"project notes", [&]() -> QWidget* { return new ProjectNotes; }},
        {"project manager", [&]() -> QWidget* { return new ProjectManager_w; }},
        {"category manager", [&]() -> QWidget* { return new CategoryManager_w; }},
        {"new category", [&]() -> QWidget* { return new NewCategoryDialog; }},
        {"edit category", [&]() -> QWidget* { return new EditCategoryDialog; }},
        {"delete category",
         [&]() -> QWidget* { return new Delete_ChangeCat(longCategory, nullptr); }},
        {"client manager", [&]() -> QWidget* { return new wClientManager; }},
        {"client", [&]() -> QWidget* { return new wClientEdit(longClient); }},
        {"team members", [&]() -> QWidget* { return new EmployeeManagerLocal; }},
        {"expense", [&]() -> QWidget* { return new Expense_Win(longProject, std::nullopt); }},
        {"budget", [&]() -> QWidget* { return new wBudgetChooser; }},
        {"away",
         [&]() -> QWidget* {
             // The away window needs a session to refer to. SetUp gave this project one, so back()
             // has something to return.
             return new Away_win(Date::now(), longProject->GetAllSessions().back());
         }},
        {"reminder", [&]() -> QWidget* { return new RemindWin; }},
        {"bug report", [&]() -> QWidget* { return BugReporter::Shared(); }},
        {"new version", [&]() -> QWidget* { return new NewVersionAvailable(QStringLiteral("Faster reports."), "9.1"); }},
        {"phone app", [&]() -> QWidget* { return BellwickiOSAvailable::instance(); }},
        {"notice", [&]() -> QWidget* { return wNoticeAvailable::instance(); }},
        {"no file open", [&]() -> QWidget* { return new Open_Quit_win; }},
        {"tips", [&]() -> QWidget* { return TipsWizard::instance(); }},
        {"task bar tip", [&]() -> QWidget* { return wTipsTaskBarPC::instance(); }},
        {"about", [&]() -> QWidget* { return About_win::instance(); }},
        {"import", [&]() -> QWidget* { return new Import; }},
        {"cloud sign in", [&]() -> QWidget* { return new ModalDravikLoginWindow; }},
        {"cloud signing in", [&]() -> QWidget* { return new wSignInProgress; }},
        {"cloud servers", [&]() -> QWidget* { return new ServerWranglerWindow; }},
        {"cloud schema", [&]() -> QWidget* { return new SchemaMismatchDialog; }},
        {"date picker", [&]() -> QWidget* { return new CalendarPicker; }},
        {"new project", [&]() -> QWidget* { return new NewProjectDialog(nullptr, nullptr); }},
        {"edit project", [&]() -> QWidget* { return new NewProjectDialog(nullptr, longProject); }},
        {"project team", [&]() -> QWidget* { return new AddEditProjectTeam({longProject}, false); }},
        {"project categories", [&]() -> QWidget* { return new AddEditProjectCategories; }},
        {"cloud team members", [&]() -> QWidget* { return EmployeeManagerCloud::MakeWindow(); }},
        {"nothing open", [&]() -> QWidget* { return new NothingOpenWin; }},
        {"adjust amount", [&]() -> QWidget* { return new AdjustMoney_w(nullptr); }},
        {"adjust rate", [&]() -> QWidget* { return new AdjustRate_w(nullptr); }},
    };
    // Collected over the whole walk and judged once at the end, so a single run names the faults
    // of each window instead of stopping at the first.
    QStringList faults;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* w = row.open();
        // Not an ASSERT: a window that fails to open costs its own row and the others are still
        // walked.
        EXPECT_TRUE(w) << row.name;
        if (!w)
            continue;
        // The name becomes part of the picture's file name, so spaces turn into hyphens: "report
        // this month" gives whole-report-this-month.
        const QString name = QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        faults << walk(w, name);
        // The main window stays open for the later rows, whose report views and lists live in it.
        // Other windows are closed so they do not pile up over the walk.
        if (w != main)
            w->close();
        settle();
    }
    EXPECT_NO_FAULTS(faults);
}

// The older project window's session row at its default size, with an
// ordinary project and session: each text the row draws shows whole (or
// cut with an ellipsis on purpose), and no text runs into the next one.
TEST_F(WholeTexts, TheProjectWindowsSessionRowDrawsItsColumnsApart) {
    auto* w = new ProjectWin(design);
    w->show();
    settle();
    SessionBox_o* list = w->SessionBox();
    // The list has rows without a session as well, for which GetSession() gives null. Starting at
    // -1 lets the check below tell "not found" from row 0.
    int row = -1;
    for (int r = 0; r < list->ListCount(); ++r)
        if (auto s = list->GetSession(r); s && s->myProject() == design)
            row = r;
    ASSERT_GE(row, 0);
    // Each cell of the row painted as the view paints it.
    TextRecordingDevice device(list->viewport()->size());
    {
        // The inner block ends the painter before the recorded texts are read and before the
        // device goes away; a QPainter must not outlive the device it paints on.
        QPainter g(&device);
        for (int column = 0; column < list->model()->columnCount(); ++column)
            if (const QRect cell = list->visualRect(list->model()->index(row, column)); cell.width() > 0)
                list->PaintCell(g, cell, row, column);
    }
    std::vector<DrawnText> drawn;
    for (const DrawnText& t : device.engine.texts)
        if (!t.text.trimmed().isEmpty())
            drawn.push_back(t);
    // Sorted by the left edge of the text, so the comparison follows what is seen from left to
    // right and does not depend on the order in which columns are painted.
    std::sort(drawn.begin(), drawn.end(),
              [](const DrawnText& a, const DrawnText& b) { return a.extent.left() < b.extent.left(); });
    QStringList texts;
    for (const DrawnText& t : drawn)
        texts << t.text;
    // The whole row is compared as one string, so a text too many, missing or out of place fails
    // too. The category is the one text cut, and it ends in an ellipsis; the note is drawn in
    // full.
    EXPECT_EQ(texts.join(QStringLiteral(" | ")).toStdString(),
              "Design | 2h 30m | 15:00:00 - 17:30:00 | $212.50 | Corresponde\u2026 | "
              "Went through the ledgers line by line");
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(drawn[i].text.toStdString());
        const QRectF& e = drawn[i].extent;
        const QRectF& s = drawn[i].shown;
        // The range a text takes up has to lie within the part that is visible. Half a pixel is
        // allowed on either side because text widths are fractions: a text ending at 100.4 with
        // 100.0 visible passes, one ending at 101 does not.
        EXPECT_TRUE(s.left() <= e.left() + 0.5 && s.right() >= e.right() - 0.5)
            << "drawn " << e.left() << " to " << e.right() << ", shown " << s.left() << " to " << s.right();
        // Neighbours may touch but not overlap, and the last text has no neighbour to compare
        // with. The sorting above is what makes the next entry the one to the right.
        if (i + 1 < drawn.size())
            EXPECT_LE(s.right(), drawn[i + 1].shown.left()) << "runs into \"" << drawn[i + 1].text.toStdString() << "\"";
    }
}

// The same program and file, for what the report views and the invoice
// window say: the subtotal bar names the levels the list shows, and the
// invoice's project popup names the project whose sessions the list holds.
using ReportBar = WholeTexts;
using InvoiceProject = WholeTexts;

// The visible popups and "and" labels of the subtotal bar, left to right.
static QString barText(const ReportsContainer* bar) {
    QStringList shown;
    // The array's order is the order on the bar, and the text is built from it rather than from
    // measured positions. A new level has to be added here in its place, label before popup.
    const QWidget* parts[] = {bar->Popup1, bar->by2, bar->Popup2, bar->by3, bar->Popup3, bar->by4, bar->Popup4};
    for (const QWidget* part : parts) {
        if (!part->isVisible())
            continue;
        // The parts are of two kinds. What is not a label must be a ccCustomPopup, because the
        // cast in the other branch is not checked at run time; a popup's text is that of its entry
        // field.
        if (auto* label = qobject_cast<const QLabel*>(part))
            shown << label->text();
        else
            shown << static_cast<const ccCustomPopup*>(part)->tfEntryField->text();
    }
    return shown.join(QLatin1Char(' '));
}

TEST_F(ReportBar, ThePointerOffersOneMoreLevelOnlyAfterAChosenOne) {
    struct Row {
        const char* item;
        const char* hovered;  // the bar while the pointer is over it
        const char* left;     // and after it leaves
    };
    // With no level chosen the offer is all the bar has to show, so it stays when the pointer
    // leaves. Once a level is chosen the offer comes and goes with the pointer, joined by its
    // "and" label, which has to vanish along with it.
    const Row rows[] = {
        {"ReportsQuickDetails", "Add Subtotal", "Add Subtotal"},
        {"SummarizeCategoryByProject", "By Category and By Project and Add Subtotal", "By Category and By Project"},
        {"SummarizeByProject", "By Project and Add Subtotal", "By Project"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        auto* bar = reportView(row.item)->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        ASSERT_TRUE(bar);
        // The handlers are called directly, so the result does not depend on where the real
        // pointer is or on the platform sending enter and leave events.
        bar->Event_MouseEnter();
        EXPECT_EQ(barText(bar), QString::fromLatin1(row.hovered));
        bar->Event_MouseExit();
        EXPECT_EQ(barText(bar), QString::fromLatin1(row.left));
    }
}

TEST_F(ReportBar, SaysTheLevelsTheListShows) {
    struct Row {
        const char* item;
        const char* bar;  // the visible popups and "and" labels, left to right
    };
    // One window, the commands in this order, each after the one before.
    const Row rows[] = {
        {"ReportsQuickReport", "By Month and By Project"},
        {"ReportsQuickDetails", "Add Subtotal"},
        {"SummarizeByProject", "By Project"},
        {"SummarizeCategoryByProject", "By Category and By Project"},
        {"ReportsQuickDetails", "Add Subtotal"},
        {"SummarizeCategoryByEmployee", "By Category and By Team"},
        {"SummarizeCategoryByDay", "By Category and By Day"},
        {"SummarizeCategoryByWeek", "By Category and By Week"},
        {"SummarizeCategoryByMonth", "By Category and By Month"},
        {"SummarizeCategoryByYear", "By Category and By Year"},
        {"CategorySummaryByClient", "By Category and By Client"},
        {"ReportsThisMonth", "By Month"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        MainWindow* w = reportView(row.item);
        auto* bar = w->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(barText(bar), QString::fromLatin1(row.bar));
        // Checks the bar by itself, as its width changes with the names of the levels. No record
        // names are passed, since the bar's texts are the program's own.
        EXPECT_NO_FAULTS(cutTexts(bar) + siblingOverlaps(bar));
    }
}

TEST_F(InvoiceProject, ThePopupNamesTheProjectTheListHolds) {
    struct Row {
        const char* name;
        const char* item;        // the report the invoice is made from
        bool onlyLongProject;    // Design's session deleted first
        QString popup;
    };
    // The deletion is not undone between rows, so the row that needs both projects has to come
    // first. From the second row on, the long project's session is the one left, and the popup is
    // expected to name that project although the report covers all of them.
    const Row rows[] = {
        {"all projects, two projects' sessions", "ReportsQuickDetails", false, QStringLiteral("Multiple Projects...")},
        {"all projects, one project's sessions", "ReportsQuickDetails", true, kLongProject},
        {"a summary of one project's sessions", "SummarizeByProject", true, kLongProject},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.onlyLongProject)
            for (const auto& s : design->GetAllSessions())
                if (!s->Invisible())
                    s->Delete(false, nullptr, false, false);
        // Called after the deletion, so that the list is filled from the sessions that remain.
        MainWindow* w = reportView(row.item);
        // Makes sure the view is not narrowed to one project. Otherwise the popup could take the
        // name from the view's choice, and the test would prove nothing about the sessions in the
        // list.
        ASSERT_TRUE(w->TheUIState()->GetCurrentState()->ViewData()->ShowAllProjects());
        auto* invoice = new InvoiceGenerator;
        invoice->Constructor(mainList(), nullptr);
        EXPECT_EQ(invoice->ClientPop->currentText(), row.popup);
        // The flag and the popup's text have to agree: it is set for "Multiple Projects..." and
        // clear when a single project is named.
        EXPECT_EQ(invoice->MultiProjects, row.popup == QLatin1String("Multiple Projects..."));
        // Deleted before the next row changes the main window's list, which this invoice was built
        // on.
        delete invoice;
    }
}
