// Texts of every kind of character, typed as a session's notes and as a
// project's name and notes, come back as typed from both ways the program
// keeps them: the data file saved and opened again, and the journal after a
// kill. The file's own marks (a leading "###", "^r", the empty-value line),
// texts made only of line ends, a lone CR, right-to-left and combining
// text keep their characters; one half of a surrogate pair, which UTF-8
// cannot hold, becomes U+FFFD and never costs the rest of the text or the
// records after it.
#include "tests/app/journal/JournalFixture.h"

#include "model/project/Project.h"

namespace {

class OddTextsBackAfterASaveOrAKill : public JournalFixture {};

// What comes back of a text: each surrogate without its other half is the
// replacement character, everything else as it was.
QString asKept(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QChar(0xFFFD);
        } else {
            out += c;
        }
    }
    return out;
}

// Cases A2, A3, A4, A5, A9, A10, B3 and B4.
TEST_F(OddTextsBackAfterASaveOrAKill, EachTextComesBackAsTyped) {
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"a leading comment mark", QStringLiteral("###Design")},
        {"the closing mark", QStringLiteral("########")},
        {"the escape of a line end", QStringLiteral("^r^r x^^rr")},
        {"the empty-value line", QStringLiteral("[EMPTY_LINE]")},
        {"only line ends", QStringLiteral("\n\n")},
        {"a lone CR at the end", QStringLiteral("ends\r")},
        {"a tab, NEL and a vertical tab", QStringLiteral("a\tb\u0085c\u000Bd")},
        {"right to left, combining", QStringLiteral("\u05E9\u05DC\u05D5\u05DD e\u0301")},
        {"a lone high surrogate inside", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")},
        {"a lone low surrogate first", QString(QChar(0xDE00)) + QStringLiteral("start")},
        {"a high surrogate last", QStringLiteral("end") + QChar(0xD83D)},
        {"halves in the wrong order", QStringLiteral("x") + QChar(0xDE00) + QChar(0xD83D) + QStringLiteral("y")},
    };
    for (const bool killed : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(killed ? "after a kill: " : "after a save: ") + row.name);
            JournalFixture::TearDown();
            JournalFixture::SetUp();
            auto web = loadNewFile();
            auto site = std::make_shared<Project>(QStringLiteral("Site"), QStringLiteral("P-SITE"));
            app->ProjectKeeper->AddNewProject(site, true, false);
            addSession(site, 600, QStringLiteral("after it"));
            if (killed)
                ASSERT_TRUE(File::SaveFile());
            // Typed after the last save (with a kill to follow) or before it.
            site->SetName(row.text);
            site->SetNotes(row.text);
            auto typed = addSession(web, 1800, row.text);
            addSession(web, 60, QStringLiteral("the last one"));
            typed.reset();
            site.reset();
            web.reset();
            if (killed) {
                ASSERT_NO_FATAL_FAILURE(killAndStart());
            } else {
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            }

            const QString expected = asKept(row.text);
            const auto back = P("P-SITE");
            if (!back) {
                ADD_FAILURE() << "the project is gone";
                continue;
            }
            EXPECT_EQ(back->Name(), expected);
            EXPECT_EQ(back->Notes(), expected);
            EXPECT_EQ(notesOf(back), QStringList{QStringLiteral("after it")});
            QStringList webNotes = {QStringLiteral("work"), expected, QStringLiteral("the last one")};
            webNotes.sort();
            EXPECT_EQ(notesIn(QStringLiteral("Web")), webNotes);
            const auto session = sessionNoted(expected);
            EXPECT_TRUE(session && session->GetTimeUnrounded() == 1800) << "the session of the text, 30 minutes";
        }
    }
}

}  // namespace
