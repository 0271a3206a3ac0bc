// What a user keeps of a project across a save and the next open: its texts
// and numbers as typed, projects and categories that share a name told
// apart, team rates under their own members, placeholder UIDs replaced once,
// and what deleting a project takes with it.
#include "tests/model/datafile/DataFileFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Contact.h"
#include "model/stores/ProjectKeeper_o.h"
#include "tests/support/ScopedLocale.h"

#include <cmath>
#include <limits>

namespace {

class SavedProjects : public DataFileFixture {
protected:
    // Durations of the project's visible sessions with notes, in list order.
    static std::vector<int64_t> durations(const std::shared_ptr<Project>& p) {
        std::vector<int64_t> out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible() && !s->Comment().isEmpty())
                out.push_back(s->DurationNotIncludingRunningTimer());
        return out;
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, int64_t seconds, const QString& notes,
                                 const std::shared_ptr<Category>& cat = nullptr) {
        return p->AddSession(Date::now(), seconds, notes, cat, Currency(), Currency(), QString(), true,
                             false, nullptr, false, QString(), true, false);
    }
};

// A1, A2, A4: texts typed into the project and its billing contact.
TEST_F(SavedProjects, TypedTextsComeBackUnchanged) {
    const struct {
        const char* id;
        QString text;
    } rows[] = {
        {"A1 line end", QStringLiteral("line 1\nline 2")},
        {"A1 tab", QStringLiteral("a\tb")},
        {"A1 no-break space", QStringLiteral("x\u00A0y")},
        {"A1 line separator", QStringLiteral("p\u2028q")},
        {"A1 non-BMP", QStringLiteral("\U0001F600 end")},
        {"A1 20,000 characters", QString(20000, QChar(0xE9))},
        {"A2 backslash n", QStringLiteral("C:\\new\\notes")},
        {"A2 caret r", QStringLiteral("up ^r down")},
        {"A4 markup", QStringLiteral("Smith & <b>Sons</b>")},
        {"A4 formula", QStringLiteral("=HYPERLINK(1)")},
        {"A4 right to left", QStringLiteral("\u0627\u0644\u0642\u0627\u0647\u0631\u0629")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->ProjectKeeper->EraseAll();
        auto p = newProject(QStringLiteral("Design"));
        p->SetNotes(row.text);
        p->Contact->NameOfCompany = row.text;
        p->Contact->City = row.text;
        p->Contact->Zip = row.text;
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(QStringLiteral("Design"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Notes(), row.text);
        EXPECT_EQ(back->Contact->NameOfCompany, row.text);
        EXPECT_EQ(back->Contact->City, row.text);
        EXPECT_EQ(back->Contact->Zip, row.text);
    }
}

// A3: a pasted line end in a name or job number, or a typed "\n" or "^r",
// comes back as it was and puts neither the block out of step nor the
// next project.
TEST_F(SavedProjects, NamesWithLineMarksKeepTheFileInStep) {
    const struct {
        const char* id;
        QString name;
        QString job;
    } rows[] = {
        {"A3 line end", QStringLiteral("Design\nPhase 2"), QStringLiteral("J\n7")},
        {"A3 CR LF", QStringLiteral("Design\r\nPhase 2"), QStringLiteral("J\r\n7")},
        {"A3 backslash n", QStringLiteral("C:\\new"), QStringLiteral("J\\n7")},
        {"A3 caret r", QStringLiteral("Up^rDown"), QStringLiteral("^r")},
        // A name no editor takes but a phone or another copy can bring.
        {"D1 comment mark", QStringLiteral("### Urgent"), QStringLiteral("###7")},
        {"D2 file marks", QStringLiteral("[EMPTY_LINE]"), QStringLiteral("Reserved")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        auto odd = newProject(QStringLiteral("placeholder"));
        odd->SetName(row.name);
        odd->SetJobNumber(row.job);
        add(odd, 600, QStringLiteral("odd work"));
        auto other = newProject(QStringLiteral("Other"));
        other->SetHourlyRate(Currency::fromUnits(55));
        add(other, 3600, QStringLiteral("other work"));
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(row.name);
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (!back)
                ADD_FAILURE() << "read back: \"" << p->Name().toStdString() << "\"";
        ASSERT_TRUE(back);
        EXPECT_EQ(back->JobNumber(), row.job);
        EXPECT_EQ(durations(back), std::vector<int64_t>{600});
        auto otherBack = projectNamed(QStringLiteral("Other"));
        ASSERT_TRUE(otherBack);
        EXPECT_EQ(otherBack->HourlyRate(), Currency::fromUnits(55));
        EXPECT_EQ(durations(otherBack), std::vector<int64_t>{3600});
    }
}

// B1: numbers written under one locale and read under it.
TEST_F(SavedProjects, NumbersComeBackExactInOtherLocales) {
    for (const char* locale : {"de_DE", "fr_FR", "en_IN"}) {
        SCOPED_TRACE(locale);
        ScopedLocale inLocale{QString::fromLatin1(locale)};
        app->ProjectKeeper->EraseAll();
        auto p = newProject(QStringLiteral("Design"));
        p->SetHourlyRate(Currency::fromCents(1250));
        p->SetBudgetedHours(40.5);
        p->SetBudgetedMoney(Currency::fromCents(123456));
        p->BillingDiscountPercent = 2.5;
        p->Contact->TaxRate = 7.25;
        p->Contact->TaxRate2 = 19;
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(QStringLiteral("Design"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->HourlyRate(), Currency::fromCents(1250));
        EXPECT_EQ(back->BudgetedHours(), 40.5);
        EXPECT_EQ(back->BudgetedMoney(), Currency::fromCents(123456));
        EXPECT_EQ(back->BillingDiscountPercent, 2.5);
        EXPECT_EQ(back->Contact->TaxRate, 7.25);
        EXPECT_EQ(back->Contact->TaxRate2, 19.0);
    }
}

// B2: a value no one typed, set through the program's own paths (a setter,
// a cloud row), must neither be kept as a non-finite number nor cost the
// projects after it at the next open.
TEST_F(SavedProjects, ANonFiniteNumberDoesNotLoseTheOtherProjects) {
    const QVariant values[] = {QVariant(std::numeric_limits<double>::quiet_NaN()),
                               QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("nan")),
                               QVariant(QStringLiteral("1e300"))};
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        auto bad = newProject(QStringLiteral("Bad"));
        bad->SetBudgetedHours(12);
        bad->SetBudgetedHours(value.toDouble());
        for (const char* column : {"billing_taxrate", "billing_taxrate2", "budget_hours"}) {
            auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
            row->AddDataPublic(QStringLiteral("guid"), bad->UID());
            row->AddDataPublic(QStringLiteral("name"), QStringLiteral("Bad"));
            row->AddDataPublic(QString::fromLatin1(column), value);
            bad->ConstructionInProgress = true;  // taken whatever its date
            try {
                bad->SyncImport(row);
            } catch (const std::exception&) {
                // a refused row: the project keeps what it had
            }
            bad->ConstructionInProgress = false;
            // Refused for the value itself, not for a missing part of the row.
            EXPECT_TRUE(newWarnings().contains(QString::fromLatin1(column) + QStringLiteral(" is "))) << column;
        }
        auto good = newProject(QStringLiteral("Good"));
        good->SetHourlyRate(Currency::fromUnits(80));
        add(good, 3600, QStringLiteral("kept"));
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(QStringLiteral("Good"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->HourlyRate(), Currency::fromUnits(80));
        EXPECT_EQ(durations(back), std::vector<int64_t>{3600});
        auto badBack = projectNamed(QStringLiteral("Bad"));
        ASSERT_TRUE(badBack);
        EXPECT_EQ(badBack->BudgetedHours(), 12.0);
        EXPECT_EQ(badBack->Contact->TaxRate, -1.0);
        EXPECT_EQ(badBack->Contact->TaxRate2, -1.0);
    }
}

// B3, B4: moments and the icon colour.
TEST_F(SavedProjects, MomentsAndColourAreKept) {
    auto p = newProject(QStringLiteral("Design"));
    p->SetIconColor(0xFF8800);
    // 2026-03-10 12:00:00 GMT, the fixture's clock, then 34 min 56 s later.
    const double created = p->Created.TotalSeconds();
    advance(34 * 60 + 56);
    p->SetNotes(QStringLiteral("changed"));
    const double modified = p->LastModified.TotalSeconds();
    ASSERT_EQ(modified - created, 2096.0);
    auto black = newProject(QStringLiteral("Black"));
    black->SetIconColor(0);
    ASSERT_TRUE(projectsSavedAndReopened());
    auto back = projectNamed(QStringLiteral("Design"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IconColor(), 0xFF8800u);
    EXPECT_EQ(back->Created.TotalSeconds(), created);
    EXPECT_EQ(back->LastModified.TotalSeconds(), modified);
    auto blackBack = projectNamed(QStringLiteral("Black"));
    ASSERT_TRUE(blackBack);
    EXPECT_NE(blackBack->IconColor(), 0u);
}

// C1-C3: projects that share a name in another letter case, or a job
// number, or have none, are read back as the projects they were.
TEST_F(SavedProjects, ProjectsSharingANameOrJobNumberStayApart) {
    const struct {
        const char* id;
        const char* firstName;
        const char* firstJob;
        const char* secondName;
        const char* secondJob;
    } rows[] = {
        {"C1 case twins", "Design", "", "design", ""},
        {"C2 no job numbers", "Alpha", "", "Beta", ""},
        {"C3 one job number", "Alpha", "J-1", "Beta", "J-1"},
        {"C3 job number in another case", "Alpha", "j-1", "Beta", "J-1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        auto first = newProject(QString::fromUtf8(row.firstName));
        first->SetJobNumber(QString::fromUtf8(row.firstJob));
        first->SetHourlyRate(Currency::fromUnits(50));
        add(first, 3600, QStringLiteral("first's"));
        auto second = newProject(QString::fromUtf8(row.secondName));
        second->SetJobNumber(QString::fromUtf8(row.secondJob));
        second->SetHourlyRate(Currency::fromUnits(90));
        add(second, 7200, QStringLiteral("second's"));
        ASSERT_TRUE(projectsSavedAndReopened());
        auto a = projectNamed(QString::fromUtf8(row.firstName));
        auto b = projectNamed(QString::fromUtf8(row.secondName));
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        ASSERT_NE(a, b);
        EXPECT_EQ(a->HourlyRate(), Currency::fromUnits(50));
        EXPECT_EQ(b->HourlyRate(), Currency::fromUnits(90));
        EXPECT_EQ(durations(a), std::vector<int64_t>{3600});
        EXPECT_EQ(durations(b), std::vector<int64_t>{7200});
    }
}

// C4: the default category is the one of that exact name.
TEST_F(SavedProjects, DefaultCategoryOfACaseTwinIsKept) {
    auto upper = newCategory(QStringLiteral("Travel"), Currency::fromUnits(10));
    auto lower = newCategory(QStringLiteral("travel"), Currency::fromUnits(30));
    auto p = newProject(QStringLiteral("Design"));
    p->SetDefaultCategory(lower);
    auto q = newProject(QStringLiteral("Other"));
    q->SetDefaultCategory(upper);
    ASSERT_TRUE(projectsSavedAndReopened());
    auto back = projectNamed(QStringLiteral("Design"));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->DefaultCategory());
    EXPECT_EQ(back->DefaultCategory()->GetName(), QStringLiteral("travel"));
    EXPECT_EQ(back->DefaultCategory()->Rate(), Currency::fromUnits(30));
    auto otherBack = projectNamed(QStringLiteral("Other"));
    ASSERT_TRUE(otherBack);
    ASSERT_TRUE(otherBack->DefaultCategory());
    EXPECT_EQ(otherBack->DefaultCategory()->GetName(), QStringLiteral("Travel"));
}

// C5: two team members of one name keep their own addresses and rates.
TEST_F(SavedProjects, RatesOfTwoMembersOfOneNameStayTheirOwn) {
    // Two people of one name, as a team's members arrive from the cloud.
    auto dana1 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    auto dana2 = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana1));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana2));
    dana1->Email = QStringLiteral("dana1@x.test");
    dana2->Email = QStringLiteral("dana2@x.test");
    auto p = newProject(QStringLiteral("Design"));
    ASSERT_TRUE(p->SetEmployeeRateByEmail(QStringLiteral("dana1@x.test"), Currency::fromUnits(40), false));
    ASSERT_TRUE(p->SetEmployeeRateByEmail(QStringLiteral("dana2@x.test"), Currency::fromUnits(60), false));
    ASSERT_TRUE(projectsSavedAndReopened());
    auto back = projectNamed(QStringLiteral("Design"));
    ASSERT_TRUE(back);
    EXPECT_EQ(dana1->Email, QStringLiteral("dana1@x.test"));
    EXPECT_EQ(dana2->Email, QStringLiteral("dana2@x.test"));
    EXPECT_EQ(back->GetEmployeeRate(dana1), Currency::fromUnits(40));
    EXPECT_EQ(back->GetEmployeeRate(dana2), Currency::fromUnits(60));
}

// D1, D2: placeholder UIDs are replaced once and the new one is kept;
// any other UID is kept as it is.
TEST_F(SavedProjects, PlaceholderUIDsAreReplacedOnceAndOthersKept) {
    const struct {
        const char* id;
        const char* uid;
        bool replaced;
    } rows[] = {
        {"D1 lower case", "noprojectcommonguid", true},
        {"D1 upper case", "SAMPLEPROJECTCOMMONGUID", true},
        {"D2 legacy form", "legacy-42", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->ProjectKeeper->EraseAll();
        auto p = std::make_shared<Project>(QStringLiteral("Design"), QString::fromUtf8(row.uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = projectNamed(QStringLiteral("Design"));
        ASSERT_TRUE(back);
        const QString uid = back->UID();
        if (!row.replaced) {
            EXPECT_EQ(uid, QString::fromUtf8(row.uid));
            continue;
        }
        EXPECT_TRUE(uid.startsWith(QStringLiteral("P-"))) << uid.toStdString();
        EXPECT_EQ(uid.size(), 38);
        EXPECT_FALSE(QUuid::fromString(uid.mid(2)).isNull()) << uid.toStdString();
        ASSERT_TRUE(projectsSavedAndReopened());
        auto again = projectNamed(QStringLiteral("Design"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->UID(), uid);
    }
}

// E1, E2: a session and an expense come back as what they were, and the
// project's total is the hand sum of its sessions.
TEST_F(SavedProjects, SessionsAndExpensesComeBackWithTheirTotal) {
    auto p = newProject(QStringLiteral("Design"));
    add(p, 60, QStringLiteral("one minute"));
    add(p, 120, QStringLiteral("two minutes"));
    add(p, 5400, QStringLiteral("an hour and a half"));
    auto e = p->AddExpense(Date::now(), 0, QStringLiteral("train"), nullptr, Currency::fromCents(1250), Currency(),
                           QString(), true, false, nullptr, false, QString(), true);
    ASSERT_TRUE(e);
    ASSERT_TRUE(projectsSavedAndReopened());
    auto back = projectNamed(QStringLiteral("Design"));
    ASSERT_TRUE(back);
    int expenses = 0;
    for (const auto& s : back->GetAllSessions()) {
        if (!s || s->Comment() != QStringLiteral("train"))
            continue;
        ++expenses;
        EXPECT_TRUE(s->IsExpense());
        EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(1250));
    }
    EXPECT_EQ(expenses, 1);
    EXPECT_EQ(durations(back), (std::vector<int64_t>{60, 120, 5400, 0}));
    EXPECT_EQ(back->GetTotal(), 5580.0);
}

// F1, F2: deleting takes the project's sessions, logs it once, and the
// deleted project is not in the next open.
TEST_F(SavedProjects, DeletingTakesTheSessionsOnceAndIsNotSaved) {
    auto design = newProject(QStringLiteral("Design"));
    QStringList uids;
    for (int i = 1; i <= 3; ++i)
        uids << add(design, 600 * i, QStringLiteral("work %1").arg(i))->UID;
    auto other = newProject(QStringLiteral("Other"));
    add(other, 1200, QStringLiteral("kept"));
    const QString uid = design->UID();
    ASSERT_TRUE(app->ProjectKeeper->Delete(design));
    flush();
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(uids.contains(s->UID) && !s->Deleted()) << s->UID.toStdString();
    const QString line = QStringLiteral("Deleted Design ") + uid;
    EXPECT_EQ(syncLogText().count(line), 1) << syncLogText().toStdString();
    design->DeleteMe(true);
    flush();
    EXPECT_EQ(syncLogText().count(line), 1);
    ASSERT_TRUE(projectsSavedAndReopened());
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Design")));
    auto otherBack = projectNamed(QStringLiteral("Other"));
    ASSERT_TRUE(otherBack);
    EXPECT_EQ(durations(otherBack), std::vector<int64_t>{1200});
}

// F4: a running session goes with its deleted project.
TEST_F(SavedProjects, DeletingARunningProjectLeavesNothingRunning) {
    auto design = newProject(QStringLiteral("Design"));
    auto s = add(design, 0, QStringLiteral("running"));
    s->StartTiming(false);
    flush();
    ASSERT_TRUE(design->isTiming());
    ASSERT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 1u);
    ASSERT_TRUE(app->ProjectKeeper->Delete(design));
    flush();
    EXPECT_FALSE(design->isTiming());
    EXPECT_FALSE(design->isPaused());
    EXPECT_TRUE(app->SessionKeeper->GetTimingAndPausedSessions().empty());
}

// G1: an edit that only changes letter case is the user's edit too.
TEST_F(SavedProjects, ALetterCaseEditIsKept) {
    const struct {
        const char* id;
        void (Project::*set)(const QString&);
        QString (*get)(const Project&);
        QString before;
        QString after;
    } rows[] = {
        {"G1 notes", &Project::SetNotes, [](const Project& p) { return p.Notes(); }, QStringLiteral("call bob"),
         QStringLiteral("Call Bob")},
        {"G1 job number", &Project::SetJobNumber, [](const Project& p) { return p.JobNumber(); },
         QStringLiteral("j-7"), QStringLiteral("J-7")},
        {"G1 name", &Project::SetName, [](const Project& p) { return p.Name(); }, QStringLiteral("acme"),
         QStringLiteral("Acme")},
        {"G1 calendar name", &Project::SetiCalName, [](const Project& p) { return p.iCalName(); },
         QStringLiteral("work"), QStringLiteral("Work")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->ProjectKeeper->EraseAll();
        auto p = newProject(QStringLiteral("Design"));
        (p.get()->*row.set)(row.before);
        flush();
        const double stamped = p->LastModified.TotalSeconds();
        advance(60);
        (p.get()->*row.set)(row.after);
        EXPECT_EQ(row.get(*p), row.after);
        EXPECT_EQ(p->LastModified.TotalSeconds(), stamped + 60) << "the edit is stamped, so a sync takes it";
        const QString uid = p->UID();
        ASSERT_TRUE(projectsSavedAndReopened());
        auto back = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(row.get(*back), row.after);
    }
}

// F3: the name without its bracketed job number.
TEST_F(SavedProjects, NameWithoutJobNumberDropsOnlyTheFirstBrackets) {
    const struct {
        QString name;
        QString expected;
    } rows[] = {
        {QStringLiteral("[J-7] Design"), QStringLiteral("Design")},
        {QStringLiteral("Design [J-7]"), QStringLiteral("Design")},
        {QStringLiteral("[A] Mid [B]"), QStringLiteral("Mid [B]")},
        {QStringLiteral("  Plain  "), QStringLiteral("Plain")},
        {QStringLiteral("[a\nb] X"), QStringLiteral("X")},
    };
    for (const auto& row : rows) {
        Project p(row.name, QString());
        EXPECT_EQ(p.GetNameWithoutJobNumber(), row.expected) << row.name.toStdString();
    }
}

}  // namespace
