// What is typed into a report window's session notes field changes only the
// notes, and only where it was typed: the characters around it stay as they
// were (line ends of every kind, no-break spaces, line separators), and a
// change of another field of the same session made meanwhile (from the main
// window's row menus, or arriving as a sync does) stands beside the typing.
// Read back from the saved file by UID.
#include "tests/app/main/ReportWindowOn.h"

#include "model/category/CatKeeper_o.h"

#include <QTextCursor>

#include <functional>

namespace {

class NotesFieldTyping : public ReportWindowOn {
public:
    void SetUp() override {
        ReportWindowOn::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        uid1 = noted(QStringLiteral("s1"))->GetUID();
    }
    std::shared_ptr<Session> s1() const { return app->SessionKeeper->GetSession(uid1); }
    // A report window with s1 selected, its notes field bound to it.
    void openReport() { openReportOn(s1()); }
    // Types `typed` at character `at` of the field (-1: its end).
    void typeAt(int at, const QString& typed) {
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QTextCursor cursor = field->textCursor();
        if (at < 0)
            cursor.movePosition(QTextCursor::End);
        else
            cursor.setPosition(at);
        field->setTextCursor(cursor);
        QTest::keyClicks(field, typed);
    }
    // Ends the typing as a user does: another row of the window selected.
    void leave() {
        ASSERT_TRUE(selectSessions(box, {noted(QStringLiteral("s2"))}));
        deliver();
    }
    // Clicks the cell of the column on s1's row in the main window (s1
    // alone selected) and chooses `entry` on the menu that opens.
    void chooseInTheMainWindow(bool projectMenu, const QString& entry) {
        ASSERT_TRUE(selectSessions(list, {s1()}));
        deliver();
        ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
        QStringList seen;
        chooseOnNextMenu(entry, &seen);
        const auto& columns = *list->ColumnList;
        list->Event_CellClick(rowOf(list, s1()), int(projectMenu ? columns.Project : columns.Category), 40, 5,
                              false);
        ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); }));
        ASSERT_TRUE(seen.contains(entry));
        deliver();
    }
    QString uid1;
};

// B2: notes with characters a text area shows otherwise, typed into at the
// end or in the middle.
TEST_F(NotesFieldTyping, ChangesOnlyWhatWasTyped) {
    const QString notes = QStringLiteral("a\u00A0b\r\nc\u2028d\re\tf");
    const struct {
        const char* what;
        int at;
        QString typed;
        QString expected;
    } rows[] = {
        {"B2a at the end", -1, QStringLiteral(" ok"), QStringLiteral("a\u00A0b\r\nc\u2028d\re\tf ok")},
        {"B2b after b, before the CR LF", 3, QStringLiteral("X"), QStringLiteral("a\u00A0bX\r\nc\u2028d\re\tf")},
        {"B2c after the line separator", 6, QStringLiteral("Y"), QStringLiteral("a\u00A0b\r\nc\u2028Yd\re\tf")},
        {"B2d at the start", 0, QStringLiteral("Z "), QStringLiteral("Z a\u00A0b\r\nc\u2028d\re\tf")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        s1()->SetComment(notes);
        deliver();
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(typeAt(r.at, r.typed));
        ASSERT_NO_FATAL_FAILURE(leave());
        EXPECT_TRUE(s1()->Comment() == r.expected) << text(s1()->Comment());
        delete report.data();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_TRUE(s1()->Comment() == r.expected) << "in the file: " << text(s1()->Comment());
    }
}

// B4: " draft" typed at the end of s1's notes; before the typing is left,
// another field of s1 changes elsewhere.
TEST_F(NotesFieldTyping, AChangeOfAnotherFieldMeanwhileStandsBesideIt) {
    using Change = std::function<void(NotesFieldTyping&)>;
    const struct {
        const char* what;
        Change change;
        const char* project;
        const char* category;
        int64_t seconds;
    } rows[] = {
        {"B4a the category from the main window's row menu",
         [](NotesFieldTyping& t) { t.chooseInTheMainWindow(false, QStringLiteral("Review")); }, "Design", "Review",
         50 * 60},
        {"B4b the project from the main window's row menu",
         [](NotesFieldTyping& t) { t.chooseInTheMainWindow(true, QStringLiteral("Web")); }, "Web", "Drafting",
         50 * 60},
        {"B4c the duration, arriving as a sync does",
         [](NotesFieldTyping& t) {
             auto s = t.s1();
             s->SetTime(2 * 3600 + 30 * 60);
             s->Update(false, false, std::nullopt, false);
         },
         "Design", "Drafting", 2 * 3600 + 30 * 60},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(openReport());
        ASSERT_NO_FATAL_FAILURE(typeAt(-1, QStringLiteral(" draft")));
        ASSERT_NO_FATAL_FAILURE(r.change(*this));
        if (report && field && field->CurrentSession() == s1())
            ASSERT_NO_FATAL_FAILURE(leave());
        deliver();
        delete report.data();
        ASSERT_NO_FATAL_FAILURE(reopen());
        auto s = s1();
        ASSERT_TRUE(s && s->myProject() && s->TheCategory());
        EXPECT_EQ(text(s->Comment()), "s1 draft");
        EXPECT_EQ(text(s->myProject()->Name()), r.project);
        EXPECT_EQ(text(s->TheCategory()->Name()), r.category);
        EXPECT_EQ(s->GetTimeUnrounded(), r.seconds);
        // Back as it was for the next row.
        s->SetComment(QStringLiteral("s1"));
        s->SetProject(named(QStringLiteral("Design")), true);
        for (const auto& c : app->CatKeeper->GetCatListByCategory(true))
            if (c && c->Name() == QStringLiteral("Drafting"))
                s->SetTheCategory(c);
        s->SetTime(50 * 60);
        s->Update(false, false, std::nullopt, false);
        deliver();
        ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

}  // namespace
