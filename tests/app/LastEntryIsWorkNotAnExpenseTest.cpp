// Where "Start where stopped..." and "Add From Last to Now..." begin: at the
// end of the user's last piece of work as it stands now. An expense recorded
// after that work (a taxi typed in at 11:30) is no work that ended then, and
// an entry whose start was edited back to the morning no longer ends last.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "model/session/Expense.h"
#include "ui/main/ButtonAddMenu.h"

#include <functional>

namespace {

class LastEntryIsWork : public StartMenusInBerlin {
public:
    // A finished entry of Design typed in from that local moment.
    std::shared_ptr<Session> typed(const char* start, int64_t seconds, const char* notes) {
        return design->AddSession(localDate(QString::fromLatin1(start)), seconds, QString::fromLatin1(notes), nullptr,
                                  Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                  false);
    }
    // An expense of Design dated that local moment, as the expense window
    // dates one it records.
    std::shared_ptr<Expense> expense(const char* when, qint64 cents) {
        return design->AddExpense(localDate(QString::fromLatin1(when)), 0, QStringLiteral("Taxi"), nullptr,
                                  Currency::fromCents(cents), Currency(), QString(), true, false, nullptr, false,
                                  QString(), true);
    }
};

// Cases C3, G1, G2: each row leaves Design's entries so, then chooses one of
// the two menu entries at 12:00.
TEST_F(LastEntryIsWork, WorkBeginsWhereTheLastWorkEnded) {
    struct Row {
        const char* name;
        std::function<void(LastEntryIsWork&)> entries;
        const char* start;  // of what the menu entry begins
        int64_t seconds;    // at 12:00
    };
    const Row rows[] = {
        {"G1 an expense recorded after the last entry",
         [](LastEntryIsWork& t) {
             t.typed("2026-03-10 10:00:00 +01:00", 3600, "call");
             ASSERT_TRUE(t.expense("2026-03-10 11:30:00 +01:00", 1250));
         },
         "2026-03-10 11:00:00 +01:00", 3600},
        {"G2 an expense dated later today than now",
         [](LastEntryIsWork& t) {
             t.typed("2026-03-10 10:00:00 +01:00", 3600, "call");
             ASSERT_TRUE(t.expense("2026-03-10 12:40:00 +01:00", 4000));
         },
         "2026-03-10 11:00:00 +01:00", 3600},
        {"G3 the timer's entry deleted, an expense recorded while it ran",
         [](LastEntryIsWork& t) {
             t.typed("2026-03-10 08:00:00 +01:00", 3600, "review");
             t.at("2026-03-10 10:00:00 +01:00");
             auto timer = t.typed("2026-03-10 10:00:00 +01:00", 0, "timed");
             timer->StartTiming(false);
             ASSERT_TRUE(t.expense("2026-03-10 10:30:00 +01:00", 1830));
             t.at("2026-03-10 11:00:00 +01:00");
             timer->StopTiming(true, true);
             timer->Delete(true, nullptr, true, false);
         },
         "2026-03-10 09:00:00 +01:00", 10800},
        {"C3 the last entry's start edited back to the morning",
         [](LastEntryIsWork& t) {
             t.typed("2026-03-10 09:00:00 +01:00", 3600, "review");
             auto later = t.typed("2026-03-10 11:00:00 +01:00", 1800, "call");
             later->SetTheDate(localDate(QStringLiteral("2026-03-10 07:00:00 +01:00")));
         },
         "2026-03-10 10:00:00 +01:00", 7200},
    };
    for (const char* chosen : {"Start where stopped...", "Add From Last to Now..."}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(chosen) + " / " + row.name);
            TearDown();
            SetUp();
            at("2026-03-10 08:00:00 +01:00");
            ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
            row.entries(*this);
            if (HasFatalFailure())
                return;
            MainWindow* w = nullptr;
            ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));

            at("2026-03-10 12:00:00 +01:00");
            QMenu menu;
            ButtonAddMenu::Build(w, menu);
            ASSERT_TRUE(ButtonAddMenu::HandleMenuItemChosen(w, entry(menu, QString::fromLatin1(chosen))));
            deliver(w);
            const auto begun = w->CurrentSession();
            ASSERT_TRUE(begun);
            EXPECT_FALSE(begun->IsExpense());
            EXPECT_EQ(localText(begun->TheDate()), QString::fromLatin1(row.start));
            EXPECT_EQ(begun->GetTimeUnrounded(), row.seconds);
            if (begun->IsTiming())
                begun->StopTiming(true, true);
        }
    }
}

}  // namespace
