// What the preferences window changes reaches the session lists of the main
// windows that are open behind it: when the window has closed, the list shows
// what a fresh build of it shows, with the new currency symbol or rounding,
// and so does the totals line under it.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "ui/main/DisplayTotalV2.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <functional>

namespace {

class PrefWinReachesOpenLists : public MainWindowProgram {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        MainWindowProgram::TearDown();
    }
    // Design with two sessions of category Code at 60 an hour: 40 minutes on
    // Sunday 8 March 2026 and 20 minutes on Monday 9 March, both timed (not
    // exempt from rounding). Call under ASSERT_NO_FATAL_FAILURE.
    void openFile() {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
        auto code = Category::make(QStringLiteral("Code"), Currency::fromUnits(60), 0x336699, QString());
        app->CatKeeper->AddNewCategory(code, true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        code = app->CatKeeper->FindCategory(QStringLiteral("Code"), true);
        ASSERT_TRUE(code);
        design->AddSession(Date::fromLocalFields(2026, 3, 8, 9), 40 * 60, QStringLiteral("sunday"), code, Currency(),
                           Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        design->AddSession(Date::fromLocalFields(2026, 3, 9, 9), 20 * 60, QStringLiteral("monday"), code, Currency(),
                           Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        for (const auto& s : design->GetAllSessions())
            s->SetDoNotRound(false);
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->RoundIncr = 1;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->WeekStartDay = 1;
    }
};

TEST_F(PrefWinReachesOpenLists, ListsFollowWhatTheWindowChanged) {
    const struct {
        const char* name;
        const char* page;
        std::function<void(Pref_win&)> change;
        const char* expected;  // the list after the window closed, by hand
        const char* totals;    // and the totals line under it
        std::vector<int> kinds = {1};  // the list's subtotals
    } rows[] = {
        {"currency symbol", "tbGeneral",
         [](Pref_win& w) {
             w.EditField2->selectAll();
             QTest::keyClicks(w.EditField2, QStringLiteral("EUR"));
         },
         "S1 No Project | 0:00 | \n-\nS1 Design | 1:00 | EUR60.00\n"
         "D1    Design | 0:20 | EUR20.00 | monday\nD1    Design | 0:40 | EUR40.00 | sunday",
         "Total 1:00 / EUR60.00"},
        {"rounding up to 15 minutes", "tbRounding",
         [](Pref_win& w) {
             w.UpRadio->click();
             w.Increment_f->selectAll();
             QTest::keyClicks(w.Increment_f, QStringLiteral("15"));
         },
         "S1 No Project | 0:00 | \n-\nS1 Design | 1:15 | $75.00\n"
         "D1    Design | 0:30 | $30.00 | monday\nD1    Design | 0:45 | $45.00 | sunday",
         "Total 1:15 / $75.00"},
        // Added in round 8: the General page's choices that regroup or refilter
        // a list. Weeks from Sunday put 8 and 9 March 2026 in one week; from
        // Monday, Sunday the 8th belongs to the week of Monday 2 March.
        {"weeks starting on Monday", "tbGeneral", [](Pref_win& w) { w.WeeksPop->setCurrentIndex(1); },
         "S1 Mar 9 - Mar 15 | 0:20 | $20.00\nD1    Design | 0:20 | $20.00 | monday\n-\n"
         "S1 Mar 2 - Mar 8 | 0:40 | $40.00\nD1    Design | 0:40 | $40.00 | sunday",
         "Total 1:00 / $60.00", {5}},
        {"duration as hours with a fraction", "tbGeneral", [](Pref_win& w) { w.pmDurationType->setCurrentIndex(2); },
         "S1 No Project | 0.00h | \n-\nS1 Design | 1.00h | $60.00\n"
         "D1    Design | 0.33h | $20.00 | monday\nD1    Design | 0.67h | $40.00 | sunday",
         "Total 1.00h / $60.00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openFile());
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, row.kinds, true);
        ASSERT_TRUE(list);
        deliverPosts(*app);
        const QString before = listing(*list);
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(row.page);
        ASSERT_TRUE(app->Preferences_Action());
        Pref_win* w = Pref_win::Current();
        ASSERT_TRUE(w);
        row.change(*w);
        w->OKBut->click();
        deliverPosts(*app);
        const QString shown = listing(*list);
        // The totals line under the list, against a fresh reading of it.
        auto* totals = main->findChild<DisplayTotalV2*>(QStringLiteral("DisplayTotal"));
        ASSERT_TRUE(totals);
        const QString totalsShown = totals->text();
        totals->Update();
        EXPECT_EQ(totalsShown.toStdString(), totals->text().toStdString());
        EXPECT_EQ(totalsShown.toStdString(), row.totals);
        // A fresh build of the same list, in a window opened after the change.
        auto* fresh = new MainWindow(std::shared_ptr<Project>());
        fresh->show();
        QApplication::setActiveWindow(fresh);
        MainWindow* front = nullptr;
        SessionBox_o* freshList = mainListOfAllSessions(*app, front, row.kinds, true);
        ASSERT_EQ(front, fresh);
        deliverPosts(*app);
        EXPECT_EQ(listing(*freshList).toStdString(), row.expected) << "before:\n" << before.toStdString();
        EXPECT_EQ(shown.toStdString(), row.expected);
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
