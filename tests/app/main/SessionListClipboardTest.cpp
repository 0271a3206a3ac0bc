// Sessions travelling between session lists: Copy, Cut, Paste and Duplicate
// through the clipboard, drags and drops, and the UID texts the reader is
// given (untrusted: split at single spaces and nothing more).
#include "tests/app/main/SessionListEditFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "storage/datafile/CurrentFile.h"
#include "storage/datafile/File.h"
#include "tests/model/RecordingCalendar.h"

#include <QDrag>
#include <QDropEvent>
#include <QUuid>

namespace {

class SessionListClipboardTest : public SessionListEditFixture {
public:
    void putOnClipboard(const QString& uids) {
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), uids.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    // The visible sessions of a project whose notes are these.
    std::vector<std::shared_ptr<Session>> withNotes(const std::shared_ptr<Project>& p, const QString& notes) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted() && s->Comment() == notes)
                out.push_back(s);
        return out;
    }
    QString warningsSince(const QString& mark) { return Debug::WarningHistory().mid(mark.size()); }
};

TEST_F(SessionListClipboardTest, CopyPasteCutAndDuplicate) {
    struct Row {
        const char* name;
        std::vector<std::shared_ptr<Project>> projects;  // the list's project set
        std::function<void()> act;
        const char* notes;  // the session looked at afterwards
        int inAlpha;        // sessions with those notes in Alpha afterwards
        int inBeta;
        bool sameUID;       // the one in the list is the original session
    };
    const Row rows[] = {
        {"paste into a one-project list copies into that project", {alpha},
         [&] {
             putOnClipboard(b1->GetUID());
             list->mEditPaste();
         },
         "b1", 1, 1, false},
        {"paste into a two-project list copies into the session's own project", {alpha, beta},
         [&] {
             putOnClipboard(b2->GetUID());
             list->mEditPaste();
         },
         "b2", 0, 2, false},
        {"copy then paste", {alpha, beta},
         [&] {
             select({"a2"});
             ASSERT_TRUE(list->_EditCopy_Action());
             list->_EditPaste_Action();
         },
         "a2", 2, 0, false},
        {"duplicate", {alpha, beta},
         [&] {
             select({"a1"});
             list->_EditDuplicateSession_Action();
         },
         "a1", 2, 0, false},
        {"cut then paste brings the session itself back", {alpha, beta},
         [&] {
             select({"b1"});
             ASSERT_TRUE(list->_EditCut_Action());
             deliver();
             ASSERT_EQ(lineOf(*list, "b1"), -1);
             list->_EditPaste_Action();
         },
         "b1", 0, 1, true},
    };
    const QString uidB1 = b1->GetUID();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        list->myProjects = {nullptr};
        for (const auto& p : r.projects)
            list->myProjects.push_back(p);
        list->UpdateSessions();
        r.act();
        deliver();
        const QString notes = QString::fromLatin1(r.notes);
        EXPECT_EQ(int(withNotes(alpha, notes).size()), r.inAlpha);
        EXPECT_EQ(int(withNotes(beta, notes).size()), r.inBeta);
        if (r.sameUID) {
            EXPECT_FALSE(b1->Deleted());
            EXPECT_EQ(app->SessionKeeper->GetSession(uidB1), b1);
        }
        // The pasted session shows in the list, and the lock is free.
        EXPECT_GE(lineOf(*list, notes), 0);
        EXPECT_TRUE(list->SafetyLock.IsFree());
        // Back to the four sessions of the fixture for the next row.
        for (const auto& p : {alpha, beta})
            for (const auto& s : withNotes(p, notes))
                if (s != a1 && s != a2 && s != b1 && s != b2)
                    s->Delete(false, nullptr, false, false);
        deliver();
    }
}

// A cut session pasted back is a change for the cloud again: its deletion
// neither stays the last word for the cloud nor in the deleted-items list,
// its calendar event is written again, and the saved file holds it as a
// session, not as a deleted item.
TEST_F(SessionListClipboardTest, CutThenPasteWithdrawsTheDeletion) {
    // Beta writes its sessions to the calendar "Work" of a recording stand-in.
    auto calendars = std::make_shared<RecordingCalendars>();
    app->CalendarKeeper = calendars;
    beta->SetCalendar(QStringLiteral("Work"), QString(), false, true, false, std::nullopt);
    ASSERT_TRUE(beta->CalendarIsWriteable());
    RecordingCal& work = *calendars->cal(QStringLiteral("Work"));
    QList<QPair<QString, bool>> changes;  // UID, deleted at delivery
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = v.value<SyncableDataPtr>())
            if (auto s = std::dynamic_pointer_cast<Session>(r))
                changes << qMakePair(s->UID, s->Deleted());
        return true;
    });
    app->ChangeKeeper->BroadcastToMe(listener);
    const QString uid = b2->GetUID();
    select({"b2"});
    ASSERT_TRUE(list->_EditCut_Action());
    flush();
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), qMakePair(uid, true));
    EXPECT_TRUE(app->DeletedItems->HaveUID(uid));
    ASSERT_FALSE(work.sessionWrites.isEmpty());
    EXPECT_EQ(work.sessionWrites.last(), qMakePair(uid, true)) << "the cut takes the event out";

    list->_EditPaste_Action();
    flush();
    deliver();
    EXPECT_EQ(changes.last(), qMakePair(uid, false)) << "the last word for the cloud is a change";
    EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
    EXPECT_FALSE(b2->Deleted());
    EXPECT_GE(lineOf(*list, "b2"), 0);
    EXPECT_TRUE(beta->HaveSession(b2));
    // The event is written again once the session's delayed write falls due.
    EXPECT_TRUE(b2->CalendarChangesQueued);
    clock->advanceMSecs(4000);
    b2->CalendarWriteTimerFired();
    EXPECT_EQ(work.sessionWrites.last(), qMakePair(uid, false)) << "the event is back";

    // The saved file holds the session before its deleted-items block and
    // no line of that block names it.
    app->CurrentFile = std::make_shared<CurrentFile>();
    app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    const QString path = TestHome::path() + QStringLiteral("/cut-paste-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".bwd");
    app->Prefs->FilePath = FolderItem(path);
    ASSERT_TRUE(File::SaveFile());
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(saved.readAll());
    saved.close();
    QFile::remove(path);
    const qsizetype deletedBlock = text.indexOf(QStringLiteral("###Recently Deleted Items:"));
    ASSERT_GE(deletedBlock, 0);
    EXPECT_TRUE(text.left(deletedBlock).contains(uid));
    EXPECT_FALSE(text.mid(deletedBlock).contains(uid));
    app->CalendarKeeper.reset();
}

TEST_F(SessionListClipboardTest, UIDTextsAreSplitAtSingleSpacesOnly) {
    list->myProjects = {nullptr, alpha};
    list->UpdateSessions();
    struct Row {
        const char* name;
        std::function<QString()> text;
        int copiesOfB1;
        int copiesOfB2;
        const char* warning;  // "" none
        bool reloaded;
    };
    const Row rows[] = {
        {"three UIDs with a subtotal row between them",
         [&] {
             // b1 and b2 lie under Beta: give the list both projects for the
             // selection, then read the UIDs back.
             list->myProjects = {nullptr, alpha, beta};
             list->UpdateSessions();
             select({"a1", "Beta", "b2", "b1"});
             const QString uids = list->GetSelectedUIDs();
             EXPECT_EQ(uids, a1->GetUID() + " " + b2->GetUID() + " " + b1->GetUID());
             list->myProjects = {nullptr, alpha};
             list->UpdateSessions();
             return b2->GetUID() + " " + b1->GetUID();
         },
         1, 1, "", true},
        {"a double space", [&] { return b1->GetUID() + "  " + b2->GetUID(); }, 1, 1, "AddSessions had a empty UID",
         true},
        {"an unknown second UID ends the run",
         [&] { return b1->GetUID() + " S-NOT-THERE " + b2->GetUID(); }, 1, 0,
         "Sessionbox.Addsession could not find UID", false},
        {"an empty text", [&] { return QString(); }, 0, 0, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString text = r.text();
        const int resets = list->ResetCount();
        const QString mark = Debug::WarningHistory();
        putOnClipboard(text);
        EXPECT_TRUE(list->mEditPaste());
        EXPECT_EQ(int(withNotes(alpha, "b1").size()), r.copiesOfB1);
        EXPECT_EQ(int(withNotes(alpha, "b2").size()), r.copiesOfB2);
        if (*r.warning)
            EXPECT_EQ(warningsSince(mark).count(QString::fromLatin1(r.warning)), 1);
        EXPECT_EQ(list->ResetCount() > resets, r.reloaded);
        EXPECT_TRUE(list->SafetyLock.IsFree());
        for (const auto& s : withNotes(alpha, "b1"))
            s->Delete(false, nullptr, false, false);
        for (const auto& s : withNotes(alpha, "b2"))
            s->Delete(false, nullptr, false, false);
        deliver();
    }
}

TEST_F(SessionListClipboardTest, TenThousandUIDsArePastedInOneReload) {
    QStringList uids;
    for (int i = 0; i < 10000; ++i) {
        auto s = sessionAt(beta, 2026, 2, 1 + i % 28, 8, 60, QStringLiteral("n%1").arg(i), design);
        uids << s->GetUID();
    }
    list->myProjects = {nullptr, alpha};
    list->UpdateSessions();
    const int resets = list->ResetCount();
    const size_t before = alpha->GetAllSessions().size();
    putOnClipboard(uids.join(' '));
    EXPECT_TRUE(list->mEditPaste());
    EXPECT_EQ(list->ResetCount(), resets + 1);
    EXPECT_EQ(alpha->GetAllSessions().size(), before + 10000);
    EXPECT_TRUE(list->SafetyLock.IsFree());
}

TEST_F(SessionListClipboardTest, DragsCarryTheRowsAndDropsMoveThem) {
    // One row: the one-row text; two rows: with header and grand total.
    select({"a1"});
    QDrag one(list.get());
    ASSERT_TRUE(list->Event_DragRow(&one, lineOf(*list, "a1")));
    EXPECT_EQ(QString::fromUtf8(one.mimeData()->data(SessionBox_o::SessionDataType())), a1->GetUID());
    EXPECT_EQ(one.mimeData()->text().count('\n'), 1);
    select({"a1", "a2"});
    QDrag two(list.get());
    ASSERT_TRUE(list->Event_DragRow(&two, lineOf(*list, "a1")));
    EXPECT_TRUE(two.mimeData()->text().startsWith("Alpha: ")) << "the dragged sessions' project";
    EXPECT_TRUE(two.mimeData()->text().contains("\nGrand Total\t"));
    // Only subtotal rows: no drag.
    select({"Alpha"});
    QDrag none(list.get());
    EXPECT_FALSE(list->Event_DragRow(&none, 0));

    // A drop on a list of one project moves the sessions there.
    SessionBox_o other(headings());
    other.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    other.InitUIState(state.get());
    other.CatsHaveAll = true;
    other.myProjects = {nullptr, beta};
    other.SubtotalList = {1};
    other.SubTotalShowDetails = true;
    other.UpdateSessions();
    select({"a1", "a2"});
    QDrag drag(list.get());
    ASSERT_TRUE(list->Event_DragRow(&drag, 0));
    other.Event_DropObject(drag.mimeData(), Qt::CopyAction, list.get());
    deliver();
    EXPECT_EQ(a1->myProject(), beta) << "a drop moves, whatever the gesture";
    EXPECT_EQ(a2->myProject(), beta);
    EXPECT_GE(lineOf(other, "a1"), 0);
    EXPECT_EQ(lineOf(*list, "a1") >= 0, true) << "the two-project list still shows it";

    // Dropped back on its own one-project list: nothing changes, one reload.
    other.selectionModel()->clear();
    select(other, {"a1"});
    QDrag back(&other);
    ASSERT_TRUE(other.Event_DragRow(&back, 0));
    const int resets = other.ResetCount();
    other.Event_DropObject(back.mimeData(), Qt::MoveAction, &other);
    EXPECT_EQ(a1->myProject(), beta);
    EXPECT_EQ(other.ResetCount(), resets + 1);

    // On a list of two projects: refused with a beep.
    const int beeps = scripted.beeps;
    list->Event_DropObject(back.mimeData(), Qt::MoveAction, &other);
    EXPECT_EQ(scripted.beeps, beeps + 1);
    EXPECT_EQ(a1->myProject(), beta);

    // Outside the list's date range: the message, and no reload.
    other.SetLowDate(Date::fromLocalFields(2026, 3, 10), true);
    select({"b1"});  // 9 March
    QDrag early(list.get());
    ASSERT_TRUE(list->Event_DragRow(&early, 0));
    asked.clear();
    const int before = other.ResetCount();
    other.Event_DropObject(early.mimeData(), Qt::MoveAction, list.get());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Session(s) added but not shown.\n\nOne or more"));
    EXPECT_EQ(other.ResetCount(), before);
    EXPECT_TRUE(other.SafetyLock.IsFree());

    // Session data from another process (no source) is refused, through the
    // list's own drop event too.
    auto* foreign = new QMimeData;
    foreign->setData(SessionBox_o::SessionDataType(), a2->GetUID().toUtf8());
    other.myProjects = {nullptr, alpha};
    other.Event_DropObject(foreign, Qt::MoveAction, nullptr);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, foreign, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(other.viewport(), &drop);
    EXPECT_EQ(a2->myProject(), beta);
    delete foreign;
}

}  // namespace

// A cut session waits on the clipboard while its project goes on living its
// own life: merged (once or twice), renamed or deleted before the paste. The
// paste brings the session back into the project its own one lives on as,
// never into a project that is gone (where no list, total or save would find
// it again), and a session whose project was deleted stays deleted.
TEST_F(SessionListClipboardTest, ACutSessionComesBackIntoItsProjectAsItLivesNow) {
    struct Row {
        const char* name;
        // Changes the cut session's project; gives the project it should
        // come back into (none: it stays deleted).
        std::function<std::shared_ptr<Project>(const std::shared_ptr<Project>&)> meanwhile;
    };
    const Row rows[] = {
        {"merged into Alpha",
         [&](const std::shared_ptr<Project>& p) {
             app->ProjectKeeper->MergeProjects(alpha, p);
             return alpha;
         }},
        {"merged twice, into Between and Between into Alpha",
         [&](const std::shared_ptr<Project>& p) {
             const auto between = newProject(QStringLiteral("Between"));
             app->ProjectKeeper->MergeProjects(between, p);
             app->ProjectKeeper->MergeProjects(alpha, between);
             return alpha;
         }},
        {"renamed in letter case",
         [&](const std::shared_ptr<Project>& p) {
             EXPECT_TRUE(app->ProjectKeeper->RenameProject(p, QStringLiteral("gamma")));
             return p;
         }},
        {"deleted", [&](const std::shared_ptr<Project>& p) {
             app->ProjectKeeper->Delete(p);
             return std::shared_ptr<Project>();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto gamma = newProject(QStringLiteral("Gamma"));
        const auto cut = sessionAt(gamma, 2026, 3, 11, 9, 5400, QStringLiteral("g1"), design);
        flush();
        list->myProjects = {nullptr, alpha, beta, gamma};
        list->UpdateSessions();
        select({"g1"});
        ASSERT_TRUE(list->_EditCut_Action());
        deliver();
        const auto into = r.meanwhile(gamma);
        flush();
        deliver();
        list->myProjects = {nullptr, alpha, beta};
        if (into == gamma)
            list->myProjects.push_back(gamma);
        list->UpdateSessions();
        list->_EditPaste_Action();
        flush();
        deliver();
        if (into) {
            EXPECT_FALSE(cut->Deleted());
            EXPECT_EQ(cut->myProject(), into);
            EXPECT_TRUE(into->HaveSession(cut));
            EXPECT_EQ(app->SessionKeeper->GetSession(cut->GetUID()), cut);
            EXPECT_GE(lineOf(*list, "g1"), 0);
        } else {
            EXPECT_TRUE(cut->Deleted());
            EXPECT_EQ(app->SessionKeeper->GetSession(cut->GetUID()), nullptr);
            EXPECT_EQ(lineOf(*list, "g1"), -1);
        }
        for (const auto& p : {alpha, beta, gamma})
            EXPECT_EQ(p->HaveSession(cut), p == into) << p->Name().toStdString();
        if (!cut->Deleted())
            cut->Delete(false, nullptr, false, false);
        deliver();
    }
}
