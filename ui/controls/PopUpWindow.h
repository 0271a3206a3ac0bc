#pragma once

#include "ui/controls/PopupMenuItem.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QEventLoop;
class QKeyEvent;
class QLabel;
class QPainter;
class QTreeWidget;
class ccCustomPopup;

// The one borderless list window that every searchable popup shares. The
// opening control binds it (Caller), fills and places it, then shows it with
// ShowModalCustom, which returns once the window is hidden or closed. While
// up, the window filters its rows by the typed text, moves the highlight with
// keys, hover and the scroll areas, ticks check boxes and reports the choice
// to the control. Each list row keeps the very item it was built from, so two
// items with the same text stay apart. Main thread.
class PopUpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kScrollPeriodMs = 75;
    static constexpr qint64 kHoverThrottleMs = 75;

    // The implicit instance: the open one, or a new hidden one when there is
    // none or the last one was closed.
    static PopUpWindow* instance();
    // True from the creation of an instance to its close.
    static bool isOpen();
    static void setIsOpen(bool open);

    // The key as the character whose code the handlers classify (8
    // Backspace, 9 Tab, 13 Return, 3 keypad Enter, 27 Escape, 28-31 arrows,
    // the text for other keys); empty for keys without any.
    static QString KeyText(const QKeyEvent& event);
    // True when the key's text is something typed: a printable character of
    // any script (accented letters, kana, characters beyond the basic plane
    // and the space), not a control character or Delete.
    static bool IsTypedText(const QString& key);

    ~PopUpWindow() override;

    QString keyInputBuffer() const { return mkeyInputBuffer; }
    // Stores the text; a text that is not empty filters the rows at once.
    void setKeyInputBuffer(const QString& text);

    // Writes the text into the control's field (caret at the start, nothing
    // selected) and the buffer, starts the scroll timer and shows the window
    // until it is hidden or closed. Errors are logged, never passed on.
    void ShowModalCustom(const QString& text);
    // The same preparation (the field's caret left where it is), then the
    // background by the appearance; shows the window and returns at once.
    // Without a control it throws NilObjectException.
    void Show(const QString& text);
    // White behind the list in the light appearance, the system's window
    // colour in the dark one. The application calls it on every visible
    // window when the appearance changes.
    Q_INVOKABLE void AppearanceChange();
    // Ends the window: the flags fall at once, the instance goes later.
    void Close();
    bool isClosed() const { return m_closed; }

    // Rows: one per item, a divider row after an item whose divider follows.
    void ClearRows();
    void AddItemRow(const std::shared_ptr<PopupMenuItem>& item);
    // Drops an empty last row from a list of two or more rows.
    void DropTrailingEmptyRow();
    int RowCount() const;
    QString RowText(int row) const;
    bool IsDivider(int row) const;
    // The item the row was built from; null for a divider or a gone item.
    std::shared_ptr<PopupMenuItem> RowItem(int row) const;
    // The same while that item is still one of the control's rows; null once
    // the control's rows were rebuilt without it while the list was up.
    std::shared_ptr<PopupMenuItem> HeldRowItem(int row) const;
    int ListIndex() const;
    void setListIndex(int row);
    int ScrollPosition() const;
    void setScrollPosition(int row);
    // Rows minus the list's height in rows, cut toward zero.
    int LastScrollPosition() const;

    // Whether a click at x, y of a row of that height falls on its check box
    // (a little wider than the picture).
    static bool InCheckBoxZone(int x, int y, int rowHeight);

    bool lbPopupList_KeyDown(const QString& key);
    void lbPopupList_LostFocus();
    bool lbPopupList_CellClick(int row, int column, int x, int y);
    void lbPopupList_MouseMove(int rowUnderPointer);
    bool lbPopupList_MouseWheel();
    void Deactivate();
    void ScrollList(const QPoint& pointer);
    void ScrollListUp();
    void ScrollListDown();
    void SelectClosestMatch();
    qint64 GetPopupIndex(const QString& text) const;
    // The index in the control's rows of the item the list row stands for;
    // -1 for a divider or an item no longer there.
    qint64 GetPopupIndexOf(int row) const;
    bool ToggleCheckBoxes(int row, bool force);
    // Every check box drawn as its row's tick stands.
    void RefreshCheckBoxes();
    int CalcNewPopupHeightandPosition();
    // A press on the close box closes the window; always handled.
    bool cClose_MouseDown();
    // White box, grey frame, an "X" in a 14-point font (28 pixels at scale 2).
    static void cClose_Paint(QPainter& g, const QSize& size);

    QPointer<ccCustomPopup> Caller;
    // A content row was acted on in this showing (cleared at each showing).
    bool Dirty = false;
    // White behind the list; off until AppearanceChange turns it on.
    bool HasBackColor = false;
    double mLastMouseMoveTime = 0;
    QString mMouseOver;
    QTimer* mScrollTimer = nullptr;
    QTreeWidget* lbPopupList = nullptr;
    QLabel* lblNoMatches = nullptr;
    QWidget* topScrollCanvas = nullptr;
    QWidget* bottomScrollCanvas = nullptr;
    QWidget* cClose = nullptr;
    // Times each arrow area was asked to redraw (they repaint lazily).
    int arrowRedraws = 0;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    // A window of a class with its own open flag and name (for warnings).
    PopUpWindow(Qt::WindowFlags frame, bool* classIsOpen, const QString& className);
    // Steps shared by every way of showing: field, buffer, scroll timer,
    // arrows. Throws NilObjectException without a control.
    void Prepare(const QString& text, bool caretToStart);
    // Shows the window with the list focused and, when asked, waits until it
    // is hidden or closed.
    void Present(bool wait);
    // The window, list and label colours for HasBackColor and the
    // appearance now.
    void ApplyColours();

private:
    PopUpWindow();
    void RedrawArrows();
    void Notify();
    // Takes the keyboard from the list: the host window gets it, and the
    // list's loss of focus follows even where the platform sends none.
    void LoseFocus();

    QString mkeyInputBuffer;
    // Rebound by HeldRowItem when the host builds its rows again.
    mutable std::vector<std::weak_ptr<PopupMenuItem>> m_rowItems;
    QEventLoop* m_loop = nullptr;
    bool* m_classIsOpen;
    QString m_className;
    bool m_closed = false;
    bool m_focusLostThisShowing = true;
    bool m_notifiedThisShowing = false;
};
