// Data files whose records refer to each other wrongly, as a hand edit,
// another program or an older version can leave them: a session naming a
// category or team member the file does not hold, a project naming a client
// that is missing or is itself, two records of one UID, a deletion record
// naming a record still there, a name listed twice in a menu list. The open
// either refuses the file, says so and leaves it as it is, or keeps every
// hour at its own rate; the next save, the copy for older versions and a
// merge of the file into another keep them too.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"

#include <functional>
#include <map>

namespace {

class RecordsReferringWrongly : public LifeCycleFixture {
protected:
    // The default records and "Web" with "work" (1:00, no category), then
    // "one" (1:00, Design at 60/h) and "two" (2:00, Review at 90/h), both by
    // Dana Lee; Web is Acme's. Saved, and the saved text returned.
    QByteArray savedFixture() {
        auto web = loadNewFile();
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(60), 0, QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(90), 0, QStringLiteral("C-review"));
        app->CatKeeper->AddNewCategory(review, true);
        auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        dana->SetUID(QStringLiteral("E-dana"));
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
        web->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
        web->AddSession(Date::now(), 3600, QStringLiteral("one"), design, Currency(), Currency(), QStringLiteral("S-one"),
                        true, false, dana, false, QString(), true, false);
        web->AddSession(Date::now(), 7200, QStringLiteral("two"), review, Currency(), Currency(), QStringLiteral("S-two"),
                        true, false, dana, false, QString(), true, false);
        webUID = web->UID();
        EXPECT_TRUE(File::SaveFile());
        return bytesOf(dataPath());
    }
    QString told() const { return (fileMessages + dialogs.asked).join(QStringLiteral(" | ")); }

    // Seconds and rate of each visible session by its notes.
    std::map<QString, std::pair<int64_t, int64_t>> work() const {
        std::map<QString, std::pair<int64_t, int64_t>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible()) {
                auto& [secs, rate] = out[s->Comment()];
                secs += s->GetTimeUnrounded();
                rate = s->Rate().toCentsRounded() / 100;
            }
        return out;
    }
    QString webUID;
};

// Replaces the first occurrence of "from" after "after" (or from the start).
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to, const QByteArray& after = {}) {
    const qsizetype base = after.isEmpty() ? 0 : text.indexOf(after);
    const qsizetype at = text.indexOf(from, base < 0 ? 0 : base);
    if (at >= 0)
        text.replace(at, from.size(), to);
    return text;
}
// The block of category 2 (Design) taken out and the count lowered.
QByteArray withoutDesign(QByteArray text) {
    const qsizetype from = text.indexOf("###Category 2\n");
    const qsizetype to = text.indexOf("###Category 3\n");
    if (from < 0 || to < 0)
        return text;
    text.remove(from, to - from);
    text.replace("###Category 3\n", "###Category 2\n");
    return replaced(text, "###Number of Categories:\n3\n", "###Number of Categories:\n2\n");
}

struct Edit {
    const char* id;
    std::function<QByteArray(const QByteArray&, const QString& webUID)> edit;
};

// Cases A1, A3, A4, B1, B2, B3, B4, C2, D2, D3.
const Edit kEdits[] = {
    {"A1 a session names a category the file does not hold",
     [](const QByteArray& t, const QString&) { return withoutDesign(t); }},
    {"A1b a session names an unknown category UID under a known name",
     [](const QByteArray& t, const QString&) { return replaced(t, "\nC-design\nE-dana\n", "\nC-gone\nE-dana\n"); }},
    {"A3 sessions name a team member the file does not hold",
     [](const QByteArray& t, const QString&) {
         QByteArray out = t;
         out.replace("\nE-dana\n", "\nE-gone\n");
         return out.replace("\nDana Lee\nDL\n", "\nZed Quinn\nZQ\n");
     }},
    {"A4 a project names a client the file does not hold",
     [](const QByteArray& t, const QString&) {
         const qsizetype at = t.indexOf("\nCL-");
         QByteArray out = t;
         const qsizetype second = out.indexOf("\nCL-", at + 1);
         return second < 0 ? out : out.replace(second + 1, 39, "CL-gone");
     }},
    {"A4b a project names itself as its client",
     [](const QByteArray& t, const QString& web) {
         const qsizetype at = t.indexOf("\nCL-");
         QByteArray out = t;
         const qsizetype second = out.indexOf("\nCL-", at + 1);
         return second < 0 ? out : out.replace(second + 1, 39, web.toUtf8());
     }},
    {"B1 two sessions of one UID", [](const QByteArray& t, const QString&) { return replaced(t, "\nS-two\n", "\nS-one\n"); }},
    {"B2 two categories of one UID",
     [](const QByteArray& t, const QString&) {
         QByteArray out = t;
         return out.replace("\nC-review\n", "\nC-design\n");
     }},
    {"B3 two projects of one UID (No Project given Web's)",
     [](const QByteArray& t, const QString& web) {
         QByteArray out = t;
         const qsizetype at = out.indexOf("\nP-", out.indexOf("###Project 1\n"));
         return at < 0 ? out : out.replace(at + 1, 38, web.toUtf8());
     }},
    {"B4 a session of its project's UID",
     [](const QByteArray& t, const QString& web) { return replaced(t, "\nS-one\n", "\n" + web.toUtf8() + "\n"); }},
    {"B5 a session of a category's UID",
     [](const QByteArray& t, const QString&) { return replaced(t, "\nS-one\n", "\nC-review\n"); }},
    {"C2 a project listed twice in the menu list",
     [](const QByteArray& t, const QString&) {
         return replaced(t, "###Number of Menu Items:\n2\nNo Project\nWeb\n",
                         "###Number of Menu Items:\n3\nNo Project\nWeb\nWeb\n");
     }},
    {"D2 a deletion record naming a session still there",
     [](const QByteArray& t, const QString&) {
         return replaced(t, "###Recently Deleted Items:\n0\n", "###Recently Deleted Items:\n1\nS-one\n3855988800\n");
     }},
    {"D3 a deletion record naming a project still there",
     [](const QByteArray& t, const QString& web) {
         return replaced(t, "###Recently Deleted Items:\n0\n",
                         "###Recently Deleted Items:\n1\n" + web.toUtf8() + "\n3855988800\n");
     }},
};

}  // namespace

// Every row: the file opens with every hour at its own rate, or it is
// refused with a word and left as it is. What opened keeps the same after
// a save and the next run's open, and after the copy for older versions is
// written and opened.
TEST_F(RecordsReferringWrongly, TheOpenKeepsEveryHourAtItsRateOrRefusesTheFileAloud) {
    const std::map<QString, std::pair<int64_t, int64_t>> expected = {
        {QStringLiteral("work"), {3600, 0}}, {QStringLiteral("one"), {3600, 60}}, {QStringLiteral("two"), {7200, 90}}};
    int opened = 0;
    for (const Edit& row : kEdits) {
        SCOPED_TRACE(row.id);
        const QByteArray saved = savedFixture();
        const QByteArray text = row.edit(saved, webUID);
        ASSERT_NE(text, saved) << "the edit found its place";
        startNewShell();
        writeText(dataPath(), text);
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        if (!File::OpenThisDocument(FolderItem(dataPath()))) {
            EXPECT_FALSE(told().isEmpty()) << "a refused file is told";
            EXPECT_EQ(bytesOf(dataPath()), text) << "a refused file is left as it is";
        } else {
            ++opened;
            EXPECT_EQ(work(), expected) << "at the open; told: " << told().toStdString();
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            EXPECT_EQ(work(), expected) << "after a save and the next open";
            const QString older = dir->path() + QStringLiteral("/older.bwd");
            ASSERT_TRUE(File::SaveFileAsVersion1(older));
            startNewShell();
            File::FileLoaded = false;
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(older)));
            EXPECT_EQ(work(), expected) << "in the copy for older versions";
            QFile::remove(older);
        }
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
    EXPECT_GT(opened, 0);
}
// E1, E2: the edited file merged into another person's open file: it is
// refused with a word, or its sessions arrive with their hours and rates
// beside the open file's own "work".
TEST_F(RecordsReferringWrongly, AMergeOfSuchAFileBringsEveryHourAtItsRateOrIsRefusedAloud) {
    const std::map<QString, std::pair<int64_t, int64_t>> expected = {
        {QStringLiteral("work"), {7200, 0}}, {QStringLiteral("one"), {3600, 60}}, {QStringLiteral("two"), {7200, 90}}};
    const QString theirs = dir->path() + QStringLiteral("/theirs.bwd");
    for (const Edit& row : kEdits) {
        SCOPED_TRACE(row.id);
        const QByteArray saved = savedFixture();
        writeText(theirs, row.edit(saved, webUID));
        startNewShell();
        QFile::remove(dataPath());
        loadNewFile();
        fileMessages.clear();
        dialogs = ScriptedUserDialogs();
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        if (!File::ReadFile(theirs, merge, true))
            EXPECT_FALSE(told().isEmpty()) << "a refused merge is told";
        else
            EXPECT_EQ(work(), expected) << "told: " << told().toStdString();
        File::CloseWithoutSaving(false);
        startNewShell();
        QFile::remove(dataPath());
    }
}
