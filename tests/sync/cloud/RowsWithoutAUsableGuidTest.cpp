// A cycle brings, among good rows, a row whose guid is NULL, empty or only
// blanks (no device writes one; a damaged server or database can): the good
// rows still reach the records, the bad one makes no record and takes no
// record's place, and nothing of it is written back.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

// The fixture's start time is in milliseconds; the rows hold whole seconds, so it is divided once
// here and used for both date and last_modified.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class RowsWithoutAUsableGuid : public RecordsOnCloud {
protected:
    // The guid goes into the SQL as it stands, so the caller brings the quotes: 'S-before-1' with
    // them, NULL without, which a quoted placeholder would turn into text. The notes are put
    // between quotes unescaped and so must hold no apostrophe.
    static QString sessionRow(const QString& guid, const QString& projectUID, int64_t duration, const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES (%1, '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %3, 77);")
            .arg(guid, projectUID, QString::number(kNow), QString::number(duration), notes);
    }
    // Walks the whole store and compares project pointers, so a session filed under another record
    // of the same name adds nothing.
    int64_t secondsOf(const std::shared_ptr<Project>& p) {
        int64_t sum = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted() && s->myProject() == p)
                sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    // Looks across all projects, so a bad row filed under some other project is still found.
    int sessionsWithNotes(const QString& notes) {
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            n += !s->Deleted() && s->Comment() == notes;
        return n;
    }
};

// B5 (rows as the database gives them)
TEST_F(RowsWithoutAUsableGuid, TheGoodRowsAroundThemArrive) {
    const struct {
        const char* name;
        const char* guid;  // SQL literal
    } cases[] = {{"NULL", "NULL"}, {"empty", "''"}, {"blanks", "'   '"}};
    // The three cases share one store and database; the round number keeps their names, notes and
    // guids apart, such as S-before-1 and S-before-2.
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        auto p = newProject(QStringLiteral("Apollo %1").arg(round));
        auto mine = newSession(p, 300, QStringLiteral("mine %1").arg(round));
        written();
        const QString before = QStringLiteral("before %1").arg(round);
        const QString after = QStringLiteral("after %1").arg(round);
        const QString bad = QStringLiteral("bad %1").arg(round);
        // The bad session stands between two good ones, and the bad category ahead of a good one,
        // so a load that stopped at the bad row would miss what follows it.
        ASSERT_NO_FATAL_FAILURE(arrive(
            sessionRow(QStringLiteral("'S-before-%1'").arg(round), p->UID(), 600, before) +
            sessionRow(QString::fromLatin1(c.guid), p->UID(), 900, bad) +
            sessionRow(QStringLiteral("'S-after-%1'").arg(round), p->UID(), 1200, after) +
            QStringLiteral("INSERT INTO category (guid, name, rate, color, last_modified, archived, zuser_id)"
                           " VALUES (%1, 'Bad category %2', 100, 0, %3, 0, 77), ('C-good-%2', 'Good %2', 4000, 0,"
                           " %3, 0, 77);")
                .arg(QString::fromLatin1(c.guid))
                .arg(round)
                .arg(kNow)));
        EXPECT_EQ(sessionsWithNotes(before), 1);
        EXPECT_EQ(sessionsWithNotes(after), 1);
        EXPECT_EQ(sessionsWithNotes(bad), 0) << "no record without a guid";
        // Had the bad row been taken for this session, its notes would read "bad" and its duration
        // 900.
        EXPECT_EQ(mine->Comment(), QStringLiteral("mine %1").arg(round)) << "no record's place taken";
        EXPECT_EQ(mine->DurationNotIncludingRunningTimer(), 300);
        // That is 2100 seconds; the bad row's 900 would make it 3000.
        EXPECT_EQ(secondsOf(p), 300 + 600 + 1200);
        const auto good = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-good-%1").arg(round));
        ASSERT_TRUE(good);
        EXPECT_EQ(good->Rate(), Currency::fromCents(4000));
        written();
        // Counting by project finds the row with a NULL guid too: before, bad, after and mine make
        // 4, and a bad row written back as a new one would make 5.
        EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE project_guid = '%1'").arg(p->UID())),
                  "4")
            << "the three rows brought and this computer's own, no copy of the bad one";
    }
}

}  // namespace
