// The views folder: what a new mode state reads, what Write leaves there,
// names that would lead out of the folder, failed and killed writes, and two
// windows sharing the folder.
#include "core/App.h"
#include "tests/ui/controls/ViewDataFixture.h"
#include "tests/support/FileSizeLimit.h"

#include "core/utils/UtilsFiles.h"
#include "platform/files/SafeFileWriter.h"
#include "tests/support/TestFiles.h"
#include "ui/controls/UIState.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Runs the reading and writing of mode states against a real Views folder below the application
// support folder, then checks the files, the views held and the events logged. Each test starts
// without that folder and lays out what it needs. Reading goes from the folder into a map of views
// by segment; writing goes from that map to one file per view name. The later tests break writes
// by a size limit, a directory in the way, missing permissions and a kill, and expect each file to
// hold its old or its new content. The last ones go through UIState, as windows do.
class ViewsFolderTest : public ViewDataFixture {
public:
    void SetUp() override {
        // The fixture comes first, and support must be filled before views() is used, or the
        // removals below would work on another path.
        ViewDataFixture::SetUp();
        support = Utils::GetApplicationSupportFolder().nativePath();
        // Views may have been left as a folder or as a plain file. Each call removes just one of
        // the two kinds and does nothing for the other.
        QDir(views()).removeRecursively();
        QFile::remove(views());
    }
    void TearDown() override {
        // A test that stopped early can leave the folder read-only, and its entries can't be
        // removed until it is writable again.
        QFile(views()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(views()).removeRecursively();
        QFile::remove(views());
        QDir(support + QStringLiteral("/outside")).removeRecursively();
        // This is where the view name "../evil" would land if it were followed.
        QFile::remove(support + QStringLiteral("/evil.json"));
        ViewDataFixture::TearDown();
    }
    QString views() const { return support + QStringLiteral("/Views"); }
    // The folder needn't exist beforehand, and the name may hold a subfolder, as in
    // "sub/CLIENTS.json".
    void put(const QString& name, const QByteArray& bytes) { TestFiles::writeFile(views() + QLatin1Char('/') + name, bytes); }
    // The smallest text that reads as a view with a segment and a name; the other values take the
    // reader's defaults.
    static QByteArray view(int64_t segment, const QString& name) {
        return QStringLiteral(R"({"Version":"2","SegmentNumber":"%1","DisplayName":"%2"})").arg(segment).arg(name).toUtf8();
    }
    // Hidden entries are included so that a leftover temporary file is noticed. A missing folder
    // gives the same empty list as an empty one, so tests that care ask for the folder as well.
    QStringList listing() const {
        return QDir(views()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // A state that has read the folder, as a window's new mode state does.
    std::unique_ptr<ModeState> readState() {
        auto s = std::make_unique<ModeState>(nullptr, 1);
        s->Read();
        return s;
    }
    QString nameOf(const ModeState& s, int64_t segment) const {
        const auto it = s.Segments().find(segment);
        return it == s.Segments().end() ? QStringLiteral("<none>") : it->second->DisplayName;
    }

    QString support;
};

TEST_F(ViewsFolderTest, ReadTakesEveryViewFileInNameOrderAndPassesOverTheRest) {
    struct Row {
        const char* name;
        // Lays out the folder, which has just been removed, before the state reads it.
        std::function<void(ViewsFolderTest&)> lay;
        std::map<int64_t, QString> held;
        const char* logged;  // "" for nothing
    };
    // Neither file name nor ending decides what is read: "C" gives segment 3 because its content
    // says so, and "B.txt" is tried and fails. The number in that event is the place in name
    // order, where A.json is 1 and B.txt 2. For two files of segment 3, a.json is read first and
    // b.json then replaces its view.
    const Row rows[] = {
        {"a hidden file and a subfolder are passed over",
         [](ViewsFolderTest& t) {
             t.put(QStringLiteral("TIMESHEET.json"), view(1, QStringLiteral("TIMESHEET")));
             t.put(QStringLiteral(".TIMESHEET.json.tmp-x"), view(2, QStringLiteral("hidden")));
             t.put(QStringLiteral("sub/CLIENTS.json"), view(2, QStringLiteral("CLIENTS")));
         },
         {{1, QStringLiteral("TIMESHEET")}}, ""},
        {"a file that holds no view, listed second",
         [](ViewsFolderTest& t) {
             t.put(QStringLiteral("A.json"), view(2, QStringLiteral("CLIENTS")));
             t.put(QStringLiteral("B.txt"), "just some notes");
             t.put(QStringLiteral("C"), view(3, QStringLiteral("PROJECTS")));
         },
         {{2, QStringLiteral("CLIENTS")}, {3, QStringLiteral("PROJECTS")}},
         "EVENT: ModeState.Read Failed to construct view 2"},
        {"two files of one segment: the later in name order stands",
         [](ViewsFolderTest& t) {
             t.put(QStringLiteral("b.json"), view(3, QStringLiteral("second")));
             t.put(QStringLiteral("a.json"), view(3, QStringLiteral("first")));
         },
         {{3, QStringLiteral("second")}}, ""},
        {"Views is a plain file", [](ViewsFolderTest& t) { TestFiles::writeFile(t.views(), view(1, QStringLiteral("x"))); },
         {}, "EVENT: ModeState.Read Views as not a directory!"},
        {"a missing folder is made", [](ViewsFolderTest&) {}, {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(views()).removeRecursively();
        QFile::remove(views());
        r.lay(*this);
        // Taken after the folder is laid out, so that only what the reading logs is looked at.
        const QString mark = Debug::WarningHistory();
        auto state = readState();
        std::map<int64_t, QString> held;
        for (const auto& [segment, v] : state->Segments())
            held[segment] = v->DisplayName;
        EXPECT_EQ(held, r.held);
        const QString logged = logSince(mark);
        // An empty expectation is strict: then nothing at all may be logged, not merely no known
        // event.
        if (*r.logged)
            EXPECT_TRUE(logged.contains(QString::fromLatin1(r.logged))) << logged.toStdString();
        else
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        EXPECT_EQ(state->ViewData(), nullptr) << "reading selects nothing";
        // The row is picked out by a word in its name, so renaming it would drop this check
        // without a sound.
        if (QString::fromLatin1(r.name).contains(QStringLiteral("missing")))
            EXPECT_TRUE(QFileInfo(views()).isDir());
        // Selecting the timesheet then gives the file's view or the defaults.
        state->SetSegmentedLabelState(1);
        // Holds for the failing rows as well: a file or folder that can't be read still leaves the
        // user a timesheet.
        EXPECT_EQ(state->ViewData()->DisplayName, r.held.count(1) ? r.held.at(1) : QStringLiteral("TIMESHEET"));
    }
}

TEST_F(ViewsFolderTest, WriteSavesEachNamedViewAndNothingElse) {
    struct Row {
        const char* name;
        // Selecting a segment makes its view, so these are the views the state holds when it
        // writes.
        std::vector<int64_t> segments;
        // Runs once the views exist, so it can rename them, and before the write, so it can set
        // the flags that stop it.
        std::function<void(ViewsFolderTest&, ModeState&)> prepare;
        QStringList files;  // the folder afterwards, hidden items included
        bool folderMade;
    };
    // Segment 6 has no name, so three views give two files. Segments 7 and 22 have the same name,
    // so the later write replaces the earlier. With either flag set the write ends before the
    // folder is made, which is more than leaving it empty.
    const Row rows[] = {
        {"a view without a name is not written", {1, 2, 6}, [](ViewsFolderTest&, ModeState&) {},
         {QStringLiteral("CLIENTS.json"), QStringLiteral("TIMESHEET.json")}, true},
        {"the back views share one file, the highest segment's", {7, 22}, [](ViewsFolderTest&, ModeState&) {},
         {QStringLiteral("Back.json")}, true},
        {"quitting without saving", {1}, [](ViewsFolderTest&, ModeState&) { File::DontSave = true; }, {}, false},
        {"an error report in progress", {1}, [](ViewsFolderTest& t, ModeState&) { t.app->BuginProgress = true; }, {},
         false},
        {"other files stay", {1},
         [](ViewsFolderTest& t, ModeState&) { t.put(QStringLiteral("old.json"), view(9, QStringLiteral("old"))); },
         {QStringLiteral("TIMESHEET.json"), QStringLiteral("old.json")}, true},
        {"names that lead elsewhere are not written", {1, 2, 3},
         [](ViewsFolderTest&, ModeState& s) {
             s.GetSegment(2)->DisplayName = QStringLiteral("../evil");
             s.GetSegment(3)->DisplayName = QStringLiteral("outside/x");
         },
         {QStringLiteral("TIMESHEET.json")}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QDir(views()).removeRecursively();
        ModeState state(nullptr, 1);
        for (int64_t s : r.segments)
            state.SetSegmentedLabelState(s);
        r.prepare(*this, state);
        const QString mark = Debug::WarningHistory();
        state.Write();
        // Both flags outlive the state and would stop the writes of the rows that follow, so they
        // are reset before anything is checked.
        File::DontSave = false;
        app->BuginProgress = false;
        EXPECT_EQ(listing(), r.files);
        EXPECT_EQ(QFileInfo(views()).isDir(), r.folderMade);
        // Both views end up in Back.json, so only the stored segment tells whose write came last.
        // It is stored as text, hence the comparison with a string.
        if (r.segments == std::vector<int64_t>{7, 22})
            EXPECT_EQ(QJsonDocument::fromJson(TestFiles::readFile(views() + QStringLiteral("/Back.json")))["SegmentNumber"].toString(),
                      QStringLiteral("22"));
        const bool escapes = QString::fromLatin1(r.name).contains(QStringLiteral("elsewhere"));
        EXPECT_FALSE(QFile::exists(support + QStringLiteral("/evil.json")));
        EXPECT_FALSE(QFile::exists(support + QStringLiteral("/outside/x.json")));
        // Each refused name is logged once, for "../evil" and for "outside/x". The timesheet in
        // the same row is still written, so one bad name doesn't end the save.
        EXPECT_EQ(logSince(mark).count(QStringLiteral("EVENT: ModeState.Write view name is no file name")), escapes ? 2 : 0);
    }
}

TEST_F(ViewsFolderTest, AFailedWriteKeepsThatFilesOldContentAndTheOthersAreWritten) {
    // The old files, then views whose files would differ.
    ModeState old(nullptr, 1);
    old.SetSegmentedLabelState(1);
    old.SetSegmentedLabelState(5);
    old.Write();
    const QByteArray oldTimesheet = TestFiles::readFile(views() + QStringLiteral("/TIMESHEET.json"));
    const QByteArray oldReports = TestFiles::readFile(views() + QStringLiteral("/REPORTS.json"));

    // This state doesn't read the folder. It starts from the defaults, so its files differ from
    // the old ones just by what is set below.
    ModeState changed(nullptr, 1);
    changed.SetSegmentedLabelState(1);
    changed.SetSegmentedLabelState(5);
    changed.GetSegment(1)->SetShowArchived(true);
    // A long search list makes the reports file larger than the limit below.
    changed.GetSegment(5)->DisplayName = QStringLiteral("REPORTS");
    changed.GetSegment(5)->SetDateByString(QStringLiteral("Today"));
    // Even at one digit and a comma per level, a thousand levels take about 2000 bytes, well over
    // the limit of 1500.
    changed.GetSegment(5)->ReportSubtotals.assign(1000, 4);
    const QByteArray newTimesheet = QJsonDocument(changed.GetSegment(1)->SaveToJSON()).toJson(QJsonDocument::Compact);
    // Were the timesheet over the limit too, both writes would fail and the test couldn't show
    // that the other file gets through.
    ASSERT_LT(newTimesheet.size(), 1500);

    // A file size limit: the large file fails, the small one is written.
    {
        const QString mark = Debug::WarningHistory();
        {
            // The inner block ends the limit before the checks, so it holds for this one save and
            // not for what the test does afterwards.
            FileSizeLimit limit(1500);
            ASSERT_TRUE(limit.ok());
            changed.Write();
        }
        EXPECT_EQ(logSince(mark).count(QStringLiteral("EVENT: COULD NOT WRITE view folder. WriteAll failed")), 1);
        // The failure came partway through the data, yet the file is whole: the new content
        // doesn't go straight into the old file.
        EXPECT_EQ(TestFiles::readFile(views() + QStringLiteral("/REPORTS.json")), oldReports);
        EXPECT_EQ(TestFiles::readFile(views() + QStringLiteral("/TIMESHEET.json")), newTimesheet);
    }

    // A read-only file in the way: the write of that file fails, the other
    // still goes through. (Folder permissions do not stop the superuser, a
    // directory in place of the file does.)
    {
        // Puts the old timesheet back, so that finding the new one below proves this save and not
        // the one before.
        old.Write();
        QFile::remove(views() + QStringLiteral("/REPORTS.json"));
        // The inner folder keeps the directory from being empty, and its survival shows that the
        // failed write didn't clear the way by deleting.
        QDir().mkpath(views() + QStringLiteral("/REPORTS.json/keep"));
        const QString mark = Debug::WarningHistory();
        changed.Write();
        EXPECT_EQ(logSince(mark).count(QStringLiteral("EVENT: COULD NOT WRITE view folder. WriteAll failed")), 1);
        EXPECT_TRUE(QFileInfo(views() + QStringLiteral("/REPORTS.json/keep")).isDir());
        EXPECT_EQ(TestFiles::readFile(views() + QStringLiteral("/TIMESHEET.json")), newTimesheet);
        // The next save of the old views needs this name free for a file again.
        QDir(views() + QStringLiteral("/REPORTS.json")).removeRecursively();
    }
    // The superuser can write whatever the permissions say, so under that account this part would
    // see no failure.
    if (geteuid() != 0) {
        old.Write();
        // Without the write permission no entry can be created or renamed in the folder, while the
        // files in it stay readable.
        QFile(views()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        const QString mark = Debug::WarningHistory();
        changed.Write();
        QFile(views()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Two views, two events: the first failure doesn't keep the second view from being tried.
        EXPECT_EQ(logSince(mark).count(QStringLiteral("EVENT: COULD NOT WRITE view folder. WriteAll failed")), 2);
        EXPECT_EQ(TestFiles::readFile(views() + QStringLiteral("/TIMESHEET.json")), oldTimesheet);
        EXPECT_EQ(TestFiles::readFile(views() + QStringLiteral("/REPORTS.json")), oldReports);
    }
}

namespace {
// The stage at which the child kills itself, and how often it has been
// reached so far in this write.
int gKillAt = -1;
// Passes of the stage still to be let by; 0 kills at the next one.
int gKillAfter = 0;
// The stage is compared first, so the count only drops on a match. With a count of 2 the first two
// files pass the stage, taking it to 1 and then 0, and the third is killed there.
void killAtStage(SafeFileWriter::detail::Stage stage) {
    if (int(stage) == gKillAt && gKillAfter-- == 0)
        ::kill(::getpid(), SIGKILL);
}
}  // namespace

TEST_F(ViewsFolderTest, AWriteKilledAtAnyStageLeavesEveryFileOldOrNew) {
    ModeState old(nullptr, 1);
    for (int64_t s : {1, 2, 3})
        old.SetSegmentedLabelState(s);
    old.Write();
    ModeState changed(nullptr, 1);
    for (int64_t s : {1, 2, 3}) {
        changed.SetSegmentedLabelState(s);
        changed.ViewData()->SetShowArchived(true);
    }
    // Path to old and new content. Both halves must build the same path, or an entry would be left
    // with one side empty.
    std::map<QString, std::pair<QByteArray, QByteArray>> oldAndNew;
    for (const char* name : {"TIMESHEET", "CLIENTS", "PROJECTS"}) {
        const QString file = views() + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".json");
        oldAndNew[file].first = TestFiles::readFile(file);
    }
    for (int64_t s : {1, 2, 3}) {
        const auto& v = *changed.Segments().at(s);
        // The new content is worked out in memory, as the changed views are written only by
        // children that get killed.
        oldAndNew[views() + QLatin1Char('/') + v.DisplayName + QStringLiteral(".json")].second =
            QJsonDocument(v.SaveToJSON()).toJson(QJsonDocument::Compact);
    }

    using SafeFileWriter::detail::Stage;
    // Each stage is combined with each of the three files, so a stage that some file's write
    // doesn't pass fails the test.
    for (int stage = int(Stage::TemporaryCreated); stage <= int(Stage::FolderFlushed); ++stage) {
        for (int file = 0; file < 3; ++file) {
            SCOPED_TRACE(QStringLiteral("stage %1 of file %2").arg(stage).arg(file + 1).toStdString());
            // The round before may have left some files new, so the folder is set back to the old
            // ones.
            old.Write();
            // The child has its own copy of the memory but shares the folder, so its kill leaves
            // real files while the parent's states stay whole.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Set in the child alone. The parent's own saves of the old views must run without
                // the hook.
                gKillAt = stage;
                gKillAfter = file;
                SafeFileWriter::detail::OnStageForTests(&killAtStage);
                changed.Write();
                ::_exit(3);  // the stage was never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // SIGKILL can't be caught, so no destructor or cleanup runs in the child. An exit with
            // status 3 would mean that the write finished without meeting the stage.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            for (const auto& [path, contents] : oldAndNew) {
                const QByteArray now = TestFiles::readFile(path);
                // One file may be new while the next is still old: the promise holds for each
                // file, not for the folder as a whole.
                EXPECT_TRUE(now == contents.first || now == contents.second) << path.toStdString();
            }
            // What a new window reads: the three views, no leftover taken for one.
            const QString mark = Debug::WarningHistory();
            auto state = readState();
            EXPECT_EQ(state->Segments().size(), 3u);
            EXPECT_TRUE(logSince(mark).isEmpty()) << logSince(mark).toStdString();
            // A killed write can leave a hidden temporary file. These are removed so that they
            // don't pile up over the rounds and blur which round left one.
            for (const QString& name : listing())
                if (name.startsWith(QLatin1Char('.')))
                    QFile::remove(views() + QLatin1Char('/') + name);
        }
    }
}

TEST_F(ViewsFolderTest, ModeStatesSelectSegmentsOnceAndWindowsShareTheFolder) {
    ModeState state(nullptr, 1);
    EXPECT_EQ(state.SegmentedLabelState(), 0);
    EXPECT_EQ(state.ViewData(), nullptr);
    state.SetSegmentedLabelState(2);  // from 0: always a selection
    ViewData* clients = state.ViewData();
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(clients->DisplayName, QStringLiteral("CLIENTS"));
    EXPECT_TRUE(clients->SessionReloadNeeded());
    // Cleared by hand, so that a second selection would show by setting it again.
    clients->SetSessionReloadNeeded(false);
    state.SetSegmentedLabelState(2);
    EXPECT_FALSE(clients->SessionReloadNeeded()) << "the same segment again is no selection";
    // The first request makes the view and the second returns the same one. Segment 3 has not been
    // selected so far.
    EXPECT_EQ(state.GetSegment(3), state.GetSegment(3));
    EXPECT_EQ(state.GetSegment(3)->DisplayName, QStringLiteral("PROJECTS"));
    // The owner recomputes the filters-active flag on each selection.
    clients->SetFiltersAreActive(true);
    // A detour over another segment is needed, since selecting 2 while on 2 would do nothing.
    state.SetSegmentedLabelState(3);
    state.SetSegmentedLabelState(2);
    // The true set by hand was wrong, as the view filters nothing, and the recount puts it right.
    EXPECT_FALSE(clients->FiltersAreActive());

    // Two windows' view states share the folder: the last save is what a
    // third window reads.
    {
        UIState first, second;
        first.SetMode(1, false);
        second.SetMode(1, false);
        first.GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("This Week"));
        second.GetCurrentState()->ViewData()->SetDateByString(QStringLiteral("Last Year"));
        EXPECT_EQ(first.GetCurrentState()->ParentUIState(), &first);
        // Both windows write the same TIMESHEET.json, so the order of these calls decides: "Last
        // Year" is replaced by "This Week".
        second.Save();
        first.Save();
    }
    UIState third;
    third.SetMode(1, false);
    EXPECT_EQ(third.GetCurrentState()->ViewData()->DateRangeString(), QStringLiteral("This Week"));
    // A Sunday, the first day of the fixture's current week. The bound fits the name, so the range
    // came back with its dates.
    EXPECT_EQ(show(third.GetCurrentState()->ViewData()->LowDate), QStringLiteral("2026-12-13 00:00:00"));
    ModeState held(&third, 4);
    held.Kill();
    // Kill cuts the link to the owner, so the state no longer points at a UIState that may go
    // before it.
    EXPECT_EQ(held.ParentUIState(), nullptr);
    UIState fresh;
    fresh.Kill();
    EXPECT_NO_THROW(fresh.Save()) << "no timesheet state to save: nothing is written";
}

// The view state's own edge cases: a mode set again is silent, a freeze
// holds the update wish, the retroactive editor restores what it replaced
// (or keeps what stands when it replaced nothing), and only the timesheet
// mode's views are saved.
TEST_F(ViewsFolderTest, TheViewStateEdgeCases) {
    // Declared before the counter and the listener and so destroyed after them, which is why the
    // listener is taken off by hand at the end.
    UIState s;
    int delivered = 0;
    auto listener = std::make_shared<FunctionListener>([&](const QVariant&) {
        ++delivered;
        return true;
    });
    s.Subscribe(listener);
    struct Row {
        const char* name;
        std::function<void()> act;
        // Deliveries made by this row alone; the counter itself runs on over the table.
        int deliveries;
        std::function<bool()> holds;
    };
    // The rows work on one state and each starts where the one before ended. "The same mode again"
    // is silent only because mode 3 was just set, and the thawed row clears the wish the frozen
    // row left.
    const Row rows[] = {
        {"a new mode delivers with update", [&] { s.SetMode(3, true); }, 1,
         [&] { return s.Mode() == 3 && s.GetCurrentState()->ViewData()->SessionBoxReloadNeeded; }},
        {"the same mode again is silent", [&] { s.SetMode(3, true); }, 0, [&] { return s.Mode() == 3; }},
        {"a new mode without update is silent", [&] { s.SetMode(5, false); }, 0,
         [&] { return s.GetCurrentState()->ViewData()->SessionReloadNeeded(); }},
        {"frozen: nothing delivered, the wish kept",
         [&] {
             s.Freeze = true;
             s.UpdateNeeded = true;
             s.Update(true);
             s.Freeze = false;
         },
         0, [&] { return s.UpdateNeeded; }},
        {"thawed: the wish is delivered and cleared", [&] { s.Update(false); }, 1, [&] { return !s.UpdateNeeded; }},
        {"add on over the editor that replaced idle: add alone stays on",
         [&] {
             s.SetMainAreaShowingNothingTiming(true);
             s.SetMainAreaShowRetroactiveEdit(true);
             s.SetMainAreaShowingAdd(true);
         },
         0,
         [&] {
             // Switching the editor off would normally bring idle back, as the noted name still
             // says "Nothing". Here add takes over, and idle must not come on beside it.
             return s.MainAreaShowingAdd() && !s.MainAreaShowingNothingTiming() && !s.MainAreaShowingPlay() &&
                    !s.MainAreaShowRetroactiveEdit() && s.PriorMainAreaShowing == QLatin1String("Nothing");
         }},
        {"play on over the editor that replaced play: play alone",
         [&] {
             s.SetMainAreaShowingPlay(true);
             s.SetMainAreaShowRetroactiveEdit(true);
             s.SetMainAreaShowingPlay(true);
         },
         0,
         [&] {
             return s.MainAreaShowingPlay() && !s.MainAreaShowRetroactiveEdit() && !s.MainAreaShowingAdd() &&
                    !s.MainAreaShowingNothingTiming();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = delivered;
        r.act();
        EXPECT_EQ(delivered - before, r.deliveries);
        EXPECT_TRUE(r.holds());
    }

    // Over the add panel the editor replaces nothing: switched off again it
    // warns and leaves the add panel on.
    UIState fresh;
    fresh.SetMainAreaShowingAdd(true);
    // The editor notes a name when it covers idle or play. The add panel is neither, so there is
    // no known name to go back to.
    fresh.SetMainAreaShowRetroactiveEdit(true);
    const QString mark = Debug::WarningHistory();
    fresh.SetMainAreaShowRetroactiveEdit(false);
    EXPECT_TRUE(Debug::WarningHistory().mid(mark.size()).contains(
        QStringLiteral("UIState.MainAreaShowRetroactiveEdit.Set unknown PriorMainAreaShowing")));
    EXPECT_TRUE(fresh.MainAreaShowingAdd());
    EXPECT_FALSE(fresh.MainAreaShowingNothingTiming());

    // Only the timesheet mode's named views are written.
    s.SetMode(3, false);
    // The view gets a name, so that a missing file can only be due to the mode and not to the rule
    // for unnamed views.
    s.GetCurrentState()->ViewData()->DisplayName = QStringLiteral("Projects view");
    s.Save();
    // So far this state has been in modes 3 and 5 only.
    EXPECT_TRUE(listing().isEmpty()) << "no timesheet state: nothing written";
    s.SetMode(1, false);
    s.GetCurrentState()->ViewData()->DisplayName = QStringLiteral("Sheet");
    s.Save();
    // The file takes the name the view has when it is saved, so there is no TIMESHEET.json beside
    // it, and the named view of mode 3 is still left out.
    EXPECT_EQ(listing(), QStringList{QStringLiteral("Sheet.json")});
    s.Unsubscribe(listener.get());
}
