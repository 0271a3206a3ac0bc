// A start in the hour the clocks go back shows 02:00 twice. Whichever of
// the two it is, it arrives from the cloud as that moment, goes back up as
// it, and comes back from a save and a reopen as it: a session moved an hour
// by any of these is billed on another day's or hour's line of a report.
#include "tests/sync/session/SessionRowFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "tests/support/ScopedTZ.h"

namespace {

class StartsInTheRepeatedHour : public SessionCloudRow {};

TEST_F(StartsInTheRepeatedHour, ComeFromTheCloudGoBackUpAndReopenAsTheSameMoment) {
    ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    struct Row {
        const char* name;
        qint64 unix;
        int hour;       // on the local clock
        double offset;  // hours east of UTC
    } rows[] = {
        {"02:00 summer time, the first pass", 1792886400, 2, 2},
        {"02:59 summer time, the first pass's last minute", 1792889940, 2, 2},
        {"02:00 winter time, the second pass", 1792890000, 2, 1},
        {"02:30 winter time, the second pass", 1792891800, 2, 1},
        {"03:00 winter time, after the change", 1792893600, 3, 1},
    };
    int k = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString uid = QStringLiteral("S-pass-%1").arg(++k);
        const auto made = Session::CreateFromRow(
            textRow(uid, {{"project_guid", acme->UID()},
                          {"category_guid", design->UID()},
                          {"employee_guid", QStringLiteral("42")},
                          {"date", QString::number(r.unix)},
                          {"duration", QStringLiteral("1800")},
                          {"last_modified", QString::number(r.unix)},
                          {"notes", QStringLiteral("night shift")},
                          {"rate", QStringLiteral("6000")}}));
        ASSERT_TRUE(made);
        ASSERT_TRUE(app->SessionKeeper->AddSession(made));
        EXPECT_EQ(unixOf(made->TheDate()), r.unix);
        EXPECT_EQ(made->TheDate().Hour(), r.hour);
        EXPECT_EQ(made->TheDate().GMTOffset(), r.offset);
        EXPECT_EQ(unixOf(made->EndTime()), r.unix + 1800);

        const auto row = made->SyncExport();
        ASSERT_TRUE(row);
        EXPECT_EQ(pub(row, "date").toDateTime().toSecsSinceEpoch(), r.unix);

        // The session's block of the data file, read into an emptied store.
        DiskIO out;
        out.Append(QStringLiteral("1"), false);
        ASSERT_TRUE(made->Write(out));
        const QStringList lines = out.Lines();
        flush();
        app->SessionKeeper->EraseAll();
        acme->Sessions.assign(1, nullptr);
        DiskIO in;
        for (const QString& line : lines)
            in.Append(line, false);
        ASSERT_TRUE(acme->ReadSessions(in, 24, ImportStyle{}));
        const auto back = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(back);
        EXPECT_EQ(unixOf(back->TheDate()), r.unix);
        EXPECT_EQ(back->TheDate().GMTOffset(), r.offset);
        EXPECT_EQ(back->GetTimeUnrounded(), 1800);
        EXPECT_EQ(pub(back->SyncExport(), "date").toDateTime().toSecsSinceEpoch(), r.unix);
    }
}

}  // namespace
