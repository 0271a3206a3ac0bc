// The stores' index key: two texts share a key exactly when the general
// case folding makes them equal, for every kind of text.
#include "core/utils/FoldedKey.h"

#include <gtest/gtest.h>

TEST(FoldedKey, MatchesExactlyTheTextsCaseFoldingMatches) {
    const QString texts[] = {
        QString(),
        QStringLiteral("s-0a1b2c"),
        QStringLiteral("S-0A1B2C"),
        QStringLiteral("Bench User"),
        QStringLiteral("bench user"),
        QStringLiteral("@[`{ AZ az"),
        QStringLiteral("@[`{ az AZ"),
        QStringLiteral("Zoë Ångström"),
        QStringLiteral("ZOË ÅNGSTRÖM"),
        QStringLiteral("STRASSE Straße"),
        QStringLiteral("strasse strasse"),
        QStringLiteral("İstanbul ΣΊΣΥΦΟΣ"),
        QStringLiteral("Ann\u00A0B"),
        QStringLiteral("a\U0001F600B"),
        QStringLiteral("A\U0001F600b"),
        // The Kelvin sign and the long s fold to ASCII letters.
        QStringLiteral("\u212Aelvin"),
        QStringLiteral("kelvin"),
        QStringLiteral("\u017F"),
        QStringLiteral("S"),
    };
    for (const QString& a : texts) {
        for (const QString& b : texts)
            EXPECT_EQ(FoldedKey(a) == FoldedKey(b), a.toCaseFolded() == b.toCaseFolded())
                << a.toStdString() << " / " << b.toStdString();
    }
    // An upper-case UID is its own key: the index holds no copy of it.
    const QString uid = QString::fromLatin1("S-3B8805B9-0DCB-4D5F-ACCD-7FCE9298F4BE");
    EXPECT_TRUE(FoldedKey(uid).isSharedWith(uid));
    EXPECT_EQ(FoldedKey(QStringLiteral("s-3b8805b9")), QStringLiteral("S-3B8805B9"));
}
