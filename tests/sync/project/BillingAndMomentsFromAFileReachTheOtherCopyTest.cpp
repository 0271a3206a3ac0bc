// A project read from a data file (an older program's, a merged one, one
// edited by hand or damaged) holds what that file gave it: its tax rates and
// its moments too. Its cloud row must still be one the account's other
// copies take, or they refuse the project and every later change of it (a
// rename, new notes) for good.
#include "tests/sync/project/ProjectRowFixture.h"

#include "core/text/DiskIO.h"
#include "model/client/Contact.h"
#include "tests/support/QtPrinters.h"

#include <QHash>

namespace {

class BillingAndMomentsFromAFile : public ProjectCloudRow {
protected:
    void SetUp() override {
        ProjectCloudRow::SetUp();
        acme->Contact->TaxRate = 8.25;
        acme->Contact->TaxRate2 = 3.5;
        acme->SetNotes(QStringLiteral("kept notes"));
    }

    // The lines of Acme's block holding its creation, its calendar's last
    // read and its last change.
    static constexpr int kCreatedLine = 5, kLastReadLine = 16, kLastModifiedLine = 21;

    // Acme made at 2027-01-01 00:00:00 UTC, its calendar read 30 s and its
    // last change 60 s after; holds(line) is that line's moment as the file
    // writes it, in seconds since 1904 (the test zone is UTC).
    void dateAcme() {
        const double made = 3850243200.0;
        app->CalendarKeeper = std::make_shared<RecordingCalendars>();
        acme->SetCalendar(QStringLiteral("Work"), QString(), true, false, false,
                          DataFileValues::toMoment(made + 30));
        ASSERT_TRUE(acme->GetCalendar());
        acme->Created = DataFileValues::toMoment(made);
        acme->LastModified = DataFileValues::toMoment(made + 60);
        moments = {{kCreatedLine, QString::number(made, 'f', 0)},
                   {kLastReadLine, QString::number(made + 30, 'f', 0)},
                   {kLastModifiedLine, QString::number(made + 60, 'f', 0)}};
    }
    QString holds(int line) const { return moments.value(line); }
    QHash<int, QString> moments;

    // `p`'s data-file block with the value at `line` (counted from 1, the
    // name's line first) replaced, read back as the file reader reads a
    // project; nullptr when the reader refused the block.
    std::shared_ptr<Project> readWithLine(const std::shared_ptr<Project>& p, int line, const QString& holds,
                                          const QString& value) {
        DiskIO out;
        EXPECT_TRUE(p->Write(out));
        QStringList lines = out.Lines();
        EXPECT_EQ(lines.value(line - 1), holds) << "the block's layout moved";
        if (lines.value(line - 1) != holds)
            return nullptr;
        lines[line - 1] = value;
        DiskIO in;
        for (const QString& l : lines)
            in.Append(l, false);
        try {
            const QString name = in.GetRequired(true);
            const QString job = in.GetRequired(true);
            return Project::ReadFromFile(in, 24, false, name, job);
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    // The read project renamed, its row applied on a copy that has not seen
    // it yet; nullptr (with the failure) when that copy refuses the row.
    std::shared_ptr<Project> renamedOnTheOtherCopy(const std::shared_ptr<Project>& read) {
        read->SetName(QStringLiteral("Acme renamed"));
        const auto outgoing = read->SyncExport();
        if (!outgoing)
            return nullptr;
        try {
            return Project::CreateFromRow(outgoing);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the other copy refused the row: " << e.what();
            return nullptr;
        }
    }
};

}  // namespace

// A6: a tax rate no copy takes from a row (past a thousand percent either
// way) in the file's billing lines. The project reads, its other values
// stand, and both copies bill the same tax: the file's rate is not kept.
TEST_F(BillingAndMomentsFromAFile, ATaxRatePastWhatTheRowCarriesStillLetsTheProjectThrough) {
    constexpr int kTaxRateLine = 11, kTaxRate2Line = 18;
    const struct {
        const char* id;
        int line;
        const char* value;
        double rate;   // what both copies hold afterwards
        double rate2;
    } rows[] = {
        {"A6 1500 percent", kTaxRateLine, "1500", -1.0, 3.5},
        {"A6 just past the highest", kTaxRateLine, "1000.0001", -1.0, 3.5},
        {"A6 a large one in exponent form", kTaxRateLine, "1e300", -1.0, 3.5},
        {"A6 far below", kTaxRateLine, "-5000", -1.0, 3.5},
        {"A6 the second rate", kTaxRate2Line, "2000", 8.25, -1.0},
        {"A6 the highest is kept", kTaxRateLine, "1000", 1000.0, 3.5},
        {"A6 the lowest is kept", kTaxRate2Line, "-1000", 8.25, -1000.0},
        {"A6 none is kept", kTaxRateLine, "-1", -1.0, 3.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto read = readWithLine(acme, row.line, row.line == kTaxRateLine ? QStringLiteral("8.25")
                                                                                  : QStringLiteral("3.5"),
                                       QString::fromLatin1(row.value));
        ASSERT_TRUE(read) << "the file's project was not read";
        EXPECT_EQ(read->Notes(), QStringLiteral("kept notes"));
        EXPECT_EQ(read->Contact->TaxRate, row.rate);
        EXPECT_EQ(read->Contact->TaxRate2, row.rate2);
        const auto copy = renamedOnTheOtherCopy(read);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), QStringLiteral("Acme renamed"));
        EXPECT_EQ(copy->Notes(), QStringLiteral("kept notes"));
        EXPECT_EQ(copy->Contact->TaxRate, row.rate);
        EXPECT_EQ(copy->Contact->TaxRate2, row.rate2);
    }
}

// C11: a creation, last-change or calendar-read moment past the year 9999
// (which a row's moments do not pass) in the file. The project reads and
// reaches the other copy; the file's moment is no moment the project was
// made, changed or read its calendar at.
TEST_F(BillingAndMomentsFromAFile, AMomentPastWhatTheRowCarriesStillLetsTheProjectThrough) {
    ASSERT_NO_FATAL_FAILURE(dateAcme());
    // The year 10000 begins 253402300800 s after 1970, 255485145600 s after 1904.
    const struct {
        const char* id;
        int line;
        const char* value;
    } rows[] = {
        {"C11 created in the year 10000", kCreatedLine, "255485145600"},
        {"C11 created at the file's latest", kCreatedLine, "9999999999999"},
        {"C11 changed in the year 10000", kLastModifiedLine, "255485145600"},
        {"C11 changed at the file's latest", kLastModifiedLine, "9999999999999"},
        {"C11 the calendar read in the year 10000", kLastReadLine, "255485145600"},
        {"C11 the calendar read at the file's latest", kLastReadLine, "9999999999999"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        DiskIO probe;
        ASSERT_TRUE(acme->Write(probe));
        for (const int line : {kCreatedLine, kLastReadLine, kLastModifiedLine})
            ASSERT_EQ(probe.Lines().value(line - 1), holds(line));
        const auto read = readWithLine(acme, row.line, holds(row.line), QString::fromLatin1(row.value));
        if (!read)
            continue;  // a block refused whole never reaches the other copy
        const auto copy = renamedOnTheOtherCopy(read);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), QStringLiteral("Acme renamed"));
        EXPECT_EQ(copy->Notes(), QStringLiteral("kept notes"));
        // Both copies date the project alike, inside what a row carries.
        EXPECT_EQ(unixOf(copy->Created), unixOf(read->Created));
        EXPECT_LE(unixOf(read->Created), 253402300799);
        EXPECT_LE(unixOf(read->LastModified), 253402300799);
        // A calendar read up to the year 10000 would take no event in again.
        if (read->CalLastRead)
            EXPECT_LE(unixOf(*read->CalLastRead), 253402300799);
        // The copy bound itself to the recording calendar, which holds it.
        copy->RemoveCalendar();
    }
}

// C11 beside it (a clock set by hand): a file saved on a computer whose clock
// ran years ahead dates the project's last change then. Every change the
// team makes now would count as older than it, on this copy and, once its
// row went up, on every other, and be ignored until that year.
TEST_F(BillingAndMomentsFromAFile, ALastChangeFromAClockSetAheadDoesNotOutdateTheTeamsChanges) {
    ownedByMe(acme);
    app->Dravik->UserManualSignin = true;  // the age rule applies
    acme->LastModified = Date::now();
    const QString nowText = QString::number(acme->LastModified.TotalSeconds(), 'f', 0);
    // 2100-01-01 00:00:00 and 2027-03-10 12:00:00 (a year after the test
    // clock), in seconds since 1904 (the test zone is UTC).
    const struct {
        const char* id;
        const char* value;
    } rows[] = {
        {"the year 2100", "6185289600"},
        {"a year ahead", "3887524800"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto read = readWithLine(acme, kLastModifiedLine, nowText, QString::fromLatin1(row.value));
        ASSERT_TRUE(read);
        advance(60);
        const Date weekAhead = Date::fromUnixSeconds(Date::now().UnixSeconds() + 7 * 86400, 0);
        EXPECT_FALSE(weekAhead < read->GetLastModified())
            << "dated " << read->GetLastModified().SQLDateTime().toStdString();
        const qint64 teamsChange = unixOf(Date::now());
        read->SyncImport(textRow(read, {{"last_modified", QString::number(teamsChange)},
                                        {"notes", QStringLiteral("from the team")}}));
        EXPECT_EQ(read->Notes(), QStringLiteral("from the team"));
    }
}

// A creation, last-change or calendar-read moment between 1904 and 1970 in
// the file (an older program's "never" written as 0, or a date typed by
// hand): the file takes it, a row's moments start in 1970. The project reads
// and reaches the other copy, and both copies date it alike.
TEST_F(BillingAndMomentsFromAFile, AMomentBefore1970StillLetsTheProjectThrough) {
    ASSERT_NO_FATAL_FAILURE(dateAcme());
    // 1970-01-01 00:00:00 UTC is 2082844800 s after 1904.
    const struct {
        const char* id;
        int line;
        const char* value;
    } rows[] = {
        {"created at 1904's first second", kCreatedLine, "1"},
        {"created a second before 1970", kCreatedLine, "2082844799"},
        {"changed in 1904", kLastModifiedLine, "0"},
        {"changed in 1935", kLastModifiedLine, "1000000000"},
        {"the calendar read in 1904", kLastReadLine, "0"},
        {"the calendar read a second before 1970", kLastReadLine, "2082844799"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const auto read = readWithLine(acme, row.line, holds(row.line), QString::fromLatin1(row.value));
        ASSERT_TRUE(read) << "the file's reader takes every moment from 1904 on";
        const auto copy = renamedOnTheOtherCopy(read);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), QStringLiteral("Acme renamed"));
        EXPECT_EQ(copy->Notes(), QStringLiteral("kept notes"));
        EXPECT_EQ(unixOf(copy->Created), unixOf(read->Created));
        copy->RemoveCalendar();
    }
}
