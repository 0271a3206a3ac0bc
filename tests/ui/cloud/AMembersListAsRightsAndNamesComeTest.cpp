// Ann is a member of Bo's project "Shared"; her main window is open on it
// while rows Bo's copy wrote come in. What the open list shows follows her
// rights as they are taken away and given back (amounts and the list's
// total), and a colleague's session that came before his member row takes
// his initials once the row arrives. Figures worked out by hand: Ann's 1:30
// at her 80.00 is 120.00, Bo's 1:00 at 50.00 is 50.00, together 170.00.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLocale>
#include <QPointer>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class AMembersListAsRightsAndNamesCome : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        dravik->MyBroadcaster->Register(app->ProjectKeeper);
        dravik->MyBroadcaster->Register(app->SessionKeeper);
    }
    void TearDown() override {
        if (window)
            delete window.data();
        flush();
        dravik->MyBroadcaster->DeRegister(app->SessionKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->ProjectKeeper.get());
        shared.reset();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(QLocale::system());
        RecordsOnCloud::TearDown();
    }
    // Bo's "Shared" arrives with Ann's rights and her rate of 80.00, her
    // 1:30 and Bo's 1:00 at 50.00; Bo's member row only when bosRow.
    void download(const char* others, const char* rates, bool bosRow) {
        if (bosRow)
            peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES "
                       "(501, 'Bo', 'Ek', 'BE', 'bo@x.org', 501, 9)");
        peek->exec(sessionRow("S-ann", "77", 5400, 8000, "ann work") + sessionRow("S-bo", "501", 3600, 5000, "bo work"));
        ASSERT_NO_FATAL_FAILURE(downloadBosSharedProject(
            QStringLiteral("('P-shared', 'bo@x.org', 9, '1', '1', NULL), "
                           "('P-shared', 'ann@example.org', 9, '%1', '%2', '8000')")
                .arg(QString::fromLatin1(others), QString::fromLatin1(rates)),
            shared, QStringLiteral("project_guid, email, zgroup_id, allowed_to_see_others, allowed_to_see_rates, rate")));
    }
    static QString sessionRow(const char* uid, const char* member, int64_t seconds, int64_t cents, const char* notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', 'P-shared', '', '%2', %3, %4, %5, '%6', 0, 0, 0, 0, %3, %2);")
            .arg(QString::fromLatin1(uid), QString::fromLatin1(member), QString::number(kNow - 7200),
                 QString::number(seconds), QString::number(cents), QString::fromLatin1(notes));
    }
    void open() {
        window = new MainWindow(40, 40, 1100, 700, 1, 1, shared);
        window->show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A cycle's inbound half, delivered later on the main loop as a cycle
    // delivers it.
    void comeIn(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
    }
    SessionBox_o* list() { return window->SessionBox(); }
    // The list's lines of sessions, "notes | money | who", sorted, and its
    // total money in cents.
    QString face() {
        SessionBox_o& l = *list();
        const ColumnList& c = *l.ColumnList;
        QStringList lines;
        for (int i = 0; i < l.ListCount(); ++i)
            if (std::dynamic_pointer_cast<RowData>(l.RowTag(i)))
                lines << QStringLiteral("%1 | %2 | %3").arg(l.Cell(i, int(c.Comment)), l.Cell(i, int(c.Money)),
                                                            l.Cell(i, int(c.Who)));
        lines.sort();
        lines << QStringLiteral("total %1").arg(l.GetTotalMoney(true, true, true, false).toCentsRounded());
        return lines.join('\n');
    }
    bool faceBecomes(const QString& want) {
        return waitUntil([&] { return face() == want; }, 5000);
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> shared;
    QPointer<MainWindow> window;
};

// B1, B2: the right to see rates taken away while the list is
// open hides every amount and the list's total; given back, the amounts and
// the total of 170.00 are shown again, in the same open window.
TEST_F(AMembersListAsRightsAndNamesCome, AmountsAndTheTotalFollowTheRightToSeeRates) {
    ASSERT_NO_FATAL_FAILURE(download("1", "1", true));
    ASSERT_TRUE(shared->AllowedToSeeMoney);
    open();
    const QString shown = "ann work | $120.00 | AC\nbo work | $50.00 | BE\ntotal 17000";
    EXPECT_TRUE(faceBecomes(shown)) << face().toStdString();

    ASSERT_NO_FATAL_FAILURE(
        comeIn("UPDATE proj2emp SET allowed_to_see_rates = '0' WHERE email = 'ann@example.org'"));
    EXPECT_TRUE(waitUntil([&] { return !shared->AllowedToSeeMoney; }, 5000));
    EXPECT_TRUE(faceBecomes("ann work |  | AC\nbo work |  | BE\ntotal 0")) << face().toStdString();

    ASSERT_NO_FATAL_FAILURE(
        comeIn("UPDATE proj2emp SET allowed_to_see_rates = '1' WHERE email = 'ann@example.org'"));
    EXPECT_TRUE(waitUntil([&] { return shared->AllowedToSeeMoney; }, 5000));
    EXPECT_TRUE(faceBecomes(shown)) << face().toStdString();
}

// F1: Bo's session came before Bo's member row. The open list never
// gives it Ann's initials, and shows Bo's once his row arrives.
TEST_F(AMembersListAsRightsAndNamesCome, AColleaguesSessionTakesHisInitialsWhenHisRowArrives) {
    ASSERT_NO_FATAL_FAILURE(download("1", "1", false));
    open();
    ASSERT_TRUE(waitUntil([&] { return face().contains("bo work"); }, 5000)) << face().toStdString();
    EXPECT_FALSE(face().contains("bo work | $50.00 | AC")) << face().toStdString();

    ASSERT_NO_FATAL_FAILURE(
        comeIn("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) VALUES "
               "(501, 'Bo', 'Ek', 'BE', 'bo@x.org', 501, 9)"));
    EXPECT_TRUE(faceBecomes("ann work | $120.00 | AC\nbo work | $50.00 | BE\ntotal 17000"))
        << face().toStdString();
}

}  // namespace
