#include "model/SyncRowValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Whole numbers take a way of their own; every text reads as before.
TEST(SyncRowValues, NumbersOfRowTexts) {
    struct Row {
        QString text;
        std::optional<double> read;
    };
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
        ASSERT_EQ(got.has_value(), row.read.has_value()) << row.text.toStdString();
        if (got)
            EXPECT_EQ(*got, *row.read) << row.text.toStdString();
    }
    EXPECT_TRUE(std::signbit(*SyncRowValues::number(QVariant(QStringLiteral("-0")))));
}

TEST(SyncRowValues, ColumnNamesIgnoreLetterCaseOnly) {
    EXPECT_TRUE(SyncRowValues::is(QStringLiteral("project_guid"), "project_guid"));
    EXPECT_TRUE(SyncRowValues::is(QStringLiteral("Project_GUID"), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project_guid "), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project"), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QStringLiteral("project_guie"), "project_guid"));
    EXPECT_FALSE(SyncRowValues::is(QString(), "guid"));
    EXPECT_TRUE(SyncRowValues::is(QString(), ""));
}
