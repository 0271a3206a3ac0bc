#pragma once

#include <map>
#include <memory>

class ViewData;

// The view state of one navigation mode of a main window: the selected
// segment and the view of each segment. A segment of 0 or below (as a
// damaged file may give) names no view: ViewData() is then null.
// Main thread.
class ModeState {
public:
    explicit ModeState(int mode);
    ~ModeState();

    int Mode() const { return mMode; }

    // 1 Timesheet, 2 Clients, 3 Projects, 4 Categories, 5 Reports.
    int SegmentedLabelState() const { return mSegment; }
    // Makes that segment's view current (made when first selected).
    void SetSegmentedLabelState(int segment);

    // The view of the selected segment, or null.
    ::ViewData* ViewData() const;

    // Writes the mode's views to the view files; there are none yet.
    void Write() {}

private:
    int mMode;
    int mSegment = 0;
    std::map<int, std::unique_ptr<::ViewData>> mViews;
};
