// The two export windows: their files and clipboard texts against golden
// files, their options and presets, saving with its failures, the file lock
// and marking sessions done.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/FileSizeLimit.h"

#include "platform/UserFolders.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "core/text/Globals.h"
#include "platform/files/SafeFileWriter.h"
#include "ui/controls/CanvasRetina.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Qt destroys an object given to deleteLater when it handles a DeferredDelete event. These tests
// run no event loop after a click, so the pending deletions are delivered here by hand. The
// QPointer turns null once its window is destroyed. Without that first call a window that has
// closed itself would still look alive.
bool deleted(const QPointer<ExportReport>& w) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

// The tests pass the fixture's five sessions each time, so 0 means that the export marked none of
// them.
int tickedCount(const std::vector<std::shared_ptr<Session>>& sessions) {
    int n = 0;
    for (const auto& s : sessions)
        n += s->Ticked() ? 1 : 0;
    return n;
}

}  // namespace

// Three duration formats, times combined or separate date and time, times UID or none: twelve
// golden files, with the options encoded in the name. "report-f0-c1-u0.txt" is format 0, combined,
// without UID. The preferences are set before open() because the window takes its starting options
// from them.
TEST_F(ExportFixture, ReportFilesAndTheClipboardMatchTheirGoldenFiles) {
    for (int format = 0; format < 3; ++format) {
        for (const bool combine : {false, true}) {
            for (const bool uid : {false, true}) {
                const QString name = QStringLiteral("report-f%1-c%2-u%3.txt").arg(format).arg(int(combine)).arg(int(uid));
                SCOPED_TRACE(name.toStdString());
                app->Prefs->ExportDefaultFormat = format;
                app->Prefs->ExportCombineDateAndTime = combine;
                app->Prefs->ExportIncludeUID = uid;
                ExportReport& w = open();
                const QString path = saveAs(QStringLiteral("r.txt"));
                // A saved report is followed by the question whether to open it. No keeps the
                // report from being opened.
                dialogs.answers = {UserDialogs::Answer::No};
                w.pExport->click();
                const QByteArray bytes = TestFiles::readFile(path);
                EXPECT_EQ(bytes, golden(name, bytes));
                // FF FE is the byte-order mark of little-endian UTF-16, in which a line feed is
                // the two bytes 0A 00.
                EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
                // The length 4 is given because the literal holds zero bytes, at the first of
                // which a plain C string would end. The four bytes are two line feeds: the end of
                // the last row, then the empty line.
                EXPECT_TRUE(bytes.endsWith(QByteArray("\n\0\n\0", 4))) << "one empty line at the end";
                EXPECT_TRUE(deleted(win)) << "the window closes after the question";
            }
        }
    }
    // The clipboard: the same text without the mark and the last line end.
    app->Prefs->ExportDefaultFormat = 0;
    // Format 0, combined, no UID are the options of report-f0-c1-u0.txt. The comparison with that
    // file below holds for these options alone.
    app->Prefs->ExportCombineDateAndTime = true;
    app->Prefs->ExportIncludeUID = false;
    ExportReport& w = open();
    w.PushButton3->click();
    const QByteArray clip = clipboardBytes();
    EXPECT_EQ(clip, golden(QStringLiteral("clipboard-report.txt"), clip));
    const QByteArray file = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("export/report-f0-c1-u0.txt")));
    // Two bytes of mark are skipped and the remaining bytes halved, since fromUtf16 counts 16-bit
    // units. A file of 102 bytes gives 50 units. The copied text lacks the last line end, so one
    // is added before comparing.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + 2), (file.size() - 2) / 2),
              QApplication::clipboard()->text() + "\n");
    EXPECT_FALSE(win.isNull()) << "a copy leaves the window open";
}

// Each row brings the presets window to one set of options, saves and compares. Three rows press a
// preset button. The fourth sets commas, header and total by hand, so that the header and total
// lines are covered in comma form too.
TEST_F(ExportFixture, PresetFilesKeepEveryCharacterAndTheCommaFormQuotes) {
    struct Row {
        const char* name;
        std::function<void(ExportReportBonus&)> set;
        const char* ending;
    } rows[] = {
        {"bonus-excel.txt", [](ExportReportBonus& w) { w.BevelExcel->click(); }, ".txt"},
        {"bonus-text.txt", [](ExportReportBonus& w) { w.BevelText->click(); }, ".txt"},
        {"bonus-caselode.csv", [](ExportReportBonus& w) { w.BevelCaselode->click(); }, ".csv"},
        {"bonus-commas.csv",
         [](ExportReportBonus& w) {
             w.TextSeparatorPop->setCurrentIndex(1);
             w.HeaderCheckBox->setChecked(true);
             w.TotalCheckBox->setChecked(true);
         },
         ".csv"},
    };
    // The chosen name has no ending: section() cuts "bonus-excel.txt" to "bonus-excel". The window
    // completes it by the separator, which is why the file is read back under the name plus the
    // row's ending.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto& w = open<ExportReportBonus>();
        r.set(w);
        // A name of its own per row: the last row's report under the
        // completed name would be asked about first.
        const QString path = saveAs(QString::fromLatin1(r.name).section(QLatin1Char('.'), 0, 0));
        dialogs.answers = {UserDialogs::Answer::No};
        w.PushButton1->click();
        const QByteArray bytes = TestFiles::readFile(path + QString::fromLatin1(r.ending));
        EXPECT_EQ(bytes, golden(QString::fromLatin1(r.name), bytes));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8, marked so for a spreadsheet";
        // The é takes two bytes in UTF-8. The emoji takes four, because it lies beyond the 16-bit
        // range, so a conversion by single 16-bit units would lose it.
        EXPECT_TRUE(bytes.contains("Caf\xC3\xA9 \xF0\x9F\x98\x80")) << "every character kept";
        EXPECT_TRUE(bytes.endsWith("\n\n") || bytes.endsWith("\"\n")) << "one more line end";
        if (QByteArray(r.ending) == ".csv") {
            EXPECT_TRUE(bytes.contains(",\"Smith, Jones\",")) << "a name with a comma stays one cell";
            EXPECT_TRUE(bytes.contains(",\"1,234.50\",")) << "so does an amount";
            // In comma form a cell with quotes is wrapped in quotes and each inner one is doubled:
            // He said "hi" begins as "He said ""hi"". The pattern stops before the closing quote
            // of the cell, as the notes may go on.
            EXPECT_TRUE(bytes.contains(",\"He said \"\"hi\"\"")) << "the notes keep their quotes, doubled";
        }
        // Saving from this window has left it to a deferred deletion at most. Deleting through the
        // QPointer ends it now, and does nothing if it is already null.
        delete win.data();
    }
    // The clipboard holds what the file holds, the emoji too.
    auto& w = open<ExportReportBonus>();
    w.BevelText->click();
    w.PushButton3->click();
    const QByteArray clip = clipboardBytes();
    EXPECT_EQ(clip, golden(QStringLiteral("clipboard-bonus.txt"), clip));
    EXPECT_TRUE(clip.contains("Café 😀"));

    // In de_DE the amount "1.234,50" holds the comma: it stands quoted.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // The locale changes while the window is open and the list is not refreshed, so the copy
    // itself has to format amounts by the locale in force at the click. The decimal comma of de_DE
    // is also the separator here: unquoted, 1.234,50 would split into two cells.
    w.TextSeparatorPop->setCurrentIndex(1);
    w.PushButton3->click();
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(",\"1.234,50\",")) << clipboardBytes().toStdString();
}

// Text without a character beyond ASCII reads the same in every encoding: the
// presets window writes it as it stands, without a byte-order mark.
// Its session lines are those of the whole list's export.
TEST_F(ExportFixture, AnAsciiPresetExportIsTheListsTextByteForByte) {
    // Two sessions are picked whose lines hold nothing beyond ASCII, the second being the one
    // without notes. A single accented letter in any exported cell would bring the byte-order mark
    // back and break the comparison with the clipboard.
    select({lineOf(QStringLiteral("Smith work")), lineOf(QString())});
    auto& w = open<ExportReportBonus>();
    w.ExportSelected->setChecked(true);
    w.BevelText->click();
    w.PushButton3->click();
    const QByteArray clip = clipboardBytes();
    const QString path = saveAs(QStringLiteral("ascii"));
    dialogs.answers = {UserDialogs::Answer::No};
    w.PushButton1->click();
    const QByteArray bytes = TestFiles::readFile(path + QStringLiteral(".txt"));
    EXPECT_EQ(bytes, clip + "\n") << "the file holds the clipboard's text and one more line end";
    // The golden file of the whole list serves as the reference: a session's line must not depend
    // on which other rows are exported with it.
    const QList<QByteArray> whole =
        TestFiles::readFile(TestFiles::fixtures(QStringLiteral("export/bonus-text.txt"))).split('\n');
    QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 4) << bytes.toStdString();
    // Both exported sessions are of one project: the header names it.
    EXPECT_TRUE(lines.first().startsWith("Smith, Jones: ")) << lines.first().toStdString();
    // The header and the "Grand Total" line do depend on the selection, so they are left out of
    // the line by line comparison.
    lines.removeFirst();
    int sessionLines = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith("Grand Total"))
            continue;
        // Counted so that the loop cannot pass by finding no session line at all. Exactly the two
        // selected ones must turn up.
        ++sessionLines;
        EXPECT_TRUE(whole.contains(line)) << line.toStdString();
    }
    EXPECT_EQ(sessionLines, 2);
}

TEST_F(ExportFixture, TheWindowOpensOnTheSelectionAndWritesEachOptionAtOnce) {
    // One selected row is not taken as a choice: the window then opens on all sessions, as it does
    // with none. From two rows on it opens on the selection. Tests that export a single row
    // therefore set ExportSelected themselves.
    for (const auto& [selected, selectedChosen] : {std::pair{0, false}, {1, false}, {2, true}}) {
        QList<int> lines;
        for (int i = 0; i < selected; ++i)
            lines << i;
        select(lines);
        ExportReport& w = open();
        EXPECT_EQ(w.ExportSelected->isChecked(), selectedChosen) << selected;
        EXPECT_EQ(w.ExportAll->isChecked(), !selectedChosen);
        EXPECT_EQ(w.size(), QSize(391, 433));
        EXPECT_EQ(w.windowTitle(), "Export Your Data");
        delete win.data();
    }
    app->Prefs->ExportDefaultFormat = 2;
    ExportReport& w = open();
    EXPECT_TRUE(w.stExcelWarning->isHidden());
    // From here each option is moved away from what the window opened with or through several
    // values, and no export follows. Closing with PushButton2 must not undo any of it.
    w.MarkReported->setChecked(true);
    w.cbCombineDateAndTime->setChecked(false);
    w.cbUID->setChecked(true);
    w.pmFormat->setCurrentIndex(0);
    EXPECT_FALSE(w.stExcelWarning->isHidden()) << "the Excel note for hours and minutes only";
    EXPECT_FALSE(w.cExcelWarning->isHidden());
    EXPECT_EQ(w.pmFormat->currentText(), "Hour & Minute (e.g 1h 30m)");
    w.pmFormat->setCurrentIndex(1);
    EXPECT_TRUE(w.stExcelWarning->isHidden());
    EXPECT_TRUE(w.cExcelWarning->isHidden());
    w.PushButton2->click();
    EXPECT_TRUE(deleted(win));
    // The preferences are read after the window is gone, so they hold what each control wrote when
    // it changed. The format went from 2 to 0 to 1, and the last choice stays.
    EXPECT_TRUE(app->Prefs->ExportMarkSessionsAsReported.load());
    EXPECT_FALSE(app->Prefs->ExportCombineDateAndTime.load());
    EXPECT_TRUE(app->Prefs->ExportIncludeUID.load());
    EXPECT_EQ(app->Prefs->ExportDefaultFormat.load(), 1);

    // "Export All Sessions Shown" selects every row, also when the save is
    // cancelled.
    select({0});
    ExportReport& again = open();
    // No file is queued, so the save dialog is cancelled. The selection of all rows happens before
    // that and is not taken back, and the window stays open for another try.
    again.pExport->click();
    EXPECT_EQ(list->SelectedRowCount(), list->ListCount());
    EXPECT_FALSE(win.isNull());
}

// Calls SaveFile directly rather than by the button, to see its result, its message and the
// remembered folder apart from what the button does afterwards: the question, the marking and the
// closing.
TEST_F(ExportFixture, SavingNamesFilesAndTellsEachFailure) {
    const QString existing = out.filePath(QStringLiteral("old.txt"));
    TestFiles::writeFile(existing, "old report");
    // A folder that is not there: the file cannot be created.
    const QString readOnly = out.filePath(QStringLiteral("missing"));
    // The system's own text for "busy" in the writer's reason is what separates the "used by
    // another application" message from the disk error. It is taken from strerror because the
    // wording differs between systems.
    const QString busy = QString::fromLocal8Bit(std::strerror(EBUSY));
    struct Row {
        const char* what;
        QString chosen;    // "" cancels
        QString written;   // "" writes nothing
        QString message;
        bool busyWriter = false;
    } rows[] = {
        {"no ending", out.filePath("a"), out.filePath("a.txt"), ""},
        {"ending in .TXT", out.filePath("b.TXT"), out.filePath("b.TXT"), ""},
        {"an existing file replaced", existing, existing, ""},
        {"cancelled", "", "", ""},
        {"in use", out.filePath("c.txt"), "",
         "Your report being used by another application. Please close it or save with a different name.", true},
        {"cannot be created", readOnly + "/d.txt", "", "A disk error prevented your report from being saved."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Set back for each row, to a folder none of the rows saves in. A successful save then
        // shows as a change to the file's folder, and a failed or cancelled one as no change.
        app->Prefs->ExportDefaultFolder = FolderItem(TestHome::path());
        // Marking is switched on so that the count of 0 below says something: even then SaveFile
        // leaves the marking to its caller.
        app->Prefs->ExportMarkSessionsAsReported = true;
        // Only the "in use" row gets a writer that refuses. The other rows pass an empty Writer,
        // which also clears the refusing one for the row after it.
        ExportReport::SetWriterForTests(r.busyWriter ? ExportReport::Writer([&](const QString&, const QByteArray&,
                                                                                QString* why) {
            *why = QStringLiteral("Cannot replace the file: ") + busy;
            return false;
        })
                                                     : ExportReport::Writer());
        QStringList msgs;
        // The sink holds a reference to this round's msgs. It is taken out again right after
        // SaveFile, before msgs goes out of scope.
        Debug::setMsgSink([&](const QString& text) { msgs << text; });
        ExportReport& w = open();
        dialogs.asked.clear();
        if (!r.chosen.isEmpty())
            dialogs.files << FolderItem(r.chosen);
        dialogs.answers = {UserDialogs::Answer::No};
        const FolderItem got = w.SaveFile();
        Debug::setMsgSink({});
        EXPECT_EQ(got.nativePath(), r.written);
        if (!r.written.isEmpty()) {
            EXPECT_TRUE(TestFiles::readFile(r.written).startsWith("\xFF\xFE"));
            EXPECT_EQ(app->Prefs->ExportDefaultFolder.nativePath(), out.path() == QFileInfo(r.written).path()
                                                                         ? out.path()
                                                                         : QFileInfo(r.written).path());
            EXPECT_TRUE(msgs.contains("Writing to " + r.written));
        } else {
            EXPECT_EQ(app->Prefs->ExportDefaultFolder.nativePath(), TestHome::path());
        }
        if (r.chosen.isEmpty())
            EXPECT_TRUE(msgs.contains("FAILED TO WRITE export. Path is nil or user canceled."));
        // After a successful save this list is empty although an answer is queued: SaveFile does
        // not ask whether to open the report.
        EXPECT_EQ(dialogs.asked, r.message.isEmpty() ? QStringList() : QStringList{r.message});
        EXPECT_EQ(tickedCount({sketch, brief, big, call, taxi}), 0) << "SaveFile marks nothing";
        // The third row replaces old.txt and it stays replaced for the rows after it, which the
        // second half of the condition allows for. Until then the file must still read "old
        // report".
        EXPECT_EQ(TestFiles::readFile(existing).startsWith("\xFF\xFE"), QString(r.what) == "an existing file replaced" ||
                                                                           TestFiles::readFile(existing) != "old report");
        delete win.data();
    }

    // Nothing to export.
    select({});
    // With nothing selected the window opens on all sessions, so the empty selection has to be
    // chosen by hand. The message must come before any save dialog, hence no save request.
    ExportReport& w = open();
    w.ExportSelected->setChecked(true);
    dialogs.asked.clear();
    dialogs.saveRequests.clear();
    EXPECT_TRUE(w.SaveFile().isNil());
    EXPECT_EQ(dialogs.asked, QStringList{"There was no data to export."});
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
}

TEST_F(ExportFixture, TheSaveDialogStartsAtTheLastExportsFolderElseInTheDocumentsFolder) {
    const QString documents = UserFolders::documents();
    // Stops the test before a save dialog is started in a folder outside the test home.
    ASSERT_TRUE(documents.startsWith(TestHome::path())) << "resolved under BELLWICK_HOME";
    const struct {
        const char* what;
        FolderItem last;
        QString start;
    } rows[] = {
        {"no export yet", FolderItem(), documents},
        {"the last folder is gone", FolderItem(out.filePath(QStringLiteral("gone"))), documents},
        {"the last folder", FolderItem(out.path()), out.path()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->ExportDefaultFolder = r.last;
        ExportReport& w = open();
        dialogs.saveRequests.clear();
        // No file is queued, so the dialog is cancelled, but its request is still recorded. That
        // is enough to read the starting folder, and nothing is written.
        EXPECT_TRUE(w.SaveFile().isNil()) << "cancelled";
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_EQ(dialogs.saveRequests[0].folder.nativePath(), QDir::cleanPath(r.start));
        delete win.data();
    }
}

TEST_F(ExportFixture, MarkingDoneFollowsWhatLeftTheProgram) {
    app->Prefs->ExportMarkSessionsAsReported = true;
    // A selected subtotal row marks every session under it, though the file
    // holds only its line; the question comes after the marking.
    int yesterday = -1;
    // Subtotal labels are indented by level, so the cell is trimmed before comparing.
    for (int i = 0; i < list->ListCount(); ++i)
        if (list->IsRowASubtotal(i) && list->Cell(i, int(list->ColumnList->Project)).trimmed() == "Yesterday")
            yesterday = i;
    ASSERT_GE(yesterday, 0);
    // Two rows, so the window opens on the selection by itself, which the assertion below relies
    // on.
    select({yesterday, lineOf(QStringLiteral("Taxi"))});
    ExportReport& w = open();
    ASSERT_TRUE(w.ExportSelected->isChecked());
    int markedAtQuestion = -1;
    // Counts the marks at the moment the question is asked. A count after the click could not tell
    // whether the marking came before or after it.
    dialogs.onQuestion = [&](const QString&) { markedAtQuestion = tickedCount({sketch, brief, big, call, taxi}); };
    const QString path = saveAs(QStringLiteral("m.txt"));
    dialogs.answers = {UserDialogs::Answer::Yes};
    w.pExport->click();
    // Taken out because the handler writes to a local variable, and a later question in this test
    // would overwrite the count.
    dialogs.onQuestion = {};
    // Sketch, brief and big through the "Yesterday" subtotal, and taxi through its own row. Call
    // is in neither and stays unmarked.
    EXPECT_EQ(markedAtQuestion, 4);
    EXPECT_TRUE(sketch->Ticked() && brief->Ticked() && big->Ticked() && taxi->Ticked());
    EXPECT_FALSE(call->Ticked());
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0],
              "Would you like to open your saved report now?\n\nIf it does not open automatically in your spreadsheet, "
              "switch to the spreadsheet and select File->Open and choose your report. \n\nYou may need to increase "
              "the width of the date column if it shows '#########'.");
    // The warning below shows that no Excel was found, so the report went to the system as a file
    // URL instead.
    ASSERT_EQ(shell.openedUrls.size(), 1) << "Yes opens the report";
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), path);
    EXPECT_TRUE(Debug::WarningHistory().contains("Couldn't find Excel."));
    EXPECT_TRUE(deleted(win));

    // A cancelled save marks nothing; a copy marks; an empty copy does not.
    for (const auto& s : {sketch, brief, big, call, taxi})
        s->SetTicked(false);
    // The marks were cleared just before, so the counts below come from this window's actions
    // alone. It stays open through a cancelled save and two copies, and is closed by the save at
    // the end.
    select({lineOf(QStringLiteral("Smith work"))});
    ExportReport& second = open();
    second.ExportSelected->setChecked(true);
    second.pExport->click();  // no file chosen
    EXPECT_EQ(tickedCount({sketch, brief, big, call, taxi}), 0);
    second.PushButton3->click();
    EXPECT_TRUE(big->Ticked());
    EXPECT_EQ(tickedCount({sketch, brief, big, call, taxi}), 1);
    big->SetTicked(false);
    list->clearSelection();
    second.ExportSelected->setChecked(true);
    second.PushButton3->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "") << "the clipboard still gets the (empty) text";
    EXPECT_EQ(tickedCount({sketch, brief, big, call, taxi}), 0) << "nothing left the program: nothing marked";
    EXPECT_FALSE(win.isNull());

    // No: nothing opens, the window closes all the same.
    select({lineOf(QStringLiteral("Smith work"))});
    saveAs(QStringLiteral("n.txt"));
    dialogs.answers = {UserDialogs::Answer::No};
    second.pExport->click();
    // Still the one URL opened by the earlier Yes.
    EXPECT_EQ(shell.openedUrls.size(), 1);
    EXPECT_TRUE(deleted(win));
}

// Four kinds of failure against one existing report: a full disk, an unwritable folder, and a
// writer killed before or after the rename. Each must leave either the old bytes or a complete new
// report, mark no session and leave no extra file.
TEST_F(ExportFixture, AFailedWriteKeepsTheOldReport) {
    const QString path = out.filePath(QStringLiteral("keep.txt"));
    const QByteArray old = "the user's previous report";
    app->Prefs->ExportMarkSessionsAsReported = true;
    app->Prefs->ExportDefaultFolder = FolderItem(TestHome::path());
    // With newAllowed false only the old bytes pass. With it true the complete new report passes
    // as well. A report cut off halfway matches neither, so it fails in both cases.
    auto check = [&](const char* what, bool newAllowed) {
        SCOPED_TRACE(what);
        const QByteArray now = TestFiles::readFile(path);
        if (!newAllowed || now == old)
            EXPECT_EQ(now, old);
        else
            EXPECT_EQ(now, golden(QStringLiteral("report-f2-c1-u0.txt"), now)) << "or the complete new one";
        EXPECT_EQ(tickedCount({sketch, brief, big, call, taxi}), 0);
        // Hidden files are listed too, because the writer's temporary file has a name starting
        // with a dot. The one file allowed is keep.txt.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    };

    // A full disk.
    TestFiles::writeFile(path, old);
    {
        ExportReport& w = open();
        dialogs.files << FolderItem(path);
        {
            // 64 bytes hold the mark and 31 UTF-16 characters, far less than the report. The inner
            // block lifts the limit right after the click, before anything else is written.
            FileSizeLimit limit(64);
            ASSERT_TRUE(limit.ok());
            w.pExport->click();
        }
        check("full disk", false);
        EXPECT_FALSE(win.isNull());
        EXPECT_EQ(dialogs.asked.last(), "An error prevented your report from being saved.");
        EXPECT_EQ(app->Prefs->ExportDefaultFolder.nativePath(), TestHome::path());
        delete win.data();
    }
    // An unwritable folder (the superuser writes anywhere: there the
    // writer's refusal stands in for it).
    {
        ExportReport& w = open();
        dialogs.files << FolderItem(path);
        // Permissions do not stop the superuser, so the chmod below would have no effect there.
        // The writer then reports the same system error that an ordinary user would meet.
        if (::geteuid() == 0)
            ExportReport::SetWriterForTests([](const QString&, const QByteArray&, QString* why) {
                *why = QStringLiteral("Cannot create the temporary file: ") +
                       QString::fromLocal8Bit(std::strerror(EACCES));
                return false;
            });
        // Without the write right no entry can be created or renamed in the folder, while the old
        // report can still be read. The right is given back straight after the click, since the
        // next stages write here again.
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        w.pExport->click();
        QFile::setPermissions(out.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ExportReport::SetWriterForTests({});
        check("unwritable folder", false);
        EXPECT_EQ(dialogs.asked.last(), "A disk error prevented your report from being saved.");
        EXPECT_EQ(app->Prefs->ExportDefaultFolder.nativePath(), TestHome::path());
        delete win.data();
    }
    // The writer killed at each stage: the old report or the whole new one.
    using Stage = SafeFileWriter::detail::Stage;
    // Static, so the handler below can read it without capturing anything. The child sets it after
    // the fork, which leaves the parent's copy at -1.
    static std::atomic<int> killAt{-1};
    // Listed in the order the writer passes through them, which the comparison with Renamed below
    // depends on.
    for (const Stage stage : {Stage::TemporaryCreated, Stage::PartWritten, Stage::Written, Stage::Flushed,
                              Stage::Closed, Stage::Renamed, Stage::FolderFlushed}) {
        TestFiles::writeFile(path, old);
        ExportReport& w = open();
        // The child works on its own copy of the window and the process. Its death can therefore
        // leave traces on the disk only, and those are what the parent examines.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killAt = int(stage);
            SafeFileWriter::detail::OnStageForTests([](Stage s) {
                // SIGKILL cannot be caught, so no destructor or clean-up code runs and the disk
                // stays exactly as it was at this stage.
                if (int(s) == killAt.load())
                    ::kill(::getpid(), SIGKILL);
            });
            dialogs.files << FolderItem(path);
            w.SaveFile();
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that never reached its stage would leave SaveFile and exit with 3. That is no
        // signal, so the assertion fails instead of the stage passing untested.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // A killed writer cannot remove its temporary file. The leftovers are removed here so that
        // the count of one file in check() still holds.
        for (const QString& name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith('.'))
                QFile::remove(out.filePath(name));
        // Until the rename the old report is the only valid content: killed at Closed, the new
        // text is complete but still under its temporary name. From Renamed on the new report may
        // stand in its place.
        check("killed", int(stage) >= int(Stage::Renamed));
        EXPECT_FALSE(win.isNull());
        delete win.data();
    }
}

namespace {

// Save dialogs that, while open, start a worker asking for the file lock.
class LockProbeDialogs : public ScriptedUserDialogs {
public:
    // Runs on the thread that called SaveFile, while that thread is expected to hold the lock. The
    // worker blocks until SaveFile lets go, so it is not joined here: that would wait for ever.
    FolderItem ChooseSave(const SaveFile& request) override {
        worker = std::thread([this] {
            ThreadKeeper::FileActivityFirmLock();
            acquired = true;
            ThreadKeeper::FileActivityRelease();
        });
        // While the dialog is up the worker waits.
        QThread::msleep(100);
        // 100 ms is ample for the worker to take a free lock, so a flag still unset means that the
        // lock is held.
        heldDuringDialog = !acquired.load();
        return ScriptedUserDialogs::ChooseSave(request);
    }
    // Must be joined before the probe is destroyed, since destroying a running std::thread ends
    // the program. The test does so in each row whose dialog opens.
    std::thread worker;
    std::atomic<bool> acquired{false};
    bool heldDuringDialog = false;
};

}  // namespace

TEST_F(ExportFixture, TheFileLockIsHeldThroughTheDialogAndLetGoOnEveryWayOut) {
    const QString busy = QString::fromLocal8Bit(std::strerror(EBUSY));
    // The dialog flag tells whether the row gets as far as the save dialog, and so whether the
    // probe's worker is started at all.
    struct Row {
        const char* what;
        bool dialog;
        std::function<void(LockProbeDialogs&, ExportReport&)> arrange;
    } rows[] = {
        {"cancel", true, [](LockProbeDialogs&, ExportReport&) {}},
        {"no data", false,
         [&](LockProbeDialogs&, ExportReport& w) {
             list->clearSelection();
             w.ExportSelected->setChecked(true);
         }},
        {"in use", true,
         [&](LockProbeDialogs& d, ExportReport&) {
             d.files << FolderItem(out.filePath("u.txt"));
             ExportReport::SetWriterForTests([&](const QString&, const QByteArray&, QString* why) {
                 *why = QStringLiteral("Cannot replace the file: ") + busy;
                 return false;
             });
         }},
        {"disk error", true,
         [&](LockProbeDialogs& d, ExportReport&) { d.files << FolderItem(out.filePath("missing/d.txt")); }},
        {"success", true, [&](LockProbeDialogs& d, ExportReport&) { d.files << FolderItem(out.filePath("s.txt")); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // New for each row, so acquired starts out false. The probe is declared before the scope
        // that installs it and so outlives it.
        LockProbeDialogs probe;
        ScopedUserDialogs scoped(&probe);
        ExportReport& w = open();
        r.arrange(probe, w);
        w.SaveFile();
        ExportReport::SetWriterForTests({});
        if (r.dialog) {
            EXPECT_TRUE(probe.heldDuringDialog);
            // SaveFile has returned by now. The worker, waiting since the dialog, can get the lock
            // only if this way out released it.
            EXPECT_TRUE(waitUntil([&] { return probe.acquired.load(); })) << "let go afterwards";
            probe.worker.join();
        } else {
            // Without a dialog no worker was started, so a thread of the test's own asks for the
            // lock after the return. It has to be another thread, as the lock is between threads.
            std::thread after([&] {
                ThreadKeeper::FileActivityFirmLock();
                probe.acquired = true;
                ThreadKeeper::FileActivityRelease();
            });
            EXPECT_TRUE(waitUntil([&] { return probe.acquired.load(); }));
            after.join();
        }
        delete win.data();
    }
}

TEST_F(ExportFixture, ThePresetsWindowOpensCollapsedAndItsPresetsSetTheSixSettings) {
    // Needed only while the window is built, where it makes BevelCaselode visible. It is set back
    // at once so that windows opened later are not affected.
    Globals::gShowBonusFeatures = true;
    auto& w = open<ExportReportBonus>();
    Globals::gShowBonusFeatures = false;
    EXPECT_EQ(w.height(), 427);
    EXPECT_TRUE(w.isModal());
    EXPECT_TRUE(w.BevelExcel->isChecked());
    EXPECT_FALSE(w.BevelCaselode->isHidden());
    for (QWidget* a : w.Advanced)
        EXPECT_TRUE(a->isHidden()) << a->objectName().toStdString();
    // The Excel button is pressed on opening, but its settings are not applied: they would be date
    // format 1 with date and time combined. Only a click on the button sets them.
    EXPECT_EQ(w.DateFormatPop->currentIndex(), 0);
    EXPECT_EQ(w.DateFormatPop->itemText(0), "My Computer's ( 12/25/09 )");
    EXPECT_EQ(w.DateFormatPop->itemText(1), "SQL Database ( 2009-12-25 )");
    EXPECT_EQ(w.TextSeparatorPop->currentIndex(), 0);
    EXPECT_EQ(w.FormatPop->currentIndex(), 0);
    EXPECT_FALSE(w.CombineDateTimeCheckBox->isChecked() || w.HeaderCheckBox->isChecked() ||
                 w.TotalCheckBox->isChecked());
    // A doubled ampersand is shown as one. A single one would make the next character a keyboard
    // shortcut.
    EXPECT_EQ(w.CombineDateTimeCheckBox->text(), "Combine Date && Start Time");
    w.PushButton1->click();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].name, "Bellwick Report.txt");

    struct Row {
        QPushButton* button;
        int date;
        bool combine;
        int separator, duration;
        bool header, total;
    } rows[] = {{w.BevelExcel, 1, true, 0, 0, false, false},
                {w.BevelText, 0, true, 0, 1, true, true},
                {w.BevelCaselode, 2, false, 1, 0, false, false},
                {w.BevelExcel, 1, true, 0, 0, false, false}};
    // Excel comes a second time, after Caselode, to show that a preset sets all six values
    // whatever stood there before, not just those in which it differs from the opening state.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button->text().toStdString());
        r.button->click();
        r.button->click();  // a pressed button clicked again stays pressed
        for (QPushButton* b : {w.BevelExcel, w.BevelText, w.BevelCustom, w.BevelCaselode})
            EXPECT_EQ(b->isChecked(), b == r.button) << b->text().toStdString();
        EXPECT_EQ(w.DateFormatPop->currentIndex(), r.date);
        EXPECT_EQ(w.CombineDateTimeCheckBox->isChecked(), r.combine);
        EXPECT_EQ(w.TextSeparatorPop->currentIndex(), r.separator);
        EXPECT_EQ(w.FormatPop->currentIndex(), r.duration);
        EXPECT_EQ(w.HeaderCheckBox->isChecked(), r.header);
        EXPECT_EQ(w.TotalCheckBox->isChecked(), r.total);
    }
    // Any setting changed afterwards presses only Custom and changes nothing
    // else.
    const std::function<void()> changes[] = {
        [&] { w.DateFormatPop->setCurrentIndex(2); },  [&] { w.CombineDateTimeCheckBox->toggle(); },
        [&] { w.TextSeparatorPop->setCurrentIndex(1); }, [&] { w.FormatPop->setCurrentIndex(2); },
        [&] { w.HeaderCheckBox->toggle(); },           [&] { w.TotalCheckBox->toggle(); }};
    // Each round starts from the Text preset: date 0, separator 0, duration 1. Every index in the
    // list differs from these, which matters because a combo box set to its current index reports
    // no change.
    for (const auto& change : changes) {
        w.BevelText->click();
        change();
        EXPECT_TRUE(w.BevelCustom->isChecked());
        EXPECT_FALSE(w.BevelText->isChecked() || w.BevelExcel->isChecked() || w.BevelCaselode->isChecked());
    }
    // Custom expands a collapsed section and changes no setting.
    const int combined = w.CombineDateTimeCheckBox->isChecked();
    // Custom is already pressed after the last round, and the click still has to open the section.
    // The height goes from 427 to 657.
    w.BevelCustom->click();
    EXPECT_EQ(w.height(), 427 + 230);
    EXPECT_FALSE(w.Advanced.first()->isHidden());
    EXPECT_EQ(int(w.CombineDateTimeCheckBox->isChecked()), combined);

    // Twice toggled: the same height, also after a resize by the user.
    w.resize(w.width(), 700);
    // The label answers to a mouse press rather than a click signal, so the event is made and sent
    // directly.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w.ShowHideChart_t, &press);
    // Collapsing takes 230 off the current height, 700 - 230 = 470, rather than returning to the
    // opening 427. Opening again adds the same 230, so the user's own size survives.
    EXPECT_EQ(w.height(), 470);
    EXPECT_TRUE(w.Advanced.first()->isHidden());
    w.AdvancedTriangle->click();
    EXPECT_EQ(w.height(), 700);

    // Name endings: ".csv" with commas, ".txt" with tabs, in any case.
    w.TextSeparatorPop->setCurrentIndex(1);
    // Only the ending that fits the separator counts, in any case: y.CSV stays as it is, while
    // z.txt is completed to z.txt.csv.
    for (const auto& [chosen, written] : {std::pair{"x", "x.csv"}, {"y.CSV", "y.CSV"}, {"z.txt", "z.txt.csv"}}) {
        dialogs.files << FolderItem(out.filePath(QString::fromLatin1(chosen)));
        EXPECT_EQ(w.SaveFile().nativePath(), out.filePath(QString::fromLatin1(written)));
    }
    EXPECT_EQ(dialogs.saveRequests.last().name, "Bellwick Report.csv");
    w.TextSeparatorPop->setCurrentIndex(0);
    dialogs.files << FolderItem(out.filePath(QStringLiteral("t.TXT")));
    EXPECT_EQ(w.SaveFile().nativePath(), out.filePath(QStringLiteral("t.TXT")));
}

TEST_F(ExportFixture, TheTabPanelGrowsAndShrinksOnOneSharedFlag) {
    // The flag belongs to the class and outlives each window, so it is set to a known state before
    // the first one opens.
    ExportReportBonus::CustomTabTall() = false;
    auto& first = open<ExportReportBonus>();
    EXPECT_EQ(first.TabPanel1->geometry().topLeft(), QPoint(577, 485));
    const int h = first.height();
    first.TabPanel1->setCurrentIndex(2);
    EXPECT_EQ(first.height(), h + 200);
    EXPECT_TRUE(ExportReportBonus::CustomTabTall());
    // Leaving tab 2 takes back the 200 it added and clears the flag.
    first.TabPanel1->setCurrentIndex(1);
    EXPECT_EQ(first.height(), h);
    EXPECT_EQ(first.FormatPop->currentIndex(), 1) << "the Text tab's settings";
    EXPECT_TRUE(first.BevelExcel->isChecked()) << "tab presets leave the buttons";
    // Sets the flag again, so that the second window is built while it is true.
    first.TabPanel1->setCurrentIndex(2);
    QPointer<ExportReport> keep = win;
    auto* second = new ExportReportBonus;
    second->Constructor(list.get());
    const int h2 = second->height();
    // The second window never grew itself, but leaving tab 2 is judged by the shared flag, so it
    // loses 200 all the same.
    second->TabPanel1->setCurrentIndex(1);
    EXPECT_EQ(second->height(), h2 - 200) << "the first window's flag is the second's";
    EXPECT_FALSE(ExportReportBonus::CustomTabTall());
    second->TabPanel1->setCurrentIndex(0);
    // The Excel tab differs here from the Excel button, which chooses tabs (index 0). The flag is
    // already false, so this change of tab leaves the height alone.
    EXPECT_EQ(second->TextSeparatorPop->currentIndex(), 1) << "the Excel tab chooses commas";
    EXPECT_EQ(second->height(), h2 - 200);
    delete second;
    delete keep.data();
}
