// A cloud sync that brings many session rows at once (new ones, or changes
// of sessions the list shows) posts them behind the window freeze, as the
// inbound detection does: once the freeze ends, the main window's list
// shows every row with the hours of the rows beside it, as a list built
// afresh shows them.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "sync/cloud/DravikBase.h"

namespace {

class IncomingSessionRowsReachTheMainWindow : public MainWindowProgram {
protected:
    std::shared_ptr<DataToFromSync> row(const QString& uid, qint64 start, const QString& notes) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("project_guid", design->UID());
        r->AddDataPublic("employee_guid", app->EmployeeKeeper->GetCurrentEmployee()->GetUID());
        r->AddDataPublic("date", QString::number(start));
        r->AddDataPublic("duration", QStringLiteral("1800"));
        r->AddDataPublic("last_modified", QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + 60));
        r->AddDataPublic("notes", notes);
        r->AddDataPublic("expense", QVariant());
        r->AddDataPublic("rate", QStringLiteral("0"));
        r->AddDataPublic("billed", QStringLiteral("0"));
        return r;
    }
    // Posts the rows as one sync does: queued on the controller's bus, then
    // delivered while the windows are frozen, the freeze ended after.
    void deliverSync(const std::vector<std::shared_ptr<DataToFromSync>>& rows) {
        auto bus = app->Dravik->MyBroadcaster;
        bus->Freeze(true);
        for (const auto& r : rows)
            bus->AddToQueue(QVariant::fromValue(r), nullptr, QString());
        bus->Freeze(false);
        app->Freeze = true;
        bus->ProcessQueue(true);
        app->Unfreeze(100);
    }
    static int sessionLines(const QString& listed, const QString& notesPrefix) {
        int n = 0;
        for (const QString& line : listed.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('D')) && line.section(QLatin1String(" | "), 3).startsWith(notesPrefix))
                ++n;
        return n;
    }
    static QString designTotal(const QString& listed) {
        for (const QString& line : listed.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("S1 Design |")))
                return line.section(QLatin1String(" | "), 1, 1);
        return QString();
    }
};

// 06r15-D1, D2 and their changed-row neighbour
TEST_F(IncomingSessionRowsReachTheMainWindow, EveryRowAndTheTotalAfterTheFreeze) {
    enum Kind { New, Changes, Deletions };  // of sessions held here, for the last two
    const struct {
        int rows;
        Kind kind;
        const char* total;  // Design's subtotal after (an emptied project still has its row)
    } cases[] = {
        {1, New, "0:30"},       {21, New, "10:30"},     {22, New, "11:00"},     {500, New, "250:00"},
        {21, Changes, "10:30"}, {22, Changes, "11:00"}, {500, Changes, "250:00"},
        {1, Deletions, "0:00"}, {22, Deletions, "0:00"}, {500, Deletions, "0:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of kind " << c.kind);
        const bool held = c.kind != New;
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->ShowDurationAs = 0;
        const qint64 base = qint64(Utils::GetUnixTimeFromDate(Date::fromLocalFields(2026, 2, 2, 8)));
        std::vector<std::shared_ptr<DataToFromSync>> rows;
        for (int i = 0; i < c.rows; ++i) {
            const QString uid = QStringLiteral("S-in-%1").arg(i);
            const qint64 start = base + qint64(i) * 3600;
            if (held) {
                // Held here at 0:15 each, noted "before".
                auto s = design->AddSession(Utils::GetDateFromUnixTime(quint64(start)), 900, QStringLiteral("before"),
                                            nullptr, Currency(), Currency(), uid, true, false, nullptr, false,
                                            QString(), true, false);
                ASSERT_TRUE(s);
            }
            if (c.kind == Deletions) {
                rows.push_back(std::make_shared<DataToFromSync>(QStringLiteral("Session"), true));
                rows.back()->AddDataPublic("guid", uid);
            } else {
                rows.push_back(row(uid, start, QStringLiteral("there %1").arg(i)));
            }
        }
        MainWindow* main = nullptr;
        SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
        ASSERT_NE(list, nullptr);
        deliverPosts(*app);
        ASSERT_EQ(sessionLines(listing(*list), QStringLiteral("before")), held ? c.rows : 0);

        deliverSync(rows);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000)) << "the freeze ends";
        deliverPosts(*app);
        const QString shown = listing(*list);
        EXPECT_EQ(sessionLines(shown, QStringLiteral("there ")), c.kind == Deletions ? 0 : c.rows);
        EXPECT_EQ(sessionLines(shown, QStringLiteral("before")), 0);
        EXPECT_EQ(designTotal(shown), QString::fromLatin1(c.total));
        list->UpdateSessions();
        deliverPosts(*app);
        EXPECT_EQ(shown.toStdString(), listing(*list).toStdString()) << "as a fresh build lists it";
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

}  // namespace
