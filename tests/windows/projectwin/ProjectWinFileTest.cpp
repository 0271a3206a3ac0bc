// The version-1 project window and the data file: the oldest files open one
// window, newer ones step over their window records, saves write an empty
// window section, and a damaged section fails the read.
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/support/TestHome.h"
#include "tests/support/WaitUntil.h"

#include "core/WindowMakers.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/ImportStyle.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/ColourScheme.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "ui/controls/SteadyClock.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Saves and reads a scratch data file on disk, then checks which project windows and records exist
// afterwards. The fixture installs process-wide hooks for colours, questions and window making,
// and takes them out again in TearDown. Tests edit the saved text between a save and a read, and
// empty the stores first where they must show that what they find came from the file. Windows are
// never tracked by pointer; the tests and the clean-up find them among the application's top-level
// widgets.
class ProjectWinFile : public DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        // The counter is shared by the whole class and raised before use, so each test in a run
        // gets its own file, starting with projectwin-1.bwd.
        path = TestHome::path() + QStringLiteral("/projectwin-") + QString::number(++counter) + QStringLiteral(".bwd");
        app->Prefs->FilePath = FolderItem(path);
        File::FileLoaded = true;
        // Answers yes to every question and keeps its text, so a read that fails unexpectedly can
        // print what was asked. The hook captures this fixture, so TearDown has to replace it.
        File::SetAskerForTests([this](const QString& message, bool) {
            asked << message;
            return true;
        });
        WindowMakers::Register(WindowMakers::kProjectWin,
                               [](const WindowMakers::Request& r) { return new ProjectWin(r.project); });
    }
    void TearDown() override {
        // The loop runs over a list collected beforehand, so deleting a window does not disturb
        // it. The windows go first, while the stores and the colour source still exist.
        for (ProjectWin* w : windows())
            delete w;
        WindowMakers::Unregister(WindowMakers::kProjectWin);
        File::SetAskerForTests({});
        app->SyncKeyKeeper->EraseAll();
        QFile::remove(path);
        ColourScheme::setSource(nullptr);
        DataFileFixture::TearDown();
    }
    // Qt lists hidden top-level widgets too, so a window that was built but never shown still
    // counts.
    static QList<ProjectWin*> windows() {
        QList<ProjectWin*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* win = qobject_cast<ProjectWin*>(w))
                out << win;
        return out;
    }
    void eraseAll() {
        eraseStores();
        app->ClientKeeper->EraseAll();
        app->SyncKeyKeeper->EraseAll();
        app->DeletedItems->EraseAll();
    }
    QStringList savedLines() {
        QFile f(path);
        // A file that cannot be opened gives an empty list; indexOf then returns -1 and the
        // callers' ASSERT_GE stops the test.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n') : QStringList();
    }
    void writeLines(const QStringList& lines) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8());
    }
    // Only prepares the file and the state; the tests call ReadFile themselves. QFile::copy
    // refuses to overwrite, hence the removal first, and it carries permissions over, so a
    // read-only fixture file would otherwise stay read-only.
    void readVersion10() {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("records-v10.txt")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        eraseAll();
        // Only the name is left to lead to the default project. It is set here because a version
        // 10 read skips the preferences.
        app->Prefs->DefaultProject.reset();
        app->Prefs->DefaultProjectName = QStringLiteral("Design");
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    QString path;
    QStringList asked;
    static inline int counter = 0;
};

TEST_F(ProjectWinFile, AVersion10FileOpensOneWindowOnTheDefaultProject) {
    readVersion10();
    LogCapture log;
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join('\n').toStdString();
    EXPECT_TRUE(log.msgs().contains(QStringLiteral("VERSION 10 DETECTED. Not reading prefs or window prefs")));
    const auto open = windows();
    // Fatal, because first() on an empty list is undefined.
    ASSERT_EQ(open.size(), 1);
    ProjectWin* w = open.first();
    ASSERT_TRUE(w->CurrentProject);
    EXPECT_EQ(w->CurrentProject->GetName(), QStringLiteral("Design"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isActiveWindow()) << "not brought to the front";
    auto support = app->ProjectKeeper->FindProject(QStringLiteral("Support"));
    ASSERT_TRUE(support);
    EXPECT_EQ(support->Notes(), QStringLiteral("Call the client back first"));
}

TEST_F(ProjectWinFile, AnErrorWhileTheWindowIsBuiltFailsTheReadAndLetsTheLockGo) {
    readVersion10();
    // Takes the place of the fixture's maker under the same key, so TearDown's Unregister covers
    // this one as well.
    WindowMakers::Register(WindowMakers::kProjectWin, [](const WindowMakers::Request&) -> QWidget* {
        throw NilObjectException(QStringLiteral("no session list"));
    });
    LogCapture log;
    EXPECT_FALSE(File::ReadFile(path, ImportStyle::Open(), false));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("app.ReadFile failed with an exception")));
    std::atomic<bool> taken{false};
    // Tried from a second thread, because a lock still held by the reading thread might let that
    // same thread in again and hide the leak.
    std::thread other([&] {
        ThreadKeeper::FileActivityScope locked;
        taken = true;
    });
    EXPECT_TRUE(waitUntil([&] { return taken.load(); }));
    other.join();
    EXPECT_TRUE(windows().isEmpty());
}

TEST_F(ProjectWinFile, SavingWithWindowsOpenWritesAnEmptySectionAndReadingOpensNone) {
    newProject(QStringLiteral("Design"));
    new ProjectWin();
    new ProjectWin();
    ASSERT_TRUE(File::SaveFile());
    const QStringList lines = savedLines();
    const qsizetype at = lines.indexOf(QStringLiteral("###Window Preferences:"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines.value(at + 1), QStringLiteral("0"));
    EXPECT_EQ(lines.count(QStringLiteral("###Window Preferences:")), 1);

    // Without this the two windows opened above would still be found after the read.
    for (ProjectWin* w : windows())
        delete w;
    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    EXPECT_TRUE(windows().isEmpty());
}

// A file of the current version whose section holds two records reads on into the
// current-file block; damaged counts fail the read and leave the open data.
TEST_F(ProjectWinFile, WindowRecordsInAFile) {
    newProject(QStringLiteral("Design"));
    ASSERT_TRUE(File::SaveFile());
    const QStringList saved = savedLines();
    const qsizetype at = saved.indexOf(QStringLiteral("###Window Preferences:"));
    ASSERT_GE(at, 0);

    QStringList withRecords = saved;
    withRecords[at + 1] = QStringLiteral("2");
    // Two records share 46 lines, 23 each. Inserting at one fixed index pushes the earlier lines
    // down, so the line that stood at at + 2 ends up at at + 48.
    for (int v = 0; v < 46; ++v)
        withRecords.insert(at + 2, QStringLiteral("7"));
    writeLines(withRecords);
    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << asked.join('\n').toStdString();
    EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Design")));
    EXPECT_TRUE(windows().isEmpty());

    // Each row's lambda runs at once on its own copy of the saved lines, so a row carries one kind
    // of damage only.
    const struct {
        const char* what;
        QStringList lines;
    } damaged[] = {
        {"a count of two billion", [&] {
             // The number still fits a signed 32-bit integer, so it is a readable count that the
             // file has far too few lines to meet.
             QStringList l = saved;
             l[at + 1] = QStringLiteral("2000000000");
             return l;
         }()},
        {"a section cut short", [&] {
             // Keeps everything up to and including the count line. One record is announced, but
             // the file ends after 5 of its 23 values.
             QStringList l = saved.mid(0, at + 2);
             l[at + 1] = QStringLiteral("1");
             for (int v = 0; v < 5; ++v)
                 l << QStringLiteral("7");
             return l;
         }()},
    };
    // The stores are not emptied here: the project from the successful read above is the open data
    // that must survive.
    for (const auto& row : damaged) {
        writeLines(row.lines);
        const auto before = app->ProjectKeeper->GetAllProjects().size();
        const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        EXPECT_FALSE(File::ReadFile(path, ImportStyle::Open(), false)) << row.what;
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before) << row.what;
        // Compares pointers, so a project read anew under the same name would not pass.
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Design")), design) << row.what;
    }
}

}  // namespace
