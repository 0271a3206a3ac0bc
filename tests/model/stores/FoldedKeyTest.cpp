// The stores' index key: the quick ASCII folding gives what the general
// folding gives, for every kind of text.
#include "model/stores/FoldedKey.h"

#include <gtest/gtest.h>

TEST(FoldedKey, IsTheCaseFoldedText) {
    const QString texts[] = {
        QString(),
        QStringLiteral("s-0a1b2c"),
        QStringLiteral("S-0A1B2C"),
        QStringLiteral("Bench User"),
        QStringLiteral("@[`{ AZ az"),
        QStringLiteral("Zoë Ångström"),
        QStringLiteral("STRASSE Straße"),
        QStringLiteral("İstanbul ΣΊΣΥΦΟΣ"),
        QStringLiteral("Ann\u00A0B"),
        QStringLiteral("a\U0001F600B"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(FoldedKey(text), text.toCaseFolded()) << text.toStdString();
    // Unchanged text is not copied.
    const QString lower = QString::fromLatin1("s-lower-uid");
    EXPECT_TRUE(FoldedKey(lower).isSharedWith(lower));
}
