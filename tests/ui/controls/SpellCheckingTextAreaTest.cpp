// The spelling text area: the word tests at the cursor as tables over the
// stand-in checker, the change event for typed and programmatic changes, Tab
// reaching the key handler, and the suggestions of the context menu.
#include "tests/ui/controls/ControlsFixture.h"

#include "platform/spelling/SpellChecker.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

namespace {

using Area = TextAreaWithSpellCheckingAndCopyPasteMenu;

class SpellingArea : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        SpellChecker::setMaker([this](const QString& language) -> std::unique_ptr<SpellChecker> {
            languages << language;
            if (noChecker)
                return nullptr;
            return std::make_unique<StandInSpellChecker>(
                QStringList{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("hello"),
                            QStringLiteral("world"), QStringLiteral("help"), QStringLiteral("hell")});
        });
    }
    void TearDown() override {
        SpellChecker::setMaker({});
        SteadyClock::setSource({});
        ControlsFixture::TearDown();
    }
    void place(const QString& text, int cursor) {
        area.setPlainText(text);
        QTextCursor c = area.textCursor();
        c.setPosition(cursor);
        area.setTextCursor(c);
    }

    Area area;
    QStringList languages;
    bool noChecker = false;
};

TEST_F(SpellingArea, AlphaNumericCountsOnlyAsciiLettersAndDigits) {
    const struct {
        const char16_t* text;
        bool expected;
    } cases[] = {{u"", false}, {u" ", false}, {u"_", false}, {u"é", false}, {u"'", false}, {u"-", false},
                 {u"\n", false}, {u"a", true}, {u"Z", true}, {u"7", true}, {u"ab9", true}, {u"a b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Area::IsAlphaNumeric(QString::fromUtf16(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST_F(SpellingArea, CursorOnWordNeedsLettersOnBothSides) {
    // "ab cd": inside a word at 1 and 4; at the edges of words, beside the
    // space and at both ends of the text it is not.
    const bool expected[] = {false, true, false, false, true, false};
    for (int p = 0; p <= 5; ++p) {
        place(QStringLiteral("ab cd"), p);
        EXPECT_EQ(area.IsCursorOnWord(&area), expected[p]) << "cursor " << p;
    }
    place(QString(), 0);
    EXPECT_FALSE(area.IsCursorOnWord(&area));
    place(QStringLiteral("ab,cd"), 3);
    EXPECT_FALSE(area.IsCursorOnWord(&area)) << "punctuation before the cursor";
    // The selection start counts, not its end.
    place(QStringLiteral("ab cd"), 3);
    QTextCursor c = area.textCursor();
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    area.setTextCursor(c);
    EXPECT_TRUE(area.IsCursorOnWord(&area));
}

TEST_F(SpellingArea, WordAtCursorIsCheckedWithTheStandIn) {
    const struct {
        const char* text;
        int cursor;
        bool expected;
    } cases[] = {
        {"", 0, true},            // blank text
        {"   ", 0, true},         // spaces only, whatever the cursor
        {"   ", 2, true},
        {"ab cd", 0, false},      // start of a non-blank text
        {"ab cd", 5, false},      // end of the text
        {"ab cd", 1, true},       // inside a known word
        {"ab cd", 2, true},       // after the word, before the space
        {"ab cd", 3, true},       // after the space: the empty word
        {"ab xq", 4, false},      // inside an unknown word
        {"xq ab", 1, false},
        {"ab\nxq ab", 4, false},  // a line end separates words
        {"ab\nxq ab", 2, true},
        {"ab, cd", 1, false},     // punctuation stays part of the word
        {"hello world", 8, true},
    };
    for (const auto& c : cases) {
        place(QString::fromUtf8(c.text), c.cursor);
        EXPECT_EQ(area.isCursorWordSpelledCorrectly(&area), c.expected)
            << '"' << c.text << "\" at " << c.cursor;
    }
    // One checker for "en-US", made at the first check that needs it.
    EXPECT_EQ(languages, QStringList{QStringLiteral("en-US")});
}

TEST_F(SpellingArea, WithoutCheckerEveryWordIsSpeltRight) {
    noChecker = true;
    place(QStringLiteral("ab xq"), 4);
    EXPECT_TRUE(area.isCursorWordSpelledCorrectly(&area));
    place(QStringLiteral("ab xq"), 5);
    EXPECT_FALSE(area.isCursorWordSpelledCorrectly(&area)) << "the end of the text still gives false";
}

TEST_F(SpellingArea, WordSpanRunsThroughTheCursor) {
    const struct {
        const char* text;
        int cursor, start, length;
    } cases[] = {{"ab cd", 1, 0, 2}, {"ab cd", 4, 3, 2}, {"ab cd", 3, 3, 0}, {"x.y z", 2, 0, 3},
                 {"a\nbc", 3, 2, 2}, {"abc", 3, 0, 3}};
    for (const auto& c : cases) {
        const auto span = Area::CursorWord(QString::fromUtf8(c.text), c.cursor);
        EXPECT_EQ(span.start, c.start) << c.text << " at " << c.cursor;
        EXPECT_EQ(span.length, c.length) << c.text << " at " << c.cursor;
    }
}

TEST_F(SpellingArea, TextChangeEventOncePerChangeTypedOrSet) {
    qint64 now = 5'000'000;  // 5 s = 300 ticks
    SteadyClock::setSource([&now] { return now; });
    QSignalSpy spy(&area, &Area::TextChangeEvent);
    EXPECT_EQ(area.ContextualMenuTicksLastShown, 0);

    area.setPlainText(QStringLiteral("set by the program"));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(area.ContextualMenuTicksLastShown, 300);

    now = 10'000'000;
    area.show();
    area.moveCursor(QTextCursor::End);
    QTest::keyClick(&area, Qt::Key_X);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(area.ContextualMenuTicksLastShown, 600);
    QTest::keyClicks(&area, QStringLiteral("yz"));
    EXPECT_EQ(spy.count(), 4);
    area.insertPlainText(QStringLiteral("pasted text"));
    EXPECT_EQ(spy.count(), 5);
    area.clear();
    EXPECT_EQ(spy.count(), 6);
    EXPECT_EQ(area.toPlainText(), QString());
}

// Tab reaches the key handler of a subclass; the key codes come from one map.
class KeyRecordingArea : public Area {
public:
    QList<int> codes;
    bool consume = true;

protected:
    bool Event_KeyDown(QKeyEvent* e) override {
        codes << KeyCodes::of(e);
        return consume && KeyCodes::of(e) == KeyCodes::Tab;
    }
};

TEST_F(SpellingArea, TabAndOtherKeysReachTheKeyHandler) {
    QWidget window;
    auto* recording = new KeyRecordingArea;
    recording->setParent(&window);
    auto* other = new QPlainTextEdit(&window);
    other->move(0, 100);
    window.show();
    recording->setFocus();
    QTest::keyClick(recording, Qt::Key_Tab);
    QTest::keyClick(recording, Qt::Key_Return);
    QTest::keyClick(recording, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(recording, Qt::Key_Escape);
    QTest::keyClick(recording, Qt::Key_Up);
    QTest::keyClick(recording, Qt::Key_Q);
    EXPECT_EQ(recording->codes, (QList<int>{9, 13, 3, 27, 30, 'q'}));
    EXPECT_FALSE(recording->toPlainText().contains(QLatin1Char('\t'))) << "the consumed Tab inserts nothing";
    EXPECT_EQ(recording->toPlainText().count(QLatin1Char('\n')), 2);
}

TEST_F(SpellingArea, ContextMenuOffersSuggestionsForAMisspeltWord) {
    area.resize(300, 100);
    area.show();
    area.setPlainText(QStringLiteral("say helo there"));
    // Right click inside "helo" (the menu moves the cursor there).
    QTextCursor c = area.textCursor();
    c.setPosition(6);
    const QPoint at = area.cursorRect(c).center();
    std::unique_ptr<QMenu> menu(area.Event_ConstructContextualMenu(at));
    ASSERT_TRUE(menu);
    QStringList offered;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("spelling"))
            offered << action->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}));
    // The standard entries stay.
    bool hasCopy = false;
    for (QAction* action : menu->actions())
        hasCopy = hasCopy || action->text().contains(QStringLiteral("Copy"));
    EXPECT_TRUE(hasCopy);
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("hello"))
            action->trigger();
    EXPECT_EQ(area.toPlainText(), QStringLiteral("say hello there"));

    // A word spelt right gets no suggestions.
    c.setPosition(2);
    menu.reset(area.Event_ConstructContextualMenu(area.cursorRect(c).center()));
    for (QAction* action : menu->actions())
        EXPECT_NE(action->objectName(), QLatin1String("spelling"));
}

// Picking a suggestion replaces the misspelt word and nothing beside it: a
// tab or a no-break space joins no words, a character outside the BMP next
// to the word stays whole, and so does punctuation around it.
TEST_F(SpellingArea, ASuggestionReplacesOnlyTheWordUnderThePointer) {
    area.resize(300, 100);
    area.show();
    const struct {
        const char* name;
        QString text;
        int cursor;
        QStringList offered;
        QString after;  // after "hello" is picked; empty: nothing offered
    } rows[] = {
        {"a tab after the word", QStringLiteral("say helo\tc there"), 5,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")},
         QStringLiteral("say hello\tc there")},
        {"a no-break space after the word", QStringLiteral("helo\u00A0km"), 1,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}, QStringLiteral("hello\u00A0km")},
        {"a tab before the word", QStringLiteral("ab\thelo"), 5,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}, QStringLiteral("ab\thello")},
        {"an emoji before the word", QString::fromUtf8("\xF0\x9F\x98\x80helo"), 4,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")},
         QString::fromUtf8("\xF0\x9F\x98\x80hello")},
        {"the pointer on a word spelt right, tab-joined to a wrong one", QStringLiteral("hel\tab"), 5, {}, QString()},
        // Punctuation beside the word stays, and a word spelt right beside
        // it is offered nothing.
        {"a comma after the word", QStringLiteral("say helo, there"), 6,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}, QStringLiteral("say hello, there")},
        {"brackets around the word", QStringLiteral("(helo)"), 3,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}, QStringLiteral("(hello)")},
        {"a full stop after the word", QStringLiteral("end helo."), 6,
         {QStringLiteral("hell"), QStringLiteral("hello"), QStringLiteral("help")}, QStringLiteral("end hello.")},
        {"a word spelt right before a comma", QStringLiteral("say hello, there"), 6, {}, QString()},
        {"a word spelt right in quotes", QStringLiteral("say \"hello\""), 7, {}, QString()},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        area.setPlainText(r.text);
        QTextCursor c = area.textCursor();
        c.setPosition(r.cursor);
        std::unique_ptr<QMenu> menu(area.Event_ConstructContextualMenu(area.cursorRect(c).center()));
        ASSERT_TRUE(menu);
        QStringList offered;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("spelling"))
                offered << action->text();
        EXPECT_EQ(offered, r.offered);
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("spelling") && action->text() == QLatin1String("hello"))
                action->trigger();
        // The document's own characters: the no-break space as it is.
        EXPECT_EQ(area.document()->toRawText(), r.after.isEmpty() ? r.text : r.after);
    }
}

}  // namespace

namespace {

// The system's checker, where this build has one and the machine has an
// English dictionary.
TEST(SystemSpellChecker, KnowsEnglishWords) {
    SpellChecker::setMaker({});
    auto checker = SpellChecker::create(QStringLiteral("en-US"));
    if (!checker)
        GTEST_SKIP() << (SpellChecker::systemCheckerBuiltIn() ? "no en-US dictionary installed"
                                                               : "built without Enchant");
    EXPECT_TRUE(checker->check(QStringLiteral("hello")));
    EXPECT_TRUE(checker->check(QStringLiteral("Wednesday")));
    EXPECT_FALSE(checker->check(QStringLiteral("helo")));
    EXPECT_TRUE(checker->check(QString())) << "the empty word";
    EXPECT_TRUE(checker->suggest(QStringLiteral("helo")).contains(QStringLiteral("hello")));
}

}  // namespace
