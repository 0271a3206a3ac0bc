// A notes editor left open while the same notes change elsewhere (a sync, a
// phone, another window): when the user's edit and the other change lie in
// different places of the text, both stand, and the notes show again exactly
// what the user left in the editor, whatever line ends and no-break spaces
// the stored text holds around the edit.
#include "core/text/EditedText.h"

#include "tests/support/QtPrinters.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

namespace {

// Pieces of stored text, among them those a plain-text editor shows in
// another form.
const QString kStored[] = {
    QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("\r\n"), QStringLiteral("\r"),
    QStringLiteral("\n"), QString(QChar(0x00A0)), QString(QChar(0x2028)), QStringLiteral("\t"),
    QString::fromUtf8("\xF0\x9F\x98\x80"),
};
// What the user types in the editor.
const QString kTyped[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("\n"),
                          QStringLiteral("y")};
// What the other side writes.
const QString kOther[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("\r\n"), QStringLiteral("z"),
                          QString(QChar(0x00A0))};

template <size_t N>
QString textOf(const QString (&pieces)[N], const std::vector<int>& picks) {
    QString text;
    for (const int i : picks)
        text += pieces[i];
    return text;
}

template <size_t N>
QString generated(const QString (&pieces)[N], std::size_t most, std::size_t least = 0) {
    return textOf(pieces, *rc::gen::container<std::vector<int>>(*rc::gen::inRange<std::size_t>(least, most + 1),
                                                                 rc::gen::inRange<int>(0, int(N))));
}

QString shownBy(const QString& stored) {
    QPlainTextEdit editor;
    editor.setPlainText(stored);
    return editor.toPlainText();
}

// E3: the stored text is head + mineWas + middle + theirsWas + tail (or the
// two places the other way round); the user replaces one stretch in the
// editor, the other side replaces the other in the stored text.
RC_GTEST_PROP(EditsBesideAChangeElsewhere, BothStandAndTheNotesShowWhatTheUserLeft, ()) {
    const QString head = generated(kStored, 3);
    const QString first = generated(kStored, 2);
    // Something neither side writes stands between the two places, so each
    // change is found where it was made.
    const QString middle = generated(kStored, 2) + QStringLiteral("|") + generated(kStored, 2);
    const QString second = generated(kStored, 2);
    const QString tail = generated(kStored, 3);
    const QString typed = generated(kTyped, 3, 1);
    const QString written = generated(kOther, 3, 1);
    const bool mineFirst = *rc::gen::arbitrary<bool>();

    const QString stored = head + first + middle + second + tail;
    const QString shown = shownBy(stored);
    // The editor shows each part in its own form: the user's stretch is
    // taken out of the editor's text at the place the part stands there.
    const QString mineWas = mineFirst ? first : second;
    const QString edited = mineFirst ? shownBy(head) + typed + shownBy(middle + second + tail)
                                     : shownBy(head + first + middle) + typed + shownBy(tail);
    // Parts whose editor forms don't join as the whole does (a CR at the end
    // of one and an LF at the start of the next) make no such edit.
    RC_PRE(shownBy(head) + shownBy(first) + shownBy(middle) + shownBy(second) + shownBy(tail) == shown);
    RC_PRE(typed != shownBy(mineWas));
    const QString current = mineFirst ? head + first + middle + written + tail : head + written + middle + second + tail;
    RC_PRE(current != stored);

    const QString mine = EditedText::Apply(stored, shown, edited);
    RC_ASSERT(shownBy(mine) == edited);

    const EditedText::Outcome out = EditedText::Close(stored, shown, edited, current);
    // What the user typed where it was typed, the other change where it was
    // made, each part as the editor shows it.
    const QString both = mineFirst ? shownBy(head) + typed + shownBy(middle + written + tail)
                                   : shownBy(head + written + middle) + typed + shownBy(tail);
    RC_ASSERT(!out.overwroteNewer);
    RC_ASSERT(out.write);
    RC_ASSERT(shownBy(out.text) == both);
}

// E4: a line break the user types or leaves next to a lone CR (notes from
// an older Mac file, a calendar or a phone) stays a line break of its own:
// the CR followed by the LF would read as one CR LF, and the notes would
// lose a line the next time they are shown.
TEST(EditsBesideALoneCR, EveryLineBreakTheUserLeftStays) {
    const struct {
        const char* what;
        QString stored;
        QString edited;  // the editor's text as the user leaves it
    } rows[] = {
        {"an empty line typed after the last line", QStringLiteral("call Ann\r"), QStringLiteral("call Ann\n\n")},
        {"Return pressed at the start of the next line", QStringLiteral("one\rtwo"), QStringLiteral("one\n\ntwo")},
        {"two lines typed after it", QStringLiteral("one\rtwo"), QStringLiteral("one\n\nnew\ntwo")},
        {"the only word between a lone CR and an LF taken out", QStringLiteral("a\rb\nc"), QStringLiteral("a\n\nc")},
        {"after a CR LF and a lone CR", QStringLiteral("a\r\n\rb"), QStringLiteral("a\n\n\nb")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString shown = shownBy(row.stored);
        const QString written = EditedText::Apply(row.stored, shown, row.edited);
        EXPECT_EQ(shownBy(written), row.edited) << "what the editor shows when the notes open again";
        EXPECT_GE(written.count(QLatin1Char('\r')), row.stored.count(QLatin1Char('\r'))) << "the stored CRs stay";
        const EditedText::Outcome out = EditedText::Close(row.stored, shown, row.edited, row.stored);
        ASSERT_TRUE(out.write);
        EXPECT_EQ(out.text, written);
    }
    // The other side added a line ending in a lone CR where the user added
    // one: both lines stand, each with its line break.
    const EditedText::Outcome out = EditedText::Close(QStringLiteral("a"), QStringLiteral("a"),
                                                      QStringLiteral("a\nb"), QStringLiteral("ac\r"));
    ASSERT_TRUE(out.write);
    EXPECT_FALSE(out.overwroteNewer);
    EXPECT_EQ(shownBy(out.text), QStringLiteral("ac\n\nb"));
}

}  // namespace
