#pragma once

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QString>

#include <memory>
#include <optional>

class BroadcastListener;
class Session;

// The notes field of one session at a time (the main window's, the report
// window's and the version-1 project window's Comment_f). Its owner hands it
// the session to show; the field writes the edited text back into that
// session when it loses the focus, is given another session, or goes. It
// follows the session's posts, so that notes changed elsewhere show up, and
// lets go of the session when it is deleted. Empty notes show the grey cue
// text of the preferences while the field has no focus; that text is never
// saved as notes. While cloud sync is on, typing and pasting stop at the
// 15,000 characters the cloud holds. Main thread.
class CommentOldVersion1 : public TextAreaWithSpellCheckingAndCopyPasteMenu {
    Q_OBJECT
public:
    explicit CommentOldVersion1(QWidget* parent = nullptr);
    ~CommentOldVersion1() override;

    // Binds the field to the session, or to none. Pending edits go into the
    // session being let go first.
    void SetSession(const std::shared_ptr<Session>& session);
    // Writes pending edits into the session they were typed for. An error
    // (the cue text unreadable, the session refusing) keeps them pending.
    void SaveText();
    // Refreshes text, colour and enabled state from the session; never
    // overwrites unsaved typing.
    void Update();

    // Bus deliveries of the bound session.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);

    // The window's Select All: selects the text; not handled (false).
    bool EditSelectAll();
    // The window's Undo: not handled here (false), so it passes on.
    bool EditUndo() { return false; }

    // Saves and lets go of the session (also done when the field goes).
    void Close();

    std::shared_ptr<Session> CurrentSession() const { return mCurrentSession; }
    bool DirtyData = false;
    bool HasFocus = false;

    static constexpr int kTextSize = 18;

protected:
    bool Event_KeyDown(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    class Listener;
    void onTextChange();
    // Sets the text as the field's own change: no edit is recorded for it.
    void setOwnText(const QString& text);
    void setTextColour(const QColor& colour);
    QString cueText() const;
    // The notes the field loaded, and its text right after loading them:
    // what differs from that at saving is what was typed.
    struct Loaded {
        QString stored;
        QString shown;
    };
    // Shows the notes as the session's own (not typing).
    void loadNotes(const QString& notes);
    // Hands what was typed to the session; raises on failure. Nothing goes
    // into a session that was deleted.
    void writeNotes(const QString& text, const Loaded& loaded, const std::shared_ptr<Session>& session) const;

    std::shared_ptr<Session> mCurrentSession;
    // The session the pending edits were typed for.
    std::weak_ptr<Session> mDirtyFor;
    // Edits of a session the field has already let go of, whose writing
    // failed: retried at every save until they are written.
    struct Carried {
        QString text;
        Loaded loaded;
        std::weak_ptr<Session> session;
    };
    std::optional<Carried> mCarried;
    std::shared_ptr<Listener> mListener;
    Loaded mLoaded;
    // The grey cue is shown (known by this state, not by its text).
    bool mShowsCue = false;
    // True while the field changes its own text.
    bool mSettingText = false;
    // The text's length in characters after its last change: typing past
    // the cloud's limit is held back, notes already longer are kept.
    qsizetype mLastCharacters = 0;
    bool mClosed = false;
};
