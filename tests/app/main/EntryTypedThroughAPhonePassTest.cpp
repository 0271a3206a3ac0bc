// A session being entered in the main window, its time range typed and not
// yet left, while a paired phone's document lands: a small one (one new
// session), one large enough to hold the windows' refreshes until the pass
// ends (twelve), and one that changes the entry itself. The range typed is
// read when the field is left, as typed, and the phone's new work is all
// there beside it after a save and the next run.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"

#include "core/utils/UtilsDates.h"
#include "settings/Preferences_o.h"

namespace {

struct Row {
    const char* name;
    int others;         // new sessions of Design the phone brings
    bool changesEntry;  // the phone's copy of the entry, with its notes
    const char* phoneStart = "13:00";  // the phone's copy: its start, for 30 minutes
    const char* typed = "9:00-11:30";
    const char* start = "09:00";  // the entry afterwards, on 15 December
    const char* end = "11:30";
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

class EntryTypedThroughAPhonePass : public EntryFields, public ::testing::WithParamInterface<Row> {
protected:
    // Edited on the phone a minute ago: before the typing here, after the
    // entry's last change here.
    static QByteArray edited() { return PhoneMoment(-60); }
    QByteArray phoneSession(const QString& uid, const QString& start, int seconds, const QByteArray& notes) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + design->UID().toUtf8() +
               "</projectUID><categoryUID></categoryUID><date>" +
               QByteArray::number(qint64(localDate(start).UnixSeconds())) + "</date><duration>" +
               QByteArray::number(seconds) + "</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" +
               edited() + "</lastModified></s>";
    }
    void phoneSends(const QByteArray& sessions) { ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited(), sessions)); }
};

}  // namespace

// Cases M2, M9: an entry on 15 December 2025 from 09:00 for an hour, at
// 14:07; a range typed into its range field (the whole of it, "9:00-11:30",
// or only its start, "9:30-10:00"), then Add. The phone's sessions fall on the
// days before, ten minutes each.
TEST_P(EntryTypedThroughAPhonePass, TheTypedRangeIsReadAsTypedAndThePhonesWorkStays) {
    const Row& row = GetParam();
    app->Prefs->WinPrefsSyncWifi = true;
    ASSERT_NO_FATAL_FAILURE(entryAt("2025-12-15 14:07:33 +01:00", "2025-12-15 09:00:00 +01:00", 3600));
    const QString uid = entry->UID;
    // The entry as it was last changed here ten minutes ago (and sent to
    // the phone since).
    entry->Update(false, false, Date::fromUnixSeconds(double(Utils::GetUnixTimeFromDate(Date::now()) - 600), 0), false);
    QCoreApplication::processEvents();
    range->setFocus();
    RetypeText(range, QString::fromLatin1(row.typed));

    QByteArray sessions;
    for (int i = 0; i < row.others; ++i)
        sessions += phoneSession(QStringLiteral("S-other-%1").arg(i),
                                 QStringLiteral("2025-12-%1 08:00:00 +01:00").arg(14 - i % 10, 2, 10, QLatin1Char('0')),
                                 600, "other " + QByteArray::number(i));
    if (row.changesEntry)
        sessions += phoneSession(uid, QStringLiteral("2025-12-15 %1:00 +01:00").arg(QLatin1String(row.phoneStart)), 1800,
                                 "from the phone");
    ASSERT_NO_FATAL_FAILURE(phoneSends(sessions));
    EXPECT_TRUE(range->hasFocus());
    EXPECT_EQ(range->text(), QString::fromLatin1(row.typed)) << "the typing was replaced";
    dialogs.asked.clear();
    leave(range);
    EXPECT_EQ(dialogs.asked.join(QStringLiteral(" | ")).toStdString(), "") << "a range as typed was refused";
    w->AddSessionFromUI();

    const std::string start = std::string("2025-12-15 ") + row.start + ":00 +01:00";
    const int64_t seconds = QTime::fromString(QString::fromLatin1(row.start), QStringLiteral("HH:mm"))
                                .secsTo(QTime::fromString(QString::fromLatin1(row.end), QStringLiteral("HH:mm")));
    EXPECT_EQ(startText(), start);
    EXPECT_EQ(endText(), std::string("2025-12-15 ") + row.end + ":00 +01:00");
    EXPECT_EQ(entry->GetTimeUnrounded(), seconds);
    EXPECT_EQ(entry->Comment(), row.changesEntry ? QStringLiteral("from the phone") : QString());
    EXPECT_EQ(strayedSessions().join(QStringLiteral("; ")), QString());
    int others = 0;
    for (const auto& s : design->GetAllSessions())
        others += s && !s->Deleted() && s->Comment().startsWith(QLatin1String("other "));
    EXPECT_EQ(others, row.others);

    const auto back = afterQuitAndNextRun(uid);
    ASSERT_TRUE(back) << "the next run has the entry";
    EXPECT_EQ(localText(back->TheDate()).toStdString(), start);
    EXPECT_EQ(back->GetTimeUnrounded(), seconds);
    const auto designAgain = back->myProject();
    ASSERT_TRUE(designAgain);
    others = 0;
    for (const auto& s : designAgain->GetAllSessions())
        others += s && !s->Deleted() && s->Comment().startsWith(QLatin1String("other "));
    EXPECT_EQ(others, row.others) << "in the next run";
}

INSTANTIATE_TEST_SUITE_P(PhoneDocuments, EntryTypedThroughAPhonePass,
                         ::testing::Values(Row{"OneOther", 1, false}, Row{"TwelveOthersUnderTheFreeze", 12, false},
                                           Row{"TheEntryItself", 0, true},
                                           Row{"TheEntryAndTwelveOthers", 12, true},
                                           // The end left as shown, the phone's copy from 07:00 to 07:30.
                                           Row{"TheEntryEndLeftAsShown", 0, true, "07:00", "9:30-10:00", "09:30", "10:00"},
                                           // The phone moved the entry a little: the end left as shown is
                                           // the phone's, 10:00 to 10:30, beside the typed start.
                                           Row{"TheEntryMovedALittle", 0, true, "10:00", "9:30-10:00", "09:30", "10:30"}),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });
