#pragma once

#include "ui/controls/SegmentText.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <utility>

class Button;
class CanvasRetina;
class FunctionListener;
class LineStraight;
class QLabel;
class QLineEdit;
class UIState;
class ViewData;

// The segment bar under a main window's title. At its left the segment
// labels of the current mode (l1 to l6 for segments 1 to 6, each showing its
// view's DisplayName), the selected one green and underlined, or in a back
// view (segment 7 or 22) a single BACK label with an arrow; at its right the
// command icons: invoice or export what is shown, the filter bar, the three
// list styles (the one in use underlined), "Clear Filters" while filters are
// active, and the project notes of a back view that shows one project. A
// small arrow beside REPORTS opens the quick reports; a search field (not in
// a final build) filters the list.
//
// The bar follows every post of its window's UIState (ReceiveBC); a click
// changes the view state and asks it to update. Freeze is set while the bar
// follows a post, so that the label press it causes starts no second update:
// one post, one pass. Right-anchored controls keep their distance from the
// bar's right edge. Main thread.
class SegmentedLabel : public QWidget, public SegmentedLabelBase {
    Q_OBJECT
public:
    // The design size; the main window's bar is 981 x 33.
    static constexpr int kDesignWidth = 930;
    static constexpr int kDesignHeight = 65;

    explicit SegmentedLabel(QWidget* parent = nullptr);
    ~SegmentedLabel() override;

    // Binds the window's view state and subscribes to its posts.
    void InitUIState(UIState* state);
    // A post: true in a back view, false otherwise (and for anything but a
    // UIState, which is logged).
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}

    // ---- SegmentedLabelBase ----
    void ClearSegments() override;
    void SegmentedWasPressed(SegmentText* label, bool userAction) override;
    void SelectSegment(int64_t segment, bool userAction) override;
    QWidget* UnderLine() override;

    // Lays the label row: back view (true) or the mode's segments.
    void SetSegments(bool backView);
    // Lays the command icons from right to left, from ViewSummary's left.
    void SetIconPositions();
    // Puts the icon underline under the list style of the current view.
    void MoveLineUnderIcon();
    // Pops up a copy of the menu bar's Reports menu at the pointer; updates
    // the view state afterwards unless the chosen command did.
    void ShowQuickReportMenu();
    void AppearanceChange();
    void UpdateAll();
    // Unsubscribes and drops the view state.
    void Event_Close();

    // The bar paints a background of its own only in the light appearance.
    bool HasBackground() const { return mHasBackground; }

    QPointer<UIState> TheUIState;
    int64_t SegmentSelected = 0;
    int64_t PreviousSegmentSelected = 0;
    bool Freeze = false;

    // The child controls, in creation (and stacking) order.
    SegmentText* l1 = nullptr;
    SegmentText* l2 = nullptr;
    SegmentText* l3 = nullptr;
    SegmentText* l4Back = nullptr;
    CanvasRetina* cBackArrow = nullptr;
    SegmentText* l4 = nullptr;
    QWidget* QuickReportsDownArrow = nullptr;
    SegmentText* l5 = nullptr;
    SegmentText* l6 = nullptr;
    Button* Export = nullptr;
    Button* Filter = nullptr;
    Button* ViewSummary = nullptr;
    Button* ViewDetails = nullptr;
    Button* ViewList = nullptr;
    Button* ResetFilters = nullptr;
    QLabel* lReset = nullptr;
    Button* ProjectNotesButton = nullptr;
    LineStraight* GreyHorizontalLine = nullptr;
    QWidget* UnderLineRect = nullptr;
    QWidget* UnderLineForIcons = nullptr;
    QLineEdit* sfSearch = nullptr;

    // The segment labels l1 to l6 by segment number (1 to 6).
    SegmentText* Label(int64_t segment) const;

Q_SIGNALS:
    // A label was pressed (userAction: by the user's click).
    void SegmentChanged(SegmentText* label, bool userAction);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The mode and segment whose search the search field shows.
    std::pair<int64_t, int64_t> mSearchFieldView{0, 0};
    // The current view of the bound view state; NilObjectException without.
    ::ViewData& currentView() const;
    void exportPushed();
    void filterPushed();
    void listStylePushed(Button* button, const char* context, bool subtotals, bool details);
    void resetPushed();
    void searchPressed();

    std::shared_ptr<FunctionListener> mListener;
    bool mHasBackground = true;
    int mLaidOutWidth = kDesignWidth;
};
