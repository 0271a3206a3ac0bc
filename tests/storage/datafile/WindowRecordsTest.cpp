// The data file's section of version-1 window records: how many values a
// record of each file version holds, and the counts that must fail the read
// instead of walking the data.
#include "storage/datafile/WindowRecords.h"

#include "core/text/DiskIO.h"
#include "platform/RuntimeException.h"
#include "tests/support/TestHome.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A data file holding only the window section, then a marker value.
class WindowRecordsTest : public ::testing::Test {
protected:
    void load(const QString& count, int values, DiskIO& io) {
        QStringList lines{QStringLiteral("###Window Preferences:"), count};
        for (int v = 0; v < values; ++v)
            lines << QStringLiteral("v%1").arg(v);
        lines << QStringLiteral("NEXT");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8());
        f.close();
        ASSERT_TRUE(io.ReadAll(path, true, 0));
    }
    void TearDown() override { QFile::remove(path); }
    QString path = TestHome::path() + QStringLiteral("/windows.txt");
};

TEST_F(WindowRecordsTest, EachVersionStepsOverItsRecordSize) {
    const struct {
        double version;
        int count;
        int stepped;
    } rows[] = {
        {22, 2, 46}, {15, 1, 23}, {14, 1, 19}, {13.9, 1, 19}, {13.8, 1, 13}, {13.5, 1, 13},
        {13, 1, 8},  {12, 1, 8},  {11.6, 1, 8}, {11.5, 1, 6},  {11, 1, 6},
    };
    for (const auto& row : rows) {
        DiskIO io;
        load(QString::number(row.count), row.stepped, io);
        EXPECT_EQ(WindowRecords::Skip(io, row.version), row.stepped) << row.version;
        EXPECT_EQ(io.Get(false), QStringLiteral("NEXT")) << row.version << ": the next block starts right after";
    }
}

TEST_F(WindowRecordsTest, CountsThatMeanNoRecords) {
    for (const char* count : {"0", "-3", "abc", "1.5"}) {
        DiskIO io;
        load(QString::fromLatin1(count), 2, io);
        EXPECT_EQ(WindowRecords::Skip(io, 22), 0) << count;
        EXPECT_EQ(io.Get(false), QStringLiteral("v0")) << count;
    }
}

// A damaged count and a cut section are read errors, found before the end
// of the data is walked, so no end-of-data value reaches the next block.
TEST_F(WindowRecordsTest, ADamagedCountOrACutSectionFailsTheRead) {
    const struct {
        const char* what;
        QString count;
        int values;
    } rows[] = {
        {"two billion records", QStringLiteral("2000000000"), 23},
        {"a count beyond any size", QStringLiteral("9223372036854775807"), 23},
        {"one record too many", QStringLiteral("2"), 23},
        {"a section cut short", QStringLiteral("1"), 10},
    };
    for (const auto& row : rows) {
        DiskIO io;
        load(row.count, row.values, io);
        // The marker is not a value of the section: without it the
        // section ends inside a record.
        EXPECT_THROW(WindowRecords::Skip(io, 22), IOException) << row.what;
    }
}

}  // namespace
