// The main window's list commands after rows another computer wrote came in
// while a row was selected: new sessions, a deletion and a moved session
// shift the lines under the selection. Delete and Mark Done then act on the
// session the user selected or on none, never on the session that took its
// line.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>

#include <functional>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class ListCommandsAsRowsComeIn : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        if (window)
            delete window.data();
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(QLocale::system());
        RecordsOnCloud::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The window's refresh held back while rows were taken in comes a
    // little after them, on the main loop.
    static void pastTheFreeze() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->RowSession(i) == s)
                return i;
        return -1;
    }
    // The cycle's inbound half, its records delivered later on the main loop.
    void comeIn(const QString& sql) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        dravik->SyncInProgress = true;
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        dravik->SyncInProgress = false;
    }
    static QString sessionRow(const QString& uid, const QString& projectUID, qint64 date, int64_t duration,
                              const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %6, 77);")
            .arg(uid, projectUID, QString::number(date), QString::number(duration), notes,
                 QString::number(kNow + 60));
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

// C33, C34: "b" (of three sessions an hour apart) selected; then rows come
// in; then Delete (without its question) or Mark Done. Every session but
// "b" is as it was; "b" is deleted or marked done, or left as it was when
// the refresh let go of the selection.
TEST_F(ListCommandsAsRowsComeIn, CommandsActOnTheSelectedSessionOrNone) {
    struct Case {
        const char* id;
        std::function<QString(const QString& a, const QString& c)> rows;
        bool tick;
    };
    const auto newAbove = [this](const QString&, const QString&) {
        QString sql;
        for (int i = 0; i < 3; ++i)
            sql += sessionRow(QStringLiteral("S-new-%1").arg(i), design->UID(), kNow - 600 - 60 * i, 120,
                              QStringLiteral("new %1").arg(i));
        return sql;
    };
    const auto deleteNeighbour = [](const QString& a, const QString& c) {
        return QStringLiteral("DELETE FROM session WHERE guid = '%1'; DELETE FROM session WHERE guid = '%2';")
            .arg(a, c);
    };
    const auto moveNeighbour = [](const QString& a, const QString&) {
        return QStringLiteral("UPDATE session SET date = %1, last_modified = %2 WHERE guid = '%3';")
            .arg(kNow - 5 * 3600)
            .arg(kNow + 60)
            .arg(a);
    };
    const Case cases[] = {
        {"C33 new sessions come in, then Delete", newAbove, false},
        {"C33 two neighbours deleted there, then Delete", deleteNeighbour, false},
        {"C33 a neighbour moved past it, then Delete", moveNeighbour, false},
        {"C34 new sessions come in, then Mark Done", newAbove, true},
        {"C34 two neighbours deleted there, then Mark Done", deleteNeighbour, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                s->Delete(false, nullptr, true, false);
        written();
        std::map<QString, std::shared_ptr<Session>> made;
        for (const char* n : {"a", "b", "c"}) {
            made[QString::fromUtf8(n)] = newSession(design, 1800, QString::fromUtf8(n));
            advance(3600);
        }
        written();
        if (!window) {
            window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
            window->show();
            settle();
            pastTheFreeze();
        }
        settle();
        list()->RemoveSelections();
        const int line = rowOf(made["b"]);
        ASSERT_GE(line, 0);
        list()->SetRowSelected(line, true);
        std::vector<std::shared_ptr<Session>> before;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                before.push_back(s);
        comeIn(c.rows(made["a"]->UID, made["c"]->UID));
        pastTheFreeze();
        settle();
        std::map<const Session*, std::pair<bool, bool>> was;  // deleted, ticked after the rows came in
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            was[s.get()] = {s->Deleted(), s->GetTicked()};
        for (const auto& s : before)
            was.try_emplace(s.get(), std::make_pair(s->Deleted(), s->GetTicked()));
        if (c.tick)
            list()->SetTicked(true, true);
        else
            list()->mEditDelete(false);
        settle();
        std::vector<std::shared_ptr<Session>> all = before;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (std::find(all.begin(), all.end(), s) == all.end())
                all.push_back(s);
        for (const auto& s : all) {
            if (s == made["b"] || s->Invisible())
                continue;
            const auto it = was.find(s.get());
            ASSERT_NE(it, was.end());
            EXPECT_EQ(s->Deleted(), it->second.first) << s->Comment().toStdString();
            EXPECT_EQ(s->GetTicked(), it->second.second) << s->Comment().toStdString();
        }
        ASSERT_TRUE(list()->SafetyLock.IsFree());
        written();
    }
}

}  // namespace
