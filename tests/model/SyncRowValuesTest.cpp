/*
 * Checks how text values from a cloud row are read: as numbers, as moments in Unix seconds, as
 * column names and as notes that may have come back shortened. Each test passes literals straight
 * to a SyncRowValues function and compares the result, with no fixture and no shared state, so
 * order does not matter. Most checks run from tables or lists whose text or case name is printed
 * on failure.
 */
#include "model/SyncRowValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Whole numbers take a way of their own; every text reads as before.
TEST(SyncRowValues, NumbersOfRowTexts) {
    // An empty read means the text is refused, which is different from reading as 0.
    struct Row {
        QString text;
        std::optional<double> read;
    };
    // 12345678901234567890 is above the signed 64-bit maximum of 9223372036854775807, so it must
    // not go through such an integer. Fifteen nines stay below 2^53 and are exact in a double.
    const Row rows[] = {
        {QStringLiteral("1800"), 1800},
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("-7"), -7},
        {QStringLiteral("0"), 0},
        {QStringLiteral("007"), 7},
        {QStringLiteral("999999999999999"), 999999999999999.0},
        {QStringLiteral("12345678901234567890"), 12345678901234567890.0},
        {QStringLiteral("1.5"), 1.5},
        {QStringLiteral("1e3"), 1000},
        {QStringLiteral("+5"), 5},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QString::fromUtf8("١٢"), std::nullopt},
    };
    for (const Row& row : rows) {
        const auto got = SyncRowValues::number(QVariant(row.text));
        // ASSERT ends the test on a mismatch, so the comparison below never dereferences an empty
        // row.read.
        ASSERT_EQ(got.has_value(), row.read.has_value()) << row.text.toStdString();
        if (got)
            EXPECT_EQ(*got, *row.read) << row.text.toStdString();
    }
    // -0.0 == 0.0 holds, so only the sign bit shows that the minus survived the whole-number path.
    EXPECT_TRUE(std::signbit(*SyncRowValues::number(QVariant(QStringLiteral("-0")))));
}

// Moments past what a date holds are its last moment, however far past;
// none before 1970.
TEST(SyncRowValues, MomentsFarPastEitherEnd) {
    const auto seconds = [](const char* text) {
        return qint64(SyncRowValues::moment(QVariant(QString::fromLatin1(text))).UnixSeconds());
    };
    const qint64 latest = seconds("9e18");
    // Rules out a latest of 0, with which the loop below could pass without proving a cap.
    EXPECT_GT(latest, qint64(1e17));
    // 18446744073709551616 is 2^64, which would wrap to 0 in an unsigned 64-bit integer.
    for (const char* far : {"1e19", "1e300", "18446744073709551616"})
        EXPECT_EQ(seconds(far), latest) << far;
    for (const char* early : {"-1", "-1e300", "0", "abc"})
        EXPECT_EQ(seconds(early), 0) << early;
    // The fraction is cut; rounding would give 1773000001.
    EXPECT_EQ(seconds("1773000000.9"), 1773000000);
}

TEST(SyncRowValues, ColumnNamesIgnoreLetterCaseOnly) {
    EXPECT_TRUE(SyncRowValues::is(QStringLiteral("project_guid"), "project_guid"));
    EXPECT_TRUE(SyncRowValues::is(QStringLiteral("Project_GUID"), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project_guid "), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project"), "project_guid"));
    // Same length and different only in the last letter, so the comparison has to reach the end.
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project_guie"), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QString(), "guid"));
    EXPECT_TRUE(SyncRowValues::is(QString(), ""));
}

// Notes coming back from the cloud: its cut copy of longer notes here never
// replaces them, whichever way the copy was cut; anything else is an edit
// made elsewhere and replaces them.
TEST(SyncRowValues, CutCopiesOfLongerNotes) {
    const QString rocket = QString::fromUtf8("\U0001F680");
    QString local(20000, QLatin1Char('a'));
    // Two units replace two, so the length stays 20000. The pair's halves sit at indexes 14999 and
    // 15000, so a cut after 15,000 units falls between them, while left(15001) holds exactly
    // 15,000 characters.
    local.replace(14999, 2, rocket);  // a pair across the 15,000th unit
    const QString replacement(1, QChar(QChar::ReplacementCharacter));
    const struct {
        const char* name;
        QString incoming;
        QString local;
        bool cutCopy;
    } cases[] = {
        {"cut by characters, the pair kept", local.left(15001), local, true},
        {"cut by units, the pair left out", local.left(14999), local, true},
        {"cut in half a character, the half turned into U+FFFD", local.left(14999) + replacement, local, true},
        {"the same notes", local, local, false},
        {"a shorter start: an edit elsewhere", local.left(12000), local, false},
        {"as long, but not the start", QString(15000, QLatin1Char('b')), local, false},
        {"local notes within the limit", QString(100, QLatin1Char('a')), QString(14000, QLatin1Char('a')), false},
        {"U+FFFD where the local notes hold no pair", QString(14999, QLatin1Char('a')) + replacement,
         QString(20000, QLatin1Char('a')), false},
        {"empty notes", QString(), local, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncRowValues::isCutCopy(c.incoming, c.local, 15000), c.cutCopy) << c.name;
}
