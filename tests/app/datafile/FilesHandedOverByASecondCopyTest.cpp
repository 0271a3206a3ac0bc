// A file double-clicked (or named on the command line) while the program
// runs reaches it through a second copy, which hands the path over and ends.
// The running copy must take what it would take at a launch: a data file
// named without ".bwd" (the default name "Bellwick Data" has no extension,
// older versions wrote it so, and mail or a share may rename the file) opens
// as it would at a start, and the user's unsaved work reaches the file left.
// A file that is no data file leaves the loaded file, its work and itself
// as they were.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include <QLocalSocket>

namespace {

class FilesHandedOverByASecondCopy : public LifeCycleFixture {
public:
    // The path handed over as a second copy hands it: its UTF-8 bytes over
    // the running copy's socket, the connection's end ending the message.
    // Returns once the running copy has dealt with it (it logs the message
    // first and then deals with it in the same call).
    bool handOver(const QString& path) {
        LogCapture log;
        QLocalSocket peer;
        peer.connectToServer(instanceFolder.path() + QStringLiteral("/BellwickSocket"));
        if (!peer.waitForConnected(2000)) {
            ADD_FAILURE() << "no running copy: " << peer.errorString().toStdString();
            return false;
        }
        peer.write(path.toUtf8());
        peer.waitForBytesWritten(2000);
        peer.disconnectFromServer();
        return waitUntil([&] { return log.msgs().contains(QStringLiteral("Data: ") + path); }, 10000);
    }

    QTemporaryDir instanceFolder{TestHome::path() + QStringLiteral("/instance-XXXXXX")};
};

// B1, B2 and A2 as handed over by a second copy: the other file is a data
// file under names a launch opens, or a text file.
TEST_F(FilesHandedOverByASecondCopy, OpensWhatALaunchOpensAndKeepsTheWorkLeft) {
    const struct {
        const char* name;
        bool dataFile;
    } rows[] = {
        {"Bellwick Data", true},          // the default name, no extension
        {"Work from the office.txt", true},  // renamed on the way
        {"Work.bwd.bak", true},
        {"Notes.txt", false},
    };
    ASSERT_TRUE(instanceFolder.isValid());
    app->StartSingleInstance(instanceFolder.path());
    ASSERT_FALSE(app->IsSecondCopy());
    auto web = loadNewFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString other = dir->path() + QLatin1Char('/') + QString::fromUtf8(row.name);
        if (row.dataFile)
            otherFile(QString::fromUtf8(row.name), QStringLiteral("only in the other file"));
        else
            writeText(other, QByteArray("Monday 9-10 Web\r\nTuesday 2h\n"));
        const QByteArray otherBytes = bytesOf(other);
        addSession(web, 600, QStringLiteral("not yet saved"));

        ASSERT_TRUE(handOver(other));

        // The other file is not written, whatever became of it.
        EXPECT_EQ(bytesOf(other), otherBytes);
        if (row.dataFile) {
            // The work left reached the user's own file before it closed.
            EXPECT_TRUE(bytesOf(dataPath()).contains("not yet saved"));
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(other));
            EXPECT_EQ(visibleNotes(),
                      (QStringList{QStringLiteral("only in the other file"), QStringLiteral("work")}));
        } else {
            // Nothing closed: the work stays on screen, to be saved as ever.
            EXPECT_TRUE(File::FileLoaded);
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(dataPath()));
            EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("not yet saved"), QStringLiteral("work")}));
        }

        // Back to the user's own file, its work saved, for the next row.
        if (loadedPath() != QDir::toNativeSeparators(dataPath())) {
            ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
        }
        web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(web);
        for (const auto& s : web->GetAllSessions())
            if (!s->Invisible() && s->Comment() == QStringLiteral("not yet saved"))
                s->Delete(false, nullptr, false, false);
        ASSERT_TRUE(File::SaveFile());
    }
}

}  // namespace
