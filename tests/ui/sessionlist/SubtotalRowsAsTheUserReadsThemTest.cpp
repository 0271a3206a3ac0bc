// Subtotal rows as a user reads them: a client named like the row of
// projects without one, the record a case twin's row stands for, money
// summed from the cents of the lines, negative and zero money, durations in
// each form and locale, a duration edited while shown, and the mark that a
// timer runs somewhere below a row.

#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

class SubtotalRowsAsRead : public SessionListFixture {
public:
    void build(const std::vector<int>& kinds, bool details) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = details;
        list->SetSessions(made);
        list->CreateMasterSubtotal();
    }
    std::shared_ptr<Session> at(const std::shared_ptr<Project>& p, int day, int64_t seconds, const QString& notes,
                                const std::shared_ptr<Category>& cat = nullptr) {
        auto s = sessionAt(p, 2026, 3, day, 9, seconds, notes, cat);
        made.push_back(s);
        return s;
    }
    std::shared_ptr<Expense> expense(const std::shared_ptr<Project>& p, int day, qint64 cents, const QString& notes) {
        auto e = p->AddExpense(Date::fromLocalFields(2026, 3, day, 12), 0, notes, nullptr, Currency::fromCents(cents),
                               Currency(), QString(), true, false, nullptr, false, QString(), true);
        made.push_back(e);
        return e;
    }
    // The lines of the list without the blank ones, sorted where rows of
    // one level have no order the case fixes.
    QStringList lines() const {
        QStringList out;
        for (const QString& line : listing(*list))
            if (line != QLatin1String("-"))
                out << line;
        return out;
    }
    std::vector<std::shared_ptr<Session>> made;
};

// H5-A2: a real client whose name is "No client" and the projects that have
// no client are two rows, each with its own hours.
TEST_F(SubtotalRowsAsRead, AClientNamedNoClientIsNotTheRowOfProjectsWithoutOne) {
    auto named = newProject(QStringLiteral("Named"));
    named->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("No client")));
    auto loose = newProject(QStringLiteral("Loose"));
    at(named, 9, 3600, QStringLiteral("for the client"));
    at(loose, 10, 7200, QStringLiteral("for nobody"));
    build({2, 12}, false);
    QStringList rows = lines();
    rows.sort();
    EXPECT_EQ(rows, QStringList({QStringLiteral("S1 k12 No client | 1:00 | "),
                                 QStringLiteral("S1 k12 No client | 2:00 | ")}));
    for (const QString& duration : {QStringLiteral("1:00"), QStringLiteral("2:00")}) {
        SCOPED_TRACE(duration.toStdString());
        std::shared_ptr<RowSubtotal> row;
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto r = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                r && list->Cell(i, int(c.Duration)) == duration)
                row = r;
        ASSERT_TRUE(row);
        EXPECT_EQ(backViewNotes(row), QStringList({duration == QLatin1String("1:00") ? QStringLiteral("for the client")
                                                                                      : QStringLiteral("for nobody")}));
    }
}

// H5-A4: the row of the project "design" stands for "design", not for its
// twin "Design" (a click on its budget acts on what this answers).
TEST_F(SubtotalRowsAsRead, ACaseTwinsRowStandsForItsOwnProject) {
    auto upper = newProject(QStringLiteral("Design"));
    auto lower = newProject(QStringLiteral("design"));
    at(upper, 9, 3600, QStringLiteral("upper"));
    at(lower, 10, 1800, QStringLiteral("lower"));
    build({2, 1}, false);
    for (const auto& [label, project] :
         {std::pair{QStringLiteral("Design"), upper}, std::pair{QStringLiteral("design"), lower}}) {
        SCOPED_TRACE(label.toStdString());
        auto row = rowLabelled(label);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetUnderlyingObject(), QVariant::fromValue(project));
    }
}

// H5-B2, H5-B4: a row's money is the sum of its lines as shown, to the cent;
// a negative total is shown with its sign, only a zero one is left empty.
TEST_F(SubtotalRowsAsRead, MoneyCellsAddTheLinesCentsAndShowANegativeTotal) {
    auto hundred = newCategory(QStringLiteral("Consulting"), Currency::fromUnits(100));
    auto billed = newProject(QStringLiteral("Billed"));
    auto refunded = newProject(QStringLiteral("Refunded"));
    auto evened = newProject(QStringLiteral("Evened"));
    at(billed, 9, 600, QStringLiteral("first ten"), hundred);
    at(billed, 10, 600, QStringLiteral("second ten"), hundred);
    expense(refunded, 11, -500, QStringLiteral("refund"));
    expense(evened, 12, 1250, QStringLiteral("taxi"));
    expense(evened, 13, -1250, QStringLiteral("taxi back"));
    build({2, 1}, true);
    QStringList shown = lines();
    EXPECT_EQ(shown, QStringList({
                         QStringLiteral("S1 k1 Billed | 0:20 | $33.34"),
                         QStringLiteral("D1    Billed | 0:10 | $16.67 | second ten"),
                         QStringLiteral("D1    Billed | 0:10 | $16.67 | first ten"),
                         QStringLiteral("S1 k1 Evened | 0:00 | "),
                         QStringLiteral("D1    Evened |  | $-12.50 | taxi back"),
                         QStringLiteral("D1    Evened |  | $12.50 | taxi"),
                         QStringLiteral("S1 k1 Refunded | 0:00 | $-5.00"),
                         QStringLiteral("D1    Refunded |  | $-5.00 | refund"),
                     }));
}

// H5-B5: one row of 62 minutes in each duration form, in the user's own
// decimal separator.
TEST_F(SubtotalRowsAsRead, DurationCellsFollowTheFormAndTheLocale) {
    auto p = newProject(QStringLiteral("Alpha"));
    at(p, 9, 3725, QStringLiteral("a"));
    struct Case {
        int form;
        const char* locale;
        const char* shown;
    };
    for (const Case& c : {Case{0, "en_US", "1:02"}, Case{1, "en_US", "1h 2m"}, Case{2, "en_US", "1.03h"},
                          Case{2, "de_DE", "1,03h"}, Case{2, "fr_FR", "1,03h"}, Case{0, "de_DE", "1:02"}}) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.locale);
        app->Prefs->ShowDurationAs = c.form;
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        build({2, 1}, false);
        auto row = rowLabelled(QStringLiteral("Alpha"));
        ASSERT_TRUE(row);
        EXPECT_EQ(list->Cell(0, int(list->ColumnList->Duration)), QString::fromUtf8(c.shown));
        EXPECT_EQ(row->GetTotalTime(true), 3720);
    }
}

class SubtotalRowsAsReadLive : public SubtotalRowsAsRead {
public:
    void SetUp() override {
        SubtotalRowsAsRead::SetUp();
        app->Prefs->StopOthers = 0;  // several timers may run at once
        view().ShowZeroDurationSubtotals = false;
        list = makeList(true);
    }
    void deliverAll() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
    }
    void showProjects(const std::vector<std::shared_ptr<Project>>& projects, const std::vector<int>& kinds,
                      bool details) {
        list->ShowAllProjects = false;
        list->myProjects = {nullptr};
        for (const auto& p : projects)
            list->myProjects.push_back(p);
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = details;
        list->UpdateSessions();
    }
};

// H5-C3: a duration edited while the list shows it is in the row's total
// and the line at once.
TEST_F(SubtotalRowsAsReadLive, ADurationEditedWhileShownIsInTheRowsTotal) {
    auto alpha = newProject(QStringLiteral("Alpha"));
    auto beta = newProject(QStringLiteral("Beta"));
    auto hour = at(alpha, 9, 3600, QStringLiteral("hour"));
    at(alpha, 10, 900, QStringLiteral("quarter"));
    at(beta, 10, 1200, QStringLiteral("beta"));
    showProjects({alpha, beta}, {1}, true);
    hour->SetDurationNotIncludingRunningTimer(5400);
    deliverAll();
    EXPECT_EQ(lines(), QStringList({
                           QStringLiteral("S1 k1 Alpha | 1:45 | "),
                           QStringLiteral("D1    Alpha | 0:15 |  | quarter"),
                           QStringLiteral("D1    Alpha | 1:30 |  | hour"),
                           QStringLiteral("S1 k1 Beta | 0:20 | "),
                           QStringLiteral("D1    Beta | 0:20 |  | beta"),
                       }));
    EXPECT_EQ(list->GetTotalTime(true, false), 7500);
}

// H5-C2: a project renamed in letter case alone while shown keeps one row,
// under its new name, with its hours; no row of the old name stays behind.
TEST_F(SubtotalRowsAsReadLive, AProjectRenamedInLetterCaseKeepsOneRowOfItsHours) {
    auto design = newProject(QStringLiteral("Design"));
    auto other = newProject(QStringLiteral("Other"));
    at(design, 9, 3600, QStringLiteral("layout"));
    at(design, 10, 1800, QStringLiteral("review"));
    at(other, 10, 600, QStringLiteral("other"));
    showProjects({design, other}, {1}, true);
    design->SetName(QStringLiteral("DESIGN"));
    deliverAll();
    EXPECT_EQ(lines(), QStringList({
                           QStringLiteral("S1 k1 DESIGN | 1:30 | "),
                           QStringLiteral("D1    DESIGN | 0:30 |  | review"),
                           QStringLiteral("D1    DESIGN | 1:00 |  | layout"),
                           QStringLiteral("S1 k1 Other | 0:10 | "),
                           QStringLiteral("D1    Other | 0:10 |  | other"),
                       }));
    EXPECT_NO_FATAL_FAILURE(checkInvariants(*list, app->SessionKeeper->GetAllSessions()));
}

// H5-D1: while a timer runs anywhere below a row, the row says so, also
// after another timer below it stops.
TEST_F(SubtotalRowsAsReadLive, ARowKnowsATimerRunsBelowItAfterAnotherStops) {
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto web = newProject(QStringLiteral("Web"));
    auto print = newProject(QStringLiteral("Print"));
    web->SetClient(acme);
    print->SetClient(acme);
    auto a = at(web, 9, 60, QStringLiteral("web timer"));
    auto b = at(print, 9, 60, QStringLiteral("print timer"));
    showProjects({web, print}, {12, 1}, false);
    auto master = list->MasterSubTotal;
    ASSERT_TRUE(master);
    auto client = master->GetFirstSubtotal();
    ASSERT_TRUE(client);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool clientTiming, clientPaused, somethingBelow;
    };
    const Step steps[] = {
        {"web starts", [&] { a->StartTiming(false); }, true, false, true},
        {"print starts", [&] { b->StartTiming(false); }, true, false, true},
        {"print pauses", [&] { advance(120); b->Pause(true, true); }, true, false, true},
        {"print stops; web still runs", [&] { b->StopTiming(true, true); }, true, false, true},
        {"web's running timer moves to Print", [&] { a->SetProject(print, false); }, true, false, true},
        {"web pauses", [&] { advance(60); a->Pause(true, true); }, false, true, true},
        {"web stops", [&] { a->StopTiming(true, true); }, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        deliverAll();
        EXPECT_EQ(client->isTiming(), s.clientTiming);
        EXPECT_EQ(client->isPaused(), s.clientPaused);
        EXPECT_EQ(client->ChildIsTimingOrPaused, s.somethingBelow);
        EXPECT_EQ(master->ChildIsTimingOrPaused, s.somethingBelow);
    }
}

}  // namespace
