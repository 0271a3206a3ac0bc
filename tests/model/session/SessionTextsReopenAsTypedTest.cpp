// What a user typed into a session, and the names of the records it points
// at, come back from a save and a reopen as they were: notes of every kind of
// line end and character, and member and category names that look like the
// file's own comment and line marks.
#include "tests/model/datafile/DataFileFixture.h"

namespace {

class SessionTextsReopen : public DataFileFixture {};

TEST_F(SessionTextsReopen, NotesComeBackCharacterForCharacter) {
    const struct {
        const char* row;
        QString notes;
    } rows[] = {
        {"CR LF", QStringLiteral("first\r\nsecond")},
        {"a lone CR", QStringLiteral("first\rsecond")},
        {"LF then a marked line", QStringLiteral("plan\n### step 2\n########")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c")},
        {"tabs and no-break spaces", QStringLiteral("\tindent\u00A0kept \u202F")},
        {"markup and a leading formula mark", QStringLiteral("=SUM(A1) <b>&amp;</b> & \"q\"")},
        {"non-BMP characters at both ends", QStringLiteral("😀 middle 𝄞")},
        {"a caret r and a backslash n typed", QStringLiteral("cost ^r up, C:\\new\\notes")},
        {"a line end at the very end", QStringLiteral("ends with\n")},
        {"a lone marker word", QStringLiteral("NIL")},
        {"twenty thousand characters", QString(19998, QChar(u'x')) + QStringLiteral("😀")},
    };
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QStringLiteral("P-web"));
    app->ProjectKeeper->AddNewProject(web, true, false);
    int k = 0;
    for (const auto& r : rows) {
        web->AddSession(Date::now(), 600, r.notes, nullptr, Currency(), Currency(),
                        QStringLiteral("S-%1").arg(++k), true, false, nullptr, false, QString(), true, false);
    }
    ASSERT_TRUE(projectsSavedAndReopened());
    k = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        auto s = app->SessionKeeper->GetSession(QStringLiteral("S-%1").arg(++k));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Comment(), r.notes);
        EXPECT_EQ(s->GetTimeUnrounded(), 600) << "the block was read whole";
    }
}

// A member or category name the file would read as a comment, a line end or
// its empty-line mark, or a category or member key (they come from the cloud
// as the server gave them) that reads like the word closing the block's
// values: the session keeps its member and category, and the session written
// after it reads whole.
TEST_F(SessionTextsReopen, MarkLikeNamesAndKeysKeepTheirSessionsAndTheNextOne) {
    const struct {
        const char* row;
        QString member;
        QString initials;
        QString category;
        QString categoryUID = QStringLiteral("C-odd");
        QString memberUID;  // none: the member's own
    } rows[] = {
        {"comment marks", QStringLiteral("### Dana"), QStringLiteral("##"), QStringLiteral("###Urgent")},
        {"line ends", QStringLiteral("Dana\nLee"), QStringLiteral("D\r\nL"), QStringLiteral("Design\r\nWork")},
        {"the file's own words", QStringLiteral("NIL"), QStringLiteral("[EMPTY_LINE]"), QStringLiteral("Reserved")},
        {"empty initials", QStringLiteral("Eve ^r Ng"), QString(), QStringLiteral("   ")},
        {"a category key like the closing word", QStringLiteral("Dana Lee"), QStringLiteral("DL"),
         QStringLiteral("Design"), QStringLiteral("Reserved"), QStringLiteral("M-dana")},
        {"a member key like the closing word", QStringLiteral("Dana Lee"), QStringLiteral("DL"),
         QStringLiteral("Design"), QStringLiteral("C-odd"), QStringLiteral("Reserved")},
        {"in other letter case, no category key", QStringLiteral("Dana Lee"), QStringLiteral("DL"),
         QStringLiteral("Design"), QString(), QStringLiteral("reserved")},
        {"both keys in capitals", QStringLiteral("Dana Lee"), QStringLiteral("DL"), QStringLiteral("Design"),
         QStringLiteral("RESERVED"), QStringLiteral("RESERVED")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        eraseStores();
        auto none = Category::make(QStringLiteral("No Category"), Currency(), 0, QStringLiteral("C-none"));
        app->CatKeeper->NoCategory = none;
        app->CatKeeper->AddNewCategory(none, true);
        auto cat = Category::make(r.category, Currency::fromUnits(70), 0, r.categoryUID);
        app->CatKeeper->AddNewCategory(cat, true);
        auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(r.member, r.initials);
        ASSERT_TRUE(member);
        if (!r.memberUID.isEmpty())
            member->UID = r.memberUID;
        auto web = std::make_shared<Project>(QStringLiteral("Web"), QStringLiteral("P-web"));
        app->ProjectKeeper->AddNewProject(web, true, false);
        web->AddSession(Date::fromTotalSeconds(3850000000, 0), 1800, QStringLiteral("odd one"), cat, Currency(),
                        Currency::fromUnits(70), QStringLiteral("S-odd"), true, false, member, false, QString(),
                        true, false);
        web->AddSession(Date::fromTotalSeconds(3850003600, 0), 2400, QStringLiteral("next one"), nullptr,
                        Currency(), Currency(), QStringLiteral("S-next"), true, false, nullptr, false, QString(),
                        true, false);
        const QStringList lines = writeBlocks();
        eraseStores();
        if (!readBlocks(lines, 24, 1)) {
            ADD_FAILURE() << "the projects block did not read";
            continue;
        }
        auto odd = app->SessionKeeper->GetSession(QStringLiteral("S-odd"));
        auto next = app->SessionKeeper->GetSession(QStringLiteral("S-next"));
        ASSERT_TRUE(odd);
        ASSERT_TRUE(next);
        ASSERT_TRUE(odd->Employee());
        EXPECT_EQ(odd->Employee()->GetName(), r.member);
        ASSERT_TRUE(odd->TheCategory());
        EXPECT_EQ(odd->TheCategory()->Name(), r.category);
        EXPECT_EQ(odd->StoredRate(), Currency::fromUnits(70));
        EXPECT_EQ(odd->Comment(), "odd one");
        EXPECT_EQ(odd->GetTimeUnrounded(), 1800);
        EXPECT_EQ(next->Comment(), "next one");
        EXPECT_EQ(next->GetTimeUnrounded(), 2400);
        EXPECT_EQ(next->TheDate().TotalSeconds(), 3850003600);
        ASSERT_TRUE(next->Employee());
        EXPECT_EQ(next->Employee()->GetName(), "Ann Smith");
    }
}

}  // namespace
