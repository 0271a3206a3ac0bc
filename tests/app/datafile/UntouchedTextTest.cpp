// Texts the user typed come back from the data file byte for byte after a
// save and a start of the program on the saved file: line ends of every
// kind, separators, blanks at either end, marks the file's own coding uses,
// characters beyond the BMP and long texts.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Contact.h"

namespace {

class UntouchedText : public LifeCycleFixture {};

TEST_F(UntouchedText, EveryTextOfTheRecordsReadsBackAsTyped) {
    const QString twentyThousand = QString(19998, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"CR LF", QStringLiteral("line 1\r\nline 2\r\n")},
        {"lone CR and LF", QStringLiteral("a\rb\nc\r")},
        {"U+2028 and U+2029", QStringLiteral("one\u2028two\u2029three")},
        {"tabs and no-break spaces", QStringLiteral("\tx\u00A0y\u202F\t")},
        {"blanks at either end", QStringLiteral("  padded  ")},
        {"a leading byte-order mark", QStringLiteral("\uFEFFmarked")},
        {"the file's own marks", QStringLiteral("^r ^! \\n ^^!r [EMPTY_LINE] NIL Reserved")},
        {"a leading comment mark", QStringLiteral("### not a comment")},
        {"the empty-value line", QStringLiteral("[EMPTY_LINE]")},
        {"beyond the BMP", QString::fromUtf8("\xF0\x9D\x84\x9E \xF0\x9F\x98\x80")},
        {"20,000 characters, the last beyond the BMP", twentyThousand},
    };
    auto web = loadNewFile();
    int n = 0;
    for (const auto& row : rows) {
        const QString tag = QString::number(++n) + QLatin1Char(' ');
        addSession(web, 60, row.text);
        auto project = std::make_shared<Project>(tag + row.text, QStringLiteral("P-%1").arg(n));
        app->ProjectKeeper->AddNewProject(project, true, false);
        project->SetNotes(row.text);
        project->Contact->Address = row.text;
        auto category = Category::make(tag + row.text, Currency(), 0, QStringLiteral("C-%1").arg(n));
        app->CatKeeper->AddNewCategory(category, true);
        project->SetDefaultCategory(category);
    }
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    startNewShell();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);

    n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString tag = QString::number(++n) + QLatin1Char(' ');
        int sessions = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            sessions += !s->Invisible() && s->Comment() == row.text ? 1 : 0;
        EXPECT_EQ(sessions, 1) << "the session's notes";
        const auto project = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-%1").arg(n));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->Name(), tag + row.text);
        EXPECT_EQ(project->Notes(), row.text);
        EXPECT_EQ(project->Contact->Address, row.text);
        const auto category = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-%1").arg(n));
        ASSERT_TRUE(category);
        EXPECT_EQ(category->Name(), tag + row.text);
        EXPECT_EQ(project->DefaultCategory(), category);
    }
}

}  // namespace
