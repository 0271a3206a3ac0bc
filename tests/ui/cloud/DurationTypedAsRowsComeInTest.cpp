// Digits typed on a highlighted duration in the main window's list after a
// cycle brought rows another computer wrote: the digits change the session
// the user highlighted, on its value as it now stands, and the other
// computer's change stands beside them in the record and in the database.
// A session the cycle deleted takes no digits and does not come back.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class DurationTypedAsRowsComeIn : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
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
    QString update(const QString& uid, const QString& set) const {
        return QStringLiteral("UPDATE session SET %1, last_modified = %2 WHERE guid = '%3';")
            .arg(set, QString::number(kNow + 60), uid);
    }
    static QString sessionRow(const QString& uid, const QString& projectUID, int64_t duration, const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %3, 77);")
            .arg(uid, projectUID, QString::number(kNow - 3600), QString::number(duration), notes);
    }
    QString row(const QString& uid) {
        return peek->one(QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'").arg(uid));
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->RowSession(i) == s)
                return i;
        return -1;
    }
    void type(const QString& keys) {
        for (const QChar c : keys) {
            QTest::keyClicks(list(), QString(c));
            list()->BCClicks->ProcessQueue(true);
            flush();
            settle();
        }
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

// C1, C2, C4: s1 (0:50) has its duration's hours highlighted; then a cycle
// brings the other computer's change. A "2" typed as the refresh took the
// highlight away changes nothing; highlighted again, "2" makes the hours 2
// over the minutes the session holds now, beside the other computer's
// change.
TEST_F(DurationTypedAsRowsComeIn, DigitsTypedAfterACycleGoToTheHighlightedSession) {
    struct Case {
        const char* name;
        std::function<void(const QString& s1, const QString& s2)> rows;
        const char* s1Row;  // notes|duration in the database afterwards; empty: s1 is gone
        const char* s2Row;
    };
    const Case cases[] = {
        {"C2 its notes changed there",
         [this](const QString& s1, const QString&) { comeIn(update(s1, QStringLiteral("notes = 'from B'"))); },
         "from B|10200", "s2|3600"},
        {"C2 its own duration changed there (1:40)",
         [this](const QString& s1, const QString&) { comeIn(update(s1, QStringLiteral("duration = 6000"))); },
         "s1|9600", "s2|3600"},
        {"C4 another session's hours changed there",
         [this](const QString&, const QString& s2) { comeIn(update(s2, QStringLiteral("duration = 7200"))); },
         "s1|10200", "s2|7200"},
        {"C4 three sessions came in and shift the lines",
         [this](const QString&, const QString&) {
             QString sql;
             for (int i = 0; i < 3; ++i)
                 sql += sessionRow(QStringLiteral("S-new-%1").arg(i), design->UID(), 600,
                                   QStringLiteral("new %1").arg(i));
             comeIn(sql);
         },
         "s1|10200", "s2|3600"},
        {"C1 s1 deleted there",
         [this](const QString& s1, const QString&) {
             comeIn(QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(s1));
         },
         "", "s2|3600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                s->Delete(false, nullptr, true, false);
        written();
        auto s1 = newSession(design, 3000, QStringLiteral("s1"));
        auto s2 = newSession(design, 3600, QStringLiteral("s2"));
        s1->SetDoNotRound(true);
        s2->SetDoNotRound(true);
        written();
        if (!window) {
            window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
            window->show();
            settle();
            window->activateWindow();
            ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }, 3000));
            pastTheFreeze();
        }
        settle();
        const int line = rowOf(s1);
        ASSERT_GE(line, 0);
        list()->setFocus();
        list()->clearSelection();
        list()->SetRowSelected(line, true);
        settle();
        list()->ClickedRow = line;
        list()->SetHighlightTimeHours(line);
        ASSERT_TRUE(list()->myLittleArrows && list()->myLittleArrows->isVisible());
        advance(60);
        ASSERT_NO_FATAL_FAILURE(c.rows(s1->UID, s2->UID));
        pastTheFreeze();
        // The refresh of the rows that came in took the highlight away: a
        // digit typed now changes no session.
        const QString s1Came = row(s1->UID);
        type(QStringLiteral("2"));
        written();
        EXPECT_EQ(row(s1->UID), s1Came);
        EXPECT_EQ(row(s2->UID).toStdString(), c.s2Row);
        // Highlighted again, the hours typed go over what the session holds now.
        if (const int again = rowOf(s1); again >= 0) {
            list()->clearSelection();
            list()->SetRowSelected(again, true);
            settle();
            list()->ClickedRow = again;
            list()->SetHighlightTimeHours(again);
            ASSERT_TRUE(list()->myLittleArrows->isVisible());
            type(QStringLiteral("2"));
        }
        written();
        EXPECT_EQ(row(s1->UID).toStdString(), c.s1Row);
        EXPECT_EQ(row(s2->UID).toStdString(), c.s2Row);
        for (int i = 0; i < 3; ++i) {
            const QString uid = QStringLiteral("S-new-%1").arg(i);
            const QString was = row(uid);
            if (!was.isEmpty())
                EXPECT_EQ(was, QStringLiteral("new %1|600").arg(i));
        }
        auto back = app->SessionKeeper->GetSession(s1->UID);
        if (*c.s1Row == '\0') {
            EXPECT_TRUE(!back || back->Deleted()) << "the deleted session came back";
            EXPECT_EQ(rowOf(s1), -1);
        } else {
            ASSERT_TRUE(back);
            EXPECT_EQ(QStringLiteral("%1|%2").arg(back->Comment()).arg(back->GetTimeUnrounded()).toStdString(),
                      c.s1Row);
        }
        list()->HideHighlight();
        for (int i = 0; i < 3; ++i)
            if (auto n = app->SessionKeeper->GetSession(QStringLiteral("S-new-%1").arg(i)); n && !n->Deleted())
                n->Delete(false, nullptr, true, false);
        written();
    }
}

}  // namespace
