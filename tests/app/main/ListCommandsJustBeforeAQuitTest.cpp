// The session list's commands on many rows at once, each followed straight
// away by a quit: what the stores hold after the command, and what the next
// run reads from the data file, on the hand-worked file (see
// HandWorkedList.h for its figures). Each row's figures worked out by hand.
#include "tests/app/main/HandWorkedList.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class ListCommandsJustBeforeAQuit : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    }
    // The rounding the hand-worked file is figured with; a new run's
    // preferences are set to it again before its figures are read.
    void roundAsTheFileIsFigured() {
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->ShowDurationAs = 0;
    }
    // "project: notes h:mm $x.yy" of every live item as the lists show it,
    // a done one and a timing one marked, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s || s->Deleted() || s->Invisible())
                continue;
            const int64_t minutes = s->GetTimeDisplay() / 60;
            const int64_t c = cents(s->GetMoney(true, true));
            out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                       QStringLiteral(" %1:%2 $%3.%4")
                           .arg(minutes / 60)
                           .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                           .arg(c / 100)
                           .arg(c % 100, 2, 10, QLatin1Char('0')) +
                       (s->GetTicked() ? QStringLiteral(" done") : QString()) +
                       (s->IsTiming() || s->IsPaused() ? QStringLiteral(" timing") : QString());
        }
        out.sort();
        return out;
    }
    void quitAndStartAgain() {
        EXPECT_FALSE(app->Event_CancelClose()) << "the quit goes ahead";
        deliver();
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        roundAsTheFileIsFigured();
        deliver();
    }
};

class CommandsBeforeAQuit;
struct QuitRow {
    const char* id;
    // What the user does, on the fixture.
    std::function<void(CommandsBeforeAQuit&)> command;
    QStringList expected;  // holdings() after the command and in the next run
    QStringList asked;     // the questions the command asked
};

// The hand-worked file's untouched lines, for reading the rows below:
//   Design: s1 1:00 $90.00, Design: s2 0:30 $30.00, design: s3 0:15 $22.50,
//   Web: s4 1:45 $105.00 done, Web: taxi 0:00 $25.00
class CommandsBeforeAQuit : public ListCommandsJustBeforeAQuit,
                            public ::testing::WithParamInterface<QuitRow> {
public:
    using ListCommandsJustBeforeAQuit::advance;
    using ListCommandsJustBeforeAQuit::caption;
    using ListCommandsJustBeforeAQuit::choose;
    using ListCommandsJustBeforeAQuit::deliver;
    using ListCommandsJustBeforeAQuit::list;
    using ListCommandsJustBeforeAQuit::named;
    using ListCommandsJustBeforeAQuit::noted;
    using ListCommandsJustBeforeAQuit::openAnotherWindow;
    using ListCommandsJustBeforeAQuit::selectRows;
    using ListCommandsJustBeforeAQuit::showOnly;
    using ListCommandsJustBeforeAQuit::subtotalRow;
    using ListCommandsJustBeforeAQuit::rowOf;
    using ListCommandsJustBeforeAQuit::selectSessions;
    using ListCommandsJustBeforeAQuit::ui;
};
void PrintTo(const QuitRow& r, std::ostream* os) {
    *os << r.id;
}

TEST_P(CommandsBeforeAQuit, AreReadInTheNextRun) {
    const QuitRow& r = GetParam();
    told.clear();
    ASSERT_NO_FATAL_FAILURE(r.command(*this));
    deliver();
    EXPECT_EQ(told, r.asked);
    EXPECT_EQ(holdings(), r.expected) << "after the command";
    ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    EXPECT_EQ(holdings(), r.expected) << "in the next run";
}

// Selects the sessions of these notes in the fixture's list.
void take(CommandsBeforeAQuit& t, std::initializer_list<const char*> notes) {
    std::vector<std::shared_ptr<Session>> sessions;
    for (const char* n : notes) {
        auto s = t.noted(QString::fromLatin1(n));
        ASSERT_TRUE(s) << n;
        sessions.push_back(s);
    }
    ASSERT_TRUE(CommandsBeforeAQuit::selectSessions(t.list, sessions));
}

const QuitRow kQuitRows[] = {
    // B2: two sessions marked done.
    {"B2 s1 and s2 marked done",
     [](CommandsBeforeAQuit& t) {
         ASSERT_NO_FATAL_FAILURE(take(t, {"s1", "s2"}));
         ASSERT_TRUE(t.choose("EditTickSelected"));
     },
     {"Design: s1 1:00 $90.00 done", "Design: s2 0:30 $30.00 done", "Web: s4 1:45 $105.00 done",
      "Web: taxi 0:00 $25.00", "design: s3 0:15 $22.50"},
     {}},
    // B3: rounding removed from s2 (20 min 30 s at $60/h: 0:20 $20.00) and
    // s3 (7 min at $90/h: 0:07 $10.50).
    {"B3 rounding removed from s2 and s3",
     [](CommandsBeforeAQuit& t) {
         ASSERT_NO_FATAL_FAILURE(take(t, {"s2", "s3"}));
         ASSERT_EQ(text(t.caption("EditReapplyRounding")), "&Remove Rounding");
         t.choose("EditReapplyRounding");
     },
     {"Design: s1 1:00 $90.00", "Design: s2 0:20 $20.00", "Web: s4 1:45 $105.00 done", "Web: taxi 0:00 $25.00",
      "design: s3 0:07 $10.50"},
     {}},
    // A2: s2 timing again for 5 minutes, then s1 and s2 deleted: nothing
    // times, neither comes back.
    {"A2 s1 and the timing s2 deleted",
     [](CommandsBeforeAQuit& t) {
         t.noted(QStringLiteral("s2"))->StartTiming(false);
         t.advance(5 * 60);
         t.deliver();
         ASSERT_NO_FATAL_FAILURE(take(t, {"s1", "s2"}));
         ASSERT_TRUE(t.choose("EditDelete"));
     },
     {"Web: s4 1:45 $105.00 done", "Web: taxi 0:00 $25.00", "design: s3 0:15 $22.50"},
     {"Delete 2 sessions? \n\nThis cannot be undone."}},
    // A1: the list searched for "s" (every session but the taxi), Select All
    // and Delete: the four sessions go, the taxi the search hid stays.
    {"A1 Select All and Delete on a list searched for s",
     [](CommandsBeforeAQuit& t) {
         ViewData* view = t.ui->GetCurrentState()->ViewData();
         view->SetSearchText(QStringLiteral("s"));
         view->SetSessionReloadNeeded(true);
         t.ui->Update(true);
         t.deliver();
         ASSERT_EQ(CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("taxi"))), -1);
         ASSERT_TRUE(t.choose("EditSelectAll"));
         ASSERT_TRUE(t.choose("EditDelete"));
     },
     {"Web: taxi 0:00 $25.00"},
     {"Delete 4 sessions? \n\nThis cannot be undone."}},
    // A1: the list showing expenses alone, Select All and Delete: the taxi
    // goes, the sessions the view hides stay.
    {"A1 Select All and Delete on a list of expenses only",
     [](CommandsBeforeAQuit& t) {
         ViewData* view = t.ui->GetCurrentState()->ViewData();
         view->SetShowSessions(false);
         view->SetSessionReloadNeeded(true);
         t.ui->Update(true);
         t.deliver();
         ASSERT_EQ(CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("s1"))), -1);
         ASSERT_TRUE(t.choose("EditSelectAll"));
         ASSERT_TRUE(t.choose("EditDelete"));
     },
     {"Design: s1 1:00 $90.00", "Design: s2 0:30 $30.00", "Web: s4 1:45 $105.00 done", "design: s3 0:15 $22.50"},
     {"Delete the selected session?  \n\nThis cannot be undone."}},
    // B1: the list hiding done work, Select All and Mark Done: every shown
    // item done, and they leave the list.
    {"B1 Select All and Mark Done on a list hiding done work",
     [](CommandsBeforeAQuit& t) {
         ViewData* view = t.ui->GetCurrentState()->ViewData();
         view->SetShowComplete(false);
         view->SetSessionReloadNeeded(true);
         t.ui->Update(true);
         t.deliver();
         ASSERT_TRUE(t.choose("EditSelectAll"));
         ASSERT_TRUE(t.choose("EditTickSelected"));
         t.deliver();
         EXPECT_EQ(CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("s1"))), -1);
     },
     {"Design: s1 1:00 $90.00 done", "Design: s2 0:30 $30.00 done", "Web: s4 1:45 $105.00 done",
      "Web: taxi 0:00 $25.00 done", "design: s3 0:15 $22.50 done"},
     {}},
    // B3: Design's subtotal row and s3's line, Remove Rounding (the caption
    // read from s3, the first line): s3 alone changes, 0:07 $10.50; the
    // sessions under Design's row keep their rounding.
    {"B3 rounding removed through a subtotal row and a line",
     [](CommandsBeforeAQuit& t) {
         const int design = CommandsBeforeAQuit::subtotalRow(t.list, QStringLiteral("Design"));
         const int s3 = CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("s3")));
         ASSERT_GE(design, 0);
         ASSERT_GE(s3, 0);
         CommandsBeforeAQuit::selectRows(t.list, {design, s3});
         ASSERT_EQ(text(t.caption("EditReapplyRounding")), "&Remove Rounding");
         t.choose("EditReapplyRounding");
     },
     {"Design: s1 1:00 $90.00", "Design: s2 0:30 $30.00", "Web: s4 1:45 $105.00 done", "Web: taxi 0:00 $25.00",
      "design: s3 0:07 $10.50"},
     {}},
    // B1: Web's subtotal row alone (s4 done, the taxi not), Mark Done: both
    // done.
    {"B1 Mark Done through Web's row alone",
     [](CommandsBeforeAQuit& t) {
         const int web = CommandsBeforeAQuit::subtotalRow(t.list, QStringLiteral("Web"));
         ASSERT_GE(web, 0);
         CommandsBeforeAQuit::selectRows(t.list, {web});
         ASSERT_EQ(text(t.caption("EditTickSelected")), "&Mark Done");
         ASSERT_TRUE(t.choose("EditTickSelected"));
     },
     {"Design: s1 1:00 $90.00", "Design: s2 0:30 $30.00", "Web: s4 1:45 $105.00 done",
      "Web: taxi 0:00 $25.00 done", "design: s3 0:15 $22.50"},
     {}},
    // C2: Design's row with its two lines cut and pasted into a window of
    // the lower-case twin "design" alone: s1 and s2 are design's, never
    // Design's again.
    {"C2 Design's rows cut and pasted into its lower-case twin",
     [](CommandsBeforeAQuit& t) {
         SessionBox_o* twin = t.openAnotherWindow();
         CommandsBeforeAQuit::showOnly(twin->TheUIState.data(), {t.named(QStringLiteral("design"))});
         const int design = CommandsBeforeAQuit::subtotalRow(t.list, QStringLiteral("Design"));
         ASSERT_GE(design, 0);
         CommandsBeforeAQuit::selectRows(
             t.list, {design, CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("s1"))),
                      CommandsBeforeAQuit::rowOf(t.list, t.noted(QStringLiteral("s2")))});
         ASSERT_TRUE(t.choose("EditCut"));
         t.deliver();
         ASSERT_TRUE(t.choose("EditPaste", twin));
     },
     {"Web: s4 1:45 $105.00 done", "Web: taxi 0:00 $25.00", "design: s1 1:00 $90.00", "design: s2 0:30 $30.00",
      "design: s3 0:15 $22.50"},
     {}},
    // C4: s2 timing again for 4 minutes (24 min 30 s), duplicated: the copy
    // is stopped at 24 min 30 s (0:30 $30.00 rounded up), the original
    // stopped before the quit at the same length.
    {"C4 a timing session duplicated",
     [](CommandsBeforeAQuit& t) {
         auto s2 = t.noted(QStringLiteral("s2"));
         s2->StartTiming(false);
         t.advance(4 * 60);
         t.deliver();
         ASSERT_NO_FATAL_FAILURE(take(t, {"s2"}));
         ASSERT_TRUE(t.choose("EditDuplicateSession"));
         t.deliver();
         EXPECT_TRUE(s2->IsTiming()) << "the original keeps timing";
         s2->StopTiming(true, false);
     },
     {"Design: s1 1:00 $90.00", "Design: s2 0:30 $30.00", "Design: s2 0:30 $30.00", "Web: s4 1:45 $105.00 done",
      "Web: taxi 0:00 $25.00", "design: s3 0:15 $22.50"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, CommandsBeforeAQuit, ::testing::ValuesIn(kQuitRows));

// A3: s1 and s3 cut from the main window and pasted into a window of Web
// alone: the sessions themselves come into Web, their UIDs neither deleted
// nor registered as deleted, in this run and the next.
TEST_F(ListCommandsJustBeforeAQuit, ACutPastedIntoAnotherProjectsWindowIsKept) {
    SessionBox_o* web = openAnotherWindow();
    showOnly(web->TheUIState.data(), {named(QStringLiteral("Web"))});
    const QString s1 = noted(QStringLiteral("s1"))->GetUID();
    const QString s3 = noted(QStringLiteral("s3"))->GetUID();
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1")), noted(QStringLiteral("s3"))}));
    ASSERT_TRUE(choose("EditCut"));
    deliver();
    ASSERT_TRUE(choose("EditPaste", web));
    deliver();
    // s1 Drafting $90/h 1:00, s3 Drafting 0:15, both now Web's.
    const QStringList expected = {"Design: s2 0:30 $30.00", "Web: s1 1:00 $90.00", "Web: s3 0:15 $22.50",
                                  "Web: s4 1:45 $105.00 done", "Web: taxi 0:00 $25.00"};
    EXPECT_EQ(holdings(), expected);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as pasted" : "in the next run");
        for (const QString& uid : {s1, s3}) {
            auto s = app->SessionKeeper->GetSession(uid);
            ASSERT_TRUE(s) << uid.toStdString();
            EXPECT_FALSE(s->Deleted());
            EXPECT_EQ(text(s->myProject()->Name()), "Web");
            EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
        }
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(quitAndStartAgain());
    }
    EXPECT_EQ(holdings(), expected) << "in the next run";
}

}  // namespace
