// The session list's commands on sessions that the other computer signed in
// to the same account changes meanwhile: Mark Done, Remove Rounding and
// Duplicate on this computer, new notes, Mark Done and a move to another
// project on the other, in both orders (the other's change synced before
// this command, unknown to it, and the command synced before the other's
// change, unknown to that one). Where the two touch different fields, both
// stand on both computers once each has synced.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/WithShell.h"
#include "tests/app/SessionListListing.h"
#include "tests/sync/cloud/TwoComputers.h"

#include "app/menubar/MenuBar1.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"

#include "platform/desktop/UserDialogs.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>

namespace {

class ListCommandsCrossingTheOtherComputersEdits : public WithShell<TwoComputers> {
protected:
    void SetUp() override {
        WithShell<TwoComputers>::SetUp();
        app->CurrentFile = std::make_shared<CurrentFile>();
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->MenuBar = std::make_shared<MenuBar1>();
        app->Prefs->UserName = QStringLiteral("Ann Cloud");
        app->Prefs->UserInitials = QStringLiteral("AC");
        File::SetCurrentEmployee(QStringLiteral("Ann Cloud"), QStringLiteral("AC"));
        File::FileLoaded = true;
    }
    void TearDown() override {
        lists.clear();
        SessionBoxMessages::setPresenter({});
        WithShell<TwoComputers>::TearDown();
    }
    void deliver() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        flush();
    }
    bool select(SessionBox_o& list, const QString& notes) {
        list.clearSelection();
        for (int i = 0; i < list.ListCount(); ++i)
            if (!list.IsRowASubtotal(i))
                if (const auto s = list.GetSession(i); s && s->Comment() == notes) {
                    list.selectionModel()->select(list.model()->index(i, 0),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    return true;
                }
        return false;
    }
    // The Edit item chosen as the menu bar routes it, after the enabling
    // that the opening of the menu runs.
    bool choose(SessionBox_o& list, const char* item) {
        list.Event_EnableMenuItems();
        return MenuBar1::Route(QString::fromLatin1(item), -1, &list, list.window());
    }

    // What this computer's list does, by case (the session "x<k>" of P1).
    struct Crossing {
        const char* what;
        const char* command;  // EditTickSelected, EditReapplyRounding, EditDuplicateSession
        const char* other;    // the other computer's change, a command line
    };
    static constexpr Crossing kCrossings[] = {
        {"Mark Done here, new notes there", "EditTickSelected", "notes|c40-x0|c40-x0 new"},
        {"Remove Rounding here, new notes there", "EditReapplyRounding", "notes|c40-x1|c40-x1 new"},
        {"Remove Rounding here, Mark Done there", "EditReapplyRounding", "done|c40-x2"},
        {"Duplicate here, moved to P2 there", "EditDuplicateSession", "move|c40-x3|c40-P2"},
    };
    // Both computers afterwards: the sessions (describe) and which of them
    // are unrounded (the rounding lines).
    static QStringList wanted() {
        QStringList w = {"category Cat 6000",
                         "project P1",
                         "project P2",
                         "session x0 new|P1|Cat|6000|done",
                         "session x1 new|P1|Cat|6000|open",
                         "session x2|P1|Cat|6000|done",
                         "session x3|P1|Cat|6000|open",
                         "session x3|P2|Cat|6000|open"};
        w.sort();
        return w;
    }
    static QString roundingLines() {
        return QStringLiteral(
            "c40-x0 new rounded\nc40-x1 new unrounded\nc40-x2 unrounded\nc40-x3 rounded\nc40-x3 rounded");
    }

    void runCommandsHere() {
        const auto p1 = projectNamed(QStringLiteral("c40-P1"));
        ASSERT_TRUE(p1);
        lists.push_back(projectsSessionList(state, {p1}));
        SessionBox_o& list = *lists.back();
        for (int k = 0; k < int(std::size(kCrossings)); ++k) {
            SCOPED_TRACE(kCrossings[k].what);
            const QString notes = QStringLiteral("c40-x%1").arg(k);
            const auto s = sessionWithNotes(notes);
            ASSERT_TRUE(s);
            ASSERT_FALSE(s->DoNotRound());
            ASSERT_TRUE(select(list, notes)) << notes.toStdString();
            EXPECT_TRUE(choose(list, kCrossings[k].command));
            deliver();
        }
        lists.clear();
    }
    QStringList otherChanges() {
        QStringList lines;
        for (const auto& c : kCrossings)
            lines << QString::fromLatin1(c.other);
        return lines;
    }
    // The sessions of the prefix and whether each is rounded, sorted.
    QStringList rounding(const QString& prefix) {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment().startsWith(prefix))
                out << s->Comment() + (s->DoNotRound() ? QStringLiteral(" unrounded") : QStringLiteral(" rounded"));
        out.sort();
        return out;
    }
    void makeRecordsOnBoth() {
        ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
        startOther("ListCommandsCrossingTheOtherComputersEdits.OtherComputer");
        at(50);
        onThis({"category|c40-Cat|6000", "project|c40-P1", "project|c40-P2", "session|c40-x0|c40-P1|c40-Cat",
                "session|c40-x1|c40-P1|c40-Cat", "session|c40-x2|c40-P1|c40-Cat", "session|c40-x3|c40-P1|c40-Cat"});
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment().startsWith(QStringLiteral("c40-")))
                s->SetDoNotRound(false);
        flush();
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
        ASSERT_EQ(onOther({"at|60", "sync"}), QStringList{"synced"});
    }
    void expectBothHoldTheCrossings(qint64 seconds) {
        EXPECT_EQ(recordsNamed(QStringLiteral("c40-")).join('\n').toStdString(), wanted().join('\n').toStdString())
            << "this computer";
        EXPECT_EQ(rounding(QStringLiteral("c40-")).join('\n').toStdString(), roundingLines().toStdString())
            << "this computer";
        const QStringList there =
            onOther({QStringLiteral("at|%1").arg(seconds), "sync", "describe|c40-", "rounding|c40-"});
        ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
        const qsizetype n = wanted().size();
        EXPECT_EQ(there.mid(1, n).join('\n').toStdString(), wanted().join('\n').toStdString())
            << "the other computer";
        EXPECT_EQ(there.mid(1 + n).join('\n').toStdString(), roundingLines().toStdString()) << "the other computer";
    }

    UIState state;
    std::vector<std::unique_ptr<SessionBox_o>> lists;
    ScriptedUserDialogs dialogs;
};

}  // namespace

// Computer B: A's commands, and "rounding|<prefix>", the sessions of the
// prefix with "rounded" or "unrounded".
TEST_F(ListCommandsCrossingTheOtherComputersEdits, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by the other tests of ListCommandsCrossingTheOtherComputersEdits";
    serveAsOther([this](const QString& line) {
        if (line.startsWith(QLatin1String("rounding|")))
            return rounding(line.section(QLatin1Char('|'), 1));
        return carryOut(line);
    });
}

// X1-X4, the other computer first: its changes are synced before this
// computer's commands, which do not know of them until their cycle.
TEST_F(ListCommandsCrossingTheOtherComputersEdits, TheOtherComputersChangesSyncedFirst) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    ASSERT_EQ(onOther(QStringList{"at|150"} + otherChanges() + QStringList{"sync"}), QStringList{"synced"});
    at(200);
    ASSERT_NO_FATAL_FAILURE(runCommandsHere());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHoldTheCrossings(300));
}

// X1-X4, this computer first: its commands are synced before the other
// computer's changes, made on copies that have not heard of them.
TEST_F(ListCommandsCrossingTheOtherComputersEdits, TheCommandsSyncedFirst) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    at(150);
    ASSERT_NO_FATAL_FAILURE(runCommandsHere());
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther(QStringList{"at|200"} + otherChanges() + QStringList{"sync"}), QStringList{"synced"});
    at(250);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHoldTheCrossings(300));
}

namespace {

// X5-X9: the commands made while a cycle of this computer runs (its pull
// answered late), each on a session of its own: Mark Done, Remove
// Rounding, Duplicate, Delete (OK to its question), and Cut with a paste
// on P2's list. Once both computers have synced, both hold what the
// commands left.
TEST_F(ListCommandsCrossingTheOtherComputersEdits, CommandsWhileACycleRuns) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    QApplication::clipboard()->clear();
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    at(100);
    onThis({"session|c40-y0|c40-P1|c40-Cat", "session|c40-y1|c40-P1|c40-Cat", "session|c40-y2|c40-P1|c40-Cat",
            "session|c40-y3|c40-P1|c40-Cat", "session|c40-y4|c40-P1|c40-Cat"});
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment().startsWith(QStringLiteral("c40-y")))
            s->SetDoNotRound(false);
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_EQ(onOther({"at|110", "sync"}), QStringList{"synced"});

    const auto p1 = projectNamed(QStringLiteral("c40-P1"));
    const auto p2 = projectNamed(QStringLiteral("c40-P2"));
    ASSERT_TRUE(p1 && p2);
    lists.push_back(projectsSessionList(state, {p1}));
    lists.push_back(projectsSessionList(state, {p2}));
    SessionBox_o& one = *lists[0];
    SessionBox_o& two = *lists[1];
    const char* commands[] = {"EditTickSelected", "EditReapplyRounding", "EditDuplicateSession", "EditDelete",
                              "EditCut"};
    ASSERT_NO_FATAL_FAILURE(changeBeforeAndWhileACycleRuns(
        5, [](int) { return true; },
        [&](int k) {
            const QString notes = QStringLiteral("c40-y%1").arg(k);
            ASSERT_TRUE(select(one, notes)) << notes.toStdString();
            EXPECT_TRUE(choose(one, commands[k])) << commands[k];
            deliver();
            if (k == 4) {
                EXPECT_TRUE(two.mEditPaste());
                deliver();
            }
        }));
    lists.clear();
    QStringList want = {"session y0|P1|Cat|6000|done", "session y1|P1|Cat|6000|open",
                        "session y2|P1|Cat|6000|open", "session y2|P1|Cat|6000|open",
                        "session y4|P2|Cat|6000|open"};
    QStringList have;
    for (const QString& line : recordsNamed(QStringLiteral("c40-")))
        if (line.startsWith(QLatin1String("session y")))
            have << line;
    EXPECT_EQ(have.join('\n').toStdString(), want.join('\n').toStdString()) << "this computer";
    const QStringList rounding = {"c40-y0 rounded", "c40-y1 unrounded", "c40-y2 rounded", "c40-y2 rounded",
                                  "c40-y4 rounded"};
    EXPECT_EQ(this->rounding(QStringLiteral("c40-y")).join('\n').toStdString(), rounding.join('\n').toStdString())
        << "this computer";
    const QStringList there = onOther({"at|500", "sync", "describe|c40-", "rounding|c40-y"});
    ASSERT_EQ(there.value(0), "synced") << there.join('\n').toStdString();
    QStringList thereHas;
    for (const QString& line : there)
        if (line.startsWith(QLatin1String("session y")))
            thereHas << line;
    EXPECT_EQ(thereHas.join('\n').toStdString(), want.join('\n').toStdString()) << "the other computer";
    EXPECT_EQ(there.mid(there.size() - rounding.size()).join('\n').toStdString(), rounding.join('\n').toStdString())
        << "the other computer";
}

}  // namespace

namespace {

// X10, X11: Delete on this computer (OK to its question) of sessions whose
// new notes, or Done mark, the other computer synced before, unknown here
// until the cycle: the deletion is the later change, and the sessions are
// gone from both.
TEST_F(ListCommandsCrossingTheOtherComputersEdits, ADeletionAfterTheOtherComputersChanges) {
    if (isOther())
        GTEST_SKIP();
    ScopedUserDialogs installed(&dialogs);
    SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
    ASSERT_NO_FATAL_FAILURE(makeRecordsOnBoth());
    ASSERT_EQ(onOther({"at|150", "notes|c40-x0|c40-x0 new", "done|c40-x1", "sync"}), QStringList{"synced"});
    at(200);
    const auto p1 = projectNamed(QStringLiteral("c40-P1"));
    ASSERT_TRUE(p1);
    lists.push_back(projectsSessionList(state, {p1}));
    for (const char* notes : {"c40-x0", "c40-x1"}) {
        ASSERT_TRUE(select(*lists.back(), QString::fromLatin1(notes))) << notes;
        EXPECT_TRUE(choose(*lists.back(), "EditDelete"));
        deliver();
    }
    lists.clear();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectBothHold(
        QStringLiteral("c40-"),
        {"category Cat 6000", "project P1", "project P2", "session x2|P1|Cat|6000|open",
         "session x3|P1|Cat|6000|open"},
        300));
}

}  // namespace
