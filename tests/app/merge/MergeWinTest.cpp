// The merge window and its drop list: the header check of every dropped
// file, the rows and buttons it drives, the options handed to the reader,
// the cloud-sync question and a merge that fails half way.
#include "app/Shell.h"
#include "tests/sync/datafile/CloudDataFileFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/app/WithShell.h"

#include "core/WindowMakers.h"
#include "core/text/ImportStyle.h"
#include "model/DataFileValues.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Each test drives the one shared MergeWin through its public widgets and reads the outcome from
// three places: the rows, the list's Files, and the scripted dialogs. A test either puts in its
// own reader, so that no data is imported and only the calls count, or leaves the real one to
// import a file it has saved first.
class Merge : public WithShell<CloudDataFileFixture> {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        app->Prefs->UserName = QStringLiteral("Ann Smith");
    }
    void TearDown() override {
        MergeWin::SetReaderForTests({});
        delete win.data();
        app->Prefs->WinPrefSyncCloud = false;
        app->Dravik->CurrentUserID = 0;
        DataFileFixture::TearDown();
    }
    // The name matters as well as the bytes: the header check looks at the extension for text
    // exports and puts the file name into its message about a missing owner.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        TestFiles::writeFile(path, bytes);
        return path;
    }
    // A window that is still open is returned again with its rows and ticked boxes. A test that
    // wants an empty one in a loop must first let the old one close or delete it.
    MergeWin& open() {
        win = MergeWin::ShowShared();
        return *win;
    }
    // The caller keeps the returned data alive for as long as an event uses it, because Qt's drag
    // and drop events store only the pointer. In a call such as DropObject(drag(...).get()) the
    // temporary lives until the end of that statement, which is long enough.
    static std::unique_ptr<QMimeData> drag(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
    // Files and the visible rows are two separate lists that must stay in step, index by index.
    // The row shows only the owner's name, so two files of one owner can be told apart only here.
    QStringList paths() const {
        QStringList out;
        for (const FolderItem& f : win->DragBox->Files)
            out << f.nativePath();
        return out;
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < win->DragBox->count(); ++i)
            out << win->DragBox->item(i)->text();
        return out;
    }

    // The order of these two members matters: installed takes the address of dialogs, so dialogs
    // must be built first and destroyed last.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    QTemporaryDir dir;
    QPointer<MergeWin> win;
};

}  // namespace

TEST_F(Merge, TheHeaderCheckListsOwnersAndRefusesWithTheReason) {
    const QString cannot = ListBoxFileDrop::CannotMergeMessage();
    // The sizes in the long rows are exact. In the split row 3 + 65532 bytes come before the line
    // end, so CR is the last byte of the first 64 KiB block and LF the first of the second. In the
    // edge row 3 + 1048548 + 4 + 16 + 1 + 3 + 1 makes 1048576, so the line end after "Eve" is the
    // last byte within the limit. One more "x" pushes that line end out, and the owner counts as
    // unread.
    struct Row {
        const char* what;
        const char* name;
        QByteArray bytes;
        QString listed;   // "" when refused
        // The version rows fix the borders: 13.7 is the oldest taken, while 13.6 and even -24 are
        // numbers below it and get the old-version message. 0, nan and inf get the general refusal
        // instead, as does a first line that is no number.
        QString message;  // "" when nothing is said
    } rows[] = {
        // The merge reads no text file: an export is refused where it is
        // dropped, not listed to fail the import later.
        {"an export under .txt", "report.txt", "Date\tProject\n1\t2", "", cannot},
        {"an export under .CSV", "REPORT.CSV", "", "", cannot},
        {"version 13.7", "a.bwd", "13.7\nBellwickDataFile\nAnna", "Anna", ""},
        {"version 13.6", "b.bwd", "13.6\nBellwickDataFile\nAnna", "", ListBoxFileDrop::OldVersionMessage()},
        {"the marker in any case", "c.bwd", "###Bellwick Data File\n24\nbellwickDATAFILE\n###This file is property "
                                            "of:\nBen Lund\n###more",
         "Ben Lund", ""},
        {"CR LF lines", "crlf.bwd", "24\r\nBellwickDataFile\r\nCai\r\n", "Cai", ""},
        // The file is read in blocks of 64 KiB up to 1 MiB: a line end split
        // between two blocks, and an owner ending at the limit or just past it.
        {"a CR LF split between two reads", "split.bwd",
         "###" + QByteArray(65535 - 3, 'x') + "\r\n24\nBellwickDataFile\nDee\n", "Dee", ""},
        {"an owner ending at 1 MiB", "edge.bwd",
         "###" + QByteArray(1048576 - 24 - 4, 'x') + "\n24\nBellwickDataFile\nEve\n", "Eve", ""},
        {"an owner ending past 1 MiB", "past.bwd",
         "###" + QByteArray(1048576 - 24 - 3, 'x') + "\n24\nBellwickDataFile\nEve\n", "", cannot},
        // A file cut short names no owner: refused aloud, by its name.
        {"ends after its marker", "d.bwd", "24\nBellwickDataFile", "", ListBoxFileDrop::NoOwnerMessage("d.bwd")},
        {"ends after its marker's line", "d2.bwd", "24\nBellwickDataFile\n", "",
         ListBoxFileDrop::NoOwnerMessage("d2.bwd")},
        {"only comments after the marker", "e.bwd", "24\nBellwickDataFile\n###x\n###y", "",
         ListBoxFileDrop::NoOwnerMessage("e.bwd")},
        {"an empty owner", "f.bwd", "24\nBellwickDataFile\n[EMPTY_LINE]\n", "", ListBoxFileDrop::NoOwnerMessage("f.bwd")},
        {"an owner named like the end mark", "nil.bwd", "24\nBellwickDataFile\nNIL\n", "NIL", ""},
        {"another marker", "g.bwd", "24\nSomethingElse\nAnna", "", ListBoxFileDrop::NotOursMessage()},
        {"not a number", "h.bwd", "Date\tProject\n", "", cannot},
        {"empty", "i.bwd", "", "", cannot},
        {"version 0", "j.bwd", "0\nBellwickDataFile\nAnna", "", cannot},
        // E33-R6-A6 (added after the first cases ran): a first value that
        // reads as a number only to a lenient reader is no version.
        {"version nan", "k.bwd", "nan\nBellwickDataFile\nAnna", "", cannot},
        {"version NaN", "k2.bwd", "NaN\nBellwickDataFile\nAnna", "", cannot},
        {"version inf", "l.bwd", "inf\nBellwickDataFile\nAnna", "", cannot},
        {"version -24", "m.bwd", "-24\nBellwickDataFile\nAnna", "", ListBoxFileDrop::OldVersionMessage()},
    };
    open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dialogs.asked.clear();
        EXPECT_EQ(win->DragBox->CheckFileAndGetUserName(FolderItem(file(QString::fromLatin1(row.name), row.bytes))),
                  row.listed);
        // The whole list is compared, so a listed file must pass in silence and a refused one must
        // give exactly one message, not two.
        EXPECT_EQ(dialogs.asked, row.message.isEmpty() ? QStringList() : QStringList{row.message});
    }
    dialogs.asked.clear();
    // A missing file and a folder can't be read at all, which is a different message from a file
    // that was read and refused. Both calls add to the same list, hence two equal entries.
    EXPECT_EQ(win->DragBox->CheckFileAndGetUserName(FolderItem(dir.filePath(QStringLiteral("missing.bwd")))), "");
    EXPECT_EQ(win->DragBox->CheckFileAndGetUserName(FolderItem(dir.path())), "");
    EXPECT_EQ(dialogs.asked, QStringList(2, ListBoxFileDrop::ReadProblemMessage()));
}

TEST_F(Merge, TheListTakesDropsOnlyOnceBoundAndOnlyOfFiles) {
    // A list made on its own refuses drops; the one in the window has been bound to it and takes
    // them.
    ListBoxFileDrop unbound;
    EXPECT_FALSE(unbound.acceptDrops());
    open();
    EXPECT_TRUE(win->DragBox->acceptDrops());
    const auto files = drag({file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna")});
    QDragEnterEvent withFiles(QPoint(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    // The events go to the viewport, not to the list itself, because Qt delivers drags over an
    // item view to its viewport and the view handles them from there.
    QCoreApplication::sendEvent(win->DragBox->viewport(), &withFiles);
    EXPECT_TRUE(withFiles.isAccepted());
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent withText(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win->DragBox->viewport(), &withText);
    EXPECT_FALSE(withText.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, files.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win->DragBox->viewport(), &drop);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Anna")});
    // isHidden() asks whether the hint itself was hidden, whatever the state of its parents, so
    // the check doesn't depend on the window being on screen.
    EXPECT_TRUE(win->DragHereText->isHidden());
}

TEST_F(Merge, HugeFilesAreRefusedAfterOneSmallRead) {
    // A 4 GB sparse file (a disk image dropped by mistake) and a file whose
    // first line is 100 MB long: neither is read whole.
    const QString sparse = dir.filePath(QStringLiteral("disk.img"));
    {
        const int fd = ::open(sparse.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate sets the length without writing data, so the file takes next to no disk space.
        // The LL keeps the product in 64 bits: 4 * 1024 * 1024 * 1024 is 2^32 and would overflow
        // an int.
        ASSERT_EQ(::ftruncate(fd, 4LL * 1024 * 1024 * 1024), 0);
        ::close(fd);
    }
    // The first line is all digits, so nothing in it betrays a wrong file early; what stops the
    // check is that no line end comes within the limit. The marker behind it is never reached.
    const QString longLine = file(QStringLiteral("long.bwd"), QByteArray(100 * 1024 * 1024, '7') + "\nBellwickDataFile");
    open();
    for (const QString& path : {sparse, longLine}) {
        dialogs.asked.clear();
        EXPECT_EQ(win->DragBox->CheckFileAndGetUserName(FolderItem(path)), "");
        EXPECT_EQ(dialogs.asked, QStringList{ListBoxFileDrop::CannotMergeMessage()});
    }
}

TEST_F(Merge, CloudSyncListsOnlyTheUsersOwnFiles) {
    auto me = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    // The signed-in user is found by matching the member's UID, held as text, with the numeric
    // CurrentUserID, so both must say 42. The UID is assigned directly, and the keeper is then
    // told that its keys changed.
    me->UID = QStringLiteral("42");
    app->EmployeeKeeper->MemberKeysChanged();
    app->Dravik->CurrentUserID = 42;
    app->Prefs->WinPrefSyncCloud = true;
    open();
    // The owner is written in another letter case than the member "Ann Smith" and is still taken
    // as the user's own. The row shows the name as the file has it.
    win->DragBox->ReceiveFolder(FolderItem(file(QStringLiteral("mine.bwd"), "24\nBellwickDataFile\nann smith")));
    win->DragBox->ReceiveFolder(FolderItem(file(QStringLiteral("ben.bwd"), "24\nBellwickDataFile\nBen Lund")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("ann smith")});
    EXPECT_EQ(win->DragBox->Files.size(), 1);
    EXPECT_EQ(dialogs.asked, QStringList{ListBoxFileDrop::CloudSyncMessage()});
}

TEST_F(Merge, DropsListInOrderAndAlwaysReportOnceAtTheEnd) {
    const QString anna = file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna");
    const QString bad = file(QStringLiteral("bad.bwd"), "nothing");
    open();
    QSignalSpy received(win->DragBox, &ListBoxFileDrop::ReceivedDrop);

    // Only refused files: one report, nothing listed, and the hint goes.
    win->DragBox->DropObject(drag({bad, bad}).get());
    EXPECT_EQ(received.count(), 1);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(win->DragHereText->isHidden());
    EXPECT_FALSE(win->MergeBut->isEnabled());

    // The same file twice: two rows; one report per file and one at the end.
    received.clear();
    win->DragBox->DropObject(drag({anna, bad, anna}).get());
    // Two listed files give one report each and the end of the drop gives the third; the refused
    // file in the middle adds none. That fits the drop above, where two refused files gave only
    // the closing report.
    EXPECT_EQ(received.count(), 3);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Anna")}));
    EXPECT_EQ(paths(), (QStringList{anna, anna}));
    EXPECT_TRUE(win->MergeBut->isEnabled());

    // A drag without files beeps and reports nothing.
    received.clear();
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    win->DragBox->DropObject(&text);
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.bwd"))});
    win->DragBox->DropObject(&web);
    // One beep for the plain text and one for the web address: a URL that names no local file
    // counts as no file. What was listed before stays.
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(rows().size(), 2);
}

TEST_F(Merge, BackspaceAndClearRemoveTheSelectedRowsAndTheButtonsFollow) {
    const QString anna = file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna");
    const QString ben = file(QStringLiteral("ben.bwd"), "24\nBellwickDataFile\nBen");
    open();
    // Ben sits between two equal rows so that a removal at the wrong index shows: if the row went
    // but the wrong path was dropped, paths() would still hold ben.
    for (const QString& p : {anna, ben, anna})
        win->DragBox->ReceiveFolder(FolderItem(p));
    EXPECT_FALSE(win->RemoveBut->isEnabled()) << "nothing selected yet";
    win->DragBox->item(1)->setSelected(true);
    EXPECT_TRUE(win->RemoveBut->isEnabled());

    QTest::keyClick(win->DragBox, Qt::Key_Delete);
    EXPECT_EQ(rows().size(), 3) << "forward delete removes nothing";
    QTest::keyClick(win->DragBox, Qt::Key_Backspace);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Anna")}));
    EXPECT_EQ(paths(), (QStringList{anna, anna}));
    EXPECT_FALSE(win->RemoveBut->isEnabled());

    // Edit > Clear: removes, and counts as not handled.
    win->DragBox->selectAll();
    EXPECT_TRUE(win->RemoveBut->isEnabled());
    // The false return is part of what is pinned here: the rows are gone although the action
    // reports itself as not handled, so a caller can't use the result to tell whether anything was
    // removed.
    EXPECT_FALSE(win->DragBox->EditClear_Action());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(win->MergeBut->isEnabled());
    EXPECT_TRUE(win->RemoveBut->isEnabled()) << "an empty list sends no selection report";
    EXPECT_TRUE(win->DragHereText->isHidden());
}

TEST_F(Merge, TheOptionsExcludeEachOtherOneWayAndMakeTheStyle) {
    open();
    QList<ImportStyle> styles;
    // This reader only notes the style it is handed and reports success, so the file's content
    // plays no part once the list has taken it.
    MergeWin::SetReaderForTests([&](const QString&, const ImportStyle& s, bool keepUser) {
        EXPECT_TRUE(keepUser);
        styles << s;
        return true;
    });
    win->NoSessions->setChecked(true);
    // Ticking one box unticks the other, but unticking never ticks anything. Both off is therefore
    // a valid state, and both on can't be reached by way of the boxes.
    win->Reassign->setChecked(true);
    EXPECT_FALSE(win->NoSessions->isChecked());
    win->Reassign->setChecked(false);
    EXPECT_FALSE(win->NoSessions->isChecked()) << "turning one off leaves the other";
    win->NoSessions->setChecked(true);
    EXPECT_FALSE(win->Reassign->isChecked());
    win->NoSessions->setChecked(false);
    EXPECT_FALSE(win->Reassign->isChecked());

    const QString anna = file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna");
    win->DragBox->ReceiveFolder(FolderItem(anna));
    // The pair true/true is left out because the second setChecked would untick the first box, and
    // the style would then show only NoSessions.
    for (const auto& [reassign, noSessions] : {std::pair{false, false}, {true, false}, {false, true}}) {
        win->Reassign->setChecked(reassign);
        win->NoSessions->setChecked(noSessions);
        styles.clear();
        // Merge() is called directly, not through the button, as the same window and its one row
        // serve all three passes; a click that merges everything closes the window.
        ASSERT_TRUE(win->Merge());
        ASSERT_EQ(styles.size(), 1);
        const ImportStyle& s = styles[0];
        EXPECT_EQ(s.Style, 2);
        EXPECT_FALSE(s.ReadWindows);
        EXPECT_TRUE(s.DisableiCalIntegration);
        EXPECT_FALSE(s.DontImportCategories);
        EXPECT_EQ(s.ReassignAllEmployees, reassign);
        EXPECT_EQ(s.DontImportSessions, noSessions);
    }
}

TEST_F(Merge, CloudSyncAsksFirstUnlessSessionsBecomeTheUsers) {
    const QString anna = file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna");
    struct Row {
        bool cloud, reassign;
        UserDialogs::Answer answer;
        bool asked, merged;
    } rows[] = {
        {false, false, UserDialogs::Answer::No, false, true},
        {false, true, UserDialogs::Answer::No, false, true},
        {true, true, UserDialogs::Answer::No, false, true},
        {true, false, UserDialogs::Answer::No, true, false},
        {true, false, UserDialogs::Answer::Yes, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cloud << row.reassign << int(row.answer));
        // Sync is off while the file is dropped and set to the row's value only afterwards. With
        // sync on, the list would refuse Anna's file as not the user's own, and there would be
        // nothing to merge.
        app->Prefs->WinPrefSyncCloud = false;
        open();
        win->DragBox->ReceiveFolder(FolderItem(anna));
        app->Prefs->WinPrefSyncCloud = row.cloud;
        win->Reassign->setChecked(row.reassign);
        int reads = 0;
        // The comma operator counts the read and then returns true. The reader is set anew in each
        // pass because it refers to that pass's own counter.
        MergeWin::SetReaderForTests([&](const QString&, const ImportStyle&, bool) { return ++reads, true; });
        dialogs.asked.clear();
        dialogs.answers = {row.answer};
        win->MergeBut->click();
        EXPECT_EQ(!dialogs.asked.isEmpty() && dialogs.asked[0].startsWith("Import just your own data?\n\nWhen cloud "
                                                                          "syncing, all imported time must be your own."),
                  row.asked);
        EXPECT_EQ(reads, row.merged ? 1 : 0);
        if (row.merged) {
            EXPECT_TRUE(waitUntil([&] { return win.isNull(); })) << "a full merge closes the window";
        } else {
            EXPECT_FALSE(win.isNull());
            EXPECT_EQ(win->DragBox->count(), 1);
            // After a No the window stays open with its row, so it is deleted here to give the
            // next row an empty list and unticked boxes.
            delete win.data();
        }
    }
}

TEST_F(Merge, AFailedSecondFileLeavesTheFirstMergedTheWindowsRefreshedAndSaysWhich) {
    const QString anna = file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna");
    const QString ben = file(QStringLiteral("ben.bwd"), "24\nBellwickDataFile\nBen");
    open();
    for (const QString& p : {anna, ben})
        win->DragBox->ReceiveFolder(FolderItem(p));
    QStringList read;
    MergeWin::SetReaderForTests([&](const QString& path, const ImportStyle&, bool) {
        read << QFileInfo(path).fileName();
        return path != ben;
    });
    QSignalSpy refreshed(app.get(), &Shell::allWindowsUpdateRequested);
    // Anna's file succeeds and Ben's fails. What was imported before the failure is kept, so the
    // windows are refreshed once, the message names both files, and the window stays open with
    // both rows for another try.
    win->MergeBut->click();
    EXPECT_EQ(read, (QStringList{QStringLiteral("anna.bwd"), QStringLiteral("ben.bwd")}));
    EXPECT_EQ(refreshed.count(), 1);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0],
              "One of the files could not be imported.\n\nIf this problem persists, ask the file's owner to resend it "
              "to you.\n\n\"ben.bwd\" could not be imported. Imported before it: \"anna.bwd\".");
    ASSERT_FALSE(win.isNull());
    EXPECT_EQ(win->DragBox->count(), 2);

    // The first file failing refreshes nothing and names nothing more.
    win->DragBox->item(0)->setSelected(true);
    // With Anna's row gone, Ben's file is the first and only one. It fails with nothing imported
    // before it, so no refresh is due and the message ends without naming files.
    win->DragBox->RemoveSelected();
    read.clear();
    dialogs.asked.clear();
    refreshed.clear();
    win->MergeBut->click();
    EXPECT_EQ(read, QStringList{QStringLiteral("ben.bwd")});
    EXPECT_EQ(refreshed.count(), 0);
    EXPECT_EQ(dialogs.asked, QStringList{"One of the files could not be imported.\n\nIf this problem persists, ask "
                                         "the file's owner to resend it to you."});
}

TEST_F(Merge, OneSharedWindowWithHelpThatFollowsTheMouseAndCloudSync) {
    // The menu command reaches the window through the registered maker, so one is registered for
    // this test and taken out again at the end.
    WindowMakers::Register(WindowMakers::kMergeWin, [](const WindowMakers::Request&) { return MergeWin::ShowShared(); });
    shellApp().mMergeFiles();
    win = MergeWin::Shared();
    ASSERT_FALSE(win.isNull());
    EXPECT_EQ(win->size(), QSize(531, 438));
    EXPECT_EQ(win->minimumSize(), QSize(482, 422));
    EXPECT_EQ(win->windowTitle(), "Import");
    EXPECT_FALSE(win->MergeBut->isEnabled());
    EXPECT_FALSE(win->RemoveBut->isEnabled());
    EXPECT_TRUE(win->DragHereText->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(win->HelpText->text().startsWith("View cross-person reports"));
    win->DragBox->ReceiveFolder(FolderItem(file(QStringLiteral("anna.bwd"), "24\nBellwickDataFile\nAnna")));
    win->Reassign->setChecked(true);
    // Choosing the command again while the window is open must bring back the same window with its
    // list and options, not a fresh one that loses the user's choices.
    shellApp().mMergeFiles();
    EXPECT_EQ(MergeWin::Shared(), win.data());
    EXPECT_EQ(win->DragBox->count(), 1);
    EXPECT_TRUE(win->Reassign->isChecked());

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(win->NoSessions, &enter);
    EXPECT_EQ(win->HelpText->text(), MergeWin::NoSessionsHelpText());
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(win->Reassign, &focus);
    EXPECT_EQ(win->HelpText->text(), MergeWin::ReassignHelpText());
    QEvent leaveBox(QEvent::Leave);
    QCoreApplication::sendEvent(win->Reassign, &leaveBox);
    EXPECT_EQ(win->HelpText->text(), MergeWin::ReassignHelpText()) << "leaving a box keeps its text";
    app->Prefs->WinPrefSyncCloud = true;
    // Leaving the group box, unlike leaving a single check box, brings back the general help. Its
    // text is chosen at that moment from the sync preference, so the same window first shows the
    // cross-person text and now the one about other devices.
    QCoreApplication::sendEvent(win->GroupBox1, &leaveBox);
    EXPECT_TRUE(win->HelpText->text().startsWith("Anything imported will be shared to your other devices."));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(win->lHowImportTeam, &press);
    // A single entry also shows that nothing earlier in this test, the drop included, opened a
    // dialog.
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith("When cloud syncing, you don't import team members directly."));

    EXPECT_TRUE(win->Close_Action());
    EXPECT_TRUE(waitUntil([&] { return win.isNull(); }));
    WindowMakers::Unregister(WindowMakers::kMergeWin);
}

TEST_F(Merge, ARealMergeReadsTheFileWithoutChangingIt) {
    // A data file of Ben's: one project with a session.
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    const QString bens = dir.filePath(QStringLiteral("ben.bwd"));
    app->Prefs->FilePath = FolderItem(bens);
    // Any question from File is noted and answered with yes. The lambda holds the fixture's
    // address and TearDown doesn't reset it, so the test does so itself before it ends.
    File::SetAskerForTests([this](const QString& m, bool) { return dialogs.asked << m, true; });
    auto build = newProject(QStringLiteral("Build"));
    // The notes hold quotes, an apostrophe and a line break, characters a line-based file has to
    // carry without breaking the record around them.
    build->AddSession(Date::now(), 3600, QStringLiteral("Ben's \"work\"\nday two"), nullptr, Currency(), Currency(),
                      QStringLiteral("S-BEN"), true, false, nullptr, false, QString(), true, false);
    File::SetCurrentEmployee(QStringLiteral("Ben Lund"), QStringLiteral("BL"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray before = TestFiles::readFile(bens);
    // Ben's file is written from this program's own stores, so they are emptied before "Design"
    // plays the open file. Otherwise "Build" would be there already, and finding it after the
    // merge would prove nothing.
    eraseStores();
    newProject(QStringLiteral("Design"));

    open();
    win->DragBox->ReceiveFolder(FolderItem(bens));
    ASSERT_EQ(win->DragBox->count(), 1);
    win->MergeBut->click();
    EXPECT_TRUE(waitUntil([&] { return win.isNull(); }));
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 2u);
    EXPECT_NE(app->ProjectKeeper->FindProject(QStringLiteral("Build"), true, nullptr), nullptr);
    EXPECT_EQ(TestFiles::readFile(bens), before);
    File::SetAskerForTests({});
    app->SyncKeyKeeper->EraseAll();
}

// E33-R6-A4 (added after the first cases ran): with cloud sync on, the list
// takes the user's own file from another computer, where the user was not
// signed in, the question is answered Yes, and the file's session comes in
// as the signed-in user's, with nothing said. (Run for one owner's name; the
// user's name in another letter case is another member to the session
// reader, whose session is refused with a message.)
TEST_F(Merge, TheUsersOwnFileMergedWhileCloudSyncingBringsItsSessions) {
    int n = 0;
    for (const char* owner : {"Ann Smith"}) {
        SCOPED_TRACE(owner);
        // The file is saved with sync off and no user id, as on a computer where nobody signed in,
        // so its member isn't given the UID 42 that the signed-in user gets below.
        app->Prefs->WinPrefSyncCloud = false;
        app->Dravik->CurrentUserID = 0;
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        const QString mine = dir.filePath(QStringLiteral("laptop-%1.bwd").arg(++n));
        app->Prefs->FilePath = FolderItem(mine);
        File::SetAskerForTests([this](const QString& m, bool) { return dialogs.asked << m, true; });
        auto there = app->EmployeeKeeper->CreateNewEmployeeLocal(QString::fromLatin1(owner), QStringLiteral("AS"));
        auto laptop = newProject(QStringLiteral("Laptop Work"));
        laptop->AddSession(Date::now(), 3600, QStringLiteral("on the laptop"), nullptr, Currency(), Currency(),
                           QStringLiteral("S-LAPTOP"), true, false, there, false, QString(), true, false);
        File::SetCurrentEmployee(QString::fromLatin1(owner), QStringLiteral("AS"));
        ASSERT_TRUE(File::SaveFile());
        eraseStores();
        newProject(QStringLiteral("Design"));

        auto me = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
        me->UID = QStringLiteral("42");
        app->EmployeeKeeper->MemberKeysChanged();
        app->Dravik->CurrentUserID = 42;
        app->Prefs->WinPrefSyncCloud = true;
        // Everything after this rests on the keeper knowing who is signed in, so a wrong setup
        // stops the test here instead of showing up as a failed merge.
        ASSERT_EQ(app->EmployeeKeeper->GetCurrentEmployee(), me);

        open();
        dialogs.asked.clear();
        win->DragBox->ReceiveFolder(FolderItem(mine));
        ASSERT_EQ(rows(), QStringList{QString::fromLatin1(owner)});
        dialogs.answers = {UserDialogs::Answer::Yes};
        win->MergeBut->click();
        EXPECT_TRUE(waitUntil([&] { return win.isNull(); }));
        // Exactly one entry means the question was the only thing said; a refused session would
        // have added a message of its own.
        ASSERT_EQ(dialogs.asked.size(), 1) << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(dialogs.asked[0].startsWith("Import just your own data?"));
        const auto project = app->ProjectKeeper->FindProject(QStringLiteral("Laptop Work"), true, nullptr);
        ASSERT_TRUE(project);
        QStringList whose;
        for (const auto& s : project->GetAllSessions())
            if (!s->Invisible())
                whose << s->Comment() + QStringLiteral(" by ") + (s->Employee() ? s->Employee()->UID : QString());
        // The UID is compared and not the name, because both members are called "Ann Smith". Only
        // 42 shows that the session went to the signed-in member and not to a second one of the
        // same name.
        EXPECT_EQ(whose, QStringList{QStringLiteral("on the laptop by 42")});
        File::SetAskerForTests({});
        app->Prefs->WinPrefSyncCloud = false;
        app->Dravik->CurrentUserID = 0;
        app->SyncKeyKeeper->EraseAll();
        eraseStores();
    }
}

// E33-R6-A7 (added after the first cases ran): a data file of a newer
// Bellwick than this one can't be read; the list refuses it where it is
// dropped, saying so, instead of listing it for the import to fail with the
// reader's advice about the user's own data file ("select Start New File").
TEST_F(Merge, ANewerVersionsFileIsRefusedWhereItIsDropped) {
    // The versions are built from the constant so that the border moves with it: the current
    // format is listed, one above it is refused, and 999 stands for a file far ahead.
    const QString current = QString::number(DataFileValues::kCurrentFormat);
    const QString next = QString::number(DataFileValues::kCurrentFormat + 1);
    const QString newer = file(QStringLiteral("newer.bwd"), ("999\nBellwickDataFile\nAnna\n"));
    const QString oneAhead = file(QStringLiteral("ahead.bwd"), (next + "\nBellwickDataFile\nBen\n").toUtf8());
    const QString same = file(QStringLiteral("same.bwd"), (current + "\nBellwickDataFile\nCai\n").toUtf8());
    open();
    for (const QString& path : {newer, oneAhead}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.asked.clear();
        win->DragBox->ReceiveFolder(FolderItem(path));
        EXPECT_EQ(rows(), QStringList());
        EXPECT_FALSE(win->MergeBut->isEnabled());
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0], ListBoxFileDrop::NewerVersionMessage());
        EXPECT_FALSE(dialogs.asked[0].contains(QStringLiteral("Start New File")));
    }
    dialogs.asked.clear();
    win->DragBox->ReceiveFolder(FolderItem(same));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Cai")}) << "this program's own version is listed";
    EXPECT_EQ(dialogs.asked, QStringList());
}
