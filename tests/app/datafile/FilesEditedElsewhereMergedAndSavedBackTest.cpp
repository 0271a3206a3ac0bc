// Data files that another program or a person's text editor had in hand:
// line ends of another system, a byte-order mark, a frame whose count or
// closing lines were edited, a line a script made a million characters long,
// a file cut short. Merged into the open data or opened, each must bring its
// records in once and as written, and the next save must write them back so
// that a later start reads the same again; a file that cannot be read whole
// must bring nothing in.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "storage/datafile/File.h"

#include <algorithm>
#include <cctype>

#include <QFileInfo>
#include "model/employee/cEmployee.h"
#include "tests/support/TestFiles.h"

namespace {

class FilesEditedElsewhere : public LifeCycleFixture {
protected:
    // Carol's data file beside the working one: the default records, "Web"
    // (a project of its own UID) with a session of these notes. Nothing is
    // loaded afterwards and the user of the preferences is Ann Smith.
    // With olderCopy, the copy for older program versions is written instead.
    QString carolsFile(const QString& notes, bool olderCopy = false) {
        return fileOf(QStringLiteral("Carol Diaz"), QStringLiteral("CD"), notes, olderCopy);
    }
    QString fileOf(const QString& owner, const QString& initials, const QString& notes, bool olderCopy = false) {
        app->Prefs->UserName = owner;
        app->Prefs->UserInitials = initials;
        File::SetCurrentEmployee(owner, initials);
        const QString path = dir->path() + QLatin1Char('/') + owner + QStringLiteral(".bwd");
        const QString older = dir->path() + QLatin1Char('/') + owner + QStringLiteral(" older.bwd");
        app->Prefs->FilePath = FolderItem(path);
        auto web = loadNewFile();
        addSession(web, 1200, notes);
        EXPECT_TRUE(File::SaveFile());
        if (olderCopy)
            EXPECT_TRUE(File::SaveFileAsVersion1(older));
        File::EraseAllData();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
        return olderCopy ? older : path;
    }
    static ImportStyle mergeStyle() {
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        return merge;
    }
    // The names of the projects the store holds whose names begin "Web".
    QStringList webProjects() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name().startsWith(QStringLiteral("Web")))
                out << p->Name();
        return out;
    }
    QString told() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }
};

QByteArray crlf(QByteArray b) { return b.replace("\n", "\r\n"); }
QByteArray loneCr(QByteArray b) { return b.replace("\n", "\r"); }
QByteArray bom(QByteArray b) { return "\xEF\xBB\xBF" + b; }

// F1 (and B2 for the older copy): another person's file whose text another
// program changed, merged into the open file: its session joins the one
// "Web" the open file holds (no "Web\r" beside it), beside the two sessions
// of "work" (one of each file), its notes keep their own
// line end, and the open file saved and read again holds it once, written
// with this program's own line ends.
TEST_F(FilesEditedElsewhere, AMergedFileInAnotherTextFormBringsItsSessionOnceAndAsWritten) {
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> change;
        bool olderCopy;
    } rows[] = {
        {"CR LF line ends", crlf, false},
        {"a byte-order mark", bom, false},
        {"a byte-order mark and CR LF", [](QByteArray b) { return bom(crlf(b)); }, false},
        {"the old Mac's lone CR", loneCr, false},
        {"the copy for older versions, with CR LF", crlf, true},
        {"the Windows code page and CR LF, as an older program on Windows saved it",
         [](QByteArray b) { return crlf(QString::fromUtf8(b).toLatin1()); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString carols = carolsFile(QStringLiteral("carol's caf\u00e9\nwork"), row.olderCopy);
        writeText(carols, row.change(bytesOf(carols)));
        loadNewFile();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        ASSERT_TRUE(File::ReadFile(carols, mergeStyle(), true)) << told().toStdString();
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("carol's caf\u00e9\nwork"), QStringLiteral("work"), QStringLiteral("work")}));
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        // Merged a second time, it brings nothing more.
        ASSERT_TRUE(File::ReadFile(carols, mergeStyle(), true)) << told().toStdString();
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("carol's caf\u00e9\nwork"), QStringLiteral("work"), QStringLiteral("work")}));

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_FALSE(bytesOf(dataPath()).contains('\r'));
        EXPECT_FALSE(bytesOf(dataPath()).startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("carol's caf\u00e9\nwork"), QStringLiteral("work"), QStringLiteral("work")}));
        startNewShell();
        QFile::remove(dataPath());
    }
}

// F3 (added after reading the tests): a file of the oldest format that is
// still read, merged (as is and with CR LF): its projects join the open file,
// whose owner and own records stay, and the next save writes them so that a
// later start reads them again.
TEST_F(FilesEditedElsewhere, AMergedFileOfTheOldestFormatIsWrittenBackInTheCurrentOne) {
    for (const bool withCrLf : {false, true}) {
        SCOPED_TRACE(withCrLf ? "CR LF" : "as is");
        const QString old = dir->path() + QStringLiteral("/old.bwd");
        const QByteArray text = bytesOf(TestFiles::fixtures(QStringLiteral("datafile/records-v10.txt")));
        ASSERT_FALSE(text.isEmpty());
        writeText(old, withCrLf ? crlf(text) : text);
        loadNewFile();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        ASSERT_TRUE(File::ReadFile(old, mergeStyle(), true)) << told().toStdString();
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Design"), true));
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Support"), true));
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        const QStringList notes = visibleNotes();

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_TRUE(bytesOf(dataPath()).startsWith("###Bellwick Data File stored in file version 24"));
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Design"), true));
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Support"), true));
        EXPECT_EQ(visibleNotes(), notes);
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        startNewShell();
        QFile::remove(dataPath());
    }
}

// F4 (added after reading the tests): the user merges a copy of the file in
// use (a backup, a copy mailed to a second computer), once and again, after
// changing a session's notes since the copy was made: the session stays one
// session with the notes typed later, and the file saved and read again holds
// it so; merging twice adds nothing.
TEST_F(FilesEditedElsewhere, MergingAnOlderCopyOfTheOpenFileNeverUndoesLaterWork) {
    auto web = loadNewFile();
    std::shared_ptr<Session> work;
    for (const auto& s : web->GetAllSessions())
        if (!s->Invisible())
            work = s;
    ASSERT_TRUE(work);
    const QString copy = dir->path() + QStringLiteral("/Work copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), copy));
    advance(600);
    work->SetComment(QStringLiteral("work, corrected"));
    ASSERT_TRUE(File::SaveFile());
    for (const int time : {1, 2}) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(File::ReadFile(copy, mergeStyle(), true)) << told().toStdString();
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work, corrected")});
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
    }
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work, corrected")});
}

// F2, A7: a file cut short after the merged session's lines (a copy broken
// off), or one another program made of another version or of nothing, is
// refused and the user told, and nothing of it reaches the open data or its
// next save.
TEST_F(FilesEditedElsewhere, AMergedFileThatIsRefusedBringsNothingIn) {
    const QString carols = carolsFile(QStringLiteral("carol's work"));
    const QByteArray whole = bytesOf(carols);
    const qsizetype at = whole.indexOf("carol's work");
    ASSERT_GT(at, 0);
    auto withVersion = [&](const QByteArray& version) {
        QByteArray b = whole;
        return b.replace("\n24\nBellwickDataFile\n", "\n" + version + "\nBellwickDataFile\n");
    };
    const struct {
        const char* name;
        QByteArray text;
        const char* told;  // the start of what the user is told
    } rows[] = {
        {"cut just after the session's notes", whole.left(at + qsizetype(sizeof("carol's work"))), ""},
        {"cut a little later", whole.left(at + qsizetype(sizeof("carol's work")) + 40), ""},
        {"cut in half", whole.left(whole.size() / 2), ""},
        {"of a newer version", withVersion("25"), "Your data file is from a newer version"},
        {"of a version too old", withVersion("7"), "Your data file is from an old version"},
        {"empty", QByteArray(), "That file is not a valid Bellwick file."},
        {"only a byte-order mark and line ends", "\xEF\xBB\xBF\r\n\r\n", "That file is not a valid Bellwick file."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.text, whole);
        writeText(carols, row.text);
        loadNewFile();
        const qsizetype projects = app->ProjectKeeper->GetAllProjects().size();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        EXPECT_FALSE(File::ReadFile(carols, mergeStyle(), true));
        EXPECT_FALSE(told().isEmpty()) << "the user is told the file was not merged";
        EXPECT_TRUE(told().contains(QLatin1String(row.told))) << told().toStdString();
        EXPECT_EQ(visibleNotes(), QStringList{QStringLiteral("work")});
        EXPECT_EQ(qsizetype(app->ProjectKeeper->GetAllProjects().size()), projects);
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_FALSE(bytesOf(dataPath()).contains("carol's work"));
        EXPECT_EQ(bytesOf(carols), row.text) << "the refused file is left as it is";
        startNewShell();
        QFile::remove(dataPath());
    }
}

// A5, A6: the frame of the file edited by hand or by a script: the count of
// team members that lies (it counts nothing the reader needs), lines added
// after the closing lines, a line end after the last line. The file opens
// with every record, and saved and read again holds them the same.
TEST_F(FilesEditedElsewhere, AFrameEditedByHandStillOpensWithEveryRecord) {
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> change;
    } rows[] = {
        {"team-member count 0", [](QByteArray b) { return b.replace("###Number of Employees in File:\n1\n",
                                                                    "###Number of Employees in File:\n0\n"); }},
        {"team-member count 7", [](QByteArray b) { return b.replace("###Number of Employees in File:\n1\n",
                                                                    "###Number of Employees in File:\n7\n"); }},
        {"lines after the closing lines", [](QByteArray b) { return b + "\n###added by a script\nextra value"; }},
        {"a comment after the closing lines and a line end", [](QByteArray b) { return b + "\n###checked\n"; }},
        {"two line ends after the last line", [](QByteArray b) { return b + "\n\n"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto web = loadNewFile();
        addSession(web, 5400, QStringLiteral("alpha"));
        ASSERT_TRUE(File::SaveFile());
        const QByteArray saved = bytesOf(dataPath());
        ASSERT_TRUE(saved.contains("###Number of Employees in File:\n1\n"));
        const QByteArray edited = row.change(saved);
        ASSERT_NE(edited, saved);
        writeText(dataPath(), edited);
        startNewShell();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
        EXPECT_EQ(webProjects(), QStringList{QStringLiteral("Web")});
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("alpha"), QStringLiteral("work")}));
        EXPECT_EQ(File::CurrentEmployeeName(), QStringLiteral("Ann Smith"));

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("alpha"), QStringLiteral("work")}));
        EXPECT_TRUE(bytesOf(dataPath()).contains("###Number of Employees in File:\n1\n"))
            << "the count is written as the store holds it";
        startNewShell();
        QFile::remove(dataPath());
    }
}

// A9 (added after reading a saved file): a script that put the projects'
// blocks in another order (their "###Project n" headers with them): every
// session opens in its own project, and the file saved and read again is
// the same.
TEST_F(FilesEditedElsewhere, ProjectBlocksInAnotherOrderOpenWithEverySessionInItsProject) {
    auto web = loadNewFile();
    auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
    app->ProjectKeeper->AddNewProject(site, true, false);
    addSession(site, 900, QStringLiteral("site work"));
    addSession(web, 300, QStringLiteral("web work"));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    // The projects' blocks end where the menu lists begin.
    const qsizetype tail = saved.indexOf("\n###Number of Menu Items:");
    ASSERT_GT(tail, 0);
    // Each project's block begins with its header "###Project " and a number.
    auto nextHeader = [&](qsizetype after) {
        for (qsizetype at = saved.indexOf("\n###Project ", after); at >= 0 && at < tail;
             at = saved.indexOf("\n###Project ", at + 1))
            if (at + 12 < saved.size() && std::isdigit(static_cast<unsigned char>(saved[at + 12])))
                return at;
        return tail;
    };
    QList<QByteArray> pieces;
    const qsizetype first = nextHeader(0);
    ASSERT_LT(first, tail);
    const QByteArray head = saved.left(first);
    for (qsizetype at = first; at < tail;) {
        const qsizetype next = nextHeader(at + 1);
        pieces.prepend(saved.mid(at, next - at));
        at = next;
    }
    ASSERT_EQ(pieces.size(), 3);
    writeText(dataPath(), head + pieces.join() + saved.mid(tail));
    ASSERT_NE(bytesOf(dataPath()), saved);
    startNewShell();
    fileMessages.clear();
    dialogs = ScriptedUserDialogs();

    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath()))) << told().toStdString();
    EXPECT_TRUE(fileMessages.isEmpty()) << told().toStdString();
    auto check = [&] {
        auto w = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        auto s = app->ProjectKeeper->FindProject(QStringLiteral("Site"), true);
        ASSERT_TRUE(w && s);
        EXPECT_EQ(notesOf(w), (QStringList{QStringLiteral("web work"), QStringLiteral("work")}));
        EXPECT_EQ(notesOf(s), QStringList{QStringLiteral("site work")});
        EXPECT_EQ(sessionCount(), 3);
    };
    check();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    check();
}

// A10 (added after reading a saved file): a count of the file edited by hand
// so that it lies, one more or one less than the records that follow. The
// file is refused whole and left as it is, or it opens; what opens and is
// saved again still holds every record the file held, so that nothing is lost
// at the next save without the user being told.
TEST_F(FilesEditedElsewhere, ACountThatLiesNeverLosesARecordAtTheNextSave) {
    const struct {
        const char* header;
        int delta;
    } rows[] = {
        {"###Number of Projects:\n", +1},     {"###Number of Projects:\n", -1},
        {"###Number of sessions:\n", +1},     {"###Number of sessions:\n", -1},
        {"###Number of Categories:\n", +1},   {"###Number of Categories:\n", -1},
        {"###Number of Menu Items:\n", +1},   {"###Number of Menu Items:\n", -1},
        {"###Number of Clients:\n", +1},
    };
    const QByteArray kept[] = {"\nsite work\n", "\nweb work\n", "\nwork\n", "\nSite\n", "\nWeb\n"};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.header) + std::to_string(row.delta));
        auto web = loadNewFile();
        auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        addSession(site, 900, QStringLiteral("site work"));
        addSession(web, 300, QStringLiteral("web work"));
        ASSERT_TRUE(File::SaveFile());
        QByteArray text = bytesOf(dataPath());
        const qsizetype at = text.indexOf(row.header);
        ASSERT_GE(at, 0);
        const qsizetype from = at + qstrlen(row.header);
        const qsizetype end = text.indexOf('\n', from);
        bool ok = false;
        const int count = text.mid(from, end - from).toInt(&ok);
        ASSERT_TRUE(ok);
        if (count + row.delta < 0)
            continue;
        text.replace(from, end - from, QByteArray::number(count + row.delta));
        writeText(dataPath(), text);
        startNewShell();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        if (!File::OpenThisDocument(FolderItem(dataPath()))) {
            EXPECT_FALSE(told().isEmpty()) << "a refused file is told";
            EXPECT_EQ(bytesOf(dataPath()), text) << "a refused file is left as it is";
        } else {
            ASSERT_TRUE(File::SaveFile());
            const QByteArray after = bytesOf(dataPath());
            for (const QByteArray& line : kept)
                EXPECT_TRUE(after.contains(line)) << line.toStdString() << " lost; told: " << told().toStdString();
        }
        startNewShell();
        QFile::remove(dataPath());
    }
}

// A11 (added after reading a saved file): one line of the file taken out, or
// written twice, by a hand edit, for every value line of a small file. Each such
// file is refused whole and left as it is, or it opens; what opens and is
// saved again still holds the project and the session the file held (the
// line edited away excepted), so a hand edit never costs the user a record
// at the next save without being told.
TEST_F(FilesEditedElsewhere, ALineTakenOutOrWrittenTwiceNeverLosesARecordAtTheNextSave) {
    auto web = loadNewFile();
    web->SetName(QStringLiteral("Webshop"));
    for (const auto& s : web->GetAllSessions())
        if (!s->Invisible())
            s->SetComment(QStringLiteral("worked hard"));
    const Date start = Date::now();
    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    const QList<QByteArray> lines = saved.split('\n');
    const QByteArray kept[] = {"Webshop", "worked hard"};
    int opened = 0, refused = 0;
    for (const bool twice : {false, true}) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Comment lines are skipped by the reader either way.
            if (lines[i].startsWith("###") || std::find(std::begin(kept), std::end(kept), lines[i]) != std::end(kept))
                continue;
            SCOPED_TRACE((twice ? "written twice: line " : "taken out: line ") + std::to_string(i + 1) + " \"" +
                         lines[i].toStdString() + "\"");
            QList<QByteArray> edited = lines;
            if (twice)
                edited.insert(i, lines[i]);
            else
                edited.removeAt(i);
            const QByteArray text = edited.join('\n');
            File::EraseAllData();
            writeText(dataPath(), text);
            fileMessages.clear();
            dialogs = ScriptedUserDialogs();
            if (!File::OpenThisDocument(FolderItem(dataPath()))) {
                EXPECT_EQ(bytesOf(dataPath()), text) << "a refused file is left as it is";
                ++refused;
                continue;
            }
            ++opened;
            // The session the file held, when it opened, still shows its
            // hour, on its day.
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (!s->Invisible() && s->Comment() == QStringLiteral("worked hard")) {
                    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
                    EXPECT_EQ(s->TheDate().TotalSeconds(), start.TotalSeconds());
                }
            ASSERT_TRUE(File::SaveFile());
            const QList<QByteArray> after = bytesOf(dataPath()).split('\n');
            for (const QByteArray& line : kept)
                EXPECT_TRUE(after.contains(line)) << line.toStdString() << " lost; told: " << told().toStdString();
        }
    }
    // Both ways out were taken, so neither check above held nothing.
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused, 0);
}

// A8: notes a script wrote into the file as one very long line, ending in a
// character outside the Basic Multilingual Plane, opened and merged: they
// come back whole, and the next save writes the same line.
TEST_F(FilesEditedElsewhere, AVeryLongLineFromAScriptComesBackWhole) {
    const QString longNotes = QString(1000000, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x98\x80");
    const QByteArray longLine = longNotes.toUtf8();
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "opened");
        const QString carols = carolsFile(QStringLiteral("carol's work"));
        QByteArray text = bytesOf(carols);
        ASSERT_TRUE(text.contains("\ncarol's work\n"));
        writeText(carols, text.replace("\ncarol's work\n", "\n" + longLine + "\n"));
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        if (merged) {
            loadNewFile();
            ASSERT_TRUE(File::ReadFile(carols, mergeStyle(), true)) << told().toStdString();
        } else {
            dialogs.answers = {UserDialogs::Answer::Action};  // "Open" Carol's file as hers
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(carols))) << told().toStdString();
        }
        QStringList notes = visibleNotes();
        ASSERT_EQ(notes.size(), merged ? 3 : 2) << told().toStdString();
        EXPECT_EQ(notes.filter(QStringLiteral("xxxx")).value(0).size(), longNotes.size());
        EXPECT_EQ(notes.filter(QStringLiteral("xxxx")).value(0), longNotes);

        ASSERT_TRUE(File::SaveFile());
        const QString saved = merged ? dataPath() : carols;
        EXPECT_TRUE(bytesOf(saved).contains("\n" + longLine + "\n"));
        startNewShell();
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(saved))) << told().toStdString();
        EXPECT_EQ(visibleNotes().filter(QStringLiteral("xxxx")).value(0), longNotes);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// C1, C2: a file two people share, opened by Ann. Opened as Bob's ("Open"),
// changed and saved, its owner lines still name Bob and his initials, so it
// is asked about again; made Ann's own, they name Ann, every session is hers
// and it opens without a question.
TEST_F(FilesEditedElsewhere, TheOwnerLinesOfASharedFileAfterItsSave) {
    using Answer = UserDialogs::Answer;
    const struct {
        const char* name;
        Answer answer;
        QByteArray ownerLines;  // the two lines after the owner comment
        bool askedAgain;
        QString member;  // the team member of every session after the reopen
    } rows[] = {
        {"Open", Answer::Action, "Bob Jones\nBJ\n", true, QStringLiteral("Bob Jones")},
        {"Make This My File", Answer::Alternate, "Ann Smith\nAS\n", false, QStringLiteral("Ann Smith")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString bobs = fileOf(QStringLiteral("Bob Jones"), QStringLiteral("BJ"), QStringLiteral("bob's"));
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {row.answer};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobs))) << told().toStdString();
        ASSERT_TRUE(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")));
        addSession(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), 600, QStringLiteral("ann's"));
        ASSERT_TRUE(File::SaveFile());
        EXPECT_TRUE(bytesOf(bobs).contains("###This file is property of:\n" + row.ownerLines))
            << bytesOf(bobs).left(300).toStdString();

        startNewShell();
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {Answer::Action};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(bobs))) << told().toStdString();
        EXPECT_EQ(askedAbout(QStringLiteral("Opening a file that belongs to Bob Jones.")), row.askedAgain);
        EXPECT_EQ(visibleNotes(), (QStringList{QStringLiteral("ann's"), QStringLiteral("bob's"), QStringLiteral("work")}));
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            // Whose name Ann's own session bears in Bob's file is not what
            // this holds; the sessions the file brought are.
            if (s->Invisible() || (row.askedAgain && s->Comment() == QStringLiteral("ann's")))
                continue;
            ASSERT_TRUE(s->Employee()) << s->Comment().toStdString();
            EXPECT_EQ(s->Employee()->GetName(), row.member) << s->Comment().toStdString();
        }
        startNewShell();
        QFile::remove(bobs);
    }
}

// D4, D1 (added after reading the tests): another program puts its version
// of the data file in place and gives it the modification time the file had
// (a sync tool or a copy that keeps the times it was given, a file system
// that keeps times to the second or two only). A save must still see that
// the file is no longer the version it read, keep that version in the
// backups and ask, not write over it unseen; Move File must leave it where
// it is and say so, not put it in the Trash.
TEST_F(FilesEditedElsewhere, AnotherVersionWithTheSameModificationTimeIsNotWrittenOver) {
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "Move File" : "a save");
        auto web = loadNewFile();
        const QDateTime readAt = QFileInfo(dataPath()).fileTime(QFileDevice::FileModificationTime);
        addSession(web, 120, QStringLiteral("typed here"));
        const QByteArray theirs = bytesOf(dataPath()).replace("\nwork\n", "\nTHEIR VERSION\n");
        ASSERT_NE(theirs, bytesOf(dataPath()));
        writeText(dataPath(), theirs);
        {
            QFile f(dataPath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(readAt, QFileDevice::FileModificationTime));
        }
        ASSERT_EQ(QFileInfo(dataPath()).fileTime(QFileDevice::FileModificationTime), readAt);
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();

        if (move) {
            const QString moved = dir->path() + QStringLiteral("/Moved.bwd");
            dialogs.answers = {UserDialogs::Answer::Ok};
            dialogs.files = {FolderItem(moved)};
            app->fileSaveAs_Action();
            EXPECT_EQ(loadedPath(), QDir::toNativeSeparators(moved));
            EXPECT_TRUE(bytesOf(moved).contains("\ntyped here\n"));
            EXPECT_EQ(bytesOf(dataPath()), theirs) << "the other version stays where it was";
            EXPECT_TRUE(askedAbout(QStringLiteral("Your data file \u201CWork.bwd\u201D was changed by another program")))
                << told().toStdString();
        } else {
            answerFileQuestions = false;  // leave the other version where it is
            EXPECT_FALSE(File::SaveFile());
            EXPECT_TRUE(fileMessages.join(QStringLiteral("|")).contains(QStringLiteral("was changed by another program")))
                << told().toStdString();
            EXPECT_EQ(bytesOf(dataPath()), theirs) << "the other version stays where it is";
            const QStringList kept =
                QDir(backupPath()).entryList({QStringLiteral("Work (Changed Elsewhere AutoBackup)*")});
            ASSERT_EQ(kept.size(), 1) << backups().join(QStringLiteral("|")).toStdString();
            EXPECT_EQ(bytesOf(backupPath() + QLatin1Char('/') + kept[0]), theirs);
            answerFileQuestions = true;
        }
        startNewShell();
        QFile::remove(dataPath());
    }
}

// Beside it: on a file system that keeps whole seconds another program's
// version of the same size can carry the very time of the version read
// here; the contents tell it apart.
TEST_F(FilesEditedElsewhere, AnotherVersionOfTheSameSizeAndSecondIsNotWrittenOver) {
    loadNewFile();
    const QDateTime second =
        QDateTime::fromSecsSinceEpoch(QFileInfo(dataPath()).lastModified().toSecsSinceEpoch() - 60);
    const auto setTime = [&] {
        QFile f(dataPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(second, QFileDevice::FileModificationTime));
    };
    ASSERT_NO_FATAL_FAILURE(setTime());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(web);
    addSession(web, 120, QStringLiteral("typed here"));
    const QByteArray theirs = bytesOf(dataPath()).replace("\nwork\n", "\nWORK\n");
    ASSERT_NE(theirs, bytesOf(dataPath()));
    writeText(dataPath(), theirs);
    ASSERT_NO_FATAL_FAILURE(setTime());
    fileMessages.clear();
    dialogs = ScriptedUserDialogs();
    answerFileQuestions = false;  // leave the other version where it is
    EXPECT_FALSE(File::SaveFile());
    EXPECT_TRUE(fileMessages.join(QStringLiteral("|")).contains(QStringLiteral("was changed by another program")))
        << told().toStdString();
    EXPECT_EQ(bytesOf(dataPath()), theirs) << "the other version stays where it is";
    answerFileQuestions = true;
}

}  // namespace
