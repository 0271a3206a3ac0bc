#include "ui/controls/ModeState.h"

#include "ui/controls/ViewData.h"

ModeState::ModeState(int mode) : mMode(mode) {
    SetSegmentedLabelState(1);
}

ModeState::~ModeState() = default;

void ModeState::SetSegmentedLabelState(int segment) {
    mSegment = segment;
    if (segment > 0 && !mViews.count(segment))
        mViews[segment] = std::make_unique<::ViewData>();
}

::ViewData* ModeState::ViewData() const {
    const auto it = mViews.find(mSegment);
    return it == mViews.end() ? nullptr : it->second.get();
}
