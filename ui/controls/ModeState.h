#pragma once

#include <QByteArray>

#include <map>
#include <memory>

class RowSubtotal;
class UIState;
class ViewData;

// The view state of one navigation mode of a main window: the selected
// segment, one view per segment shown (made with the segment's defaults on
// first selection, or read from the views folder), and in a back mode the
// subtotal row it drills into. A segment of 0 or below (as a damaged file may
// give) names no view: ViewData() is then null.
//
// The views folder ("Views" in the application-support folder) holds one
// JSON file per named view, named after its DisplayName. Every mode state
// reads the whole folder when it is made; the window saves its timesheet
// mode's views when it closes. Main thread.
class ModeState {
public:
    // parent is the owning view state (not owned; may be null).
    ModeState(UIState* parent, int64_t mode);
    ~ModeState();
    ModeState(const ModeState&) = delete;
    ModeState& operator=(const ModeState&) = delete;

    int64_t Mode() const { return mMode; }
    UIState* ParentUIState() const { return mParent; }
    // The row a back view was entered from. Nothing reads it afterwards, and
    // a strong hold would keep a killed row tree alive.
    std::weak_ptr<RowSubtotal> BackModeSubtotal;

    // 1 Timesheet, 2 Clients, 3 Projects, 4 Categories, 5 Reports, 7, 8 and
    // 22 the back views. A new segment makes its view current and marks it
    // for reload; the segment it has already changes nothing.
    int64_t SegmentedLabelState() const { return mSegment; }
    void SetSegmentedLabelState(int64_t segment);

    // The view of the selected segment, or null.
    ::ViewData* ViewData() const { return mView; }
    // The view of that segment, made with its defaults when there is none.
    ::ViewData* GetSegment(int64_t segment);
    const std::map<int64_t, std::unique_ptr<::ViewData>>& Segments() const { return mSegments; }

    // Drops the back reference to the view state.
    void Kill() { mParent = nullptr; }
    // Adds every view file of the views folder (a later file of one segment
    // replaces an earlier one); a file that makes no view is logged and
    // passed over.
    void Read();
    // Writes every named view into the views folder, one file per name;
    // nothing while the program quits without saving or reports an error.
    void Write();

private:
    void SetSegment(int64_t previous, int64_t segment);

    int64_t mMode;
    int64_t mSegment = 0;
    UIState* mParent;
    std::map<int64_t, std::unique_ptr<::ViewData>> mSegments;
    // Per segment, the file text of its view when this state last read or
    // wrote that file: a view still the same is not written over a change
    // another window saved meanwhile.
    std::map<int64_t, QByteArray> mFileText;
    // Per segment, the file's own bytes as this state last read or wrote
    // them: when the file differs at a write, another window saved it
    // meanwhile, and only the fields this window changed go over its text.
    std::map<int64_t, QByteArray> mDiskText;
    // Per segment whose view this state made afresh (its file missing when
    // read), that view's file text as made: the base of the fields changed.
    std::map<int64_t, QByteArray> mFreshText;
    ::ViewData* mView = nullptr;
};
