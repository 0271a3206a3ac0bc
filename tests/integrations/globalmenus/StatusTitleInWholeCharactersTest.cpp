// The name beside the status-bar icon is cut at its maximum length in whole
// characters as a person sees them: an emoji, a flag or an accented letter
// is kept or left out whole, never shown in half.
#include "integrations/globalmenus/UtilsMenus.h"

#include <gtest/gtest.h>

TEST(StatusTitleInWholeCharacters, NamesAreCutBetweenCharacters) {
    const Utils::MenuLetSettings nameOnly{true, true, 3, false};
    const struct {
        const char* what;
        QString name;
        QString title;
    } rows[] = {
        // D4
        {"emoji beyond the BMP", QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"),
         QStringLiteral("\U0001F600\U0001F600\U0001F600...")},
        {"exactly the maximum in emoji", QStringLiteral("\U0001F600\U0001F600\U0001F600"),
         QStringLiteral("\U0001F600\U0001F600\U0001F600")},
        {"flags", QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9\U0001F1EA\U0001F1F8 Team"),
         QStringLiteral("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7\U0001F1EE\U0001F1F9...")},
        {"letters with combining accents", QStringLiteral("Re\u0301sume\u0301"), QStringLiteral("Re\u0301s...")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Utils::GetMenuIconTitle(row.name, -1, nameOnly), row.title);
    }
}
