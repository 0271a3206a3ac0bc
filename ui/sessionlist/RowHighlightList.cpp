/*
 * Numbers the highlight places and steps CurrentHighlight round them as a cycle. A step on from 14
 * reaches 15 and wraps to 1; a step back from 1, or from the initial 0, gives 14.
 */
#include "ui/sessionlist/RowHighlightList.h"

RowHighlightList::RowHighlightList()
    : Project(1),
      Date(2),
      DurationHours(3),
      DurationMinutes(4),
      StartTimeHour(5),
      StartTimeMinute(6),
      StartTimeAMPM(7),
      EndTimeHour(8),
      EndTimeMinute(9),
      EndTimeAMPM(10),
      Money(11),
      Category(12),
      Comment(13),
      LastLocation(14) {}

int64_t RowHighlightList::DecrementHighlight() {
    --CurrentHighlight;
    if (CurrentHighlight < 1)
        CurrentHighlight = LastLocation;
    return CurrentHighlight;
}

int64_t RowHighlightList::IncrementHighlight() {
    ++CurrentHighlight;
    if (CurrentHighlight > LastLocation)
        CurrentHighlight = 1;
    return CurrentHighlight;
}
