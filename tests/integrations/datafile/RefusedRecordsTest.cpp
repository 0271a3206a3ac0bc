// A data file with one bad record: the record is refused alone, every other
// record opens, the user is told which record was left, and the next save
// writes the bad record back as the file held it. A file cut short is
// refused whole, with where it is and where its backups are.
#include "tests/integrations/datafile/DataFileLines.h"
#include "tests/integrations/datafile/WholeFileFixture.h"

#include "model/client/ClientKeeper.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QFileInfo>

#include <functional>

namespace {

using namespace DataFileLines;
using Lines = QStringList;

class RefusedRecords : public WholeFileFixture {
protected:
    void SetUp() override {
        WholeFileFixture::SetUp();
        fillStores();
        // Values of their own, so that each row finds its line by what it
        // holds.
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        web->SetHourlyRate(Currency::fromRaw(1234500));
        web->SetBudgetedMoney(Currency::fromRaw(54321000));
        app->CatKeeper->FindCategory(QStringLiteral("Design"), true, nullptr)->SetRate(Currency::fromRaw(876500));
        app->SessionKeeper->GetSession(QStringLiteral("S-1"))->SetRate(Currency::fromRaw(777000));
        flush();
        EXPECT_TRUE(File::SaveFile()) << newWarnings().toStdString();
        golden = QString::fromUtf8(bytesOf(path)).split(u'\n');
    }

    struct Loaded {
        QStringList sessions, categories, projects;
        bool client = false, device = false, boRate = false;
    };
    Loaded loaded() {
        Loaded l;
        for (const char* uid : {"S-1", "S-2", "E-1"})
            if (app->SessionKeeper->GetSession(QString::fromLatin1(uid)))
                l.sessions << QString::fromLatin1(uid);
        for (const char* name : {"Design"})
            if (app->CatKeeper->FindCategory(QString::fromLatin1(name), true, nullptr))
                l.categories << QString::fromLatin1(name);
        for (const char* name : {"Web", "Favourite", "Old"})
            if (app->ProjectKeeper->FindProject(QString::fromLatin1(name)))
                l.projects << QString::fromLatin1(name);
        l.client = app->ClientKeeper->Get(QStringLiteral("CL-1")) != nullptr;
        l.device = app->SyncKeyKeeper->HaveSyncKey("KEY-1");
        const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        l.boRate = web && web->EmployeeRates && web->EmployeeRates->contains(QStringLiteral("bo@example.com"));
        return l;
    }

    QStringList golden;
};

TEST_F(RefusedRecords, OneBadRecordCostsOnlyItself) {
    struct Row {
        const char* name;
        // Damages the file's lines; returns the damaged record's lines as
        // the damaged file holds them.
        std::function<Lines(Lines&)> damage;
        const char* told;  // what the message names
        Lines missingSessions = {};
        Lines missingProjects = {};
        bool missingCategory = false;
        bool missingBoRate = false;
    };
    const auto sessionValue = [](const char* uid, int offset, const char* value) {
        return [uid, offset, value](Lines& l) {
            const qsizetype at = sessionOf(l, QString::fromLatin1(uid));
            l[at + offset] = QString::fromLatin1(value);
            return toEndLine(l, at);
        };
    };
    // A project's value, found by what it holds; the project's lines up to
    // the next project's are what stays.
    const auto projectValue = [](const char* holds, const char* value) {
        return [holds, value](Lines& l) {
            l[lineOf(l, QString::fromLatin1(holds))] = QString::fromLatin1(value);
            const qsizetype name = lineOf(l, QStringLiteral("Web"));
            return l.mid(name, lineOf(l, QStringLiteral("###Project 2"), name) - name);
        };
    };
    const Row rows[] = {
        {"a session's time of 3,171 years", sessionValue("S-1", 2, "99999999999"), "a session of", {"S-1"}},
        {"a session's time that is no number", sessionValue("S-1", 2, "sixty"), "a session of", {"S-1"}},
        {"a session's adjustment past a hundred years", sessionValue("S-2", 3, "-99999999999"), "a session of",
         {"S-2"}},
        {"a session's rate of 20 billion", sessionValue("S-1", 5, "20000000000"), "a session of", {"S-1"}},
        {"a session's last rounding past a hundred years", sessionValue("S-2", 15, "99999999999"), "a session of",
         {"S-2"}},
        {"a session's time and adjustment, each in range, past it together", [](Lines& l) {
             const qsizetype at = sessionOf(l, QStringLiteral("S-2"));
             l[at + 2] = QStringLiteral("3000000000");
             l[at + 3] = QStringLiteral("3000000000");
             return toEndLine(l, at);
         },
         "a session of", {"S-2"}},
        {"an expense's amount of 50 billion", sessionValue("E-1", 6, "50000000000"), "an expense of", {"E-1"}},
        {"a block that is no session", sessionValue("S-2", 0, "TIMER"), "a session", {"S-2"}},
        {"a session block one line short", [](Lines& l) {
             const qsizetype at = sessionOf(l, QStringLiteral("S-1"));
             l.removeAt(at + 4);
             return toEndLine(l, at);
         },
         "a session of", {"S-1"}},
        {"a category's rate of 20 billion", [](Lines& l) {
             const qsizetype at = lineOf(l, QStringLiteral("Design"));
             EXPECT_EQ(l[at + 1], QStringLiteral("87.65"));
             l[at + 1] = QStringLiteral("20000000000");
             return toEndLine(l, at);
         },
         "the category \u201CDesign\u201D", {}, {}, true},
        {"a project's hourly rate of 20 billion", projectValue("123.45", "20000000000"),
         "the project \u201CWeb\u201D with its sessions", {"S-1", "S-2", "E-1"}, {"Web"}, false, true},
        {"a project's budget of minus 20 billion", projectValue("5432.1", "-20000000000"),
         "the project \u201CWeb\u201D with its sessions", {"S-1", "S-2", "E-1"}, {"Web"}, false, true},
        {"a team member's rate of 20 billion", [](Lines& l) {
             const qsizetype at = lineOf(l, QStringLiteral("bo@example.com"));
             EXPECT_EQ(l[at + 1], QStringLiteral("55"));
             l[at + 1] = QStringLiteral("20000000000");
             return l.mid(at - 2, 4);
         },
         "the rate of Bo Lund (bo@example.com) in \u201CWeb\u201D", {}, {}, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Lines damaged = golden;
        const Lines bad = row.damage(damaged);
        ASSERT_FALSE(bad.isEmpty());
        writeText(path, damaged.join(u'\n'));
        // Opened as the working file, then saved, then opened once more: a
        // new start after the save.
        for (const char* pass : {"opened", "saved and opened again"}) {
            SCOPED_TRACE(pass);
            eraseAll();
            asked.clear();
            ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false)) << newWarnings().toStdString();
            flush();
            ASSERT_EQ(asked.size(), 1) << asked.join('|').toStdString();
            EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Bellwick could not read one record of \u201C") +
                                            QFileInfo(path).fileName() + QStringLiteral("\u201D")))
                << asked[0].toStdString();
            EXPECT_TRUE(asked[0].contains(QString::fromUtf8(row.told))) << asked[0].toStdString();

            const Loaded l = loaded();
            Lines sessions{"S-1", "S-2", "E-1"};
            for (const QString& uid : row.missingSessions)
                sessions.removeAll(uid);
            EXPECT_EQ(l.sessions, sessions);
            Lines projects{"Web", "Favourite", "Old"};
            for (const QString& name : row.missingProjects)
                projects.removeAll(name);
            EXPECT_EQ(l.projects, projects);
            EXPECT_EQ(l.categories.isEmpty(), row.missingCategory);
            EXPECT_EQ(l.boRate, !row.missingBoRate);
            EXPECT_TRUE(l.client);
            EXPECT_TRUE(l.device) << "the blocks after the bad record read";

            ASSERT_TRUE(File::SaveFile());
            const QString saved = QString::fromUtf8(bytesOf(path));
            EXPECT_TRUE(saved.contains(bad.join(u'\n'))) << "the bad record is written back as the file held it";
        }
    }
}

// A refused session stays with its project's sessions when the project is
// merged into another: it is saved in the project that lives on.
TEST_F(RefusedRecords, ARefusedSessionGoesWithItsProjectIntoAMerge) {
    Lines damaged = golden;
    const qsizetype at = sessionOf(damaged, QStringLiteral("S-1"));
    damaged[at + 2] = QStringLiteral("99999999999");
    const Lines bad = toEndLine(damaged, at);
    writeText(path, damaged.join(u'\n'));
    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    flush();
    const auto favourite = app->ProjectKeeper->FindProject(QStringLiteral("Favourite"));
    app->ProjectKeeper->MergeProjects(favourite, app->ProjectKeeper->FindProject(QStringLiteral("Web")));
    flush();
    ASSERT_TRUE(File::SaveFile());
    const QStringList saved = QString::fromUtf8(bytesOf(path)).split(u'\n');
    // The block begins two lines before the time it holds.
    const qsizetype kept = saved.indexOf(QStringLiteral("99999999999")) - 2;
    ASSERT_GE(kept, 0);
    EXPECT_EQ(saved.mid(kept, bad.size()), bad);
    qsizetype header = kept;
    while (header > 0 && !saved[header].startsWith(QLatin1String("###Project ")))
        --header;
    ASSERT_GE(header, 0);
    EXPECT_EQ(saved[header + 1], QStringLiteral("Favourite")) << "kept in the project that lives on";
}

// Sessions of a category the reader refused are the No Category's while it
// is refused, and find it again once its line is mended.
TEST_F(RefusedRecords, SessionsOfARefusedCategoryFindItAgain) {
    Lines damaged = golden;
    const qsizetype at = lineOf(damaged, QStringLiteral("Design"));
    damaged[at + 1] = QStringLiteral("abc");
    writeText(path, damaged.join(u'\n'));
    eraseAll();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    flush();
    EXPECT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-1"))->TheCategory()->IsNoCategory());
    ASSERT_TRUE(File::SaveFile());

    QStringList mended = QString::fromUtf8(bytesOf(path)).split(u'\n');
    mended[lineOf(mended, QStringLiteral("abc"))] = QStringLiteral("87.65");
    writeText(path, mended.join(u'\n'));
    eraseAll();
    asked.clear();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    flush();
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    const auto design = app->CatKeeper->FindCategory(QStringLiteral("Design"), true, nullptr);
    ASSERT_TRUE(design);
    EXPECT_EQ(app->SessionKeeper->GetSession(QStringLiteral("S-1"))->TheCategory(), design);
    EXPECT_EQ(app->SessionKeeper->GetSession(QStringLiteral("E-1"))->TheCategory(), design);
}

// A merged file's bad record is left out of the merge, and the user is told;
// nothing of it is kept in the open data's file.
TEST_F(RefusedRecords, AMergedFilesBadRecordIsLeftOutAndTold) {
    Lines damaged = golden;
    const qsizetype at = sessionOf(damaged, QStringLiteral("S-2"));
    damaged[at + 2] = QStringLiteral("99999999999");
    damaged[at + 20] = QStringLiteral("S-merged");
    damaged[sessionOf(damaged, QStringLiteral("S-1")) + 20] = QStringLiteral("S-good");
    const QString other = TestHome::path() + QStringLiteral("/colleague.bwd");
    writeText(other, damaged.join(u'\n'));
    asked.clear();
    ImportStyle merge;
    merge.Style = 2;
    ASSERT_TRUE(File::ReadFile(other, merge, true));
    flush();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral(
        "Bellwick could not read one record of \u201Ccolleague.bwd\u201D. Everything else was merged")))
        << asked[0].toStdString();
    EXPECT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-good")));
    EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-merged")));
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(bytesOf(path).contains("99999999999"));
    QFile::remove(other);
}

// A file cut short loses what came after the cut: it is refused whole, the
// user learns where it is and where its backups are, and the open data and
// its file stay as they were.
TEST_F(RefusedRecords, AFileCutShortIsRefusedWithItsPlaceAndItsBackups) {
    const auto cutAfter = [this](const QString& line) { return golden.mid(0, lineOf(golden, line) + 1); };
    const auto cutBefore = [this](const QString& line) { return golden.mid(0, lineOf(golden, line)); };
    const struct {
        const char* name;
        QStringList lines;
    } rows[] = {
        {"in the header", golden.mid(0, 6)},
        {"in the categories", cutAfter(QStringLiteral("Design"))},
        {"in the clients", cutAfter(QStringLiteral("Zo\u00EB \u00C5ngstr\u00F6m \u65E5\u672C"))},
        {"in a session", cutAfter(QStringLiteral("Bo's work"))},
        {"in the menu lists", cutAfter(QStringLiteral("###Number of Menu Items:"))},
        {"after the projects", cutBefore(QStringLiteral("###Window Preferences:"))},
        {"in the paired devices", cutAfter(QStringLiteral("Ann's phone"))},
        {"before the closing count", cutBefore(QStringLiteral("###Number of Changes Awaiting Cloud Sync"))},
    };
    const QString other = TestHome::path() + QStringLiteral("/cut.bwd");
    const QString placeText = QStringLiteral("The file is ") + QFileInfo(other).absoluteFilePath();
    const QString backupsText = QStringLiteral("Its backups are in ") + TestHome::path();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(other, row.lines.join(u'\n'));
        asked.clear();
        EXPECT_FALSE(File::ReadFile(other, ImportStyle::Open(), false));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(placeText)) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].contains(backupsText)) << asked[0].toStdString();
        flush();
        EXPECT_EQ(loaded().sessions, (QStringList{"S-1", "S-2", "E-1"})) << "the open data stays";
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(difference(QString::fromUtf8(bytesOf(path)).split(u'\n'), golden), "");
    }
    QFile::remove(other);
}

// A file damaged throughout (a line too many before each project) opens
// with each project it shifted refused and kept, and says so.
TEST_F(RefusedRecords, AFileShiftedBeforeEachProjectRefusesTheProjectsItShifted) {
    const QString shifted =
        golden.join(u'\n').replace(QStringLiteral("\n###Project"), QStringLiteral("\nmany\n###Project"));
    writeText(path, shifted);
    eraseAll();
    asked.clear();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    flush();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("the project \u201Cmany\u201D with its sessions")))
        << asked[0].toStdString();
    ASSERT_TRUE(File::SaveFile());
    eraseAll();
    asked.clear();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    EXPECT_EQ(asked.size(), 1) << "what was refused is still there, and still refused";
}

// What a later version wrote past the blocks this one knows is kept and
// written back after this program's own blocks.
TEST_F(RefusedRecords, BlocksOfALaterVersionAreWrittenBackUnchanged) {
    const QStringList later = {QStringLiteral("###Timers of a later version:"), QStringLiteral("2"),
                               QStringLiteral("T-1"), QStringLiteral("[EMPTY_LINE]"), QStringLiteral("T-2"),
                               QStringLiteral("########"), QStringLiteral("###Another block:"), QStringLiteral("x")};
    ASSERT_EQ(golden.last(), QStringLiteral("########"));
    const QStringList lines = golden.mid(0, golden.size() - 1) + later + QStringList{QStringLiteral("########")};
    writeText(path, lines.join(u'\n'));
    eraseAll();
    asked.clear();
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    flush();
    ASSERT_TRUE(File::SaveFile());
    const QStringList saved = QString::fromUtf8(bytesOf(path)).split(u'\n');
    EXPECT_EQ(saved.mid(saved.size() - 1 - later.size(), later.size()), later);
    EXPECT_EQ(saved.last(), QStringLiteral("########"));
    // A merge takes none of it into the open file.
    const QString other = TestHome::path() + QStringLiteral("/later.bwd");
    writeText(other, lines.join(u'\n'));
    eraseAll();
    writeText(path, golden.join(u'\n'));
    ASSERT_TRUE(File::ReadFile(path, ImportStyle::Open(), false));
    ImportStyle merge;
    merge.Style = 2;
    ASSERT_TRUE(File::ReadFile(other, merge, true));
    flush();
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(bytesOf(path).contains("###Timers of a later version:"));
    QFile::remove(other);
}

}  // namespace
