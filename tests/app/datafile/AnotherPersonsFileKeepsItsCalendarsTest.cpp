// Another person's data file opened with "Open" is worked on without its
// calendar sync: this computer's calendars are not the owner's. The owner's
// calendar settings are the owner's all the same, and the saves of this
// program leave them in the file, so that the projects sync again with the
// owner's calendars when the owner opens the file.
#include "tests/app/datafile/BobsFileFixture.h"

namespace {

using Answer = UserDialogs::Answer;

using AnotherPersonsFileKeepsItsCalendars = BobsFileFixture;

// O1, O2 (added after reading the code): Ann opens Bob's file with "Open",
// works in it and saves; Bob opens it again.
TEST_F(AnotherPersonsFileKeepsItsCalendars, TheOwnersCalendarSettingsSurviveAnothersSaves) {
    const QString bobs = makeBobsFile();

    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobs)));
    ASSERT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")));
    // Here nothing syncs with a calendar.
    EXPECT_EQ(calendars(), (QStringList{"Web: Bob's Work", "Site: Bob's Site"}));
    addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 600, QStringLiteral("Ann's look"));
    ASSERT_TRUE(File::SaveFile());

    dialogs.asked.clear();
    ASSERT_TRUE(bobOpens(bobs));
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(calendars(), (QStringList{"Web: Bob's Work read write", "Site: Bob's Site write"}));
    EXPECT_TRUE(visibleNotes().contains(QStringLiteral("Ann's look")));
}

// O3: a calendar setting Ann changes herself is hers to change: it is
// saved as she set it.
TEST_F(AnotherPersonsFileKeepsItsCalendars, ASettingChangedWhileOpenIsSavedAsChanged) {
    const QString bobs = makeBobsFile();
    dialogs.answers = {Answer::Action};
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobs)));
    const auto site = app->ProjectKeeper->FindProject(QStringLiteral("Site"), true);
    ASSERT_TRUE(site);
    site->SetiCalRead(true);
    ASSERT_TRUE(File::SaveFile());

    ASSERT_TRUE(bobOpens(bobs));
    EXPECT_EQ(calendars(), (QStringList{"Web: Bob's Work read write", "Site: Bob's Site read"}));
}

}  // namespace
