#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

class QPainter;


// The floating column header of a list that hides its own (a QTreeView; the
// session list). It stands above its list and reads the list's columns
// afresh at every use: W(i) the shown width, S the horizontal scroll
// position, L(i) = W(0) + ... + W(i-1) - S and R(i) = L(i) + W(i) in its own
// coordinates. It paints only while the pointer is at or near the top of the
// list (HeaderShow, then a hide check every second), marks the column under
// the pointer with "SORT" and the sort picture, draws a grip near the right
// end of each resizable column and a rule along its bottom. A press on a
// column emits ClickColumn at once; a press in a column's resize zone (24 to
// 8 points left of its right edge, 16 for the last column) starts a drag
// that rewrites the list's column widths. ForceDisable switches every mouse
// handler and HeaderShow off. Main thread.
class ListboxHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideCheckMs = 1000;

    explicit ListboxHeader(QWidget* parent = nullptr);

    // The list; setting it also places the header above it (same left and
    // width, bottom on the list's top).
    QTreeView* Listbox1() const { return mListbox1; }
    void SetListbox1(QTreeView* list);

    void Add_Header(const QString& text);
    // Appends empty headings until the index exists. A negative index throws
    // OutOfBoundsException.
    void Add_Header(const QString& text, int index);
    // "" past the last heading.
    QString Header(int index) const;
    void SetHeader(int index, const QString& text);

    // Schedules a hide check in a second, replacing a pending one.
    void HeaderHide();
    // Blanks the header at once.
    void HeaderHideForced();
    // The hide check: blanks the header unless the pointer is near (then
    // checks again in a second) or a drag is on (then nothing).
    void HeaderHideNow();
    // Shows the header when the list has rows and schedules a hide check.
    void HeaderShow();
    // Places the header above its list again; in a main window at the left
    // and width of its segment bar.
    void MoveHeader();

    int DefaultHeadingHeight() const { return mDefaultHeadingHeight; }
    void SetDefaultHeadingHeight(int height);
    // The list's default row height (its property "defaultRowHeight").
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int height);
    // The list's sort column, and its direction: 1 ascending, -1 descending,
    // 0 none.
    int SortedColumn() const;
    int SortDirection() const;
    // After the header has opened: sorts by the column, toggling its
    // direction (none and descending become ascending, ascending descending).
    void SetSortedColumn(int column);
    void SetSortDirection(int direction);

    // True while a hide check is waiting.
    bool HideCheckPending() const { return m_hideTimer.isActive(); }
    // The hide check's rule, in the coordinates of the header's window: the
    // pointer is near when strictly inside the header's left and right
    // edges and from 15 points above its top to 30 below its bottom.
    static bool PointerIsNear(const QRect& header, const QPoint& pointer);

    bool HeaderVisible = false;
    bool ForceDisable = false;
    int MouseOverColumn = -1;
    int clickedColumn = -1;
    int resizeColumn = -1;
    bool MouseBeingDragged = false;
    int mLastX = 0;
    int mLastY = 0;
    int hdr_scrollpositionX = 0;

Q_SIGNALS:
    void ClickColumn(int column);
    void ColumnWidthChanged();
    void DrawHeaderBackground(QPainter* painter);
    void Open();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void GetClicked(int x);
    int GetMouseOverColumn(int x) const;
    void getResizeColumn(int x);
    void dragTo(int x, int y);
    void pointerMovedTo(int x);

    QTreeView* list() const;  // throws NilObjectException without a list
    int columnCount() const;
    int W(int i) const;
    int S() const;
    int L(int i) const;
    int R(int i) const { return L(i) + W(i); }
    void scheduleHideCheck();

    QPointer<QTreeView> mListbox1;
    int mDefaultHeadingHeight = 27;
    QStringList mHeadingText;
    bool mHasFinishedOpenEvent = false;
    // A press in a resize zone was claimed; the moves until the release
    // are drag steps.
    bool m_resizePress = false;
    QTimer m_hideTimer;
    QHash<int, int> m_sortDirections;
};
