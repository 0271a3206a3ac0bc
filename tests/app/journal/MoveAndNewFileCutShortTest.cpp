// A run killed at any write of Move File or of File > New's first save of the
// new file: the old data file, its journal, the new file, its journal and the
// preferences are each left as they were at that moment. The next start opens
// the file the preferences name, and whichever that is, the work typed before
// the command comes back once: never lost because the command had begun,
// never doubled because the new file already held it.
#include "tests/app/journal/JournalFixture.h"

#include "settings/Preferences_o.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <vector>

namespace {

using Stage = SafeFileWriter::detail::Stage;

class MoveAndNewFileCutShort : public JournalFixture {
protected:
    // Every file a kill can leave half-way: each path's bytes (empty: absent)
    // and modification time, at one point of the command's writes.
    struct FileState {
        bool exists = false;
        QByteArray bytes;
        timespec modified{};
    };
    struct Point {
        Stage stage;
        std::map<QString, FileState> files;
    };

    static std::vector<QString>& watched() {
        static std::vector<QString> paths;
        return paths;
    }
    static std::vector<Point>& points() {
        static std::vector<Point> seen;
        return seen;
    }
    static Point capture(Stage stage) {
        Point p{stage, {}};
        for (const QString& path : watched()) {
            FileState st;
            QFile f(path);
            st.exists = f.exists();
            if (st.exists && f.open(QIODevice::ReadOnly))
                st.bytes = f.readAll();
            struct stat s {};
            if (::stat(QFile::encodeName(path).constData(), &s) == 0)
                st.modified = s.st_mtim;
            p.files[path] = st;
        }
        return p;
    }
    static void snapshot(Stage stage) { points().push_back(capture(stage)); }
    // What the point left, for a failure's message: each file present, and
    // whether it holds that text.
    static std::string described(const Point& at, const QByteArray& text) {
        QStringList out;
        for (const auto& [path, st] : at.files)
            out << QFileInfo(path).fileName() + (st.exists ? (st.bytes.contains(text) ? ": holds it" : ": without it") : ": absent");
        return out.join(QStringLiteral("; ")).toStdString();
    }

    QString prefsPath() const {
        return app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    }

    // The files put back as the kill left them.
    static void leave(const Point& at) {
        for (const auto& [path, st] : at.files) {
            QFile::remove(path);
            if (!st.exists)
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
            f.write(st.bytes);
            f.close();
            const timespec times[2] = {st.modified, st.modified};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
    }

    // `command` run with a snapshot at every stage of every safe write, and
    // one more after it ended (the old file gone to the Trash by then).
    std::vector<Point> cutAtEveryWrite(const std::vector<QString>& paths, const std::function<bool()>& command) {
        watched() = paths;
        points().clear();
        points().push_back(capture(Stage::TemporaryCreated));  // before anything is written
        SafeFileWriter::detail::OnStageForTests(&snapshot);
        const bool done = command();
        SafeFileWriter::detail::OnStageForTests(nullptr);
        EXPECT_TRUE(done);
        points().push_back(capture(Stage::FolderFlushed));
        std::vector<Point> seen = std::move(points());
        points().clear();
        return seen;
    }

    // The next start, as the program makes it: the preferences read, and the
    // file they name opened. The notes it shows, or why it showed none.
    QStringList nextStartOpens() {
        startAgain();
        File::FileLoaded = false;
        dialogs.asked.clear();
        const QString named = app->Prefs->FilePath.nativePath();
        if (!File::OpenThisDocument(app->Prefs->FilePath))
            return {QStringLiteral("<not opened: ") + named + QLatin1Char('>')};
        return visibleNotes();
    }
    QStringList opensAfterAKill(const QString& path) {
        startNewShell();
        File::FileLoaded = false;
        dialogs.asked.clear();
        if (!File::OpenThisDocument(FolderItem(path)))
            return {QStringLiteral("<not opened: ") + path + QLatin1Char('>')};
        return visibleNotes();
    }
};

// Cases M1, M2, M3, L5: Move File killed before, between and after its
// writes (the new file, the preferences, the old file's Trash), to a short
// name and to names as long as the file system allows (255 bytes, in ASCII
// and in Japanese), whose journal's name is longer still.
TEST_F(MoveAndNewFileCutShort, MoveFileKilledAtEachWriteKeepsTheWorkOnce) {
    const QString longest = QString(251, QLatin1Char('m')) + QStringLiteral(".bwd");
    const QString japanese = QString(83, QChar(0x79FB)) + QStringLiteral(".bwd");  // 249 + 4 bytes
    ASSERT_EQ(longest.toUtf8().size(), 255);
    ASSERT_EQ(japanese.toUtf8().size(), 253);
    for (const QString& name : {QStringLiteral("Moved.bwd"), longest, japanese}) {
        SCOPED_TRACE(name.left(12).toStdString());
        TearDown();
        SetUp();
        auto web = loadNewFile();
        ASSERT_TRUE(app->Prefs->Write());
        addSession(web, 1800, QStringLiteral("typed before the move"));
        flush();
        const QString moved = dir->path() + QLatin1Char('/') + name;
        const std::vector<QString> paths = {dataPath(), journalPath(), moved, RecoveryJournal::PathFor(moved),
                                            prefsPath()};

        dialogs.answers = {UserDialogs::Answer::Ok};
        dialogs.files = {FolderItem(moved)};
        const auto seen = cutAtEveryWrite(paths, [&] { return app->fileSaveAs_Action(); });
        ASSERT_GE(seen.size(), 4u);
        ASSERT_TRUE(bytesOf(moved).contains("typed before the move"));
        // Once the preferences name the new place, the old place's journal
        // is gone: opening the old file again later must not lay it over.
        EXPECT_FALSE(seen.back().files.at(journalPath()).exists);

        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("kill point %1, stage %2").arg(i).arg(int(seen[i].stage)).toStdString());
            ASSERT_NO_FATAL_FAILURE(leave(seen[i]));
            EXPECT_EQ(nextStartOpens(), QStringList({"typed before the move", "work"}))
                << "opened " << app->Prefs->FilePath.nativePath().toStdString() << " | "
                << described(seen[i], "typed before the move");
            File::EraseAllData();
        }

        // After the move, work typed at the new place and a kill: it comes
        // back from the new place's journal at the next start.
        ASSERT_NO_FATAL_FAILURE(leave(seen.back()));
        ASSERT_EQ(nextStartOpens(), QStringList({"typed before the move", "work"}));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web")), 600, QStringLiteral("typed after the move"));
        flush();
        EXPECT_EQ(nextStartOpens(), QStringList({"typed after the move", "typed before the move", "work"}));
        File::EraseAllData();
    }
}

// Cases N1, N2: File > New killed at each write of its close of the old file
// and its first save of the new one. The old file keeps the work typed in it,
// and the file the next start opens is the old or the new one, whole.
TEST_F(MoveAndNewFileCutShort, NewFileKilledAtEachWriteKeepsTheOldFilesWork) {
    auto web = loadNewFile();
    ASSERT_TRUE(app->Prefs->Write());
    addSession(web, 2700, QStringLiteral("typed in the old file"));
    flush();
    const QString fresh = dir->path() + QStringLiteral("/Fresh.bwd");
    const std::vector<QString> paths = {dataPath(), journalPath(), fresh, RecoveryJournal::PathFor(fresh),
                                        prefsPath()};

    dialogs.files = {FolderItem(fresh)};
    const auto seen = cutAtEveryWrite(paths, [&] { return app->mFileNew(true); });
    ASSERT_GE(seen.size(), 4u);
    // No half-written copy is left beside the files under a temporary name
    // once the command has ended.
    const QStringList temps = QDir(dir->path()).entryList({QStringLiteral("Bellwick Temp*")}, QDir::Files);
    EXPECT_TRUE(temps.isEmpty()) << temps.join(", ").toStdString();

    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("kill point %1, stage %2").arg(i).arg(int(seen[i].stage)).toStdString());
        ASSERT_NO_FATAL_FAILURE(leave(seen[i]));
        const QStringList first = nextStartOpens();
        const bool openedOld = QFileInfo(app->Prefs->FilePath.nativePath()).fileName() == QStringLiteral("Work.bwd");
        if (openedOld)
            EXPECT_EQ(first, QStringList({"typed in the old file", "work"}));
        else
            EXPECT_EQ(first, QStringList()) << "the new file opens empty | " << described(seen[i], "typed in the old file");
        File::EraseAllData();
        ASSERT_NO_FATAL_FAILURE(leave(seen[i]));
        EXPECT_EQ(opensAfterAKill(dataPath()), QStringList({"typed in the old file", "work"}));
        File::EraseAllData();
    }
}

}  // namespace
