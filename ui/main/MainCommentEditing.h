#pragma once

#include "ui/controls/TextAreaEditing.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <memory>

class FunctionListener;
class Session;

// The current session's notes, edited in place over the notes display.
// Every change typed is stored at once (stamped, posted and handed to the change
// keeper), so ending the editing any way keeps what was typed. Shows
// "Notes…" while empty and unfocused, grows with its lines and hides the
// main window's controls it covers, and holds typing back at 15,000
// characters while cloud sync is on. Only typing is stored: loading notes
// changes nothing, and a typed change replaces only what was typed.
// Main thread.
class MainCommentEditing : public TextAreaEditing {
    Q_OBJECT
public:
    static const QString kPlaceholder;
    static constexpr int kCloudLimit = 15000;

    explicit MainCommentEditing(QWidget* parent = nullptr);
    ~MainCommentEditing() override;

    void SetSession(const std::shared_ptr<Session>& session);
    void Update();
    void HideControl() override;
    void Kill();
    void SaveText();
    void SetWindowHeight();
    void HideOthers(bool lowerToo);
    void ShowOthers();
    void SetControlsToHide();
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    bool _EditSelectAll_Action();
    void AppearanceChanged() { Update(); }

    // The lines of the text as laid out (soft-wrapped lines count).
    int LineCount() const;
    // What the user is told when typing reaches the cloud-sync limit
    // (the notes cell editor's words), and whether it was.
    static QString LimitNotice();
    bool LimitNoticeShown = false;

    std::shared_ptr<Session> CurrentSession;
    bool HasFocus = false;
    // Copied from the display when it hands over.
    double LineHeight = 19.2;
    double LineSpacing = 1.0;
    QList<QPointer<QWidget>> UpperControlsToHide;
    QList<QPointer<QWidget>> LowerControlsToHide;

Q_SIGNALS:
    void TabPressed(bool shift);

protected:
    bool Event_KeyDown(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Event_TextChangeEvent();
    void setColours(const QColor& colour);
    void showHints(bool visible);
    QWidget* windowControl(const char* name) const;
    // Sets the text as the editor's own change: not typing, never stored.
    void setOwnText(const QString& text);
    // Shows the notes as stored; what the editor makes of them is the
    // ground typing is measured against.
    void loadNotes(const QString& notes);
    // Loads notes changed elsewhere, or that an edit was merged into, the
    // caret kept among the typed text.
    void reloadNotes(const QString& notes);
    // Shows the grey cue; known by this state, not by its text, so notes
    // that read like the cue stay notes.
    void showPlaceholder();

    QString mStoredNotes;
    QString mShownNotes;
    // The notes each earlier text of this editing stood for, since the notes
    // were last loaded: an undo back to one of them gives back its notes,
    // line ends the editor shows alike included.
    QHash<QString, QString> mEarlierNotes;
    bool mShowsPlaceholder = false;
    bool mLoading = false;
    bool mNeedsLoad = true;
    int mLastCharacters = 0;

    std::shared_ptr<FunctionListener> mListener;
};
