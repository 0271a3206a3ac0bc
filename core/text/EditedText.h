#pragma once

#include <QString>

// What an editor of a stored text (notes, names) writes back when it closes.
//
// Qt's plain-text editors change a text as they load it: toPlainText() gives
// CR LF, a lone CR, U+2028, U+2029, U+FDD0 and U+FDD1 as LF and a no-break space as a plain
// space. So an editor's text is not the stored text even when nobody typed,
// and writing it back would rewrite notes the user never touched. Here the
// editor's text right after loading (`shown`) is compared with its text at
// closing (`edited`): only the stretch that differs is the user's edit, and
// only that stretch replaces the same place of the stored text.
namespace EditedText {

// The stored text with the user's edit put in: `stored` is the text the
// editor loaded, `shown` what the editor made of it, `edited` the editor's
// text now. Untouched parts of `stored` keep every character. When `shown`
// is not the editor's form of `stored`, the edited text is the result.
QString Apply(const QString& stored, const QString& shown, const QString& edited);

struct Outcome {
    // False: nothing is written (nothing typed, or the edit gives the text
    // that is stored now).
    bool write = false;
    QString text;
    // The edit and a change made elsewhere meanwhile touch the same stretch:
    // the edit, made later, wins over that change; the user is to be told.
    bool overwroteNewer = false;
};

// What to write when an editor closes: `current` is the stored text at this
// moment, which may have changed elsewhere (a sync, another window) while
// the editor was open. An untouched editor writes nothing, so a newer text
// survives it; an edit is merged with a change made elsewhere when the two
// touch different stretches of the text.
Outcome Close(const QString& stored, const QString& shown, const QString& edited, const QString& current);

// The text an editor stores as it closes: the edit merged as Close merges
// it, or `current` as it is when there is nothing to write.
QString Merged(const QString& stored, const QString& shown, const QString& edited, const QString& current);

// Where a position of `before` stands in `after`, when an editor's text
// changes from `before` to `after` without the user (notes merged in): a
// position ahead of the changed stretch stays, one behind it moves with the
// text, one inside it goes to the stretch's end. So the caret keeps its
// place among what the user typed.
qsizetype Follow(const QString& before, const QString& after, qsizetype position);

}  // namespace EditedText
