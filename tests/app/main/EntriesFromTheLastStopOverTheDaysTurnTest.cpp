// An entry the add menu prepared from the end of the last session, or a new
// entry given a range, still open in the main window (Europe/Berlin) when the working day turns at
// 04:00: the start and length it was given stay what the user sees and
// what Done adds, in the list and in the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/Stores.h"
#include "ui/main/ButtonAddMenu.h"
#include "core/bus/CallLater.h"

namespace {

class EntriesFromTheLastStopOverTheDaysTurn : public EntryFields {
protected:
    void settle() {
        for (int pass = 0; pass < 2; ++pass) {
            app->SessionBroadcaster->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(waitUntil([] { return CallLater::WaitingCount() == 0; }, 10000));
    }
    // The add menu of the front window, the entry of that caption chosen.
    void chooseAdd(const QString& caption) {
        bool found = false;
        ButtonAddMenu::PopUp = [&](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* a : menu.actions())
                if (a->text() == caption) {
                    found = true;
                    return a;
                }
            return nullptr;
        };
        ButtonAddMenu::ShowMenu(w);
        ButtonAddMenu::PopUp = {};
        settle();
        ASSERT_TRUE(found) << caption.toStdString();
    }
    void click(const char* button) {
        QWidget* b = w->ControlAs<QWidget>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        ASSERT_TRUE(waitUntil([&] { return b->isVisible(); })) << button << " is not shown";
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        settle();
    }
};

// Added after reading: the last session 02:00 to 03:00 on 11 June; at 03:50
// the add menu's entry, or New Session and "1:00-1:30" typed; at 04:10 the program's check for a new working day
// comes; then Done.
TEST_F(EntriesFromTheLastStopOverTheDaysTurn, ThePreparedStartAndLengthStay) {
    const struct {
        const char* name;
        const char* caption;  // none: New Session and a range typed
        const char* start;    // given at 03:50 and kept
        int64_t seconds;
    } rows[] = {
        {"Add From Last Entry...", "Add From Last Entry...", "2026-06-11 03:00:00 +02:00", 0},
        {"Add From Last to Now...", "Add From Last to Now...", "2026-06-11 03:00:00 +02:00", 3000},
        {"a range typed into a new entry", nullptr, "2026-06-11 01:00:00 +02:00", 1800},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // The program last moved on to a day on the evening before.
        clock->setNow(localTextMs(QStringLiteral("2026-06-10 23:00:00 +02:00")));
        app->NewDayCleanup(false);
        clock->setNow(localTextMs(QStringLiteral("2026-06-11 03:50:00 +02:00")));
        app->NewDayCheck();
        settle();
        const auto last =
            design->AddSession(localDate(QStringLiteral("2026-06-11 02:00:00 +02:00")), 3600, QStringLiteral("last"),
                               nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                               true, false);
        ASSERT_TRUE(last);
        settle();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-11 03:50:00 +02:00"));
        if (row.caption) {
            ASSERT_NO_FATAL_FAILURE(chooseAdd(QString::fromLatin1(row.caption)));
        } else {
            ASSERT_TRUE(w->FileNewSession_Action());
            settle();
            range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
            notes = w->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
            ASSERT_TRUE(range && notes);
            ASSERT_TRUE(waitUntil([&] { return range->isVisible() && !range->FocusClearPending(); }));
            RetypeText(range, QStringLiteral("1:00-1:30"));
            leave(range);
            settle();
        }
        ASSERT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        const auto entry = w->CurrentSession();
        ASSERT_TRUE(entry);
        ASSERT_EQ(localText(entry->TheDate()), QString::fromLatin1(row.start));
        ASSERT_EQ(entry->GetTimeUnrounded(), row.seconds);

        clock->setNow(localTextMs(QStringLiteral("2026-06-11 04:10:00 +02:00")));
        app->NewDayCheck();
        settle();
        ASSERT_TRUE(w->ShownDay);
        ASSERT_EQ(localText(*w->ShownDay), QStringLiteral("2026-06-11 04:10:00 +02:00")) << "the working day turned";
        EXPECT_EQ(w->CurrentSession(), entry);
        EXPECT_TRUE(w->TheUIState()->MainAreaShowingAdd());
        EXPECT_EQ(localText(entry->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(entry->GetTimeUnrounded(), row.seconds);

        ASSERT_NO_FATAL_FAILURE(click("bDone"));
        EXPECT_FALSE(entry->Invisible());
        const auto back = readBackDesignSession(entry->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(localText(back->TheDate()), QString::fromLatin1(row.start));
        EXPECT_EQ(back->GetTimeUnrounded(), row.seconds);
    }
}

}  // namespace
