#pragma once

#include <QPlainTextEdit>
#include <QtGlobal>

#include <memory>

class QKeyEvent;
class QMenu;
class SpellChecker;

// The plain multi-line text field of every notes-like field. Owners listen to
// TextChangeEvent, raised once for each change of the text, typed or set by
// the program. The context menu is the text area's standard one; for a
// misspelt word at the cursor it offers the checker's suggestions on top.
//
// Subclasses see every key first through Event_KeyDown, Tab included (Qt
// would otherwise use Tab to move the focus). Main thread.
class TextAreaWithSpellCheckingAndCopyPasteMenu : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextAreaWithSpellCheckingAndCopyPasteMenu(QWidget* parent = nullptr);
    ~TextAreaWithSpellCheckingAndCopyPasteMenu() override;

    // True when the text is one or more ASCII letters or digits (callers pass
    // single characters).
    static bool IsAlphaNumeric(const QString& text);
    // True when letters or digits stand on both sides of the area's cursor
    // (the start of its selection).
    bool IsCursorOnWord(const QPlainTextEdit* area) const;
    // True when the word through the area's cursor has no spelling error, or
    // when there is no checker. Words are separated by spaces and line ends
    // only. A blank text is spelt right; a cursor at the start or end of the
    // text is not on a word that could be checked, and gives false.
    bool isCursorWordSpelledCorrectly(const QPlainTextEdit* area);

    // The word isCursorWordSpelledCorrectly checks: its start and length in
    // the area's text (length 0 when the cursor follows a space or line end).
    struct WordSpan {
        int start = 0;
        int length = 0;
    };
    static WordSpan CursorWord(const QString& text, int cursor);

    // The tick (sixtieths of a second, steady clock) of the last change of
    // the text; 0 until the first change.
    qint64 ContextualMenuTicksLastShown = 0;

    // Builds the context menu for a right click at pos (widget coordinates):
    // the standard entries, with spelling suggestions on top. Returns the
    // menu (owned by the caller).
    virtual QMenu* Event_ConstructContextualMenu(const QPoint& pos);

    // Cloud sync holds this many characters (Utils::CharacterCount) of a
    // session's notes; notes fields hold typing back there while it is on.
    static constexpr int kCloudNotesLimit = 15000;
    static bool CloudNotesLimitOn();
    // What the user is told when typing reaches the limit.
    static QString CloudNotesLimitNotice();
    // Holds the text back at `allowed` characters: what stands past them is
    // taken from just before the caret, where typing and pasting end (from
    // the end of the text when the caret leaves too little), never half of
    // a character, and the limit notice shows (`notice`, or the one about a
    // session's notes). The removal raises a text change of its own.
    // Returns whether anything was taken.
    bool HoldBackPast(qsizetype allowed, const QString& notice = QString());

Q_SIGNALS:
    void TextChangeEvent();

protected:
    // Called for every key press before the text area's own handling;
    // return true to consume the key.
    virtual bool Event_KeyDown(QKeyEvent* event);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void Event_TextChange();
    static bool isLineEnd(QChar c);

    // Created at the first spelling check, kept for the control's life; null
    // when the system has no checker.
    std::unique_ptr<SpellChecker> SpellCheckerObj;
    bool mCheckerAsked = false;
};
