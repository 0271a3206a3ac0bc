// Editing in the main window's list on a session that the other computer
// changes or deletes meanwhile, its rows brought by a cycle: the notes
// editor left open writes back only what the user typed, and never brings
// back a session deleted there; a start or end stepped afterwards moves the
// session the user highlighted, on its value as it now stands, beside the
// other computer's change, and no other.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class ListEditsOnRowsChangedThere : public RecordsOnCloud {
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
    QString deletion(const QString& uid) const {
        return QStringLiteral("DELETE FROM session WHERE guid = '%1';").arg(uid);
    }
    // notes|start|duration of the session's row in the database; empty when
    // it has none.
    QString row(const QString& uid) {
        return peek->one(
            QStringLiteral("SELECT notes || '|' || date || '|' || duration FROM session WHERE guid = '%1'").arg(uid));
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int rowOf(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < list()->ListCount(); ++i)
            if (list()->RowSession(i) == s)
                return i;
        return -1;
    }
    // s1 (09:00 for 0:50, "s1") and s2 (14:00 for 1:00, "s2") of today, in
    // the database, listed by a main window that has the focus.
    void twoSessions() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                s->Delete(false, nullptr, true, false);
        written();
        s1 = design->AddSession(Date::fromUnixSeconds(double(kNow - 3 * 3600), 0), 3000, QStringLiteral("s1"),
                                nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                true, false);
        s2 = design->AddSession(Date::fromUnixSeconds(double(kNow + 2 * 3600), 0), 3600, QStringLiteral("s2"),
                                nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                true, false);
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
        ASSERT_TRUE(waitUntil([&] { settle(); return rowOf(s1) >= 0 && rowOf(s2) >= 0; }, 3000));
    }
    void selectAlone(const std::shared_ptr<Session>& s) {
        const int line = rowOf(s);
        ASSERT_GE(line, 0);
        list()->setFocus();
        list()->clearSelection();
        list()->SetRowSelected(line, true);
        settle();
        list()->ClickedRow = line;
    }
    void press(Qt::Key key) {
        QTest::keyClick(list(), key);
        list()->BCClicks->ProcessQueue(true);
        flush();
        settle();
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
    std::shared_ptr<Session> s1, s2;
};

// C5, C6: the notes editor of s1 open while a cycle brings the other
// computer's change of s1. Closed without typing, it leaves the notes the
// other computer wrote; a session deleted there stays deleted, whatever was
// typed into its editor, and its notes reach no other session.
TEST_F(ListEditsOnRowsChangedThere, TheNotesEditorLeftOpenWritesOnlyWhatWasTyped) {
    struct Case {
        const char* name;
        bool deleted;       // s1 deleted there, else its notes set to "from B"
        const char* typed;  // into the editor after the rows came in
        bool byEscape;      // closed by Escape, else by the list (a click elsewhere)
        const char* notes;  // s1's notes afterwards, record and database; empty: gone
    };
    const Case cases[] = {
        {"C6 notes changed there, closed by Escape untouched", false, "", true, "from B"},
        {"C6 notes changed there, closed by a click elsewhere untouched", false, "", false, "from B"},
        {"C5 deleted there, \"late\" typed, closed by Escape", true, " late", true, ""},
        {"C5 deleted there, \"late\" typed, closed by a click elsewhere", true, " late", false, ""},
        {"C5 deleted there, closed untouched", true, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(twoSessions());
        const int line = rowOf(s1);
        ASSERT_TRUE(list()->EditComments(line, -1));
        QPointer<ccMultiLineTextArea> editor = list()->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        ASSERT_TRUE(waitUntil([&] { return editor->taEdit()->hasFocus(); }, 3000));
        advance(60);
        ASSERT_NO_FATAL_FAILURE(
            comeIn(c.deleted ? deletion(s1->UID) : update(s1->UID, QStringLiteral("notes = 'from B'"))));
        pastTheFreeze();
        if (list()->CommentEditingTextArea) {
            editor = list()->CommentEditingTextArea;
            if (*c.typed) {
                editor->taEdit()->moveCursor(QTextCursor::End);
                QTest::keyClicks(editor->taEdit(), QString::fromLatin1(c.typed));
            }
            if (c.byEscape) {
                QTest::keyClick(editor->taEdit(), Qt::Key_Escape);
                ASSERT_TRUE(waitUntil([&] { return !list()->CommentEditingTextArea; }, 3000));
            } else {
                list()->CloseCommentEditing();
            }
        }
        settle();
        written();
        auto back = app->SessionKeeper->GetSession(s1->UID);
        if (*c.notes == '\0') {
            EXPECT_TRUE(!back || back->Deleted()) << "the session deleted there came back";
            EXPECT_EQ(row(s1->UID), QString());
            EXPECT_EQ(rowOf(s1), -1);
        } else {
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Comment(), c.notes);
            EXPECT_TRUE(row(s1->UID).startsWith(QString::fromLatin1(c.notes) + QLatin1Char('|'))) << row(s1->UID).toStdString();
        }
        EXPECT_EQ(s2->Comment(), "s2");
        EXPECT_TRUE(row(s2->UID).startsWith(QStringLiteral("s2|"))) << row(s2->UID).toStdString();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Deleted())
                EXPECT_FALSE(s->Comment().contains(QStringLiteral("late"))) << s->Comment().toStdString();
        const int64_t listed = c.deleted ? 3600 : 3000 + 3600;
        EXPECT_TRUE(waitUntil([&] { settle(); return list()->GetTotalTime(true, false) == listed; }, 3000))
            << list()->GetTotalTime(true, false);
    }
}

// C1, C3 for the start-end cell: s1's start minute or end hour highlighted,
// then a cycle brings the other computer's change. An up key pressed as the
// refresh took the highlight away moves no session; highlighted again, the
// up key moves s1's start by a minute (the end stays) or its end by an
// hour, beside the other computer's change; s2 never moves.
TEST_F(ListEditsOnRowsChangedThere, AStartOrEndSteppedAfterACycleMovesTheHighlightedSession) {
    const qint64 s1Start = kNow - 3 * 3600, s2Start = kNow + 2 * 3600;
    struct Case {
        const char* name;
        int part;  // the walk's code: 3 start minute, 5 end hour
        std::function<QString()> rows;
        QString s1Row;  // notes|start|duration in the database afterwards; empty: gone
        QString s2Row;
    };
    const auto rowText = [](const char* notes, qint64 start, qint64 duration) {
        return QStringLiteral("%1|%2|%3").arg(QLatin1String(notes)).arg(start).arg(duration);
    };
    const Case cases[] = {
        {"C1 start minute, s1's notes changed there", 3,
         [this] { return update(s1->UID, QStringLiteral("notes = 'from B'")); },
         rowText("from B", s1Start + 60, 2940), rowText("s2", s2Start, 3600)},
        {"C1 end hour, s1's notes changed there", 5,
         [this] { return update(s1->UID, QStringLiteral("notes = 'from B'")); },
         rowText("from B", s1Start, 6600), rowText("s2", s2Start, 3600)},
        {"C1 end hour, s1's duration changed there (1:30)", 5,
         [this] { return update(s1->UID, QStringLiteral("duration = 5400")); },
         rowText("s1", s1Start, 9000), rowText("s2", s2Start, 3600)},
        {"C3 start minute, s2 moved there ahead of s1 (rows change places)", 3,
         [this] {
             return update(s2->UID, QStringLiteral("date = %1").arg(s1Start - 7200));
         },
         rowText("s1", s1Start + 60, 2940), rowText("s2", s1Start - 7200, 3600)},
        {"C1 start minute, s1 deleted there", 3,
         [this] { return deletion(s1->UID); }, QString(),
         rowText("s2", s2Start, 3600)},
        {"C1 end hour, s1 deleted there", 5, [this] { return deletion(s1->UID); },
         QString(), rowText("s2", s2Start, 3600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(twoSessions());
        ASSERT_EQ(row(s1->UID), rowText("s1", s1Start, 3000));
        ASSERT_NO_FATAL_FAILURE(selectAlone(s1));
        list()->ClickStartEndTime(1000, list()->ClickedRow, int(list()->ColumnList->StartEndTime), c.part);
        ASSERT_TRUE(list()->myLittleArrows && list()->myLittleArrows->isVisible());
        advance(60);
        ASSERT_NO_FATAL_FAILURE(comeIn(c.rows()));
        pastTheFreeze();
        const QString s1Came = row(s1->UID);
        const QString s2Came = row(s2->UID);
        press(Qt::Key_Up);
        written();
        EXPECT_EQ(row(s1->UID), s1Came) << "a key pressed after the refresh moved the session";
        EXPECT_EQ(row(s2->UID), s2Came);
        if (rowOf(s1) >= 0) {
            ASSERT_NO_FATAL_FAILURE(selectAlone(s1));
            list()->ClickStartEndTime(1000, list()->ClickedRow, int(list()->ColumnList->StartEndTime), c.part);
            ASSERT_TRUE(list()->myLittleArrows->isVisible());
            press(Qt::Key_Up);
        }
        written();
        EXPECT_EQ(row(s1->UID), c.s1Row);
        EXPECT_EQ(row(s2->UID), c.s2Row);
        auto back = app->SessionKeeper->GetSession(s1->UID);
        if (c.s1Row.isEmpty()) {
            EXPECT_TRUE(!back || back->Deleted()) << "the session deleted there came back";
            EXPECT_EQ(rowOf(s1), -1);
        }
        list()->HideHighlight();
    }
}

}  // namespace
