// The filter and subtotal bars through the real program: a report for this
// week, narrowed to one client, to expenses, subtotalled by client and
// started on a typed day; the view kept in the views folder and read back by
// a second run.
#include "tests/app/FilterBarProgram.h"

#include "app/menubar/MenuBar1.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "model/category/Category.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/desktop/ColourScheme.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReportsContainer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

namespace {

class FilterBarEndToEnd : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        // Wednesday 16 December 2026, 10:30; weeks start on Sunday.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
        ASSERT_NO_FATAL_FAILURE(writeFixtureFile());
    }
    void TearDown() override {
        closeWindows();
        ColourScheme::setSource(nullptr);
        FilterBarProgram::TearDown();
    }

    // Clients "Acme" with "Design" and "Build", "Zeta" with "Audit", and the
    // clientless "Internal"; a session of each project on 2, 9 and 15
    // December and an expense of each on 8 and 14 December.
    void writeFixtureFile() {
        app->CreateDefaultData();
        auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        auto zeta = app->ClientKeeper->CreateClient(QStringLiteral("Zeta"));
        const std::pair<const char*, std::shared_ptr<Client>> projects[] = {
            {"Design", acme}, {"Build", acme}, {"Audit", zeta}, {"Internal", nullptr}};
        for (const auto& [name, client] : projects) {
            auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
            app->ProjectKeeper->AddNewProject(p, true, false);
            if (client)
                p->SetClient(client);
            for (int day : {2, 9, 15})
                ASSERT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, day, 9), 3600,
                                          QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(day), nullptr,
                                          Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                          true, false));
            for (int day : {8, 14})
                ASSERT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, day, 11), 0,
                                          QStringLiteral("%1 expense %2").arg(QLatin1String(name)).arg(day), nullptr,
                                          Currency::fromUnits(12), Currency(), QString(), true, false, nullptr, false,
                                          QString(), true, true));
        }
        // A category no session uses yet, to be chosen in the filter.
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Research"), Currency(), 0x336699, QString()), true);
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    static QString face(const ccCustomPopup* popup) { return popup->tfEntryField->text(); }
    // The user opens the popup, leaves exactly these rows ticked and closes
    // it.
    static void tick(BottomMenus* bar, ccCustomPopup* popup, const QStringList& ticked) {
        bar->PopupIsAboutToOpen(popup);
        for (const auto& r : popup->PopUpValues)
            if (!r->Tag.toString().startsWith(QStringLiteral("ACTION:")))
                r->Selected = ticked.contains(r->DisplayText);
        popup->ChangeNotification();
    }
    QString reportsFile() const {
        return Utils::GetApplicationSupportFolder().child(QStringLiteral("Views")).child(QStringLiteral("REPORTS.json"))
            .nativePath();
    }
    QString shown(const std::optional<Date>& d) const { return d ? d->SQLDateTime() : QStringLiteral("none"); }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
};

TEST_F(FilterBarEndToEnd, AWeeksReportNarrowedKeptAndReadBack) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // the fields' day labels below
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(subtotals->isVisible()) << "the timesheet shows no filters";
    ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
    // The window lays itself out a moment later.
    ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
    EXPECT_TRUE(filter->Popup1->isVisible());
    EXPECT_EQ(face(subtotals->Popup1), QStringLiteral("By Week"));
    EXPECT_EQ(filter->fromDate->text(), QStringLiteral("Dec 13"));
    EXPECT_EQ(filter->toDate->text(), QStringLiteral("Dec 19"));
    EXPECT_EQ(face(filter->DatePop), QStringLiteral("This Week"));
    const QStringList thisWeek = {"Design expense 14", "Design 15", "Build expense 14", "Build 15",
                                  "Audit expense 14", "Audit 15", "Internal expense 14", "Internal 15"};
    ASSERT_TRUE(waitUntil([&] { return listed().size() == thisWeek.size(); }, 2000)) << listed().join(", ").toStdString();
    QStringList sorted = listed();
    sorted.sort();
    QStringList expected = thisWeek;
    expected.sort();
    EXPECT_EQ(sorted, expected);

    // One client.
    tick(filter, filter->Popup1, {"Acme"});
    EXPECT_EQ(face(filter->Popup1), QStringLiteral("Acme"));
    ASSERT_TRUE(waitUntil([&] { return listed().size() == 4; }, 2000)) << listed().join(", ").toStdString();
    for (const QString& notes : listed())
        EXPECT_TRUE(notes.startsWith(QStringLiteral("Design")) || notes.startsWith(QStringLiteral("Build")))
            << notes.toStdString();

    // Expenses only.
    tick(filter, filter->Popup5, {"Expenses"});
    ASSERT_TRUE(waitUntil([&] { return listed().size() == 2; }, 2000)) << listed().join(", ").toStdString();
    for (const QString& notes : listed())
        EXPECT_TRUE(notes.contains(QStringLiteral("expense"))) << notes.toStdString();

    // A second level in the popup the hover reveals.
    subtotals->Event_MouseEnter();
    EXPECT_FALSE(subtotals->Popup2->isHidden());
    pick(subtotals->Popup2, QStringLiteral("Client"));
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{5, 12}));

    // A typed first day.
    app->Prefs->ReportWinDateStart.reset();
    filter->fromDate->setFocus();
    filter->fromDate->selectAll();
    QTest::keyClicks(filter->fromDate, QStringLiteral("Dec 14"));
    QTest::keyClick(filter->fromDate, Qt::Key_Return);
    EXPECT_EQ(face(filter->DatePop), QStringLiteral("Dates"));
    EXPECT_EQ(shown(app->Prefs->ReportWinDateStart), QStringLiteral("2026-12-14 00:00:00"));
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-12-14 00:00:00"));

    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    if (!dir.isEmpty()) {
        window->grab().save(QDir(dir).filePath(QStringLiteral("filter-bars-light.png")));
        scheme->dark = true;
        window->AppearanceChange();
        window->grab().save(QDir(dir).filePath(QStringLiteral("filter-bars-dark.png")));
        scheme->dark = false;
    }

    // Closing keeps the view: the golden file with the client's UID (the
    // projects follow the client, so the file keeps no list of them).
    const QString acme = app->ClientKeeper->GetAllAlphabetical().front()->UID();
    window->close();
    delete window.data();
    QByteArray golden = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("views/filter-bar-end-to-end.json")));
    golden.replace("${Acme}", acme.toUtf8());
    EXPECT_EQ(TestFiles::readFile(reportsFile()).trimmed().toStdString(), golden.trimmed().toStdString());

    // A second run on the same home, after the first one quit: the quick
    // report shows the same filters, levels and dates.
    app->Prefs->Write();
    const QString prefsPath = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    const QByteArray typed = QByteArray::number(Date::fromLocalFields(2026, 12, 14).TotalSeconds(), 'f', 0);
    EXPECT_TRUE(TestFiles::readFile(prefsPath).contains("<key>ReportWinDateStart</key><real>" + typed + ".</real>"));
    File::CloseWithoutSaving(false);
    startAgain();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(shown(app->Prefs->ReportWinDateStart), QStringLiteral("2026-12-14 00:00:00"));
    ASSERT_TRUE(choose(QStringLiteral("ReportsQuickReport")));
    ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible() && listed().size() == 2; }, 2000))
        << listed().join(", ").toStdString();
    EXPECT_EQ(view().ReportSubtotals, (std::vector<int64_t>{5, 12}));
    EXPECT_EQ(shown(view().LowDate), QStringLiteral("2026-12-14 00:00:00"));
    EXPECT_EQ(shown(view().HighDate), QStringLiteral("2026-12-19 23:59:59"));
    EXPECT_FALSE(view().ShowSessions());
    EXPECT_EQ(face(filter->Popup1), QStringLiteral("Acme"));
    EXPECT_EQ(face(filter->DatePop), QStringLiteral("Dates"));
    EXPECT_EQ(face(subtotals->Popup1), QStringLiteral("By Week"));
    EXPECT_EQ(face(subtotals->Popup2), QStringLiteral("By Client"));
    for (const QString& notes : listed())
        EXPECT_TRUE(notes.contains(QStringLiteral("expense"))) << notes.toStdString();
}

// A project filter holds its project while the store merges, deletes or
// renames it: the list and the popup's face follow the end of a merge chain
// (the sessions went there), show a project renamed in letter case by its
// new name, and a deleted one is no choice any more.
TEST_F(FilterBarEndToEnd, AFilterFollowsItsRecordThroughMergesDeletionAndRenames) {
    struct Row {
        const char* name;
        std::function<void(ProjectKeeper_o&)> change;
        QStringList listed;  // sorted
        QString face;
    };
    auto byName = [](ProjectKeeper_o& store, const char* n) {
        for (const auto& p : store.GetAllProjects())
            if (p->GetName() == QLatin1String(n))
                return p;
        return std::shared_ptr<Project>();
    };
    const Row rows[] = {
        {"merged into Build",
         [&](ProjectKeeper_o& k) { k.MergeProjects(byName(k, "Build"), byName(k, "Design")); },
         {"Build 15", "Build expense 14", "Design 15", "Design expense 14"}, "Build"},
        {"merged twice, Design -> Build -> Audit",
         [&](ProjectKeeper_o& k) {
             k.MergeProjects(byName(k, "Build"), byName(k, "Design"));
             k.MergeProjects(byName(k, "Audit"), byName(k, "Build"));
         },
         {"Audit 15", "Audit expense 14", "Build 15", "Build expense 14", "Design 15", "Design expense 14"}, "Audit"},
        {"renamed in letter case", [&](ProjectKeeper_o& k) { k.RenameProject(byName(k, "Design"), "DESIGN"); },
         {"Design 15", "Design expense 14"}, "DESIGN"},
        // Deleted without a successor, Design leaves the filter with nothing
        // ticked: every project's work is shown. (No merge of an earlier
        // opening of the file leads it to another project.)
        {"deleted", [&](ProjectKeeper_o& k) { k.Delete(byName(k, "Design"), std::nullopt, true, nullptr); },
         {"Audit 15", "Audit expense 14", "Build 15", "Build expense 14", "Internal 15", "Internal expense 14"},
         "All Projects"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
        ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
        tick(filter, filter->Popup2, {"Design"});
        ASSERT_TRUE(waitUntil([&] { return listed().size() == 2; }, 2000)) << listed().join(", ").toStdString();
        ASSERT_EQ(face(filter->Popup2), QStringLiteral("Design"));

        row.change(*app->ProjectKeeper);
        QApplication::processEvents();
        QApplication::processEvents();
        window->RefreshAll();
        QStringList sorted = listed();
        sorted.sort();
        EXPECT_EQ(sorted, row.listed);
        EXPECT_EQ(face(filter->Popup2), row.face);

        // The next row starts from the saved file again.
        closeWindows();
        File::CloseWithoutSaving(false);
    }

    // A chosen client or category renamed in letter case: its face takes the
    // new name.
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
    ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
    tick(filter, filter->Popup1, {"Acme"});
    ASSERT_EQ(face(filter->Popup1), QStringLiteral("Acme"));
    auto acme = app->ClientKeeper->GetAllAlphabetical().front();
    acme->SetName(QStringLiteral("ACME"));
    app->ClientKeeper->ClientRenamed(*acme);
    QApplication::processEvents();
    window->RefreshAll();
    EXPECT_EQ(face(filter->Popup1), QStringLiteral("ACME"));
    EXPECT_EQ(listed().size(), 4);

    tick(filter, filter->Popup3, {"Research"});
    ASSERT_EQ(face(filter->Popup3), QStringLiteral("Research"));
    auto research = app->CatKeeper->FindCategory(QStringLiteral("Research"), true);
    ASSERT_TRUE(research);
    research->SetName(QStringLiteral("RESEARCH"));
    QApplication::processEvents();
    window->RefreshAll();
    EXPECT_EQ(face(filter->Popup3), QStringLiteral("RESEARCH"));
}

}  // namespace
