// The merge window's list meeting what a user's file manager hands it: a
// folder dropped with or without data files, a listed file rewritten before
// Import is pressed, and Import pressed again once a missing file is back.
// What is merged is the file as it stands at Import, each session once.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class ListedFilesThatAreFoldersOrChange : public OtherPersonsFilesFixture {
protected:
    // The paths dropped on the list as one drag, in order.
    void drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(win->DragBox->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(win->DragBox->viewport(), &event);
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < win->DragBox->count(); ++i)
            out << win->DragBox->item(i)->text();
        return out;
    }
    QStringList listed() const {
        QStringList out;
        for (const FolderItem& f : win->DragBox->Files)
            out << QFileInfo(f.nativePath()).fileName();
        return out;
    }
    // Notes of the visible sessions of that project, sorted, and whose.
    QStringList workIn(const QString& project) const {
        QStringList out;
        auto p = app->ProjectKeeper->FindProject(project, true);
        if (!p)
            return {QStringLiteral("<no project>")};
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment() + QLatin1Char('/') +
                           (s->Employee() ? s->Employee()->GetName() : QStringLiteral("?"));
        out.sort();
        return out;
    }
};

}  // namespace

// A1, A2: a folder is no data file. Dropped alone it is refused with the
// reading message and lists nothing; dropped with Dana's file, before or
// after it, only her file is listed, under her name, and Import merges it.
TEST_F(ListedFilesThatAreFoldersOrChange, AFolderInADropIsRefusedAndTheFilesBesideItListed) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1"});
    const QString folder = dir->path() + QStringLiteral("/Team files.bwd");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString reading = QStringLiteral("There was a problem reading one of your data files.");
    const struct {
        const char* name;
        QStringList dropped;
        QStringList rows;
    } cases[] = {
        {"a folder alone", {folder}, {}},
        {"a folder, then a file", {folder, dana}, {QStringLiteral("Dana Lee")}},
        {"a file, then a folder", {dana, folder}, {QStringLiteral("Dana Lee")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadNewFile();
        dialogs = ScriptedUserDialogs();
        open();
        ASSERT_NO_FATAL_FAILURE(drop(c.dropped));
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(listed(), c.rows.isEmpty() ? QStringList() : QStringList{QStringLiteral("Dana.bwd")})
            << "row and file stay together";
        EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(!dialogs.asked.isEmpty() && dialogs.asked.first().startsWith(reading))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(win->DragHereText->isHidden());
        EXPECT_EQ(win->MergeBut->isEnabled(), !c.rows.isEmpty());
        if (!c.rows.isEmpty()) {
            dialogs = ScriptedUserDialogs();
            win->MergeBut_Action();
            EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
            EXPECT_EQ(workIn(QStringLiteral("Dana Site")), QStringList{QStringLiteral("d1/Dana Lee")});
        }
        delete win.data();
        startNewShell();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder is left as it was";
}

// A4: Dana's file listed with one session, then saved again by her program
// with a second before Import is pressed: Import reads the file as it is
// then, both sessions once, under her name, and so after a save and reopen.
TEST_F(ListedFilesThatAreFoldersOrChange, AFileSavedAgainAfterItWasListedIsMergedAsItIsNow) {
    const QString dana = danasFile(QStringLiteral("Dana.bwd"), {"d1"});
    // What her program saves over it later, made aside beforehand.
    const QString later = danasFile(QStringLiteral("Dana later.bwd"), {"d1", "d2"});
    loadNewFile();
    open();
    win->DragBox->ReceiveFolder(FolderItem(dana));
    ASSERT_EQ(rows(), QStringList{QStringLiteral("Dana Lee")});

    ASSERT_TRUE(QFile::remove(dana));
    ASSERT_TRUE(QFile::copy(later, dana));

    dialogs = ScriptedUserDialogs();
    win->MergeBut_Action();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(workIn(QStringLiteral("Dana Site")), (QStringList{"d1/Dana Lee", "d2/Dana Lee"}));
        EXPECT_EQ(workIn(QStringLiteral("Web")), QStringList{QStringLiteral("work/Ann Smith")});
    });
}

// A7: the second of two listed files is missing at Import; the first is
// merged and the window stays. Once the file is back, Import reads the
// whole list again: the first file's sessions are there once, not twice,
// and the second's come in.
TEST_F(ListedFilesThatAreFoldersOrChange, ImportAgainOnceAMissingFileIsBackTakesEachSessionOnce) {
    const QString first = danasFile(QStringLiteral("First.bwd"), {"f1", "f2"});
    const QString second = danasFile(QStringLiteral("Second.bwd"), {"s1"}, QStringLiteral("Dana Shop"));
    const QString aside = dir->path() + QStringLiteral("/aside.bwd");
    loadNewFile();
    open();
    win->DragBox->ReceiveFolder(FolderItem(first));
    win->DragBox->ReceiveFolder(FolderItem(second));
    ASSERT_EQ(rows(), (QStringList{"Dana Lee", "Dana Lee"}));
    ASSERT_TRUE(QFile::rename(second, aside));

    dialogs = ScriptedUserDialogs();
    win->MergeBut_Action();
    ASSERT_FALSE(win.isNull());
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(!dialogs.asked.isEmpty() &&
                dialogs.asked.last().startsWith(QLatin1String("One of the files could not be imported.")))
        << dialogs.asked.join(" | ").toStdString();

    ASSERT_TRUE(QFile::rename(aside, second));
    dialogs = ScriptedUserDialogs();
    win->MergeBut_Action();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    EXPECT_TRUE(win.isNull() || !win->isVisible()) << "every file read: the window closes";
    checkNowAndAfterAReopen(dataPath(), [&] {
        EXPECT_EQ(workIn(QStringLiteral("Dana Site")), (QStringList{"f1/Dana Lee", "f2/Dana Lee"}));
        EXPECT_EQ(workIn(QStringLiteral("Dana Shop")), QStringList{QStringLiteral("s1/Dana Lee")});
        int danas = 0;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            danas += m->GetName() == QStringLiteral("Dana Lee") ? 1 : 0;
        // Each file was made by a program of its own, with a member of its
        // own UID: two people of one name stay apart. Reading the first
        // file again makes no third.
        EXPECT_EQ(danas, 2);
    });
}

// A1b: data files whose names hold what URLs and file managers escape, or
// no extension at all, dropped together, are each listed under their owner
// and all merged; a folder named like a report is still no file to list.
TEST_F(ListedFilesThatAreFoldersOrChange, OddlyNamedFilesDroppedTogetherAreListedAndMerged) {
    const QStringList names = {QStringLiteral("Dana #2 100%.bwd"), QStringLiteral("Dana \U0001F600 Ünï.bwd"),
                               QStringLiteral("Dana Backup"), QStringLiteral("Dana?&=.bwd")};
    QStringList paths;
    for (int i = 0; i < names.size(); ++i)
        paths << danasFile(names[i], {QStringLiteral("n%1").arg(i)}, QStringLiteral("Site %1").arg(i));
    const QString folder = dir->path() + QStringLiteral("/Report.TXT");
    ASSERT_TRUE(QDir().mkpath(folder));
    loadNewFile();
    dialogs = ScriptedUserDialogs();
    open();
    ASSERT_NO_FATAL_FAILURE(drop(QStringList(paths) << folder));
    EXPECT_EQ(rows(), QStringList(names.size(), QStringLiteral("Dana Lee")));
    EXPECT_EQ(listed(), names);
    EXPECT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(" | ").toStdString();
    dialogs = ScriptedUserDialogs();
    win->MergeBut_Action();
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(workIn(QStringLiteral("Site %1").arg(i)), QStringList{QStringLiteral("n%1/Dana Lee").arg(i)})
            << names[i].toStdString();
}

// A9b: a listed file saved over, before Import, by a program whose file
// the list would have refused (a version before 13.7, or a file without the
// data file's marker): Import takes nothing of it, says a file could not be
// imported, and keeps the window and its list.
TEST_F(ListedFilesThatAreFoldersOrChange, AListedFileSavedOverByAnOlderProgramTakesNothing) {
    const struct {
        const char* name;
        QByteArray from, to;
    } cases[] = {
        {"version 13.6", "\n24\nBellwickDataFile\n", "\n13.6\nBellwickDataFile\n"},
        {"no marker", "\n24\nBellwickDataFile\n", "\n24\nSomeOtherFile\n"},
    };
    int n = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const QString dana = danasFile(QStringLiteral("Dana-%1.bwd").arg(++n), {"d1"});
        loadNewFile();
        open();
        win->DragBox->ReceiveFolder(FolderItem(dana));
        ASSERT_EQ(rows(), QStringList{QStringLiteral("Dana Lee")});
        QByteArray bytes = bytesOf(dana);
        ASSERT_TRUE(bytes.contains(row.from)) << bytes.left(200).toStdString();
        bytes.replace(bytes.indexOf(row.from), row.from.size(), row.to);
        writeText(dana, bytes);
        dialogs = ScriptedUserDialogs();
        win->MergeBut_Action();
        EXPECT_TRUE(!dialogs.asked.isEmpty() &&
                    dialogs.asked.last().startsWith(QLatin1String("One of the files could not be imported.")))
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
        ASSERT_FALSE(win.isNull());
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(rows(), QStringList{QStringLiteral("Dana Lee")});
        delete win.data();
        startNewShell();
    }
}
