// Texts the user typed come back from the data file byte for byte after a
// save and a start of the program on the saved file: line ends of every
// kind, separators, blanks at either end, marks the file's own coding uses,
// characters beyond the BMP and long texts. Text pasted from other programs
// can also hold control characters that no one typed on purpose but that the
// user still sees as part of the text: a form feed from a PDF, a vertical tab
// from a word processor, an escape from a terminal, a NUL from a database
// export. Each text comes back as it went in and never shifts the records
// after it.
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
        // Case A7 of the control characters (added after reading the code).
        {"vertical tab", QStringLiteral("a\u000Bb")},
        {"form feed", QStringLiteral("page\u000Cnext")},
        {"escape", QStringLiteral("\u001B[1mbold")},
        {"delete", QStringLiteral("x\u007Fy")},
        {"NUL", QString::fromUtf16(u"before\u0000after", 12)},
        {"file separator", QStringLiteral("f\u001Cg")},
        {"C1 controls", QStringLiteral("c\u0080\u009Fd")},
    };
    auto web = loadNewFile();
    int n = 0;
    for (const auto& row : rows) {
        const QString tag = QString::number(++n) + QLatin1Char(' ');
        addSession(web, 60 * n, row.text);
        auto project = std::make_shared<Project>(tag + row.text, QStringLiteral("P-%1").arg(n));
        app->ProjectKeeper->AddNewProject(project, true, false);
        project->SetNotes(row.text);
        project->Contact->Address = row.text;
        auto category = Category::make(tag + row.text, Currency(), 0, QStringLiteral("C-%1").arg(n));
        app->CatKeeper->AddNewCategory(category, true);
        project->SetDefaultCategory(category);
    }
    addSession(web, 3600, QStringLiteral("last one"));
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    startNewShell();
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);

    n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString tag = QString::number(++n) + QLatin1Char(' ');
        QList<int64_t> lengths;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == row.text)
                lengths << s->GetTimeUnrounded();
        EXPECT_EQ(lengths, QList<int64_t>{60 * n}) << "the session's notes and its length";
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
    EXPECT_TRUE(visibleNotes().contains(QStringLiteral("last one")));
}

}  // namespace
