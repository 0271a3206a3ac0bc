// The record probes of the test bench on twin names, texts at their edges
// and dates typed on the days a clock is easiest to get wrong.
#include "tests/app/tester/TesterFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/ScopedTZ.h"
#include "ui/controls/TypedText.h"

#include <QTest>

namespace {

class TesterProbesOnTwinsAndEdges : public TesterFixture {
protected:
    // The output as shown, no-break spaces and line separators kept.
    QString outputFor(const char* button, const QString& in) {
        input(in);
        press(button);
        return TypedText(*tester->eOutput);
    }
    int projectsNamed(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == name)
                ++n;
        return n;
    }
};

// Case A1: twins in letter case; the name typed, blanks trimmed, picks its own.
TEST_F(TesterProbesOnTwinsAndEdges, FindProjectPicksTheTwinTyped) {
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("design"), QString()), true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
    tester = new Tester;
    tester->show();
    const std::pair<const char*, const char*> rows[] = {
        {"design", "design"}, {"Design", "Design"}, {"  design  ", "design"}, {"Design\t", "Design"},
        // Blanks and case both off: the twins tie, and none is taken.
        {" DESIGN ", "No project found"},
    };
    for (const auto& [typed, found] : rows)
        EXPECT_EQ(outputFor("PushButton3", QString::fromLatin1(typed)), QString::fromLatin1(found)) << '"' << typed << '"';
}

// Case A8: two members of one name are two lines.
TEST_F(TesterProbesOnTwinsAndEdges, ListEmployeesShowsTwinsEach) {
    app->EmployeeKeeper->EraseAll();
    app->EmployeeKeeper->AddEmployee(cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL")));
    app->EmployeeKeeper->AddEmployee(cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL")));
    press("PushButton15");
    EXPECT_EQ(output(), "Dana Lee\nDana Lee\n");
}

// Case A5: "Make No Project" twice leaves one, also in the next run.
TEST_F(TesterProbesOnTwinsAndEdges, MakeNoProjectTwiceKeepsOne) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const QString none = app->ProjectKeeper->GetNoProject()->Name();
    ASSERT_EQ(none, "No Project");
    press("PushButton24");
    press("PushButton24");
    EXPECT_EQ(projectsNamed(none), 1);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(projectsNamed(none), 1);
}

// Case A4: the cipher round trip at the edges of text.
TEST_F(TesterProbesOnTwinsAndEdges, TheCipherRoundTripKeepsEdgeTexts) {
    const QString texts[] = {
        QString(),
        QStringLiteral("\U0001F600\U0001D11E"),
        QStringLiteral("a\nb\tc\u2028d\u00A0e"),
        QStringLiteral("=1+2 & <b>x</b> @home -3"),
        QString(20000, QChar(0x00E9)),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(12).toStdString());
        EXPECT_EQ(outputFor("PushButton36", text), text);
        // The stored form, turned back.
        const QString stored = outputFor("PushButton72", text);
        EXPECT_EQ(outputFor("PushButton73", stored), text);
    }
}

// Case A9: a date typed into the update-check field is that day in every
// zone, also on a day whose midnight the clocks skip, and shows as that day
// in the next window.
TEST_F(TesterProbesOnTwinsAndEdges, ATypedUpdateCheckDateIsThatDayInEveryZone) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row {
        const char* typed;
        QDate day;
        const char* shown;
    };
    const Row rows[] = {
        {"2026-03-08", QDate(2026, 3, 8), "3/8/26"},     {"2026-03-29", QDate(2026, 3, 29), "3/29/26"},
        {"2026-10-25", QDate(2026, 10, 25), "10/25/26"}, {"2026-11-01", QDate(2026, 11, 1), "11/1/26"},
        {"2026-12-31", QDate(2026, 12, 31), "12/31/26"}, {"2027-01-01", QDate(2027, 1, 1), "1/1/27"},
        {"2028-02-29", QDate(2028, 2, 29), "2/29/28"},
    };
    for (const QByteArray zone : {"Europe/Berlin", "America/New_York", "America/Havana", "Australia/Lord_Howe",
                                  "Asia/Kathmandu", "Pacific/Kiritimati"}) {
        ScopedTZ tz(zone);
        for (const Row& r : rows) {
            SCOPED_TRACE(zone.toStdString() + " " + r.typed);
            delete tester.data();
            tester = new Tester;
            tester->show();
            tester->EditField1->clear();
            tester->EditField1->setFocus();
            QTest::keyClicks(tester->EditField1, QString::fromLatin1(r.typed));
            ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
            EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), r.day);
            delete tester.data();
            tester = new Tester;
            tester->show();
            EXPECT_EQ(tester->EditField1->text(), QString::fromLatin1(r.shown));
        }
    }
}

}  // namespace
