// A view saved in one season or by a member who has since been given
// another UID comes back naming the same days and the same person: the
// bounds as wall-clock seconds from 1904 whatever today's offset, and a
// member by the UID it took, not by a name another member shares.
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"
#include "tests/ui/controls/ViewDataFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString textOf(const ViewData& v) {
    return QString::fromUtf8(QJsonDocument(v.SaveToJSON()).toJson(QJsonDocument::Compact));
}

std::string local(const std::optional<Date>& d) {
    return d ? localText(*d).toStdString() : std::string("none");
}

}  // namespace

class SavedViewsFindTheirRecordsAgain : public ViewDataFixture {
public:
    std::unique_ptr<ViewData> read(const QString& json) {
        reader = std::make_unique<ModeState>(nullptr, 1);
        return std::make_unique<ViewData>(json, reader.get());
    }
    void inZone(const char* zone) {
        tz.emplace(QByteArray(zone));
        clock->followSystemZone();
    }
    std::shared_ptr<cEmployee> member(const QByteArray& name, const QByteArray& uid) {
        auto m = cEmployee::makeLocal(QString::fromUtf8(name), QStringLiteral("DL"));
        m->UID = QString::fromUtf8(uid);
        app->EmployeeKeeper->AddEmployee(m);
        return m;
    }

    std::optional<ScopedTZ> tz;
    std::unique_ptr<ModeState> reader;
};

// D1, D2: a winter week set by hand in July is written as its wall-clock
// seconds and read back as the same days, in the zone it was written in and
// in another.
TEST_F(SavedViewsFindTheirRecordsAgain, AWinterWeekSavedInSummerKeepsItsDays) {
    struct Row {
        const char* writeZone;
        const char* readZone;
        int readMonth;  // the month of the day of reading, 2026
        const char* low;
        const char* high;
    };
    const Row rows[] = {
        {"Europe/Berlin", "Europe/Berlin", 7, "2026-01-05 00:00:00 +01:00", "2026-01-11 23:59:59 +01:00"},
        {"Europe/Berlin", "Europe/Berlin", 1, "2026-01-05 00:00:00 +01:00", "2026-01-11 23:59:59 +01:00"},
        {"Europe/Berlin", "America/New_York", 7, "2026-01-05 00:00:00 -05:00", "2026-01-11 23:59:59 -05:00"},
        {"Australia/Lord_Howe", "Asia/Kathmandu", 7, "2026-01-05 00:00:00 +05:45", "2026-01-11 23:59:59 +05:45"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.writeZone) + " -> " + row.readZone);
        inZone(row.writeZone);
        setDay(2026, 7, 6);
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        v.SetLowDate(at(2026, 1, 5));
        v.SetHighDate(at(2026, 1, 11, 23, 59, 59));
        const QJsonObject written = v.SaveToJSON();
        EXPECT_EQ(written.value(QStringLiteral("LowDate")).toDouble(), 3850416000.0);
        EXPECT_EQ(written.value(QStringLiteral("HighDate")).toDouble(), 3851020799.0);
        const QString text = textOf(v);

        inZone(row.readZone);
        setDay(2026, row.readMonth, 6);
        auto again = read(text);
        EXPECT_EQ(local(again->LowDate), row.low);
        EXPECT_EQ(local(again->HighDate), row.high);
    }
}

// F1 (added after the first run, from the reader's code): a member chosen in
// a view whose UID changed after the view was written (signing in gives
// members the server's UIDs) comes back as that member, also when another
// member has the same name or the chosen one was renamed since.
TEST_F(SavedViewsFindTheirRecordsAgain, AMemberGivenAnotherUIDSinceComesBackAsThatMember) {
    struct Row {
        const char* id;
        const char* chosenName;
        const char* otherName;  // a second member, first in the store
        const char* renamedTo;  // empty: not renamed
    };
    const Row rows[] = {
        {"a namesake beside it", "Dana Lee", "Dana Lee", ""},
        {"renamed since", "Dana", "Bo Lee", "Dana Lee"},
        {"alone, name kept", "Dana Lee", "Bo Lee", ""},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Each row's own members: names and UIDs no other row has.
        const QString suffix = QStringLiteral(" %1").arg(++n);
        auto other = member((row.otherName + suffix).toUtf8(), ("local.-other" + suffix.trimmed()).toUtf8());
        auto chosen = member((row.chosenName + suffix).toUtf8(), ("local.-chosen" + suffix.trimmed()).toUtf8());
        auto state = owner(3);
        ViewData& v = *state->ViewData();
        v.SetEmployees({chosen});
        ASSERT_FALSE(v.ShowAllEmployees());
        const QString text = textOf(v);

        const QString newUID = QStringLiteral("4711") + suffix.trimmed();
        chosen->SetUID(newUID);
        if (*row.renamedTo)
            chosen->Rename(row.renamedTo + suffix, QStringLiteral("DL"), true);
        ASSERT_EQ(app->EmployeeKeeper->GetEmployeeByUID(newUID), chosen);

        auto again = read(text);
        EXPECT_FALSE(again->ShowAllEmployees());
        ASSERT_EQ(again->Employees().size(), 1u);
        EXPECT_EQ(again->Employees().front(), chosen);
    }
}

// D8: a member's name with accents, a character beyond the BMP, right-to-left
// text and markup is written as it is and finds the member again.
TEST_F(SavedViewsFindTheirRecordsAgain, AMemberWithAnyCharactersInTheNameComesBack) {
    const char* const names[] = {"Zoë 🙂 שלום <b>&amp;", "=1+2", "Tab\there", "𝄞"};
    int n = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ++n;
        auto m = member(name, QByteArray("local.-odd") + QByteArray::number(n));
        member(QByteArray("Someone Else ") + QByteArray::number(n), QByteArray("local.-else") + QByteArray::number(n));
        auto state = owner(3);
        state->ViewData()->SetEmployees({m});
        const QJsonObject written = state->ViewData()->SaveToJSON();
        EXPECT_EQ(written.value(QStringLiteral("Employees")).toArray(), QJsonArray({QString::fromUtf8(name)}));
        auto again = read(textOf(*state->ViewData()));
        ASSERT_EQ(again->Employees().size(), 1u);
        EXPECT_EQ(again->Employees().front(), m);
    }
}
