#pragma once

// The records fixture for whole data files: a data file is never read or
// saved without the calendar layer's blocks, so these tests run with that
// layer in the executable, and make sure of it.

#include "integrations/calendar/CalendarKeeper.h"
#include "tests/model/datafile/DataFileFixture.h"

class CalendarDataFileFixture : public DataFileFixture {
public:
    void SetUp() override {
        DataFileFixture::SetUp();
        // Naming the calendar layer's file here links it, and with it the
        // blocks it fills; no test depends on what else the linker kept.
        ASSERT_TRUE(CalendarKeeper::DataFileBlocksInstalled());
    }
};
