#pragma once

#include <memory>

class ALCalendarStore;

// The way into the calendar layer: the one shared calendar store, the folder
// store over UserFolders::calendars(), made on first use and kept for the
// life of the process. None while the App runs in safe mode or in safe mode
// for calendar sync; then no folder is read. Any thread.
namespace ALCalendarKit {

std::shared_ptr<ALCalendarStore> GetStore();

namespace detail {
// Tests: forget the store, so that the next GetStore makes it again.
void ResetForTests();
// Tests: whether the one-time set-up has run.
bool InitializedForTests();
// Tests: the store GetStore answers from now on (outside the safe modes), in
// place of the folder store; none gives the folder store back.
void UseStoreForTests(std::shared_ptr<ALCalendarStore> store);
}  // namespace detail

}  // namespace ALCalendarKit
