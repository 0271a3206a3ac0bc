#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "platform/RuntimeException.h"
#include "platform/spelling/SpellChecker.h"
#include "settings/Preferences_o.h"
#include "ui/controls/SteadyClock.h"

#include <QContextMenuEvent>
#include <QTextDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QToolTip>

#include <algorithm>
#include <QTextCursor>

namespace {
constexpr int kMaxSuggestions = 6;
}

TextAreaWithSpellCheckingAndCopyPasteMenu::TextAreaWithSpellCheckingAndCopyPasteMenu(QWidget* parent)
    : QPlainTextEdit(parent) {
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::textChanged, this, &TextAreaWithSpellCheckingAndCopyPasteMenu::Event_TextChange);
}

TextAreaWithSpellCheckingAndCopyPasteMenu::~TextAreaWithSpellCheckingAndCopyPasteMenu() = default;

void TextAreaWithSpellCheckingAndCopyPasteMenu::Event_TextChange() {
    ContextualMenuTicksLastShown = SteadyClock::nowMicros() * 60 / 1000000;
    Q_EMIT TextChangeEvent();
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::IsAlphaNumeric(const QString& text) {
    if (text.isEmpty())
        return false;
    static const QRegularExpression ascii(QStringLiteral("^[a-zA-Z0-9]+$"));
    return ascii.match(text).hasMatch();
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::isLineEnd(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::IsCursorOnWord(const QPlainTextEdit* area) const {
    if (!area)
        throw NilObjectException();
    const QString text = area->toPlainText();
    const int p = area->textCursor().selectionStart();
    const int n = text.size();
    if (p < 0 || p >= n)
        return false;
    const QString before = p > 0 ? QString(text.at(p - 1)) : QString();
    const QString after(text.at(p));
    return IsAlphaNumeric(before) && IsAlphaNumeric(after);
}

TextAreaWithSpellCheckingAndCopyPasteMenu::WordSpan
TextAreaWithSpellCheckingAndCopyPasteMenu::CursorWord(const QString& text, int cursor) {
    WordSpan span;
    const int n = text.size();
    if (cursor <= 0 || cursor > n)
        return span;
    const QChar c = text.at(cursor - 1);
    if (c == QLatin1Char(' ') || isLineEnd(c)) {
        span.start = cursor;
        return span;
    }
    int start = cursor - 1;
    while (start > 0 && text.at(start - 1) != QLatin1Char(' ') && !isLineEnd(text.at(start - 1)))
        --start;
    int end = cursor;  // one past the word's last character
    while (end < n && text.at(end) != QLatin1Char(' ') && !isLineEnd(text.at(end)))
        ++end;
    span.start = start;
    span.length = end - start;
    return span;
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::isCursorWordSpelledCorrectly(const QPlainTextEdit* area) {
    if (!area)
        throw NilObjectException();
    const QString text = area->toPlainText();
    const int n = text.size();
    const int p = area->textCursor().selectionStart();
    if (text.trimmed().isEmpty())
        return true;
    if (p == 0 || p == n)
        return false;
    const WordSpan span = CursorWord(text, p);
    if (!mCheckerAsked) {
        mCheckerAsked = true;
        SpellCheckerObj = SpellChecker::create(QStringLiteral("en-US"));
    }
    // Without a checker every word counts as spelt right; so does the empty
    // word between a space and the cursor.
    if (!SpellCheckerObj || span.length == 0)
        return true;
    return SpellCheckerObj->check(text.mid(span.start, span.length));
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::Event_KeyDown(QKeyEvent*) {
    return false;
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::event(QEvent* e) {
    // Tab must reach the key handler before Qt moves the focus with it.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TextAreaWithSpellCheckingAndCopyPasteMenu::keyPressEvent(QKeyEvent* e) {
    bool handled = false;
    try {
        handled = Event_KeyDown(e);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TextAreaWithSpellCheckingAndCopyPasteMenu.KeyDown"), 3,
                          std::current_exception());
    }
    if (handled) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

QMenu* TextAreaWithSpellCheckingAndCopyPasteMenu::Event_ConstructContextualMenu(const QPoint& pos) {
    // A right click without a selection puts the cursor where it was made, so
    // that the menu speaks of the word under the pointer.
    if (!textCursor().hasSelection())
        setTextCursor(cursorForPosition(pos));
    QMenu* menu = createStandardContextMenu(pos);
    try {
        if (isCursorWordSpelledCorrectly(this) || !SpellCheckerObj)
            return menu;
        // Offer replacements for the word without the punctuation around it.
        // The check's word runs from space to space; a replacement must not
        // also take a tab, a no-break space or the word beyond either, so it
        // stops at any blank around the cursor.
        const QString text = toPlainText();
        const int cursor = textCursor().selectionStart();
        WordSpan span = CursorWord(text, cursor);
        const int wholeLength = span.length;
        for (int i = cursor - 1; i >= span.start; --i)
            if (text.at(i).isSpace()) {
                span.length -= i + 1 - span.start;
                span.start = i + 1;
                break;
            }
        for (int i = std::max(cursor, span.start); i < span.start + span.length; ++i)
            if (text.at(i).isSpace()) {
                span.length = i - span.start;
                break;
            }
        while (span.length > 0 && !text.at(span.start).isLetterOrNumber()) {
            ++span.start;
            --span.length;
        }
        while (span.length > 0 && !text.at(span.start + span.length - 1).isLetterOrNumber())
            --span.length;
        if (span.length == 0)
            return menu;
        // The check above took the word with what stands beside it: a
        // blank-joined neighbour, or punctuation ("hello," or "(hello)"),
        // which the checker counts as misspelt. The word alone decides.
        const QString word = text.mid(span.start, span.length);
        if (span.length != wholeLength && SpellCheckerObj->check(word))
            return menu;
        QStringList suggestions = SpellCheckerObj->suggest(word);
        if (suggestions.size() > kMaxSuggestions)
            suggestions = suggestions.mid(0, kMaxSuggestions);
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        if (suggestions.isEmpty()) {
            QAction* none = new QAction(tr("No Guesses Found"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        for (const QString& suggestion : suggestions) {
            // The spelling service's word as written: a "&" in it is no access key.
            QAction* action = new QAction(Utils::MenuFriendlyName(suggestion), menu);
            action->setObjectName(QStringLiteral("spelling"));
            const int start = span.start;
            const int length = span.length;
            connect(action, &QAction::triggered, this, [this, start, length, suggestion, word] {
                // Replace only when the word still stands where it was.
                if (toPlainText().mid(start, length) != word)
                    return;
                QTextCursor cursor(document());
                cursor.setPosition(start);
                cursor.setPosition(start + length, QTextCursor::KeepAnchor);
                cursor.insertText(suggestion);
            });
            menu->insertAction(first, action);
        }
        menu->insertSeparator(first);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("TextAreaWithSpellCheckingAndCopyPasteMenu.ConstructContextualMenu"), 3,
                          std::current_exception());
    }
    return menu;
}

void TextAreaWithSpellCheckingAndCopyPasteMenu::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = Event_ConstructContextualMenu(e->pos());
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitOn() {
    const App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud.load();
}

QString TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitNotice() {
    return QStringLiteral("Cloud sync can only handle ") + QString::number(kCloudNotesLimit) +
           QStringLiteral(" characters in the notes of a single session.");
}

bool TextAreaWithSpellCheckingAndCopyPasteMenu::HoldBackPast(qsizetype allowed, const QString& notice) {
    const QString text = toPlainText();
    const QString kept = Utils::CutToCharacters(text, allowed);
    if (kept.size() >= text.size())
        return false;
    // As many characters as stand past the limit, counted back from the
    // caret: the units of the text's last characters are no measure of what
    // was typed (an emoji at the end is two, a key typed before it one).
    const qsizetype over = Utils::CharacterCount(text) - Utils::CharacterCount(kept);
    QTextCursor cursor = textCursor();
    qsizetype end = std::clamp<qsizetype>(cursor.position(), 0, text.size());
    qsizetype start = end;
    qsizetype taken = 0;
    for (; taken < over && start > 0; ++taken)
        start -= start >= 2 && text.at(start - 1).isLowSurrogate() && text.at(start - 2).isHighSurrogate() ? 2 : 1;
    if (taken < over) {
        start = kept.size();
        end = text.size();
    }
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QToolTip::showText(mapToGlobal(QPoint(0, 0)), notice.isEmpty() ? CloudNotesLimitNotice() : notice, this);
    return true;
}
