// The main window's list while rows another computer wrote come in, by a
// cycle (delivered later, the windows held back and refreshed once after)
// and by the sign-in's full reload: the notes of a session being typed in
// the list stay as typed and reach the database beside the other
// computer's change, and the subtotal rows of a summary take the new names
// of the records they stand for. Figures worked out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIState.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QTextCursor>

#include <functional>

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class MainListAsRowsComeIn : public RecordsOnCloud {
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
    void open() {
        window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
        window->show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->RowSession(i) == s)
                return i;
        return -1;
    }
    // The window's refresh held back while the rows were taken in comes
    // 100 ms after them: waited for by the main loop, a little past it.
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
    static QString sessionRow(const QString& uid, const QString& projectUID, int64_t duration, const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %3, 77);")
            .arg(uid, projectUID, QString::number(kNow), QString::number(duration), notes);
    }
    QString row(const QString& uid) {
        return peek->one(QStringLiteral("SELECT notes || '|' || duration FROM session WHERE guid = '%1'").arg(uid));
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

// D2, E1 for the list's notes editor: "s1" (0:50) open in the editor, " plus"
// typed; then the rows come in, the window's held-back refresh passes, and
// " more" is typed before the editor closes. s1 holds "s1 plus more" in the
// record and in the database, beside what the rows said: s2's hours
// (1:00 to 2:00), s1's own hours (0:50 to 1:40), three new sessions that
// shift the rows, or the sign-in's reload of every row as the database holds
// it (s2 at 2:00).
TEST_F(MainListAsRowsComeIn, WhatIsTypedStandsBesideTheRowsThatComeIn) {
    struct Case {
        const char* name;
        std::function<void(const QString& s1, const QString& s2)> rows;
        const char* s1Row;  // notes|duration in the database afterwards
        const char* s2Row;
        int64_t listed;     // the list's total afterwards
    };
    const Case cases[] = {
        {"another session's hours",
         [this](const QString&, const QString& s2) {
             comeIn(QStringLiteral("UPDATE session SET duration = 7200, last_modified = %1 WHERE guid = '%2'")
                          .arg(kNow + 60)
                          .arg(s2));
         },
         "s1 plus more|3000", "s2|7200", 3000 + 7200},
        {"its own hours",
         [this](const QString& s1, const QString&) {
             comeIn(QStringLiteral("UPDATE session SET duration = 6000, last_modified = %1 WHERE guid = '%2'")
                          .arg(kNow + 60)
                          .arg(s1));
         },
         "s1 plus more|6000", "s2|3600", 6000 + 3600},
        {"three new sessions",
         [this](const QString&, const QString&) {
             QString sql;
             for (int i = 0; i < 3; ++i)
                 sql += sessionRow(QStringLiteral("S-new-%1").arg(i), design->UID(), 600,
                                   QStringLiteral("new %1").arg(i));
             comeIn(sql);
         },
         "s1 plus more|3000", "s2|3600", 3000 + 3600 + 1800},
        {"the sign-in's reload",
         [this](const QString&, const QString& s2) {
             // Changed there after everything here: the reload has no
             // row as last synced to merge with.
             peek->exec(QStringLiteral("UPDATE session SET duration = 7200, last_modified = %1 WHERE guid = '%2'")
                              .arg(kNow + 3600)
                              .arg(s2));
             dravik->LoadFromLocalDB();
         },
         "s1 plus more|3000", "s2|7200", 3000 + 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                s->Delete(false, nullptr, true, false);
        written();
        auto s1 = newSession(design, 3000, QStringLiteral("s1"));
        auto s2 = newSession(design, 3600, QStringLiteral("s2"));
        written();
        if (!window) {
            open();
            // The window comes to the front first, as it does when the user
            // works in it: its activation settles the focus.
            window->activateWindow();
            ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }, 3000));
            pastTheFreeze();
        }
        settle();
        const int line = rowOf(s1);
        ASSERT_GE(line, 0);
        ASSERT_TRUE(list()->EditComments(line, -1));
        QPointer<ccMultiLineTextArea> editor = list()->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }, 3000));
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" plus"));
        advance(60);
        ASSERT_NO_FATAL_FAILURE(c.rows(s1->UID, s2->UID));
        pastTheFreeze();
        ASSERT_TRUE(list()->CommentEditingTextArea) << "the rows that came in closed the editor";
        editor = list()->CommentEditingTextArea;
        editor->taEdit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->taEdit(), QStringLiteral(" more"));
        list()->CloseCommentEditing();
        settle();
        written();
        auto back = app->SessionKeeper->GetSession(s1->UID);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Comment(), "s1 plus more");
        EXPECT_EQ(row(s1->UID).toStdString(), c.s1Row);
        EXPECT_EQ(row(s2->UID).toStdString(), c.s2Row);
        ASSERT_TRUE(waitUntil([&] { settle(); return list()->GetTotalTime(true, false) == c.listed; }, 3000))
            << list()->GetTotalTime(true, false);
    }
}

// Kind 7 for a summary: the list by team member, by client, by project and
// by category, each record renamed there in one cycle (Dana Lee to Dana
// Park, Acme to Acme Ltd, Design to Design Two, Code to Code Two). Once the
// window's held-back refresh has passed, each summary's row carries the new
// name with its 1:30 (1:00 of Ann's, 0:30 of Dana's); no row of the old name
// is left.
TEST_F(MainListAsRowsComeIn, SummaryRowsTakeTheNamesTheRowsBring) {
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    design->SetClient(acme);
    auto code = newCategory(QStringLiteral("Code"), Currency::fromCents(6000));
    newSession(design, 3600, QStringLiteral("ann's"), code);
    written();
    ASSERT_NO_FATAL_FAILURE(comeIn(
        QStringLiteral("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id)"
                       " VALUES (502, 'Dana', 'Lee', 'DL', 'dana@example.org', 502, NULL);"
                       " INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                       " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                       " VALUES ('S-dana', '%1', '%2', '502', %3, 1800, 6000, 'dana''s', 0, 0, 0, 0, %3, 502);")
            .arg(design->UID(), code->UID())
            .arg(kNow)));
    flush();
    ASSERT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-dana")));
    ASSERT_TRUE(app->EmployeeKeeper->GetEmployeeByUID(QStringLiteral("502")));
    ASSERT_TRUE(app->EmployeeKeeper->GetCurrentEmployee());
    const QString ann = app->EmployeeKeeper->GetCurrentEmployee()->GetName();
    open();
    // Each summary's rows before the renames and after them.
    const struct {
        int kind;
        QStringList before;
        QStringList after;
    } kinds[] = {
        {7, QStringList{"Dana Lee 1800", ann + " 3600"}, QStringList{"Dana Park 1800", ann + " 3600"}},
        {12, {"Acme 5400"}, {"Acme Ltd 5400"}},
        {1, {"Design 5400"}, {"Design Two 5400"}},
        // The categories' summary gives every category its row.
        {3, {"Code 5400", "No Category 0"}, {"Code Two 5400", "No Category 0"}},
    };
    const auto rows = [&] {
        QStringList out;
        for (int i = 0; i < list()->RowCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(list()->RowTag(i)))
                out << QStringLiteral("%1 %2").arg(list()->Cell(i, 4).trimmed()).arg(row->GetTotalTime(true));
        out.sort();
        return out;
    };
    const auto summaryBy = [&](int kind) {
        window->TheUIState()->SetReport(kind, 0, std::nullopt, std::nullopt, 1, true, true);
        window->TheUIState()->Update(true);
        settle();
    };
    const auto shown = [&](QStringList want) {
        want.sort();
        return waitUntil([&] { settle(); return rows() == want; }, 3000);
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        summaryBy(k.kind);
        EXPECT_TRUE(shown(k.before)) << rows().join(", ").toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE employee SET last = 'Park' WHERE guid = 502;"
                                                  " UPDATE client SET name = 'Acme Ltd' WHERE guid = '%1';"
                                                  " UPDATE project SET name = 'Design Two', last_modified = %2"
                                                  "  WHERE guid = '%3';"
                                                  " UPDATE category SET name = 'Code Two', last_modified = %2"
                                                  "  WHERE guid = '%4';")
                                       .arg(acme->UID())
                                       .arg(kNow + 60)
                                       .arg(design->UID(), code->UID())));
    pastTheFreeze();
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        summaryBy(k.kind);
        EXPECT_TRUE(shown(k.after)) << rows().join(", ").toStdString();
        EXPECT_EQ(list()->GetTotalTime(true, false), 5400);
    }
}

}  // namespace
