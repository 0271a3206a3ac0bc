/*
 * Checks that the names "No Project" and "No Category" are recognised in any letter case but only
 * as the whole name: a plural, a leading space or empty text matches neither.
 */
#include "core/changes/PlaceholderNames.h"

#include <gtest/gtest.h>

TEST(PlaceholderNames, MatchTheWholeNameIgnoringLetterCase) {
    struct Row {
        const char* name;
        bool noProject;
        bool noCategory;
    };
    const Row rows[] = {
        {"No Project", true, false},   {"no project", true, false},
        {"NO PROJECT", true, false},   {"No Category", false, true},
        {"no category", false, true},  {"No Projects", false, false},
        {" No Project", false, false}, {"", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PlaceholderNames::IsNoProject(QString::fromLatin1(r.name)), r.noProject);
        EXPECT_EQ(PlaceholderNames::IsNoCategory(QString::fromLatin1(r.name)), r.noCategory);
    }
}
