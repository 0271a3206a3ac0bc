// The main window's other ways of moving a start, on the nights the clocks
// change in Berlin: "Start where stopped", "Add from the last entry", a
// duration typed on a session just started, and the start-end field's arrow
// step. Each gives the moment that long before or after another one, seen
// at its own offset, so the clock shows what a clock on the wall showed.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "settings/Preferences_o.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIState.h"
#include "ui/main/ButtonAddMenu.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/StartEndTimeTextField.h"

#include <functional>

namespace {

QString text(const char* s) {
    return QString::fromLatin1(s);
}

class ClockChangeEdits : public MainWindowWorld {
public:
    std::shared_ptr<Session> sessionFrom(const char* start, int64_t seconds) {
        auto s = design->AddSession(localDate(text(start)), seconds, QString(), nullptr, Currency(), Currency(),
                                    QString(), true, false, nullptr, false, QString(), true, false);
        s->SetDoNotRound(true);
        return s;
    }

protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
    }
    void TearDown() override {
        RetroactiveEditMenu::ParentWindow = nullptr;
        MainWindowWorld::TearDown();
    }

    const ScopedTZ zone{"Europe/Berlin"};
};

TEST_F(ClockChangeEdits, StartsMovedFromAnotherMoment) {
    struct Row {
        const char* name;
        const char* now;
        const char* earlierFrom;  // a session timed from then (or null) for earlierSeconds
        int64_t earlierSeconds;
        // What is done; the session it leaves, and the field that shows it.
        std::function<std::shared_ptr<Session>(ClockChangeEdits&, MainWindow*)> edit;
        const char* start;
        const char* end;
        const char* shown;  // the start-end field afterwards, or null
    };
    const Row rows[] = {
        {"start where stopped, after the clocks went back", "2026-10-25 02:10:00 +01:00",
         "2026-10-25 02:30:00 +02:00", 1200,
         [](ClockChangeEdits&, MainWindow* w) {
             RetroactiveEditMenu::ParentWindow = w;
             RetroactiveEditMenu::StartFromLastSession();
             return w->CurrentSession();
         },
         "2026-10-25 02:50:00 +02:00", "2026-10-25 02:10:00 +01:00", nullptr},
        {"add from the last entry to now, after the clocks went back", "2026-10-25 02:10:00 +01:00",
         "2026-10-25 02:30:00 +02:00", 1200,
         [](ClockChangeEdits&, MainWindow* w) {
             ButtonAddMenu::AddToEndOfLastSession(w, true);
             return w->CurrentSession();
         },
         "2026-10-25 02:50:00 +02:00", "2026-10-25 02:10:00 +01:00", nullptr},
        {"two hours typed on a session just started, over the skipped hour", "2026-03-29 03:10:00 +02:00",
         nullptr, 0,
         [](ClockChangeEdits& t, MainWindow* w) {
             auto s = t.sessionFrom("2026-03-29 03:09:00 +02:00", 60);
             auto* field = new MainDurationEditing(w);
             auto* arrows = new DurationAdjustmentArrows(w);
             field->Init(s, arrows, w->TheUIState());
             field->setText(QStringLiteral("2h"));
             field->UpdateSession();
             return s;
         },
         "2026-03-29 00:10:00 +01:00", "2026-03-29 03:10:00 +02:00", nullptr},
        {"the arrow steps the start over the skipped hour", "2026-03-29 12:00:00 +02:00", nullptr, 0,
         [](ClockChangeEdits& t, MainWindow* w) {
             auto s = t.sessionFrom("2026-03-29 01:55:00 +01:00", 30 * 60);
             w->SetCurrentSession(s);
             auto* range = w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"));
             EXPECT_TRUE(range->KeyDown(KeyCodes::Up, Qt::NoModifier));
             return s;
         },
         "2026-03-29 03:00:00 +02:00", "2026-03-29 03:25:00 +02:00", "03:00-03:25"},
    };
    app->Prefs->Rounding = QStringLiteral("none");  // the arrows step five minutes
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clock->setNow(localTextMs(text(row.now)));
        if (row.earlierFrom) {
            // Timed from then and stopped that much later.
            clock->setNow(localTextMs(text(row.earlierFrom)));
            auto earlier = sessionFrom(row.earlierFrom, 0);
            earlier->StartTiming(false);
            advance(row.earlierSeconds);
            earlier->StopTiming(true, true);
            clock->setNow(localTextMs(text(row.now)));
        }
        auto* w = new MainWindow(design);
        flush();
        const auto s = row.edit(*this, w);
        ASSERT_TRUE(s);
        EXPECT_EQ(localText(s->TheDate()), text(row.start));
        EXPECT_EQ(localText(s->GetEndTimeUnrounded()), text(row.end));
        if (row.shown)
            EXPECT_EQ(w->ControlAs<StartEndTimeTextField>(QStringLiteral("tStartEndTime"))->text(), text(row.shown));
        if (w->Running())
            w->StopTiming(nullptr);
        delete w;
        for (const auto& made : design->GetAllSessions())
            made->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace
