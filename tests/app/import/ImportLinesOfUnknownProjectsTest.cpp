// A line that begins with "project" may be the column names a spreadsheet
// writes, or a session of a project whose name begins so. A session line
// (it holds a date) for a project no record carries is the user's work that
// will not arrive: it is listed with its reason like every other line that
// can't be used, never passed over as column names in silence while the
// import reports success.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"

namespace {

using Answer = UserDialogs::Answer;

class ImportLinesOfUnknownProjects : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        loadNewFile();
        app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0, QString()), true);
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Project Zed"), QString()), true,
                                          false);
    }
    QStringList importedNotes() const {
        QStringList notes;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
                notes << s->Comment();
        notes.sort();
        return notes;
    }
};

// P1-P3 (added after reading the existing tests and the code).
TEST_F(ImportLinesOfUnknownProjects, AreListedNotTakenForColumnNames) {
    struct Row {
        QString line;
        QString reason;  // "" when imported or passed over as column names
    };
    const Row rows[] = {
        {"Project\tEmployee\tDuration\tDate\tCategory\tNotes", ""},
        {"project, employee, duration, date", ""},
        {"Project Zed\t\t1\t3/14/26\tDesign\tthe project that exists", ""},
        {"Project Zeta\t\t1\t3/14/26\tDesign\ta misspelt project", " Unknown project Project Zeta"},
        {"PROJECTS 2026\t\t2\tMarch 14, 2026\tDesign\tanother", " Unknown project PROJECTS 2026"},
        {"Web\t\t1.5\t3/14/26\tDesign\tweb work", ""},
    };
    QStringList lines;
    QString expected;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        lines << rows[i].line;
        if (!rows[i].reason.isEmpty())
            expected += QStringLiteral("Skipped Line: ") + QString::number(i) + rows[i].reason + QLatin1Char('\n');
    }
    EXPECT_EQ(Import::ParseLines(lines, 0).errors, expected);

    // Cancel imports nothing; OK imports the lines that can be used.
    Import w;
    w.show();
    dialogs.answers = {Answer::Cancel};
    importLines(w, lines);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0],
              QStringLiteral("The following errors occured. Do you want to import anyway?\n\n") + expected);
    EXPECT_TRUE(importedNotes().isEmpty());
    dialogs.answers = {Answer::Ok};
    importLines(w, lines);
    EXPECT_EQ(importedNotes(), (QStringList{"the project that exists", "web work"}));
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"Import was successful! 2 sessions were imported."});
}

}  // namespace
