// "Add From Last Entry..." and "Add From Last to Now..." given up before the
// entry is added (Escape, the Cancel button): nothing is added, and the next
// timer started in the window begins at the moment it is started, with none
// of the given-up entry's start or length on it. The saved file agrees.
#include "tests/app/StartMenusInBerlin.h"
#include "tests/support/QtPrinters.h"

#include "ui/main/ButtonAddMenu.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/StartBut_o.h"

namespace {

class AnEntryFromTheLastStopGivenUp : public StartMenusInBerlin {
protected:
    int visibleDesignSessions() const {
        int n = 0;
        for (const auto& s : design->GetAllSessions())
            n += s->Invisible() || s->Deleted() ? 0 : 1;
        return n;
    }
};

// C29.
TEST_F(AnEntryFromTheLastStopGivenUp, TheNextTimerStartsFreshAndNothingIsAdded) {
    const struct {
        const char* name;
        bool toNow;
        bool escape;  // else the Cancel button
    } rows[] = {
        {"from last to now, Escape", true, true},
        {"from last to now, Cancel", true, false},
        {"from last entry, Escape", false, true},
        {"from last entry, Cancel", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        at("2026-03-10 14:20:00 +01:00");
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        design->AddSession(localDate(QStringLiteral("2026-03-10 13:00:00 +01:00")), 3600, QStringLiteral("earlier"),
                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                           false);
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        const int before = visibleDesignSessions();

        ButtonAddMenu::AddToEndOfLastSession(w, row.toNow);
        deliver(w);
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        if (row.escape)
            w->CloseMainEditingAreaWithoutSaving();
        else
            w->bCancel_ButtonPushed();
        deliver(w);
        EXPECT_FALSE(w->TheUIState()->MainAreaShowingAdd());
        EXPECT_EQ(visibleDesignSessions(), before) << "the given-up entry was added";

        // Five minutes later the user starts a timer with the start button.
        at("2026-03-10 14:25:00 +01:00");
        QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, w->StartBut()->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            deliver(w);
            return w->Running();
        }));
        const auto timed = w->CurrentSession();
        EXPECT_EQ(localText(timed->TheDate()), QStringLiteral("2026-03-10 14:25:00 +01:00"));
        EXPECT_EQ(timed->GetTimeUnrounded(), 0);
        at("2026-03-10 14:35:00 +01:00");
        QTest::mouseClick(w->StartBut(), Qt::LeftButton, {}, w->StartBut()->rect().center());
        ASSERT_TRUE(waitUntil([&] {
            deliver(w);
            return !timed->IsTiming();
        }));

        const auto back = readBackDesignSession(timed->UID);
        ASSERT_TRUE(back) << "the timer was not kept";
        EXPECT_EQ(localText(back->TheDate()), QStringLiteral("2026-03-10 14:25:00 +01:00"));
        EXPECT_EQ(back->GetTimeUnrounded(), 600);
        EXPECT_EQ(visibleDesignSessions(), before + 1);
    }
}

}  // namespace
