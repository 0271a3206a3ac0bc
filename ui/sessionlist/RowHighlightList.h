#pragma once

#include <cstdint>

// The places of a session-list row on which the keyboard highlight can stand,
// numbered 1 to 13, with LastLocation (14) closing the cycle, and the place
// highlighted now (0: none yet). Stepping wraps: past LastLocation to 1,
// below 1 to LastLocation. Only those two bounds wrap, so -1 steps forward to
// 0 and 20 steps back to 19. Main thread.
class RowHighlightList {
public:
    RowHighlightList();

    // Step CurrentHighlight one place back / on; return the new value.
    int64_t DecrementHighlight();
    int64_t IncrementHighlight();

    int64_t Project;
    int64_t Date;
    int64_t DurationHours;
    int64_t DurationMinutes;
    int64_t StartTimeHour;
    int64_t StartTimeMinute;
    int64_t StartTimeAMPM;
    int64_t EndTimeHour;
    int64_t EndTimeMinute;
    int64_t EndTimeAMPM;
    int64_t Money;
    int64_t Category;
    int64_t Comment;
    int64_t LastLocation;
    int64_t CurrentHighlight = 0;
};
