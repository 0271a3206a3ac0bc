/*
 * Fills one shared table through the hook on first use; later calls return it unchanged.
 */
#include "model/PreferencesLinks.h"

#include "core/Hook.h"

PreferencesRecords::Links& PreferencesLinks() {
    static PreferencesRecords::Links links;
    static const bool filled = (Hook<PreferencesRecords::Links>::Fill(&links), true);
    (void)filled;
    return links;
}
