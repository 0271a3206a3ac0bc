// A calendar event becomes a session unless the same work is already in the
// local sync database. A timed event is the same work only as a timed
// session: an expense that happens to share its start, project, category
// and notes (a ticket of 0.00 noted "Client visit" beside the visit itself)
// is another record, and taking it for the visit drops the visit's hours.
#include "tests/sync/cloud/CloudFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class DuplicateSearchOfTimedWorkAndExpenses : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // As a sign-in does: record changes reach the controller.
        app->ChangeKeeper->BroadcastToMe(std::static_pointer_cast<BroadcastListener>(app->Dravik));
    }
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(dravik);
        CloudFixture::TearDown();
    }
};

// Cases C6 to C10: one stored record against the search a calendar event
// makes (its amount, its notes, its own UID left out).
TEST_F(DuplicateSearchOfTimedWorkAndExpenses, TimedWorkIsFoundOnlyAsTimedWork) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
    auto apollo = newProject(QStringLiteral("Apollo"));
    ASSERT_TRUE(dravik->WriteToLocalDB(apollo));
    const int64_t start = 1786000000;
    struct Row {
        const char* id;
        const char* stored;     // "timed" or the expense's amount in cents
        const char* notes;      // the stored record's notes
        qint64 askedCents;      // the event's amount (0: a timed event)
        const char* askedNotes;
        bool askOwnUID;         // the search leaves out the stored record itself
        bool found;
    };
    const Row table[] = {
        {"C6 a timed event beside an expense of 0.00", "0", "Client visit", 0, "Client visit", false, false},
        {"C7 a timed event beside timed work", "timed", "Client visit", 0, "Client visit", false, true},
        {"C8 an expense of the same amount", "1234", "Taxi", 1234, "Taxi", false, true},
        {"C8 an expense a cent apart", "1234", "Taxi", 1233, "Taxi", false, false},
        {"C8 an expense event beside timed work", "timed", "Taxi", 1234, "Taxi", false, false},
        {"C9 the record itself", "timed", "Review", 0, "Review", true, false},
        {"C10 notes in another letter case", "timed", "Review", 0, "review", false, false},
        {"C10 notes with a trailing blank", "timed", "Review", 0, "Review ", false, false},
    };
    int k = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        const Date at = Date::fromUnixSeconds(start + 7200 * k++, 0.0);
        std::shared_ptr<Session> s;
        if (QByteArray(row.stored) == "timed") {
            s = newSession(apollo, 3600, QString::fromUtf8(row.notes), design);
            s->SetTheDate(at);
        } else {
            s = apollo->AddExpense(at, 0, QString::fromUtf8(row.notes), design,
                                   Currency::fromCents(QByteArray(row.stored).toLongLong()), Currency(), QString(),
                                   true, false, nullptr, false, QString(), true);
        }
        ASSERT_TRUE(s);
        flush();
        ASSERT_EQ(peek->one(QStringLiteral("SELECT ifnull(expense, 'timed') FROM session WHERE guid = '%1'")
                                .arg(s->GetUID()))
                      .toStdString(),
                  row.stored);
        const QString found = app->SessionKeeper->FindSession(
            at, apollo, design, Currency::fromCents(row.askedCents), QString::fromUtf8(row.askedNotes),
            row.askOwnUID ? s->GetUID() : QStringLiteral("EVENT-UID"));
        EXPECT_EQ(found.toStdString(), row.found ? s->GetUID().toStdString() : std::string());
    }
}

}  // namespace
