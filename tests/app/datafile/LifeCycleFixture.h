#pragma once

// A headless App made by its own Init, working on a data file in a folder of
// its own, with a backup folder beside it, scripted dialogs, a recording
// desktop shell and a clock that stands still.

#include "app/FileLifeCycle.h"
#include "app/Shell.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/ImportStyle.h"
#include "model/category/CatKeeper_o.h"
#include "model/client/ClientKeeper.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileKeeper.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

class LifeCycleFixture : public ::testing::Test {
public:
    // The visible session of these notes; none when there is none.
    std::shared_ptr<Session> byNotes(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    // 2026-03-10 12:00:00 GMT.
    static constexpr qint64 kStartMs = 1773144000000;

    void SetUp() override {
        clock = std::make_shared<ManualClock>(kStartMs, 0);
        clock->followSystemZone();
        scopedClock.emplace(clock);
        dir = std::make_unique<QTemporaryDir>(TestHome::path() + QStringLiteral("/life-XXXXXX"));
        ASSERT_TRUE(dir->isValid());
        QDir(dir->path()).mkdir(QStringLiteral("Backups"));
        makeShell();
        File::FileLoaded = false;
        File::DontSave = false;
        File::SetCurrentEmployee(QString(), QString());
        File::SetAskerForTests([this](const QString& message, bool) {
            fileMessages << message;
            return answerFileQuestions;
        });
        dialogs = ScriptedUserDialogs();
        shell = RecordingDesktopShell();
        UserDialogs::setInstance(&dialogs);
        DesktopShell::setInstance(&shell);
    }

    void TearDown() override {
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        File::SetWritableProbeForTests({});
        File::SetEraseObserverForTests({});
        File::SetAskerForTests({});
        UserDialogs::setInstance(nullptr);
        DesktopShell::setInstance(nullptr);
        File::FileLoaded = false;
        File::DontSave = false;
        File::SetCurrentEmployee(QString(), QString());
        QLocale::setDefault(QLocale::c());
        if (app->SessionKeeper)
            app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app.reset();
        scopedClock.reset();
    }

    // The program as it starts: a shell made and initialised, its data file
    // and backups in the test's home.
    void makeShell() {
        app = std::make_unique<Shell>();
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        app->Init(Shell::Options{false});
        app->Prefs->FilePath = FolderItem(dataPath());
        app->Prefs->BackupPath = backupPath().toUtf8();
        app->Prefs->BackupToSaveFolder = false;
    }
    // The next run: the records let go as the program's end does, and a new
    // program made over the same home (the data file is not opened).
    void startNewShell() {
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app.reset();
        makeShell();
    }

    // The next run after a quit: the records let go as the program's end
    // does, and a program made by its own Init over the same home, which
    // reads the preferences the last run wrote (the data file is not opened).
    void startAgain() {
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app.reset();
        app = std::make_unique<Shell>();
        app->Init(Shell::Options{false});
    }

    // The next run after a quit that wrote the preferences and nothing else,
    // opening the file they name as a start does. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void startAfterAQuitWritingOnlyThePreferences() {
        ASSERT_TRUE(app->Prefs->Write());
        File::CloseWithoutSaving(false);
        startAgain();
        app->Prefs->NewUser = false;
        File::FileLoaded = false;
        app->Event_NewDocument();
    }

    // The data file saved, the program ended without its quit, and the next
    // run opening the file. Call under ASSERT_NO_FATAL_FAILURE.
    void savedAndOpenedByTheNextRun() {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }

    // The automatic copies of one kind ("Current", "Daily", ...) of the data
    // file named base in that folder, by name.
    static QStringList copiesIn(const QString& folder, const QString& base, const QString& kind) {
        QStringList out;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            if (name.startsWith(base + QStringLiteral(" (") + kind + QStringLiteral(" AutoBackup) ")))
                out << name;
        return out;
    }

    QString dataPath() const { return dir->path() + QStringLiteral("/Work.bwd"); }
    QString backupPath() const { return dir->path() + QStringLiteral("/Backups"); }
    QStringList backups() const { return QDir(backupPath()).entryList(QDir::Files, QDir::Name); }

    // The default records, a project "Web" with one hour of work, loaded and
    // saved to the data file.
    std::shared_ptr<Project> loadNewFile() {
        app->CreateDefaultData();
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
        app->ProjectKeeper->AddNewProject(web, true, false);
        app->AfterDataCreated();
        addSession(web, 3600);
        EXPECT_TRUE(File::SaveFile());
        return web;
    }
    std::shared_ptr<Session> addSession(const std::shared_ptr<Project>& p, int64_t seconds,
                                        const QString& notes = QStringLiteral("work")) {
        return p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                             nullptr, false, QString(), true, false);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The owner's two lines (name, initials) at the head of a data file;
    // none when the file has no owner block.
    static QStringList ownerLines(const QString& path) {
        const QList<QByteArray> lines = bytesOf(path).split('\n');
        const qsizetype at = lines.indexOf("###This file is property of:");
        if (at < 0 || at + 2 >= lines.size())
            return {};
        return {QString::fromUtf8(lines[at + 1]), QString::fromUtf8(lines[at + 2])};
    }
    static void writeText(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Visible sessions of the store (each project also holds an invisible
    // one of its own).
    qsizetype sessionCount() const {
        qsizetype n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
    // The notes of every visible session, sorted.
    QStringList visibleNotes() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment();
        out.sort();
        return out;
    }
    // The notes of the visible sessions of that project, sorted.
    static QStringList notesOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment();
        out.sort();
        return out;
    }
    // The project, category and team member of that UID the stores hold;
    // null when none.
    std::shared_ptr<Project> P(const char* uid) const {
        return app->ProjectKeeper->FindProjectByUID(QString::fromUtf8(uid));
    }
    std::shared_ptr<Category> C(const char* uid) const {
        return app->CatKeeper->FindCategoryByUID(QString::fromUtf8(uid));
    }
    std::shared_ptr<cEmployee> M(const char* uid) const {
        return app->EmployeeKeeper->GetEmployeeByUID(QString::fromUtf8(uid));
    }
    void advance(qint64 seconds) { clock->advanceMSecs(seconds * 1000); }
    // A close of the file (as File > New makes) whose save fails and which
    // the user then cancels; the file stays loaded, and what the close
    // posted waits for the caller's delivery.
    void closeCancelledAfterAFailedSave() {
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData);
        dialogs.answers = {UserDialogs::Answer::Cancel};
        EXPECT_FALSE(File::SaveAndClose(true));
        SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None);
        EXPECT_TRUE(File::FileLoaded);
    }
    // True when a question the user was asked begins with start.
    bool askedAbout(const QString& start) const {
        for (const QString& q : dialogs.asked)
            if (q.startsWith(start))
                return true;
        return false;
    }
    QString loadedPath() const { return app->Prefs->FilePath.nativePath(); }
    // A copy of the loaded data file with one more session (of "Web", with
    // these notes), saved at another path; the loaded file stays as it was.
    QString otherFile(const QString& name, const QString& notes) {
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        auto s = addSession(web, 60, notes);
        const QString path = dir->path() + QLatin1Char('/') + name;
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        s->Delete(false, nullptr, false, false);
        app->Prefs->FilePath = FolderItem(dataPath());
        EXPECT_TRUE(File::SaveFile());
        return path;
    }

    // Another person's data file at `path`, made by a program of its own (so
    // that nothing of it is known, or known deleted, in the file opened
    // next): the default records and a project `name` with one session of
    // `seconds`, its notes the project's name. No file is open afterwards.
    QString anotherPersonsFile(const QString& path, const QString& name, int64_t seconds) {
        app->CreateDefaultData();
        auto own = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(own, true, false);
        app->AfterDataCreated();
        addSession(own, seconds, name);
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveAndClose(false));
        startNewShell();
        return path;
    }

    std::shared_ptr<ManualClock> clock;
    std::optional<ScopedClock> scopedClock;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Shell> app;
    ScriptedUserDialogs dialogs;
    RecordingDesktopShell shell;
    QStringList fileMessages;
    bool answerFileQuestions = true;
};
