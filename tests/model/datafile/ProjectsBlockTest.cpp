// The project store's block of the data file: what a save writes, what an
// open or a merge makes of it, and the damaged blocks that must fail.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

using Kind = ProjectKeeper_o::MenuKind;

class ProjectsBlock : public DataFileFixture {
protected:
    bool readStore(const QStringList& lines, const ImportStyle& style = {}, double version = 24) {
        DiskIO io;
        load(io, lines);
        if (!app->CatKeeper->Read(io, version, style))
            return false;
        const bool ok = app->ProjectKeeper->Read(io, version, style);
        EXPECT_FALSE(ok && io.ReadPosition() != io.Lines().size()) << "the block was read to its end";
        return ok;
    }
    // The projects block alone: count, records and lists given by hand.
    bool readBlock(const QStringList& lines, const ImportStyle& style = {}, double version = 24) {
        DiskIO io;
        load(io, lines);
        return app->ProjectKeeper->Read(io, version, style);
    }
    // One project record of the current layout, as the store writes it.
    QStringList recordOf(const QString& name, const QString& job = QString(), bool archived = false) {
        auto p = std::make_shared<Project>(name, QString());
        p->SetJobNumber(job);
        p->SetArchived(archived);
        DiskIO io;
        EXPECT_TRUE(p->Write(io));
        return io.Lines();
    }
    // A session whose calendar event is known, so that a read gives it no
    // new one and the next save writes the same text.
    void addSession(const std::shared_ptr<Project>& p, const QString& notes) {
        p->AddSession(Date::now(), 600, notes, nullptr, Currency(), Currency(), QString(), true, false,
                      nullptr, false, QStringLiteral("CAL-") + notes.left(4), true, false);
    }
    QStringList names(Kind kind) { return app->ProjectKeeper->GetNameList(kind).mid(1); }
    // The sessions of the project that carry a note (the empty one every
    // project is given does not).
    int sessionsOf(const QString& name) {
        auto p = app->ProjectKeeper->FindProject(name);
        if (!p)
            return -1;
        int n = 0;
        for (const auto& s : p->GetAllSessions())
            n += s && !s->Comment().isEmpty();
        return n;
    }
};

TEST_F(ProjectsBlock, ASavedStoreReadsBackAndSavesTheSameText) {
    auto a = newProject(QStringLiteral("Alpha"));
    auto gone = newProject(QStringLiteral("Gone"));
    auto b = newProject(QStringLiteral("Beta"));
    auto old = newProject(QStringLiteral("Old"));
    addSession(a, QStringLiteral("two\nlines"));
    addSession(b, QStringLiteral("one line"));
    b->SetdividerFollows(true);
    b->SetMenuFavorite(true);
    old->SetArchived(true);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    app->ProjectKeeper->MenuArchiveAdd(QStringLiteral("Old"));
    gone->SetDeleted(true);
    flush();

    // A project marked deleted but still held keeps its place number: the
    // headers skip it and the count leaves it out.
    const QStringList withGap = writeStore();
    EXPECT_TRUE(withGap.contains("###Project 1"));
    EXPECT_FALSE(withGap.contains("###Project 2"));
    EXPECT_TRUE(withGap.contains("###Project 3"));
    EXPECT_EQ(withGap[withGap.indexOf("###Number of Projects:") + 1], "3");

    app->ProjectKeeper->Delete(gone);
    flush();
    const QStringList first = writeStore();

    eraseStores();
    ASSERT_TRUE(readStore(first)) << newWarnings().toStdString();
    flush();
    EXPECT_EQ(sessionsOf("Alpha"), 1);
    EXPECT_TRUE(app->ProjectKeeper->FindProject("Old")->Archived());
    EXPECT_TRUE(app->ProjectKeeper->FindProject("Beta")->dividerFollows());
    EXPECT_EQ(names(Kind::Archive), QStringList{"Old"});
    EXPECT_EQ(difference(writeStore(), first), "");
}

TEST_F(ProjectsBlock, AStoreWhoseProjectsAreAllArchivedReadsBack) {
    auto only = newProject(QStringLiteral("Shelved"));
    newSession(only, 60);
    only->SetArchived(true);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    const QStringList lines = writeStore();
    ASSERT_EQ(lines[lines.indexOf("###Number of Menu Items:") + 1], "0");
    eraseStores();
    ASSERT_TRUE(readStore(lines)) << newWarnings().toStdString();
    ASSERT_TRUE(app->ProjectKeeper->FindProject("Shelved"));
    EXPECT_EQ(sessionsOf("Shelved"), 1);
}

TEST_F(ProjectsBlock, OpeningKeepsNamesakesApartAndAMergeJoinsThem) {
    const QStringList file = QStringList{"2"} + recordOf("Same", "J1") + recordOf("same ", "J2") +
                             QStringList{"2", "Same", "same ", "0", "0", "0"};
    ASSERT_TRUE(readBlock(file));
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 2u) << "both projects of the file are kept";

    eraseStores();
    newProject(QStringLiteral("Same"));
    ImportStyle merge;
    merge.Style = 2;
    ASSERT_TRUE(readBlock(file, merge));
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), 1u);
}

// The menu lists hold project names: a name that looks like a comment, the
// empty-value line or an escape keeps every list (and the block after it)
// in step, and the lists read back entry for entry.
TEST_F(ProjectsBlock, MenuListsKeepNamesThatLookLikeLinesOfTheFile) {
    const QStringList hostile = {"###Inbox", "[EMPTY_LINE]", "two\nlines", "cr\r\nlf", "lone\rcr",
                                 "typed ^r and \\n", "NIL", "tab\there", "#^!## marked"};
    for (qsizetype i = 0; i < hostile.size(); ++i) {
        auto p = newProject(hostile[i]);
        p->SetMenuFavorite(i % 3 == 1);
        p->SetArchived(i % 3 == 2);
    }
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    for (qsizetype i = 2; i < hostile.size(); i += 3)
        app->ProjectKeeper->MenuArchiveAdd(hostile[i]);
    flush();
    const QList<Kind> kinds = {Kind::Regular, Kind::Archive, Kind::Favorites};
    QList<QStringList> before;
    for (Kind kind : kinds)
        before << names(kind);
    ASSERT_EQ(before[1].size(), 3);
    const QStringList first = writeStore();

    eraseStores();
    ASSERT_TRUE(readStore(first)) << newWarnings().toStdString();
    for (qsizetype k = 0; k < kinds.size(); ++k)
        EXPECT_EQ(names(kinds[k]), before[k]) << "list " << k;
    EXPECT_EQ(difference(writeStore(), first), "");
}

// A list's dividers are entries of their own, first in the list included.
TEST_F(ProjectsBlock, DividersOfTheMenuListsReadBackInTheirPlaces) {
    newProject(QStringLiteral("Web"))->SetMenuFavorite(true);
    newProject(QStringLiteral("Mail"))->SetMenuFavorite(true);
    flush();
    const QStringList favourites = {"---", "Web", "---", "Mail"};
    app->ProjectKeeper->SetFavoritesMenu(QStringList{QString()} + favourites);
    flush();
    ASSERT_EQ(names(Kind::Favorites), favourites);
    const QStringList first = writeStore();
    eraseStores();
    ASSERT_TRUE(readStore(first)) << newWarnings().toStdString();
    flush();
    EXPECT_EQ(names(Kind::Favorites), favourites);
    // A loaded file's menus are ordered again from the projects: the leading
    // divider stays.
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    EXPECT_EQ(names(Kind::Favorites).value(0), QStringLiteral("---"));
}

// Lists written before their entries were encoded hold the names as they
// stand: a name with a typed "^r" still finds its project there.
TEST_F(ProjectsBlock, ListsOfOlderSavesNameTheirProjectsAsTheyStand) {
    const QStringList file = QStringList{"2"} + recordOf("a^rb") + recordOf("Old^!", "", true) +
                             QStringList{"1", "a^rb", "1", "Old^!", "1", "a^rb", "0"};
    ASSERT_TRUE(readBlock(file)) << newWarnings().toStdString();
    EXPECT_EQ(names(Kind::Regular), QStringList{"a^rb"});
    EXPECT_EQ(names(Kind::Archive), QStringList{"Old^!"});
    EXPECT_EQ(names(Kind::Favorites), QStringList{"a^rb"});
}

TEST_F(ProjectsBlock, CountBounds) {
    const QStringList one = recordOf("One");
    const QStringList lists = {"0", "0", "0"};
    struct Row {
        const char* what;
        QStringList lines;
        bool ok;
        const char* warning;
    } rows[] = {
        {"no projects", QStringList{"0"}, false, "ProjectKeeper read failed. No projects"},
        {"too many projects", QStringList{"100000"}, false, "too many projects. must be bad data"},
        {"a negative count reads none", QStringList{"-1", "0"} + lists, true, ""},
        {"an empty regular menu", QStringList{"1"} + one + QStringList{"0"} + lists, true, ""},
        {"largest regular menu count, cut short", QStringList{"1"} + one + QStringList{"99999", "One"}, false,
         "The data ends in the middle of a record"},
        {"regular menu too long", QStringList{"1"} + one + QStringList{"100000"}, false,
         "Number of menu items is bad."},
        {"archive list too long", QStringList{"1"} + one + QStringList{"1", "One", "100000"}, false, ""},
        {"favourites too long", QStringList{"1"} + one + QStringList{"1", "One", "0", "100000"}, false, ""},
        {"extras too long", QStringList{"1"} + one + QStringList{"1", "One", "0", "0", "100000"}, false, ""},
        {"count not a number", QStringList{"1"} + one + QStringList{"x"}, false, "ProjectKeeper_o.Read"},
        {"cut before the extras", QStringList{"1"} + one + QStringList{"1", "One", "0", "0"}, false,
         "The data ends in the middle of a record"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        eraseStores();
        newWarnings();
        EXPECT_EQ(readBlock(row.lines), row.ok);
        EXPECT_TRUE(newWarnings().contains(QString::fromLatin1(row.warning)));
    }
}

TEST_F(ProjectsBlock, EveryCutOfASavedBlockFails) {
    newSession(newProject(QStringLiteral("Alpha")), 60, QStringLiteral("a\nb"));
    newSession(newProject(QStringLiteral("Beta")), 60);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    const QStringList lines = writeStore();
    for (qsizetype keep = lines.size() - 1; keep > 0; --keep) {
        if (lines[keep].startsWith(QLatin1String("###")))
            continue;
        SCOPED_TRACE(QStringLiteral("cut before line %1").arg(keep + 1).toStdString());
        eraseStores();
        DiskIO io;
        load(io, lines.mid(0, keep));
        const bool cats = app->CatKeeper->Read(io, 24, {});
        EXPECT_FALSE(cats && app->ProjectKeeper->Read(io, 24, {}));
    }
}

TEST_F(ProjectsBlock, WhatAMergeMakesOfEachIncomingProject) {
    // The file: its own projects with one session each.
    auto add = [this](const QString& name, const QString& job, bool archived) {
        auto p = newProject(name);
        p->SetJobNumber(job);
        newSession(p, 60, QStringLiteral("from file"));
        p->SetArchived(archived);
    };
    add("Renamed", "J-7", false);
    add("  local CASE ", "", false);
    add("Zeta", "", false);
    add("Alpha", "", false);
    add("Shelved new", "", true);
    add("Shelved here", "", true);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    flush();
    const QStringList file = writeStore();

    auto local = [this]() {
        eraseStores();
        auto byJob = newProject(QStringLiteral("Local job"));
        byJob->SetJobNumber(QStringLiteral("J-7"));
        newProject(QStringLiteral("Local case"));
        newProject(QStringLiteral("Shelved here"));
        app->ProjectKeeper->MenuAdd(QStringLiteral("Local job"));
        flush();
    };
    struct Row {
        int style;
        bool dontImportSessions;
        QStringList menuAfter;
        int sessionsPerMatch;
    } rows[] = {
        {2, false, {"Local job", "Alpha", "Zeta"}, 1},
        {1, false, {"Local job"}, 1},
        {2, true, {"Local job", "Alpha", "Zeta"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "style " << row.style << " sessions dropped "
                                        << row.dontImportSessions);
        local();
        ImportStyle style;
        style.Style = row.style;
        style.DontImportSessions = row.dontImportSessions;
        ASSERT_TRUE(readStore(file, style)) << newWarnings().toStdString();
        flush();
        // Same job number under another name, name in other case and blanks:
        // the local project takes the sessions and keeps its own name.
        EXPECT_EQ(sessionsOf("Local job"), row.sessionsPerMatch);
        EXPECT_FALSE(app->ProjectKeeper->FindProject("Renamed"));
        EXPECT_EQ(sessionsOf("Local case"), row.sessionsPerMatch);
        // Archived in the file: a new one is not added, a held one gets nothing.
        EXPECT_FALSE(app->ProjectKeeper->FindProject("Shelved new"));
        EXPECT_EQ(sessionsOf("Shelved here"), 0);
        EXPECT_EQ(sessionsOf("Zeta"), row.sessionsPerMatch);
        EXPECT_EQ(names(Kind::Regular), row.menuAfter);
    }
}

}  // namespace
