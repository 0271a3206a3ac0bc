// A data file is the user's own when its owner is the user's name written
// another way: in other letter case, or with its accented letters composed
// or decomposed (as another program or another system may store them). The
// user is not asked whose file it is, and the sessions stay the user's.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/employee/cEmployee.h"

namespace {

class OwnersNamedInOtherForms : public LifeCycleFixture {};

TEST_F(OwnersNamedInOtherForms, TheUsersOwnNameInAnyFormOpensWithoutAQuestion) {
    // "José Núñez" with é, ú and ñ as single letters and as a letter and a
    // combining mark.
    const QString composed = QString::fromUtf16(u"Jos\u00E9 N\u00FA\u00F1ez");
    const QString decomposed = QString::fromUtf16(u"Jose\u0301 Nu\u0301n\u0303ez");
    const struct {
        const char* row;
        QString owner;  // the name the file was written under
        QString user;   // the name of the user who opens it
        bool asked;
    } rows[] = {
        {"one form", composed, composed, false},
        {"decomposed in the file, composed for the user", decomposed, composed, false},
        {"composed in the file, decomposed for the user", composed, decomposed, false},
        {"other letter case and form", QString::fromUtf16(u"JOSE\u0301 NU\u0301N\u0303EZ"), composed, false},
        {"another person", QStringLiteral("Jose Nunez"), composed, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        app->Prefs->UserName = r.owner;
        app->Prefs->UserInitials = QStringLiteral("JN");
        File::SetCurrentEmployee(QString(), QString());
        File::Init();
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("mine"));
        ASSERT_TRUE(File::SaveFile());

        startNewShell();
        app->Prefs->UserName = r.user;
        app->Prefs->UserInitials = QStringLiteral("JN");
        File::SetCurrentEmployee(QString(), QString());
        File::Init();
        File::FileLoaded = false;
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Action};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to")), r.asked)
            << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(sessionCount(), 2);
        File::EraseAllData();
        startNewShell();
        QFile::remove(dataPath());
    }
}

}  // namespace
