// The main window's duration field focused on a timer while a paired
// phone's document changes or deletes that very session. A timer running
// here is work in progress, later than the phone's copy: it keeps the time
// it tracked against the phone's duration and outlives the phone's
// deletion, and what the user typed into its field stands whichever the
// phone sent; the phone's notes, edited after the start, are taken. The
// saved file says the same after a start on it.
#include "tests/app/main/DurationFieldOnATimer.h"
#include "tests/app/main/PhonePass.h"

#include "core/utils/UtilsDates.h"
#include "settings/Preferences_o.h"

namespace {

// The phone changes the timer, deletes it, or brings twelve new sessions of
// ten minutes to Design, enough to hold the windows' refreshes until the
// pass ends.
enum class PhoneDoes { Changes, Deletes, BringsTwelveOthers };

struct Row {
    const char* name;
    const char* typed;  // nothing typed when empty; typed, not yet left, before the phone
    PhoneDoes does;
    std::vector<int64_t> saved;  // the seconds of Design's sessions the next run reads
    const char* notes;           // the session's notes afterwards
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class DurationFieldAgainstAPhone : public DurationFieldOnATimer, public ::testing::WithParamInterface<Row> {
protected:
    // The front window timing a Design session that has run an hour, with
    // the notes "here", its duration field focused.
    void timingWithFieldFocused() {
        app->Prefs->WinPrefsSyncWifi = true;
        DurationFieldOnATimer::timingWithFieldFocused(3600, QStringLiteral("here"));
    }
    // The phone's document, a minute newer than the copy here, applied as a
    // phone's is: parsed on a worker, applied in slices on this thread.
    void phoneSends(const QByteArray& sessions, const QByteArray& deletions) {
        ASSERT_NO_FATAL_FAILURE(PhonePass(*app, PhoneMoment(60), sessions, deletions));
    }
    // The session at 1 h 30 m with the phone's notes.
    QByteArray phonesCopy() const {
        const QByteArray now = PhoneMoment(60);
        return "<s uid=\"" + timer->UID.toUtf8() + "\"><notes>from the phone</notes><projectUID>" +
               design->UID().toUtf8() + "</projectUID><categoryUID></categoryUID><date>" +
               QByteArray::number(qint64(timer->TheDate().UnixSeconds())) +
               "</date><duration>5400</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" + now +
               "</lastModified></s>";
    }
    QByteArray twelveOthers() const {
        const QByteArray now = PhoneMoment(60);
        QByteArray out;
        for (int i = 0; i < 12; ++i)
            out += "<s uid=\"S-other-" + QByteArray::number(i) + "\"><notes>other " + QByteArray::number(i) +
                   "</notes><projectUID>" + design->UID().toUtf8() +
                   "</projectUID><categoryUID></categoryUID><date>" +
                   QByteArray::number(qint64(timer->TheDate().UnixSeconds()) - 86400 * (i + 1)) +
                   "</date><duration>600</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" + now +
                   "</lastModified></s>";
        return out;
    }
};

}  // namespace

// Cases M6, M7, M8.
TEST_P(DurationFieldAgainstAPhone, TheTimerKeepsItsTimeOrTheTypedOneAndTakesThePhonesNotes) {
    const Row& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(timingWithFieldFocused());
    if (*row.typed)
        type(QString::fromLatin1(row.typed));
    if (row.does == PhoneDoes::Changes)
        ASSERT_NO_FATAL_FAILURE(phoneSends(phonesCopy(), {}));
    else if (row.does == PhoneDoes::BringsTwelveOthers)
        ASSERT_NO_FATAL_FAILURE(phoneSends(twelveOthers(), {}));
    else
        ASSERT_NO_FATAL_FAILURE(phoneSends({}, "<o uid=\"" + uid.toUtf8() + "\" date=\"" +
                                                   QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now()))) +
                                                   "\"/>"));
    if (*row.typed)
        EXPECT_EQ(field->text(), QString::fromLatin1(row.typed)) << "the typing is still in the field";
    else
        EXPECT_EQ(field->text(), QStringLiteral("1h")) << "the field shows the time tracked here";
    leaveField();
    EXPECT_FALSE(timer->Deleted());
    EXPECT_EQ(app->SessionKeeper->GetSession(uid), timer);
    ASSERT_TRUE(timer->IsTiming()) << "the timer runs on";
    w->StopTiming(std::shared_ptr<Session>());
    EXPECT_EQ(timer->GetTimeUnrounded(), row.saved.back());
    EXPECT_EQ(timer->Comment().toStdString(), row.notes);
    EXPECT_EQ(strayedSessions(), QStringList());
    ASSERT_TRUE(File::SaveFile());
    closeWindows();
    EXPECT_EQ(savedSeconds(), row.saved);
}

INSTANTIATE_TEST_SUITE_P(
    WhileTheFieldIsFocused, DurationFieldAgainstAPhone,
    ::testing::Values(Row{"TypedThenPhoneChanges", "2h", PhoneDoes::Changes, {7200}, "from the phone"},
                      Row{"NothingTypedPhoneChanges", "", PhoneDoes::Changes, {3600}, "from the phone"},
                      Row{"TypedThenPhoneDeletes", "2h", PhoneDoes::Deletes, {7200}, "here"},
                      Row{"NothingTypedPhoneDeletes", "", PhoneDoes::Deletes, {3600}, "here"},
                      Row{"TypedThenPhoneBringsTwelveOthers", "2h", PhoneDoes::BringsTwelveOthers,
                          {600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 600, 7200}, "here"}),
    [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
