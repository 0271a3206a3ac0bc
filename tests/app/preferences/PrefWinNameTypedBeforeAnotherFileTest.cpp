// The name typed on the General page belongs to the data file that was open
// when it was typed. When the user opens another person's file while the
// preferences window is still open, closing the window must not rename the
// owner of that other file (nor save it under the new name).

#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/employee/cEmployee.h"
#include "windows/preferences/Pref_win.h"

#include <QLineEdit>
#include <QTest>

namespace {

class PrefWinNameTypedBeforeAnotherFile : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    QString bobPath() const { return dir->path() + QStringLiteral("/Bob.bwd"); }
    // The full names of the members owning the visible sessions, sorted.
    QStringList sessionOwners() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << (s->Employee() ? s->Employee()->FullName : QStringLiteral("-"));
        out.sort();
        return out;
    }
    // Bob Stone's own file, one hour of his work, saved at Bob.bwd; then the
    // user's (Ann Smith's) file open at the usual place.
    void makeBobsFileThenOpenAnns() {
        app->Prefs->UserName = QStringLiteral("Bob Stone");
        app->Prefs->UserInitials = QStringLiteral("BS");
        app->Prefs->FilePath = FolderItem(bobPath());
        loadNewFile();
        ASSERT_EQ(sessionOwners(), QStringList{QStringLiteral("Bob Stone")});
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->Prefs->FilePath = FolderItem(dataPath());
        loadNewFile();
        ASSERT_EQ(sessionOwners(), QStringList{QStringLiteral("Ann Smith")});
    }
};

TEST_F(PrefWinNameTypedBeforeAnotherFile, TheOtherFilesOwnerKeepsTheirName) {
    ASSERT_NO_FATAL_FAILURE(makeBobsFileThenOpenAnns());
    app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
    ASSERT_TRUE(app->Preferences_Action());
    Pref_win* w = Pref_win::Current();
    ASSERT_NE(w, nullptr);
    w->NameField->selectAll();
    QTest::keyClicks(w->NameField, QStringLiteral("Ann Leigh"));

    // Bob's file opened as his ("Open", not "Make This My File").
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
    ASSERT_EQ(sessionOwners(), QStringList{QStringLiteral("Bob Stone")});
    w->OKBut->click();
    delete Pref_win::Current();

    EXPECT_EQ(sessionOwners(), QStringList{QStringLiteral("Bob Stone")}) << "Bob's sessions renamed";
    // His file on disk, read again.
    File::CloseWithoutSaving(false);
    File::SetCurrentEmployee(QString(), QString());
    dialogs.answers = {UserDialogs::Answer::Action};
    ASSERT_TRUE(app->mFileOpen(FolderItem(bobPath())));
    EXPECT_EQ(sessionOwners(), QStringList{QStringLiteral("Bob Stone")}) << "Bob's file saved renamed";
    EXPECT_EQ(File::GetUserName(FolderItem(bobPath())), QStringLiteral("Bob Stone"));
}

}  // namespace
