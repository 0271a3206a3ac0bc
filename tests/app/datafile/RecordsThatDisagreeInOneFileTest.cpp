// Records of one data file that disagree with each other, as a hand edit, a
// cut by another program or a bad merge leaves them: two sessions of one UID
// (in one project or two, with different last changes), projects named alike,
// a session naming a category only by a case twin's name or a member the file
// lacks, counts that disagree with the blocks. The open keeps every record
// (or refuses the file with a word and leaves it as it is), counts no hour
// twice, and the next save and open hold the same; a record left out is told.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"

#include <algorithm>
#include <functional>

namespace {

class RecordsThatDisagree : public LifeCycleFixture {
protected:
    // "Design" (P-design) with "a" (1:00, Dev at 80/h, made first) and "x"
    // (0:30, dev at 40/h, made half an hour later); "Tests" (P-tests) with
    // "b" (2:00, dev, made an hour after "a"). Saved; the text returned.
    QByteArray savedFixture() {
        app->CreateDefaultData();
        auto dev = Category::make(QStringLiteral("Dev"), Currency::fromUnits(80), 0, QStringLiteral("C-dev"));
        app->CatKeeper->AddNewCategory(dev, true);
        auto dev2 = Category::make(QStringLiteral("dev"), Currency::fromUnits(40), 0, QStringLiteral("C-dev2"));
        app->CatKeeper->AddNewCategory(dev2, true);
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        design->SetUID(QStringLiteral("P-design"));
        app->ProjectKeeper->AddNewProject(design, true, false);
        auto tests = std::make_shared<Project>(QStringLiteral("Tests"), QString());
        tests->SetUID(QStringLiteral("P-tests"));
        app->ProjectKeeper->AddNewProject(tests, true, false);
        app->AfterDataCreated();
        design->SetDefaultCategory(dev2);
        add(design, 3600, "a", dev, "S-a");
        advance(1800);
        add(design, 1800, "x", dev2, "S-x");
        advance(1800);
        add(tests, 7200, "b", dev2, "S-b");
        advance(60);
        EXPECT_TRUE(File::SaveFile());
        return bytesOf(dataPath());
    }
    void add(const std::shared_ptr<Project>& p, int64_t secs, const char* notes, const std::shared_ptr<Category>& c,
             const char* uid) {
        p->AddSession(Date::now(), secs, QString::fromLatin1(notes), c, Currency(), Currency(),
                      QString::fromLatin1(uid), true, false, nullptr, false, QString(), true, false);
    }
    QString told() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }

    // "notes project-UID category member seconds rate" of every visible
    // session the store holds, sorted: a session held twice shows twice.
    QStringList work() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible()) {
                const auto p = s->myProject();
                const auto c = s->TheCategory();
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(s->Comment(), p ? p->UID() : QStringLiteral("-"), c ? c->Name() : QStringLiteral("-"),
                                s->Employee() ? s->Employee()->GetName() : QStringLiteral("-"))
                           .arg(s->GetTimeUnrounded())
                           .arg(s->Rate().toCentsRounded() / 100);
            }
        out.sort();
        return out;
    }
    // "project-UID: notes..." of what the fixture's two projects' own lists
    // hold.
    QStringList lists() const {
        QStringList out;
        for (const char* uid : {"P-design", "P-tests"})
            if (const auto p = P(uid))
                out << p->UID() + QStringLiteral(": ") + notesOf(p).join(QLatin1Char(','));
        return out;
    }
};

// Replaces the first "from" found after "after" (or from the start).
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to, const QByteArray& after = {}) {
    const qsizetype base = after.isEmpty() ? 0 : text.indexOf(after);
    const qsizetype at = text.indexOf(from, base < 0 ? 0 : base);
    if (at >= 0)
        text.replace(at, from.size(), to);
    return text;
}
// The value line right after the comment line `heading`, changed by `delta`.
QByteArray countChanged(QByteArray text, const QByteArray& heading, int delta) {
    const qsizetype at = text.indexOf(heading + "\n");
    if (at < 0)
        return text;
    const qsizetype from = at + heading.size() + 1;
    const qsizetype end = text.indexOf('\n', from);
    const int n = text.mid(from, end - from).toInt();
    return text.replace(from, end - from, QByteArray::number(n + delta));
}

const QString A = QStringLiteral("a P-design Dev Ann Smith 3600 80");
const QString X = QStringLiteral("x P-design dev Ann Smith 1800 40");
const QString B = QStringLiteral("b P-tests dev Ann Smith 7200 40");

struct Row {
    const char* id;
    std::function<QByteArray(const QByteArray&)> edit;
    QStringList expected;  // what opens, and what the save and next open hold
    QStringList lists;     // each project's own list
    bool mustTell;         // a record was left out: the user is told
};

// Cases A1, A3, B1, B2, B3, C1, C2, D1, D2, D3, D4.
const Row kRows[] = {
    // A1: x (changed later) given a's UID in one project, a's block first:
    // both hours stay, as they do when the later-changed block comes first;
    // the second takes a UID of its own, and the log names the twin.
    {"A1 one UID twice in one project", [](const QByteArray& t) { return replaced(t, "\nS-x\n", "\nS-a\n"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, true},
    // A3: b (changed later, other project) given a's UID: each project keeps
    // its own hour.
    {"A3 one UID in two projects", [](const QByteArray& t) { return replaced(t, "\nS-b\n", "\nS-a\n"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, true},
    {"B1 projects named alike but for case",
     [](const QByteArray& t) { return replaced(t, "\nTests\n", "\ndesign\n", "###Number of Projects:"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    {"B2 projects of one name",
     [](const QByteArray& t) { return replaced(t, "\nTests\n", "\nDesign\n", "###Number of Projects:"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    {"B3 names differing by a trailing blank",
     [](const QByteArray& t) { return replaced(t, "\nTests\n", "\nDesign \n", "###Number of Projects:"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    // C1: b's category UID gone, its name "dev" left: the exact twin, not "Dev".
    {"C1 a category found by a case twin's name",
     [](const QByteArray& t) { return replaced(t, "\nC-dev2\n", "\nC-gone\n", "\nS-b\n"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    // C2: a category the file lacks: No Category, the hour at its own rate.
    {"C2 a category the file does not hold",
     [](const QByteArray& t) {
         return replaced(replaced(t, "\nC-dev2\n", "\nC-ghost\n", "\nS-b\n"), "\ndev\n", "\nGhost\n", "\n7200\n");
     },
     {A, QStringLiteral("b P-tests No Category Ann Smith 7200 40"), X}, {"P-design: a,x", "P-tests: b"}, false},
    {"D1 a member the file does not hold",
     [](const QByteArray& t) {
         QByteArray out = replaced(t, "\nAnn Smith\nAS\n", "\nDana Lee\nDL\n", "\n7200\n");
         const qsizetype b = out.indexOf("\nC-dev2\n", out.indexOf("\nS-b\n"));
         const qsizetype e = out.indexOf('\n', b + 8);
         return b < 0 ? out : out.replace(b + 8, e - b - 8, "E-gone");
     },
     {A, QStringLiteral("b P-tests dev Dana Lee 7200 40"), X}, {"P-design: a,x", "P-tests: b"}, false},
    {"D2 a team-member count of 0",
     [](const QByteArray& t) { return replaced(t, "###Number of Employees in File:\n1\n", "###Number of Employees in File:\n0\n"); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    {"D3 a project count above the blocks", [](const QByteArray& t) { return countChanged(t, "###Number of Projects:", 1); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
    {"D4 a project count below the blocks", [](const QByteArray& t) { return countChanged(t, "###Number of Projects:", -1); },
     {A, B, X}, {"P-design: a,x", "P-tests: b"}, false},
};

}  // namespace

TEST_F(RecordsThatDisagree, EveryRecordOpensOnceOrTheFileIsRefusedAloud) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.id);
        const QByteArray saved = savedFixture();
        const QByteArray text = row.edit(saved);
        ASSERT_NE(text, saved) << "the edit found its place";
        startNewShell();
        writeText(dataPath(), text);
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        LogCapture log;
        if (!File::OpenThisDocument(FolderItem(dataPath()))) {
            EXPECT_FALSE(told().isEmpty()) << "a refused file is told";
            EXPECT_EQ(bytesOf(dataPath()), text) << "a refused file is left as it is";
        } else {
            EXPECT_EQ(work(), row.expected) << "at the open; told: " << told().toStdString();
            EXPECT_EQ(lists(), row.lists) << "each project's own list";
            if (row.mustTell)
                EXPECT_TRUE(told().contains(QStringLiteral("S-a")) || (log.debugLog() + log.msgs()).join(QLatin1Char(' ')).contains(QStringLiteral("S-a")))
                    << "the record left out is named; told: " << told().toStdString();
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            EXPECT_EQ(work(), row.expected) << "after a save and the next open";
            EXPECT_EQ(lists(), row.lists) << "each project's own list after the next open";
        }
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// A5, A6: after one UID in two projects, a command on the session under the
// UID (the first block read, Design's "a") reaches it alone; the other keeps
// its own UID and hours, and the next open holds the same.
TEST_F(RecordsThatDisagree, CommandsOnTheSurvivorOfOneUIDHeldTwice) {
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "A5 delete" : "A6 edit the notes");
        writeText(dataPath(), replaced(savedFixture(), "\nS-b\n", "\nS-a\n"));
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        auto held = app->SessionKeeper->GetSession(QStringLiteral("S-a"));
        ASSERT_TRUE(held);
        if (remove)
            held->Delete(false, nullptr, true, false);
        else
            held->SetComment(QStringLiteral("fixed"));
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        if (remove) {
            EXPECT_EQ(work(), QStringList({B, X}));
            EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-a")));
        } else {
            EXPECT_EQ(work(), QStringList({B, QStringLiteral("fixed P-design Dev Ann Smith 3600 80"), X}));
        }
        // Session blocks come before the deletion records, which name a
        // deleted UID too.
        const QByteArray saved = bytesOf(dataPath());
        EXPECT_EQ(saved.left(saved.indexOf("###Recently Deleted Items:")).count("\nS-a\n"), remove ? 0 : 1);
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}

// C3: a project's default category is the exact twin it names, not the
// first category answering its name in another letter case.
TEST_F(RecordsThatDisagree, ADefaultCategoryNamedLikeItsCaseTwinStaysItself) {
    savedFixture();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    auto design = P("P-design");
    ASSERT_TRUE(design);
    ASSERT_TRUE(design->DefaultCategoryField());
    EXPECT_EQ(design->DefaultCategoryField()->UID(), QStringLiteral("C-dev2"));
}
