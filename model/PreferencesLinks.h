#pragma once

#include "settings/PreferencesRecords.h"

// The links the preferences follow to the records (PreferencesRecords): one
// table, which the records fill, each store its own links, when they are part
// of the program. Made, and filled into Hook<PreferencesRecords::Links>, at
// the first call. Main thread.
PreferencesRecords::Links& PreferencesLinks();
