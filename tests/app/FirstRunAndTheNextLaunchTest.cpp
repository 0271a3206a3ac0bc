// The first run in a home of its own, answered each way, and the launch
// after it: the empty file lands at the default place, the demonstration
// copy is the user's file from then on (its records not renewed a second
// time, the shipped sample never written), and a place that can't hold a
// file is told rather than shown as a file made.
#include "app/Shell.h"
#include "core/utils/UtilsFiles.h"
#include "model/SyncKeeperState.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "tests/support/ScopedHome.h"
#include "windows/support/Open_Quit_win.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Answer = UserDialogs::Answer;

void endRun(Shell& app) {
    EXPECT_FALSE(app.Event_CancelClose());
    if (app.SessionKeeper)
        app.SessionKeeper->EraseAll();
    if (app.ProjectKeeper)
        app.ProjectKeeper->EraseAll();
    if (app.CatKeeper)
        app.CatKeeper->EraseAll();
    File::FileLoaded = false;
}

QByteArray hashOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every visible session as UID, local day and seconds, sorted.
QStringList sessionsOf(Shell& app) {
    QStringList out;
    for (const auto& s : app.SessionKeeper->GetAllSessions())
        if (!s->Invisible())
            out << QStringLiteral("%1 %2-%3-%4 %5")
                       .arg(s->UID)
                       .arg(s->TheDate().Year())
                       .arg(s->TheDate().Month())
                       .arg(s->TheDate().Day())
                       .arg(s->DurationNotIncludingRunningTimer());
    out.sort();
    return out;
}

QStringList projectNames(Shell& app) {
    QStringList out;
    for (const auto& p : app.ProjectKeeper->GetAllProjects())
        out << p->Name();
    out.sort();
    return out;
}

// C1, C4: each answer that makes a file, then the next launch on that home.
// The file made carries no cloud user and defaults of its own records.
TEST(FirstRunAndTheNextLaunch, TheFileMadeIsTheOneTheNextLaunchOpensAsItWas) {
    struct Row {
        const char* what;
        Answer answer;
        bool demonstration;
    } rows[] = {
        {"Start Empty File", Answer::Alternate, false},
        {"Start With Demo Entries", Answer::Action, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SyncKeeper::LastLoggedInUserName.clear();
        ScopedHome home;
        const QString expected = home.path() + QStringLiteral("/.local/share/Bellwick/Bellwick Data.bwd");
        const QString sample = Utils::GetDemoFile().nativePath();
        ASSERT_TRUE(QFileInfo::exists(sample));
        const QByteArray sampleBefore = hashOf(sample);
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scoped(&dialogs);
        QStringList sessions, projects;
        {
            Shell first;
            first.Init(Shell::Options{false});
            ASSERT_TRUE(first.Prefs->NewUser);
            dialogs.answers = {row.answer};
            first.Event_NewDocument();
            ASSERT_TRUE(File::FileLoaded);
            EXPECT_EQ(first.Prefs->FilePath.nativePath(), expected);
            sessions = sessionsOf(first);
            projects = projectNames(first);
            // The shipped file's own settings are nobody's: no cloud user,
            // and defaults among the records just read.
            EXPECT_EQ(SyncKeeper::LastLoggedInUserName, QString());
            const auto project = first.Prefs->GetDefaultProject();
            const auto category = first.Prefs->GetDefaultCat();
            ASSERT_TRUE(project && category);
            EXPECT_EQ(first.ProjectKeeper->FindProjectByUID(project->UID()), project) << project->Name().toStdString();
            EXPECT_EQ(first.CatKeeper->FindCategoryByUID(category->UID()), category) << category->Name().toStdString();
            if (row.demonstration) {
                EXPECT_GE(sessions.size(), 5);
            } else {
                EXPECT_TRUE(sessions.isEmpty());
                EXPECT_EQ(projects, QStringList{QStringLiteral("No Project")});
                EXPECT_TRUE(first.CatKeeper->FindCategory(QStringLiteral("No Category"), true));
            }
            endRun(first);
        }
        ASSERT_TRUE(QFileInfo::exists(expected));
        EXPECT_EQ(hashOf(sample), sampleBefore) << "the shipped sample was written";
        dialogs = ScriptedUserDialogs();
        {
            Shell second;
            second.Init(Shell::Options{false});
            EXPECT_FALSE(second.Prefs->NewUser);
            second.Event_NewDocument();
            EXPECT_TRUE(dialogs.dialogs.isEmpty()) << "no welcome the second time";
            ASSERT_TRUE(File::FileLoaded);
            EXPECT_EQ(second.Prefs->FilePath.nativePath(), expected);
            EXPECT_EQ(sessionsOf(second), sessions) << "the records renewed or moved again";
            EXPECT_EQ(projectNames(second), projects);
            endRun(second);
        }
        EXPECT_EQ(hashOf(sample), sampleBefore) << "the shipped sample was written";
    }
}

// C3: a folder stands where the default data file goes, so no file can be
// made there. The folder and what it holds stay; the empty file is not
// shown as made (the window for no open file is the user's way on), and the
// demonstration copy goes beside it under a free name, as it does beside a
// file already there.
TEST(FirstRunAndTheNextLaunch, APlaceThatCanNotHoldTheFileIsNoFileMade) {
    struct Row {
        const char* what;
        Answer answer;
        const char* loadedName;  // "" when no file is loaded
    } rows[] = {
        {"Start Empty File", Answer::Alternate, ""},
        {"Start With Demo Entries", Answer::Action, "Bellwick Data1.bwd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScopedHome home;
        const QString folder = home.path() + QStringLiteral("/.local/share/Bellwick");
        const QString place = folder + QStringLiteral("/Bellwick Data.bwd");
        ASSERT_TRUE(QDir().mkpath(place));
        {
            QFile inside(place + QStringLiteral("/kept.txt"));
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
            inside.write("kept");
        }
        ScriptedUserDialogs dialogs;
        ScopedUserDialogs scoped(&dialogs);
        Shell first;
        first.Init(Shell::Options{false});
        ASSERT_TRUE(first.Prefs->NewUser);
        dialogs.answers = {row.answer};
        first.Event_NewDocument();
        const QString loadedName = QString::fromLatin1(row.loadedName);
        EXPECT_EQ(File::FileLoaded.load(), !loadedName.isEmpty()) << first.Prefs->FilePath.nativePath().toStdString();
        ASSERT_TRUE(first.NoFileWindow);
        EXPECT_EQ(first.NoFileWindow->isVisible(), loadedName.isEmpty());
        if (!loadedName.isEmpty()) {
            EXPECT_EQ(first.Prefs->FilePath.nativePath(), folder + u'/' + loadedName);
            EXPECT_TRUE(QFileInfo(folder + u'/' + loadedName).isFile());
        }
        EXPECT_TRUE(QFileInfo(place).isDir());
        QFile kept(place + QStringLiteral("/kept.txt"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("kept"));
        first.NoFileWindow->hide();
        endRun(first);
    }
}

}  // namespace
