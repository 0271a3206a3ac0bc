#pragma once

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class Session;
class SessionBox_o;

// The floating editor of a session's notes in the session list: laid over
// the notes cell (a little wider than the column), it grows and shrinks with
// its text without reaching below the list, and writes the text into the
// session when it closes. Escape, Tab, Shift-Return, the close box and any
// loss of focus end the editing (the next tick of the 100 ms close timer
// closes it); the list may end it at once. Closing always keeps what was
// typed, and only what was typed. It is a child of the list's window, raised over the list, and holds
// the list and the session without keeping them. Main thread.
class ccMultiLineTextArea : public QWidget {
    Q_OBJECT
public:
    // Builds, places and shows the editor over the cell (row, column) of the
    // list, for a click at (x, y) inside the cell (x -1: no click).
    ccMultiLineTextArea(SessionBox_o* list, int row, int column, int x, int y,
                        const std::shared_ptr<Session>& session);
    ~ccMultiLineTextArea() override;

    // Places the editor over the cell and sets its first height.
    void Redraw();
    // Fits the editor's height to its text.
    void SetWindowHeight();
    // Lowers a proposed height so that the editor ends at the list's bottom.
    void SetWindowHeightSmallerThanParent(int& height) const;
    // The list ends the editing: saves and closes at once.
    void CloseNow();
    // The session whose notes are being edited; none once it has gone.
    std::shared_ptr<Session> EditedSession() const { return mSession.lock(); }

    QString InitialText() const { return mInitialText; }
    void SetInitialText(const QString& text) { mInitialText = text; }

    TextAreaWithSpellCheckingAndCopyPasteMenu* taEdit() const;
    QWidget* cClose() const;
    // The text size and the line height derived from it.
    double TextSize() const { return mTextSize; }
    double LineHeight() const { return mTextSize * 1.2; }

    int Row = 0;
    int Column = 0;
    int x = -1;
    int y = 0;
    bool okToClose = false;
    bool SetFocusToListBox = false;
    bool Freeze = false;
    bool Closed = false;
    // Set once the caret stands where the click opened the editor, a moment
    // after it opened: keys typed before then may land elsewhere.
    bool CaretPlaced = false;

    // While cloud sync is on, typing and pasting stop at the cloud's 15,000
    // characters (an emoji outside the Basic Multilingual Plane is one), as
    // in every other notes field; notes already longer are kept whole,
    // opened and edited: the cloud holds their beginning.
    static constexpr int kCloudNotesLimit = TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit;
    // What the user is told when typing reaches the limit, and whether it
    // was.
    static QString LimitNotice();
    bool LimitNoticeShown = false;
    // What the user is told when an edit replaced a change of the same
    // notes made elsewhere while the editor was open.
    static QString OverwroteNotice();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Follows the window's size: the editor keeps its distances to all four
    // edges of the window once placed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Edit;
    class CloseBox;
    friend class Edit;
    friend class CloseBox;

    bool taEdit_KeyDown(QKeyEvent* event);
    void taEdit_TextChangeEvent();
    void closeTimer_Action();
    void SetCursor();
    void Close();
    // Keeps the present distances to the window's edges from now on.
    void lockToWindow();
    // The text's width in the list's font at the list's size, cut to a
    // whole size, as the list would draw it.
    int textWidthInList(const QString& text) const;
    QRect listRectInWindow() const;
    bool cloudSyncOn() const;

    QPointer<SessionBox_o> mList;
    std::weak_ptr<Session> mSession;
    QString mInitialText;
    // The text the editor loaded (the cell's), and the text area's form of
    // it: the difference to the text area's text at closing is what was
    // typed; the session's notes, if they differ from the loaded text by
    // then, changed elsewhere and are merged with it.
    QString mStoredNotes;
    QString mShownNotes;
    // The text's length in characters after its last change.
    qsizetype mLastLength = 0;
    Edit* mEdit = nullptr;
    CloseBox* mClose = nullptr;
    QTimer mCloseTimer;
    double mTextSize = 11;
    // The text area's distance from the editor's top (2, or 10 for a note
    // that fits on one line of the column).
    int mEditTop = 2;
    bool mCutting = false;
    // Distances to the window's right and bottom edges, once placed.
    std::optional<QPoint> mWindowMargins;
};
