// The moment the user last stopped a timer, which "Start where stopped" and
// the reminder go by, as the next run reads it from the preferences: it is
// still the user's own when the same user starts the program again, and no
// moment of another user's (another user name on this computer).
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/QtPrinters.h"

class WhereTheUserStopped : public LifeCycleFixture {};

// B4 across a run: Ann stops a timer ten minutes after it started, the file
// and the preferences are saved; in the next run the user is Ann, or Ben Ode.
TEST_F(WhereTheUserStopped, TheNextRunKnowsWhoseStopItWas) {
    auto web = loadNewFile();
    auto timer = addSession(web, 0, QStringLiteral("timed"));
    timer->StartTiming(false);
    advance(600);
    timer->StopTiming(true, true);
    const std::optional<Date> stopped = Date::now();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(app->Prefs->Write());
    timer.reset();
    web.reset();

    const struct {
        const char* user;
        std::optional<Date> expected;
    } rows[] = {
        {"Ann Smith", stopped},
        {"Ben Ode", std::nullopt},  // no work of Ben's in the file
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.user);
        startAgain();
        ASSERT_EQ(app->SessionKeeper->DateLastSessionStopped, stopped) << "read from the preferences";
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        app->Prefs->UserName = QString::fromLatin1(r.user);  // the user now, with cloud sync off
        advance(60);
        EXPECT_EQ(app->SessionKeeper->GetDateLastSessionStopped(), r.expected);
        File::CloseWithoutSaving(false);
    }
}
