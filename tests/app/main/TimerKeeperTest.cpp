// The recent-timers keeper: which sessions it keeps, the list it builds for
// the favourites view, its posts, and the file that carries it across runs.
#include "app/Shell.h"
#include "ui/main/TimerKeeper.h"

#include "model/category/Category.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Every test here runs on a newly loaded file holding the projects Web, Design and Travel and the
// categories Coding and Meeting. Most tests build sessions with pairSession, hand them to a
// TimerKeeper of their own through AddTimer, and look at the list, the posts or the timers file
// that result. A pair means one project with one category, written by pairOf as "Web/Coding". The
// last test uses the application's own keeper instead, filled by loading and by the timing of a
// session.
class Keeper : public LifeCycleFixture {
protected:
    void SetUp() override {
        // The home is in place before the base's set-up and goes only after its tear-down, so both
        // run against the same one.
        home.emplace();
        LifeCycleFixture::SetUp();
        web = loadNewFile();
        design = addProject(QStringLiteral("Design"));
        travel = addProject(QStringLiteral("Travel"));
        coding = addCategory(QStringLiteral("Coding"));
        meeting = addCategory(QStringLiteral("Meeting"));
        Debug::setMsgSink([this](const QString& m) { msgs << m; });
    }
    void TearDown() override {
        // The sink captures this fixture, so it comes out first. Left in, a message arriving after
        // the test would append to a msgs that no longer exists.
        Debug::setMsgSink({});
        LifeCycleFixture::TearDown();
        home.reset();
    }

    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Category> addCategory(const QString& name) {
        auto c = Category::make(name, Currency(), 0, QString());
        app->CatKeeper->AddNewCategory(c, false);
        return c;
    }
    // A session of the pair last modified minutesAgo before now.
    std::shared_ptr<Session> pairSession(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                                         int minutesAgo, bool invisible = false) {
        auto s = Session::Create(p, QString(), invisible);
        s->Freeze = true;
        s->SetTheCategory(c);
        // The time is worked out in seconds at the current GMT offset: minutesAgo 5 gives now less
        // 300 seconds. The list's order rests on this value, so it is set after the category.
        s->SetLastModified(Date::fromTotalSeconds(Date::now().TotalSeconds() - minutesAgo * 60.0,
                                                  Date::now().GMTOffset()));
        s->Freeze = false;
        return s;
    }
    QString timersPath() const { return TimerKeeper::FilePath(); }
    void writeTimers(const QByteArray& text) { writeText(timersPath(), text); }
    // Dereferences both the project and the category, so it is only for sessions that have both.
    static QString pairOf(const std::shared_ptr<Session>& s) {
        return s->myProject()->Name() + QLatin1Char('/') + s->TheCategory()->Name();
    }

    std::optional<ScopedHome> home;
    std::shared_ptr<Project> web, design, travel;
    std::shared_ptr<Category> coding, meeting;
    QStringList msgs;
};

// Shows the order in which the list is built: the sessions are walked from the last added back to
// the first, one is kept per pair until the limit is reached, and what was kept is then sorted by
// modified time.
TEST_F(Keeper, ListKeepsOnePerPairPrefersVisibleAndStopsAtTheLimit) {
    struct Row {
        const char* name;
        int64_t limit;
        // Sessions in the order added: project index, category index,
        // minutes ago, invisible.
        std::vector<std::tuple<int, int, int, bool>> added;
        // Indexes into added, newest first.
        std::vector<int> expected;
    };
    // The last row traced: index 2, the Web/Coding placeholder, is met first and kept, then index
    // 1, Design/Coding. That makes two pairs, so the walk stops before index 0, the visible
    // Web/Coding session that would have replaced the placeholder. Sorted by time, 3 minutes ago
    // comes before 4, hence {1, 2}.
    const Row rows[] = {
        {"nothing held", 7, {}, {}},
        {"limit 1", 1, {{0, 0, 5, false}, {1, 0, 3, false}}, {1}},
        {"limit 0 still gives one", 0, {{0, 0, 5, false}, {1, 0, 3, false}}, {1}},
        {"limit below zero still gives one", -3, {{0, 0, 5, false}, {1, 0, 3, false}}, {1}},
        {"placeholder met first, first visible met wins", 7,
         {{0, 0, 9, false}, {0, 0, 8, false}, {0, 0, 1, true}}, {1}},
        {"visible met first stays", 7, {{0, 0, 1, true}, {0, 0, 8, false}}, {1}},
        {"other category is another pair", 7, {{0, 0, 9, false}, {0, 1, 2, false}}, {1, 0}},
        {"sorted newest first", 7, {{0, 0, 1, false}, {1, 0, 20, false}, {2, 1, 5, false}}, {0, 2, 1}},
        {"beyond the stop nothing is looked at, not even to replace a placeholder", 2,
         {{0, 0, 30, false}, {1, 0, 3, false}, {0, 0, 4, true}}, {1, 2}},
    };
    // The numbers in a row index these two arrays: {2, 1, 5, false} is a visible Travel/Meeting
    // session changed five minutes ago.
    const std::shared_ptr<Project> projects[] = {web, design, travel};
    const std::shared_ptr<Category> categories[] = {coding, meeting};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TimerKeeper keeper;
        // This session is set as the most recent but never added. An empty list has to leave it
        // standing, while any other list puts its own first entry there.
        auto before = pairSession(web, meeting, 100);
        keeper.MostRecentSession = before;
        app->Prefs->NumberOfRecentToDisplay = row.limit;
        std::vector<std::shared_ptr<Session>> added;
        for (const auto& [p, c, ago, invisible] : row.added) {
            added.push_back(pairSession(projects[p], categories[c], ago, invisible));
            keeper.AddTimer(added.back());
        }
        const auto list = keeper.GetInvisibleRecentSessions();
        ASSERT_TRUE(list.has_value());
        std::vector<std::shared_ptr<Session>> expected;
        for (int i : row.expected)
            expected.push_back(added[i]);
        EXPECT_EQ(*list, expected);
        EXPECT_EQ(keeper.MostRecentSession, expected.empty() ? before : expected.front());
    }
}

TEST_F(Keeper, FollowsTimingSessionsAndPostsWhenTheNewestPairChanges) {
    TimerKeeper keeper;
    int posts = 0;
    // The post carries the keeper's own address, so a listener can tell which keeper changed.
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        EXPECT_EQ(v.value<TimerKeeper*>(), &keeper);
        ++posts;
        return true;
    });
    keeper.Subscribe(listener);
    auto top = pairSession(web, coding, 10);
    keeper.AddTimer(top);
    ASSERT_TRUE(waitUntil([&] { return posts == 1; })) << "the first timer of a run always posts";
    // Building the list makes its first entry the MostRecentSession, here top. The rows below are
    // named by how their pair differs from top's Web/Coding.
    ASSERT_TRUE(keeper.GetInvisibleRecentSessions().has_value());
    ASSERT_EQ(keeper.MostRecentSession, top);

    struct Row {
        const char* name;
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        bool posted;
    };
    const Row rows[] = {
        {"same pair", web, coding, false},
        {"same project, other category", web, meeting, true},
        {"same category, other project", design, coding, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        posts = 0;
        keeper.AddTimer(pairSession(row.project, row.category, 1));
        QCoreApplication::processEvents();
        // The row that expects no post waits out the full 400 ms. The check tells whether a post
        // came, not how many.
        ASSERT_TRUE(waitUntil([&] { return posts > 0; }, 400) == row.posted);
    }

    // The same session twice is held once.
    const qsizetype held = keeper.RecentSessionCount();
    keeper.AddTimer(top);
    EXPECT_EQ(keeper.RecentSessionCount(), held);

    // Without a loaded file the session is kept but nothing is posted.
    posts = 0;
    File::FileLoaded = false;
    keeper.AddTimer(pairSession(travel, meeting, 1));
    EXPECT_EQ(keeper.RecentSessionCount(), held + 1);
    EXPECT_FALSE(waitUntil([&] { return posts > 0; }, 300));
    // This has to be true again before the next add. Otherwise nothing would be posted there, and
    // the erase check below would pass without a post to drop.
    File::FileLoaded = true;

    // A post still queued when everything is erased never arrives.
    keeper.AddTimer(pairSession(travel, coding, 1));
    // No events are run between the add and the erase, so the post is still waiting at this point.
    // posts has been 0 since its last reset, so a single late delivery would show.
    keeper.EraseAll();
    EXPECT_FALSE(waitUntil([&] { return posts > 0; }, 300));
    EXPECT_EQ(keeper.RecentSessionCount(), 0);
    EXPECT_FALSE(keeper.MostRecentSession);
    EXPECT_TRUE(keeper.GetTimers().value().empty());
    // The locals are destroyed in reverse order, listener before keeper, so the subscription is
    // ended while both still exist.
    keeper.Unsubscribe(listener.get());
}

// With room for two timers: Travel, then Docs, then Site timed; Docs and Site
// deleted since. The list gives Travel, not the two gone sessions (which the
// favourites view drops, leaving it empty). A session deleted alone counts no
// more than one of a deleted project; one of a project merged away counts, as
// the successor's, since it lives on there.
TEST_F(Keeper, DeletedSessionsAndProjectsLeaveRoomForTheLiveTimers) {
    TimerKeeper keeper;
    app->Prefs->NumberOfRecentToDisplay = 2;
    auto docs = addProject(QStringLiteral("Docs"));
    auto site = addProject(QStringLiteral("Site"));
    auto travelled = pairSession(travel, coding, 30);
    keeper.AddTimer(travelled);
    keeper.AddTimer(pairSession(docs, coding, 20));
    keeper.AddTimer(pairSession(site, coding, 10));
    app->ProjectKeeper->Delete(docs, std::nullopt, true, nullptr);
    app->ProjectKeeper->Delete(site, std::nullopt, true, nullptr);
    // Both gone sessions are newer than Travel's and would have filled the two places.
    EXPECT_EQ(keeper.GetInvisibleRecentSessions().value(), (TimerKeeper::SessionList{travelled}));

    // At five minutes old this would head the list if its deletion were not heeded.
    auto alone = pairSession(design, coding, 5);
    keeper.AddTimer(alone);
    alone->Delete(false, nullptr, false, false);
    EXPECT_EQ(keeper.GetInvisibleRecentSessions().value(), (TimerKeeper::SessionList{travelled}));

    auto merged = addProject(QStringLiteral("Merged"));
    auto moved = pairSession(merged, meeting, 1);
    keeper.AddTimer(moved);
    // The first argument is the project that survives: moved ends up in Design, as the last check
    // shows.
    app->ProjectKeeper->MergeProjects(design, merged);
    const auto list = keeper.GetInvisibleRecentSessions().value();
    EXPECT_EQ(list, (TimerKeeper::SessionList{moved, travelled}));
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front()->myProject(), design);
}

// Nothing is added by hand here: the keeper hears of the sessions by itself once events run. All
// three start timing, but by the time the test waits only running is still at it, and only that
// one may be held.
TEST_F(Keeper, LearnsOnlyFromSessionsThatStartTiming) {
    TimerKeeper keeper;
    auto running = pairSession(design, coding, 0);
    auto paused = pairSession(travel, coding, 0);
    paused->StartTiming(false);
    paused->Pause(true, true);
    auto stopped = pairSession(web, meeting, 0);
    stopped->StartTiming(false);
    stopped->StopTiming(true, true);
    running->StartTiming(false);
    ASSERT_TRUE(waitUntil([&] { return keeper.RecentSessionCount() > 0; }));
    // The wait ends at the first session held. This extra pass lets a post for paused or stopped
    // arrive too, so that a wrongly kept session is seen.
    QCoreApplication::processEvents();
    const auto held = keeper.RecentSessionsInOrder();
    EXPECT_EQ(held, (TimerKeeper::SessionList{running}));

    LogCapture log;
    EXPECT_FALSE(keeper.ReceiveBC(QVariant(QStringLiteral("not a session"))));
    EXPECT_TRUE(Debug::WarningHistory().contains(QStringLiteral("TimerKeeper.ReceiveBC got non session")));
    running->StopTiming(true, true);
}

TEST_F(Keeper, WritesOneRecordPerPairInTheOrderFirstSeen) {
    TimerKeeper keeper;
    auto old = pairSession(web, coding, 90);
    auto designed = pairSession(design, meeting, 30);
    auto newer = pairSession(web, coding, 20);
    keeper.AddTimer(old);
    keeper.AddTimer(designed);
    // Same pair as old: the record keeps the first place that old gave it but carries newer's
    // time, 20 minutes ago instead of 90.
    keeper.AddTimer(newer);
    keeper.Write();
    const QString moment = newer->GetLastModified().SQLDateTime();
    const QString sep = QStringLiteral(" |=| ");
    // A record is project name, category name, modified time, project UID and category UID. Lines
    // are parted by a line feed, with none after the last.
    EXPECT_EQ(QString::fromUtf8(bytesOf(timersPath())),
              QStringLiteral("Version\n2\nWeb |=| Coding |=| ") + moment + sep + web->UID() + sep + coding->UID() +
                  QStringLiteral("\nDesign |=| Meeting |=| ") + designed->GetLastModified().SQLDateTime() + sep +
                  design->UID() + sep + meeting->UID());
    EXPECT_TRUE(moment.contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))));

    keeper.EraseAll();
    keeper.Write();
    EXPECT_EQ(bytesOf(timersPath()), QByteArray("Version\n2"));

    keeper.AddTimer(newer);
    // The keeper holds newer again, so a write that went ahead would show as a third line in the
    // file.
    File::DontSave = true;
    keeper.Write();
    File::DontSave = false;
    EXPECT_EQ(bytesOf(timersPath()), QByteArray("Version\n2")) << "saving off leaves the file alone";
}

// Names that look like a comment, an escape or hold a line break come back
// as they were, and no record shifts another.
TEST_F(Keeper, NamesThatLookLikeLinesOfTheFileComeBackAsTheyAre) {
    const std::pair<QString, QString> names[] = {
        {"###Inbox", "[EMPTY_LINE]"}, {"two\nlines", "typed ^r and \\n"}, {"cr\r\nlf", "###"}};
    TimerKeeper keeper;
    QStringList written;
    for (const auto& [project, category] : names) {
        advance(60);
        keeper.AddTimer(pairSession(addProject(project), addCategory(category), 0));
        written << project + QLatin1Char('/') + category;
    }
    keeper.Write();
    // Two header lines and three records. Line breaks written raw from "two\nlines" and "cr\r\nlf"
    // would make it seven.
    EXPECT_EQ(QString::fromUtf8(bytesOf(timersPath())).split(QLatin1Char('\n')).size(), 5);
    TimerKeeper again;
    again.Read();
    QStringList pairs;
    for (const auto& s : again.RecentSessionsInOrder())
        pairs << pairOf(s);
    // Both sides are sorted because only the names matter here, not the order.
    written.sort();
    pairs.sort();
    EXPECT_EQ(pairs, written);
}

TEST_F(Keeper, ReadingMakesPlaceholdersAndSkipsWhatItCannotUse) {
    // Three fields, without the UIDs that Write adds, so these records can be matched by name
    // alone.
    const QByteArray good = "Web |=| Coding |=| 2026-03-10 11:00:00";
    struct Row {
        const char* name;
        std::optional<QByteArray> file;  // none: no file at all
        QStringList pairs;               // of the placeholders made, in order
        QString msg;                     // a message that must have been shown
    };
    // An empty msg means that no message is checked for, not that none may appear.
    const Row rows[] = {
        {"no file", std::nullopt, {}, "Timer keeper not on disk"},
        {"header only", QByteArray("Version\n1"), {}, ""},
        {"version in other case", "version\n1\n" + good, {"Web/Coding"}, ""},
        {"not a timers file", "Versions\n1\n" + good, {}, ""},
        {"empty line ends the records", "Version\n1\n" + good + "\n\nDesign |=| Meeting |=| 2026-03-10 10:00:00",
         {"Web/Coding"}, ""},
        {"one separator is skipped, the rest read",
         "Version\n1\nWeb |=| Coding\nDesign |=| Meeting |=| 2026-03-10 10:00:00", {"Design/Meeting"},
         "TimerKeeper.Read Couldn't parse Web |=| Coding"},
        {"unknown names are skipped", "Version\n1\nElsewhere |=| Coding |=| 2026-03-10 10:00:00\n" + good,
         {"Web/Coding"}, "TimerKeeper.Read had nil project or category: Elsewhere |=| Coding |=| 2026-03-10 10:00:00"},
        {"blanks around the project match, around the category not",
         "Version\n1\n  Web  |=| Coding |=| 2026-03-10 11:00:00\nWeb |=|  Coding  |=| 2026-03-10 11:00:00",
         {"Web/Coding"}, ""},
        // Cases C3, C7, C8: a record the reader cannot use costs that record
        // alone, and a file saved with other line ends reads the same.
        {"a bad date skips its record alone",
         "Version\n1\n" + good + "\nDesign |=| Meeting |=| yesterday\nTravel |=| Coding |=| 2026-03-10 10:00:00",
         {"Web/Coding", "Travel/Coding"}, ""},
        {"a date that no day has skips its record alone",
         "Version\n1\nDesign |=| Meeting |=| 2026-02-30 10:00:00\n" + good, {"Web/Coding"}, ""},
        {"CR LF line ends", "Version\r\n1\r\n" + good + "\r\nDesign |=| Meeting |=| 2026-03-10 10:00:00\r\n",
         {"Web/Coding", "Design/Meeting"}, ""},
        {"a line of 20,000 characters is skipped, the rest read",
         "Version\n1\n" + QByteArray(20000, 'x') + " |=| Coding |=| 2026-03-10 10:00:00\n" + good,
         {"Web/Coding"}, ""},
        {"two records of a pair give two placeholders", "Version\n1\n" + good + "\n" + good,
         {"Web/Coding", "Web/Coding"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removed for every row, so that the one with no file does not find a file left from
        // before.
        QFile::remove(timersPath());
        if (row.file)
            writeTimers(*row.file);
        // Cleared so that a message from an earlier row cannot satisfy this one.
        msgs.clear();
        TimerKeeper keeper;
        keeper.Read();
        QStringList pairs;
        for (const auto& s : keeper.RecentSessionsInOrder()) {
            EXPECT_TRUE(s->Invisible());
            pairs << pairOf(s);
        }
        EXPECT_EQ(pairs, row.pairs);
        if (!row.msg.isEmpty())
            EXPECT_TRUE(msgs.contains(row.msg)) << msgs.join(QLatin1Char('|')).toStdString();
        // Wherever a row's first placeholder is Web/Coding, its record says 11:00:00. The
        // placeholder must take that time, not the moment of reading.
        if (!pairs.isEmpty() && pairs.front() == QStringLiteral("Web/Coding"))
            EXPECT_EQ(keeper.RecentSessionsInOrder().front()->GetLastModified().SQLDateTime(),
                      QStringLiteral("2026-03-10 11:00:00"));
    }
}

// Five runs, each timing sessions of the same three pairs and saving: the
// file stays at three records and each start makes three placeholders.
TEST_F(Keeper, RepeatedRunsDoNotGrowTheFileOrThePlaceholders) {
    const std::pair<std::shared_ptr<Project>, std::shared_ptr<Category>> pairs[] = {
        {web, coding}, {design, meeting}, {travel, coding}};
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        TimerKeeper keeper;
        // Sessions of earlier runs stay in the session keeper, so only the growth caused by Read
        // is counted: none in the first run, which has no file yet, then one placeholder per
        // record.
        const auto before = app->SessionKeeper->GetAllSessions().size();
        keeper.Read();
        EXPECT_EQ(app->SessionKeeper->GetAllSessions().size() - before, run == 0 ? size_t(0) : size_t(3));
        for (const auto& [p, c] : pairs) {
            // Two sessions per pair, on top of the placeholders read, give Write something to
            // fold: from the second run on, nine sessions become three records.
            for (int i = 0; i < 2; ++i) {
                advance(60);
                keeper.AddTimer(pairSession(p, c, 0));
            }
        }
        keeper.Write();
        const QStringList lines = QString::fromUtf8(bytesOf(timersPath())).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 5);
        const auto list = keeper.GetInvisibleRecentSessions();
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(list->size(), 3u);
        // Each pair also has a placeholder from the second run on; the visible session timed in
        // this run has to win over it.
        for (const auto& s : *list)
            EXPECT_FALSE(s->Invisible());
    }
}

TEST_F(Keeper, TheApplicationReadsAfterLoadingAndWritesAtEverySave) {
    writeTimers("Version\n1\nWeb |=| Coding |=| 2026-03-10 11:00:00");
    app->AfterDataCreated();
    ASSERT_EQ(app->TimerKeeper->RecentSessionCount(), 1);
    auto s = pairSession(design, meeting, 0);
    // The application's keeper is not told directly; it learns of this session from the start of
    // timing, which is why the count is waited for.
    s->StartTiming(false);
    ASSERT_TRUE(waitUntil([&] { return app->TimerKeeper->RecentSessionCount() == 2; }));
    ASSERT_TRUE(File::SaveFileAndPrefs());
    EXPECT_TRUE(bytesOf(timersPath()).contains("Design |=| Meeting |=| "));
    // The placeholder read at the start is written back with its time unchanged, though its pair
    // was not timed in this run.
    EXPECT_TRUE(bytesOf(timersPath()).contains("Web |=| Coding |=| 2026-03-10 11:00:00"));
    s->StopTiming(true, true);
}

}  // namespace
