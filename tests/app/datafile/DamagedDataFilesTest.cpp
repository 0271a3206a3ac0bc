// A data file changed by hand or by damage after the program saved it: its
// line ends turned into lone CRs, a number grown far too long or given a
// sign, a stray or NUL byte in a text, its last blocks lost. Each either
// opens with every record it holds as it was written, and a save and a new
// open keep them, or is refused with a word to the user and left byte for
// byte on disk after the auto-save that follows; never opened as less.
// Beside them, the program's own saves and a running timer across the wall
// clock set back an hour and a day.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "model/employee/cEmployee.h"
#include "tests/support/QtPrinters.h"

#include <QMap>

#include <functional>

namespace {

class DamagedDataFiles : public LifeCycleFixture {
protected:
    // Notes → time of every visible session.
    QMap<QString, int64_t> sessionTimes() const {
        QMap<QString, int64_t> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out.insert(s->Comment(), s->GetTimeUnrounded());
        return out;
    }
    static QStringList describe(const QMap<QString, int64_t>& m) {
        QStringList out;
        for (auto it = m.begin(); it != m.end(); ++it)
            out << it.key().toHtmlEscaped().replace(QChar(0), QStringLiteral("\\0")) + u'=' + QString::number(it.value());
        return out;
    }
    // "Web": work 3600 s, first 1800 s, second 2700 s; "Other": last 600 s.
    void saveFourSessions() {
        auto web = loadNewFile();
        addSession(web, 1800, QStringLiteral("first"));
        addSession(web, 2700, QStringLiteral("second"));
        auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
        app->ProjectKeeper->AddNewProject(other, true, false);
        addSession(other, 600, QStringLiteral("last"));
        ASSERT_TRUE(File::SaveFile());
    }
    static QMap<QString, int64_t> fourSessions() {
        return {{"work", 3600}, {"first", 1800}, {"second", 2700}, {"last", 600}};
    }
    // The line at `offset` lines before (negative) or after the first line
    // that is exactly `anchor`, replaced by `with`.
    static QByteArray replaceLineNear(const QByteArray& bytes, const QByteArray& anchor, int offset,
                                      const QByteArray& with) {
        QList<QByteArray> lines = bytes.split('\n');
        const auto at = lines.indexOf(anchor);
        if (at < 0 || at + offset < 0 || at + offset >= lines.size())
            return {};
        lines[at + offset] = with;
        return lines.join('\n');
    }
};

// A1-A2, A5-A9: each damaged file opens whole or is refused and kept.
TEST_F(DamagedDataFiles, ADamagedFileOpensWholeOrIsRefusedAndKept) {
    ASSERT_NO_FATAL_FAILURE(saveFourSessions());
    const QByteArray whole = bytesOf(dataPath());
    // The sessions count of "Web" is the line after the comment that comes
    // last before the notes "first".
    const qsizetype countAt = whole.lastIndexOf("###Number of sessions:\n", whole.indexOf("\nfirst\n"));
    ASSERT_GT(countAt, 0);
    const qsizetype countStart = countAt + qsizetype(strlen("###Number of sessions:\n"));
    const qsizetype countEnd = whole.indexOf('\n', countStart);
    const QByteArray count = whole.mid(countStart, countEnd - countStart);
    ASSERT_EQ(count, "3");
    auto withCount = [&](const QByteArray& c) { return whole.left(countStart) + c + whole.mid(countEnd); };

    enum class Must { Open, OpenWithoutTheDamagedRecord, BeRefused };
    QMap<QString, int64_t> withoutSecond = fourSessions();
    withoutSecond.remove(QStringLiteral("second"));
    QMap<QString, int64_t> secondAtZero = fourSessions();
    secondAtZero[QStringLiteral("second")] = 0;
    const struct {
        const char* name;
        QByteArray text;
        Must must;
        QMap<QString, int64_t> sessions;  // when it opens
    } rows[] = {
        {"A2 lone CR line ends", QByteArray(whole).replace('\n', '\r'), Must::Open, fourSessions()},
        {"A6 a duration of 23 digits", replaceLineNear(whole, "second", -2, "99999999999999999999999"),
         Must::OpenWithoutTheDamagedRecord, withoutSecond},
        {"A6 a duration of 20 digits past the 64-bit range",
         replaceLineNear(whole, "second", -2, "18446744073709554321"), Must::OpenWithoutTheDamagedRecord,
         withoutSecond},
        // The session reader's own rule: a time below zero is read as none.
        {"A7 a negative duration", replaceLineNear(whole, "second", -2, "-2700"), Must::Open, secondAtZero},
        {"A7 a sessions count of -1", withCount("-1"), Must::BeRefused, {}},
        {"A7 a sessions count of +3", withCount("+3"), Must::Open, fourSessions()},
        {"A7 a sessions count of 30 digits", withCount("300000000000000000000000000003"), Must::BeRefused, {}},
        {"A7 the version -24", replaceLineNear(whole, "24", 0, "-24"), Must::BeRefused, {}},
        // A file with no UTF-8 sequence at all is taken as the Windows code
        // page an older program saved; one with UTF-8 elsewhere stays UTF-8.
        {"A8 a stray 0xFF byte in notes, nothing else beyond ASCII",
         replaceLineNear(whole, "second", 0, "sec\xFFond"), Must::Open,
         {{"work", 3600}, {"first", 1800}, {QString::fromUtf8("sec\xC3\xBFond"), 2700}, {"last", 600}}},
        {"A8 a stray 0xFF byte in notes beside UTF-8 notes",
         replaceLineNear(replaceLineNear(whole, "second", 0, "sec\xFFond"), "first", 0,
                         "Jos\xC3\xA9 \xF0\x9F\x98\x80"),
         Must::Open,
         {{"work", 3600},
          {QString::fromUtf8("Jos\xC3\xA9 \xF0\x9F\x98\x80"), 1800},
          {QString::fromUtf8("sec\xEF\xBF\xBDond"), 2700},
          {"last", 600}}},
        {"A9 a NUL byte in notes", replaceLineNear(whole, "second", 0, QByteArray("sec\0ond", 7)), Must::Open,
         {{"work", 3600}, {"first", 1800}, {QString::fromUtf8("sec\0ond", 7), 2700}, {"last", 600}}},
        {"A5 cut after the projects block", whole.left(whole.indexOf("###Window Preferences:")), Must::BeRefused,
         {}},
    };
    File::CloseWithoutSaving(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.isEmpty());
        const QString damaged = dir->path() + QStringLiteral("/damaged.bwd");
        writeText(damaged, row.text);
        startNewShell();
        app->Prefs->FilePath = FolderItem(damaged);
        File::FileLoaded = false;
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        const bool opened = File::OpenThisDocument(FolderItem(damaged));
        const QString told = (fileMessages + dialogs.asked).join(QStringLiteral(" | "));
        if (row.must == Must::BeRefused) {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(File::FileLoaded);
            EXPECT_FALSE(told.isEmpty()) << "a refused file is refused in silence";
            app->FileKeeper->SetDirty();
            app->FileKeeper->SaveChangesIfNeeded();
            EXPECT_EQ(bytesOf(damaged), row.text) << "the damaged file is left for the user to mend";
            continue;
        }
        ASSERT_TRUE(opened) << told.toStdString();
        EXPECT_EQ(describe(sessionTimes()), describe(row.sessions)) << told.toStdString();
        EXPECT_TRUE(app->ProjectKeeper->FindProject(QStringLiteral("Other"), true));
        // The record the open could not read is named to the user, with its
        // line, and goes back into the file by the save as it was.
        const QByteArray damagedRecord = row.text.mid(row.text.indexOf("\nsecond\n") - 40, 48);
        if (row.must == Must::OpenWithoutTheDamagedRecord) {
            EXPECT_TRUE(told.contains(QStringLiteral("could not read one record"))) << told.toStdString();
            // The record's first line ("SESSION") stands two lines above
            // its damaged duration, which stands two above the notes.
            const qsizetype line = row.text.left(row.text.indexOf("\nsecond\n")).count('\n') - 2;
            EXPECT_TRUE(told.contains(QStringLiteral("(line %1)").arg(line))) << line << " " << told.toStdString();
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        }
        const QMap<QString, int64_t> before = sessionTimes();
        ASSERT_TRUE(File::SaveFile());
        if (row.must == Must::OpenWithoutTheDamagedRecord)
            EXPECT_TRUE(bytesOf(damaged).contains(damagedRecord)) << "the unread record was not saved back";
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(damaged)));
        EXPECT_EQ(describe(sessionTimes()), describe(before)) << "the save after the open lost or changed records";
        File::CloseWithoutSaving(false);
    }
}

// A6 with B1: a data file holding records the open could not read (a
// session's duration, a project's hourly rate 23 digits long) exported
// for older versions. The copy holds what was read, and the user is told how
// much it leaves out, which stays in the working file as it was; the copy
// opened again gives what was read with its times.
TEST_F(DamagedDataFiles, AnExportWithoutRecordsTheOpenCouldNotReadSaysSo) {
    ASSERT_NO_FATAL_FAILURE(saveFourSessions());
    const QByteArray whole = bytesOf(dataPath());
    File::CloseWithoutSaving(false);
    const QByteArray tooLong = "99999999999999999999999";
    const QByteArray sessionUnread = replaceLineNear(whole, "second", -2, tooLong);
    // The project's hourly rate stands 19 lines after its name.
    const QByteArray projectUnread = replaceLineNear(whole, "Other", 19, tooLong);
    QMap<QString, int64_t> withoutSecond = fourSessions(), withoutLast = fourSessions();
    withoutSecond.remove(QStringLiteral("second"));
    withoutLast.remove(QStringLiteral("last"));
    const struct {
        const char* name;
        QByteArray text;
        QMap<QString, int64_t> read;
        const char* told;  // null: nothing said
    } rows[] = {
        {"one session unread", sessionUnread, withoutSecond,
         "leaves out 1 session that Bellwick could not read when it opened your data file. It stays"},
        {"one project unread", projectUnread, withoutLast,
         "leaves out 1 project (with its sessions) that Bellwick could not read"},
        {"both", replaceLineNear(sessionUnread, "Other", 19, tooLong),
         QMap<QString, int64_t>{{"work", 3600}, {"first", 1800}},
         "leaves out 1 project (with its sessions) and 1 session that Bellwick could not read when it opened your "
         "data file. They stay"},
        {"every record read", whole, fourSessions(), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.text.isEmpty());
        writeText(dataPath(), row.text);
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        ASSERT_EQ(describe(sessionTimes()), describe(row.read));

        const QString older = dir->path() + QStringLiteral("/Older.bwd");
        QFile::remove(older);
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        dialogs.files = {FolderItem(older)};
        app->ExportExportasVersion1_Action();
        const QString told = (dialogs.asked + fileMessages).join(QStringLiteral(" | "));
        ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22 format."))
            << told.toStdString();
        if (row.told)
            EXPECT_TRUE(told.contains(QString::fromUtf8(row.told))) << told.toStdString();
        else
            EXPECT_FALSE(told.contains(QStringLiteral("leaves out"))) << told.toStdString();
        EXPECT_EQ(loadedPath(), dataPath());
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(bytesOf(dataPath()).count(tooLong), row.text.count(tooLong))
            << "the working file keeps what it could not read";

        startNewShell();
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Ok};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(older)));
        EXPECT_EQ(describe(sessionTimes()), describe(row.read));
        EXPECT_EQ(bool(app->ProjectKeeper->FindProject(QStringLiteral("Other"), true)), row.read.contains("last"));
        File::CloseWithoutSaving(false);
    }
}

// C1-C2: after the wall clock is set back an hour or a day, the user's next
// change reaches the file by the auto-save, without a question.
TEST_F(DamagedDataFiles, AutoSaveAfterTheClockIsSetBack) {
    for (const qint64 back : {qint64(3600), qint64(86400)}) {
        SCOPED_TRACE(back);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        advance(600);
        addSession(web, 900, QStringLiteral("before the clock went back"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        clock->setNow(clock->nowMSecsSinceEpoch() - back * 1000);
        addSession(web, 300, QStringLiteral("after the clock went back"));
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        EXPECT_FALSE(app->FileKeeper->Dirty);
        EXPECT_FALSE(app->FileKeeper->hasFileChanged());
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(fileMessages.isEmpty()) << fileMessages.join(QStringLiteral(" | ")).toStdString();
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(sessionTimes(), (QMap<QString, int64_t>{{"work", 3600},
                                                           {"before the clock went back", 900},
                                                           {"after the clock went back", 300}}));
    }
}

// C4-C5: a timer started at 12:00 and timed for 20 minutes; the clock is set
// back an hour or a day, the auto-save writes, the program ends without its
// quit and starts again at that earlier time, the user keeps timing. The
// timer still runs from 12:00 on its own day, never shows time below zero,
// and once the clock is right again (12:30) shows the 30 minutes.
TEST_F(DamagedDataFiles, ATimerRunningWhileTheClockIsSetBack) {
    for (const qint64 back : {qint64(3600), qint64(86400)}) {
        SCOPED_TRACE(back);
        LifeCycleFixture::TearDown();
        LifeCycleFixture::SetUp();
        auto web = loadNewFile();
        auto running = addSession(web, 0, QStringLiteral("running"));
        running->StartTiming(false);
        advance(1200);
        clock->setNow(clock->nowMSecsSinceEpoch() - back * 1000);
        EXPECT_GE(running->GetTimeUnrounded(), 0);
        app->FileKeeper->SetDirty();
        app->FileKeeper->Event_Action();
        ASSERT_FALSE(app->FileKeeper->Dirty);
        EXPECT_TRUE(running->IsTiming());

        startNewShell();
        dialogs.answers = {UserDialogs::Answer::Action, UserDialogs::Answer::Action};
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        QCoreApplication::processEvents();
        auto r = byNotes(QStringLiteral("running"));
        ASSERT_TRUE(r);
        EXPECT_EQ(qint64(r->TheDate().UnixSeconds()) * 1000, kStartMs);
        EXPECT_GE(r->GetTimeUnrounded(), 0) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        ASSERT_TRUE(r->IsTiming()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        clock->setNow(kStartMs + 1800 * 1000);
        EXPECT_EQ(r->GetTimeUnrounded(), 1800);
    }
}

// B3: the export for older versions chosen onto the data file in use is
// refused with a word: the copy would leave out the team rates the program
// still holds, and a crash before the next save would lose them. The file
// keeps its format and the rate 40 through a crash and a new start.
TEST_F(DamagedDataFiles, TheExportOverTheFileInUseIsRefusedAndTheRatesStay) {
    auto web = loadNewFile();
    auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    dana->Email = QStringLiteral("dana@example.org");
    app->EmployeeKeeper->AddEmployee(dana);
    ASSERT_TRUE(web->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(40), false));
    app->FileKeeper->SetDirty();
    app->FileKeeper->Event_Action();
    ASSERT_FALSE(app->FileKeeper->Dirty);
    const QByteArray saved = bytesOf(dataPath());
    ASSERT_TRUE(saved.contains("dana@example.org"));

    dialogs.answers = {UserDialogs::Answer::Action};
    dialogs.files = {FolderItem(dataPath())};
    app->ExportExportasVersion1_Action();
    EXPECT_TRUE(dialogs.asked.join(u'|').contains(QStringLiteral("can't replace the data file you are working on")))
        << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(bytesOf(dataPath()), saved);
    EXPECT_EQ(loadedPath(), dataPath());
    EXPECT_FALSE(app->FileKeeper->Dirty);

    startNewShell();  // a crash: nothing more written
    File::FileLoaded = false;
    dialogs = ScriptedUserDialogs();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto p = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->EmployeeRates);
    EXPECT_EQ(p->EmployeeRates->value(QStringLiteral("dana@example.org")), Currency::fromUnits(40));
}

}  // namespace
