// Sessions pasted more than once, pasted after File > New or into a file that
// already holds the same session, copied while their timer runs, and text of
// another program pasted on a session list: what the stores and the data file
// hold afterwards. Every session once per paste, each with its own UID, and
// nothing of one file left in the other.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/text/ImportStyle.h"
#include "model/stores/LiveRecord.h"
#include "tests/app/SessionListListing.h"
#include "ui/controls/UIState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QSet>

namespace {

class SessionsPastedAgainAcrossFiles : public ProjectWindowsFixture {
public:
    void SetUp() override {
        ProjectWindowsFixture::SetUp();
        SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
        QApplication::clipboard()->clear();
    }
    void TearDown() override {
        lists.clear();
        QApplication::clipboard()->clear();
        SessionBoxMessages::setPresenter({});
        ProjectWindowsFixture::TearDown();
    }

    // Alpha: a1 (1h30) and a2 (0h45); Beta: b1 (2h00). Saved and opened.
    void openAlphaAndBeta() {
        app->CreateDefaultData();
        alpha = add(QStringLiteral("Alpha"));
        beta = add(QStringLiteral("Beta"));
        app->AfterDataCreated();
        addSession(alpha, 5400, QStringLiteral("a1"));
        addSession(alpha, 2700, QStringLiteral("a2"));
        addSession(beta, 7200, QStringLiteral("b1"));
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        refind();
    }
    // a1 selected in Alpha's list and cut or copied.
    void a1OnTheClipboard(bool cut) {
        SessionBox_o* alphaOnly = listOf({alpha});
        ASSERT_NO_FATAL_FAILURE(select(*alphaOnly, live(QStringLiteral("a1"))));
        ASSERT_TRUE(cut ? alphaOnly->_EditCut_Action() : alphaOnly->mEditCopy());
    }
    void refind() {
        alpha = app->ProjectKeeper->FindProject(QStringLiteral("Alpha"), true);
        beta = app->ProjectKeeper->FindProject(QStringLiteral("Beta"), true);
    }
    SessionBox_o* listOf(const std::vector<std::shared_ptr<Project>>& projects) {
        if (!state)
            state = std::make_unique<UIState>();
        lists.push_back(projectsSessionList(*state, projects));
        return lists.back().get();
    }
    static void select(SessionBox_o& list, const std::shared_ptr<Session>& s) {
        list.clearSelection();
        for (int i = 0; i < list.ListCount(); ++i)
            if (!list.IsRowASubtotal(i) && list.GetSession(i) == s) {
                list.selectionModel()->select(list.model()->index(i, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
                return;
            }
        ADD_FAILURE() << "no row for " << (s ? s->Comment().toStdString() : "(none)");
    }
    void deliver() {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        app->SessionBroadcaster->ProcessQueue(true);
        flush();
    }
    std::shared_ptr<Session> live(const QString& notes) const {
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment() == notes)
                return s;
        return nullptr;
    }
    // "project: notes seconds" for every visible session, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || s->Deleted())
                continue;
            const auto p = s->myProject();
            out << (p && LiveRecord::IsLive(p) ? p->Name() : QStringLiteral("(gone)")) + QStringLiteral(": ") +
                       s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeUnrounded());
        }
        out.sort();
        return out;
    }
    // The UIDs the stores hold more than once among visible sessions.
    QStringList uidsTwice() const {
        QSet<QString> seen;
        QStringList twice;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || s->Deleted())
                continue;
            const QString uid = s->GetUID();
            if (seen.contains(uid))
                twice << uid;
            seen.insert(uid);
        }
        return twice;
    }
    void openAt(const QString& path) {
        lists.clear();
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path)));
        refind();
    }

    std::shared_ptr<Project> alpha, beta;
    std::unique_ptr<UIState> state;
    std::vector<std::unique_ptr<SessionBox_o>> lists;
};

// C2, C3, C4: Copy or Cut, then Paste once or twice on Alpha's list. A copy
// pasted twice makes two new sessions; a cut brought back by the first paste
// keeps its UID, and the second paste copies it. Held in memory and after a
// save and the next open, every UID once.
TEST_F(SessionsPastedAgainAcrossFiles, PastedOnceAndTwiceAfterCopyAndCut) {
    const struct {
        const char* id;
        bool cut;
        int pastes;
        QStringList expected;
        bool a1KeepsItsUID;
    } rows[] = {
        {"C2 copy, paste twice", false, 2,
         {"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"}, true},
        {"C3 cut, paste once", true, 1, {"Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"}, true},
        {"C4 cut, paste twice", true, 2, {"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"},
         true},
        {"C3 cut, no paste", true, 0, {"Alpha: a2 2700", "Beta: b1 7200"}, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        const auto a1 = live(QStringLiteral("a1"));
        ASSERT_TRUE(a1);
        const QString uid = a1->GetUID();
        SessionBox_o* alphaOnly = listOf({alpha});
        ASSERT_NO_FATAL_FAILURE(select(*alphaOnly, a1));
        ASSERT_TRUE(r.cut ? alphaOnly->_EditCut_Action() : alphaOnly->mEditCopy());
        deliver();
        for (int i = 0; i < r.pastes; ++i) {
            alphaOnly->mEditPaste();
            deliver();
        }
        EXPECT_EQ(holdings(), r.expected);
        EXPECT_EQ(uidsTwice(), QStringList());
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
        EXPECT_EQ(holdings(), r.expected) << "after the next open";
        EXPECT_EQ(uidsTwice(), QStringList()) << "after the next open";
        bool found = false;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            found |= !s->Invisible() && !s->Deleted() && s->GetUID() == uid;
        EXPECT_EQ(found, r.a1KeepsItsUID);
        startNewShell();
    }
}

// C12: a1 copied (or cut), File > New, a project made there and the paste
// made twice: the new file holds two sessions of a1's values; the first
// file, opened again, holds what it held (less a1 after a cut), nothing of
// the new file and nothing doubled.
TEST_F(SessionsPastedAgainAcrossFiles, PastedTwiceIntoANewFile) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        const QString newPath = dir->path() + QStringLiteral("/Fresh.bwd");
        QFile::remove(newPath);
        dialogs.files = {FolderItem(newPath)};
        ASSERT_NO_FATAL_FAILURE(a1OnTheClipboard(cut));
        deliver();
        lists.clear();
        ASSERT_TRUE(app->mFileNew(true));
        ASSERT_EQ(QDir::cleanPath(loadedPath()), QDir::cleanPath(newPath));
        auto fresh = add(QStringLiteral("Fresh"));
        flush();
        SessionBox_o* freshOnly = listOf({fresh});
        freshOnly->mEditPaste();
        deliver();
        freshOnly->mEditPaste();
        deliver();
        const QStringList pasted = {"Fresh: a1 5400", "Fresh: a1 5400"};
        EXPECT_EQ(holdings(), pasted);
        EXPECT_EQ(uidsTwice(), QStringList());
        lists.clear();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(newPath));
        EXPECT_EQ(holdings(), pasted) << "the new file after the next open";
        ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
        const QStringList first = cut ? QStringList{"Alpha: a2 2700", "Beta: b1 7200"}
                                      : QStringList{"Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
        EXPECT_EQ(holdings(), first) << "the first file";
        startNewShell();
    }
}

// C13: a copy of the data file (as Save As or a copy in the file manager
// makes) holds the same sessions under the same UIDs. a1 copied or cut in
// the first file and pasted into the copy after File > Open: the copy gains
// one session with a UID of its own, never a second record of a1's UID.
TEST_F(SessionsPastedAgainAcrossFiles, PastedIntoAFileThatHoldsTheSameSession) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        const QString twin = dir->path() + QStringLiteral("/Twin.bwd");
        QFile::remove(twin);
        ASSERT_TRUE(QFile::copy(dataPath(), twin));
        ASSERT_NO_FATAL_FAILURE(a1OnTheClipboard(cut));
        deliver();
        lists.clear();
        ASSERT_TRUE(app->mFileOpen(FolderItem(twin)));
        refind();
        ASSERT_TRUE(alpha);
        listOf({alpha})->mEditPaste();
        deliver();
        const QStringList expected = {"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
        EXPECT_EQ(holdings(), expected);
        EXPECT_EQ(uidsTwice(), QStringList());
        lists.clear();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(twin));
        EXPECT_EQ(holdings(), expected) << "the copy after the next open";
        EXPECT_EQ(uidsTwice(), QStringList()) << "the copy after the next open";
        ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
        const QStringList first = cut ? QStringList{"Alpha: a2 2700", "Beta: b1 7200"}
                                      : QStringList{"Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
        EXPECT_EQ(holdings(), first) << "the first file";
        startNewShell();
    }
}

// C14: a session copied while its timer runs, or while paused, and pasted:
// the copy does not time, and only the source goes on counting; after a
// save and the next open there is still one timer.
TEST_F(SessionsPastedAgainAcrossFiles, ACopyOfATimerDoesNotTime) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "timing");
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        auto timed = addSession(beta, 0, QStringLiteral("timed"));
        timed->StartTiming(false);
        advance(2700);  // 45 minutes timed
        if (paused)
            timed->Pause(true, true);
        deliver();
        SessionBox_o* betaOnly = listOf({beta});
        ASSERT_NO_FATAL_FAILURE(select(*betaOnly, timed));
        ASSERT_TRUE(betaOnly->mEditCopy());
        betaOnly->mEditPaste();
        deliver();
        std::shared_ptr<Session> copy;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment() == QStringLiteral("timed") && s != timed)
                copy = s;
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->IsTiming());
        EXPECT_FALSE(copy->IsPaused());
        EXPECT_EQ(copy->GetTimeUnrounded(), 2700);
        advance(1800);
        EXPECT_EQ(copy->GetTimeUnrounded(), 2700) << "the copy counts on";
        EXPECT_TRUE(timed->IsTiming() || timed->IsPaused());
        EXPECT_EQ(timed->IsPaused(), paused);
        lists.clear();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
        // The next run may stop or keep the source's timer; the copy stays
        // a plain session of 45 minutes either way.
        int timers = 0;
        int fixed = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || s->Deleted() || s->Comment() != QStringLiteral("timed"))
                continue;
            if (s->IsTiming() || s->IsPaused())
                ++timers;
            else if (s->GetTimeUnrounded() == 2700)
                ++fixed;
        }
        EXPECT_LE(timers, 1) << "after the next open";
        EXPECT_GE(fixed, 1) << "the copy after the next open";
        startNewShell();
    }
}

// C17: text copied from another program (a row of a spreadsheet, no session
// data) pasted on a session list changes nothing and owes nothing to the
// file.
TEST_F(SessionsPastedAgainAcrossFiles, TextOfAnotherProgramPastedChangesNothing) {
    for (const char* text : {"1:30\ta1\tAlpha", "", "S-not-a-uid"}) {
        SCOPED_TRACE(text);
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        app->FileKeeper->Dirty = false;
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        const QStringList before = holdings();
        listOf({alpha})->mEditPaste();
        deliver();
        EXPECT_EQ(holdings(), before);
        EXPECT_FALSE(app->FileKeeper->Dirty);
        startNewShell();
    }
}

// C20, C21: a1 of "Alpha" copied, File > Open of another person's file that
// holds "alpha" and "Alpha" of its own (other UIDs), and the paste made on a
// list of one of them or of both. The copy lands in the list's one project,
// never in the letter-case twin. A list of both has no project to take it
// (its own project is not in this file, and a namesake may be another
// client's): the paste is refused with a beep, and the clipboard still holds
// the session for a paste on one project's list, so a cut is not lost. After
// a save and the next open, it is where it landed.
TEST_F(SessionsPastedAgainAcrossFiles, PastedAmongNamesakesOfAnotherFile) {
    const struct {
        const char* id;
        std::vector<const char*> list;
        const char* expected;  // the project the copy is in
        bool refused;          // refused first, then pasted on "Alpha"'s list
    } rows[] = {
        {"C21 on the letter-case twin's own list", {"alpha"}, "alpha", false},
        {"C21 on the namesake's own list", {"Alpha"}, "Alpha", false},
        {"C20 on a list of both", {"alpha", "Alpha"}, "Alpha", true},
    };
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        QFile::remove(other);
        app->CreateDefaultData();
        addSession(add(QStringLiteral("alpha")), 600, QStringLiteral("lower"));
        addSession(add(QStringLiteral("Alpha")), 1200, QStringLiteral("upper"));
        app->AfterDataCreated();
        app->Prefs->FilePath = FolderItem(other);
        ASSERT_TRUE(File::SaveAndClose(false));
        startNewShell();

        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        SessionBox_o* alphaOnly = listOf({alpha});
        ASSERT_NO_FATAL_FAILURE(select(*alphaOnly, live(QStringLiteral("a1"))));
        ASSERT_TRUE(alphaOnly->mEditCopy());
        lists.clear();
        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        std::vector<std::shared_ptr<Project>> projects;
        for (const char* name : r.list) {
            std::shared_ptr<Project> found;
            for (const auto& p : app->ProjectKeeper->GetAllProjects())
                if (p->Name() == QString::fromUtf8(name))
                    found = p;
            ASSERT_TRUE(found) << name;
            projects.push_back(found);
        }
        const int beeps = dialogs.beeps;
        listOf(projects)->mEditPaste();
        deliver();
        if (r.refused) {
            EXPECT_EQ(holdings(), (QStringList{"Alpha: upper 1200", "alpha: lower 600"}));
            EXPECT_EQ(dialogs.beeps, beeps + 1) << "a paste that brings nothing in is not silent";
            listOf({projects.back()})->mEditPaste();
            deliver();
        } else {
            EXPECT_EQ(dialogs.beeps, beeps);
        }
        const QStringList expected = {"Alpha: upper 1200", QString::fromUtf8(r.expected) + QStringLiteral(": a1 5400"),
                                      "alpha: lower 600"};
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(holdings(), sorted);
        lists.clear();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(other));
        EXPECT_EQ(holdings(), sorted) << "after the next open";
        startNewShell();
    }
}

// C23: a copy pasted on a report's list whose dates leave it out: the user
// is told it was added but is not shown, and it is in the file once.
TEST_F(SessionsPastedAgainAcrossFiles, PastedOnAReportThatDoesNotShowIt) {
    QStringList told;
    SessionBoxMessages::setPresenter([&told](const SessionBoxMessages::Message& m) {
        told << m.text;
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
    SessionBox_o* alphaOnly = listOf({alpha});
    ASSERT_NO_FATAL_FAILURE(select(*alphaOnly, live(QStringLiteral("a1"))));
    ASSERT_TRUE(alphaOnly->mEditCopy());
    SessionBox_o* april = listOf({alpha});
    april->SetLowDate(Date::fromLocalFields(2026, 4, 1, 0), true);
    april->mEditPaste();
    deliver();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Session(s) added but not shown."))) << told.first().toStdString();
    const QStringList expected = {"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
    EXPECT_EQ(holdings(), expected);
    lists.clear();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
    EXPECT_EQ(holdings(), expected);
    EXPECT_EQ(uidsTwice(), QStringList());
}

// C24: a1 cut (or copied) in the first file, File > Open of another, File >
// Open of the first again (saved with a1 deleted after a cut), and the paste
// on Alpha's list there. A cut comes back once, a copy adds one; after the
// auto-save's tick or a save and the next open, the file holds just that:
// the cut session is not dropped again as deleted, nor doubled.
TEST_F(SessionsPastedAgainAcrossFiles, PastedBackIntoTheFileItCameFrom) {
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    for (const bool cut : {true, false})
        for (const bool byTheAutoSave : {false, true}) {
            SCOPED_TRACE(std::string(cut ? "cut" : "copy") + (byTheAutoSave ? ", the auto-save" : ", a save"));
            QFile::remove(other);
            anotherPersonsFile(other, QStringLiteral("Gamma"), 1800);
            ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
            ASSERT_NO_FATAL_FAILURE(a1OnTheClipboard(cut));
            deliver();
            lists.clear();
            ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
            ASSERT_TRUE(app->mFileOpen(FolderItem(dataPath())));
            refind();
            ASSERT_TRUE(alpha);
            app->FileKeeper->SetSchedulerForTests([](int, std::function<void()>) {});
            listOf({alpha})->mEditPaste();
            deliver();
            const QStringList expected =
                cut ? QStringList{"Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"}
                    : QStringList{"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
            EXPECT_EQ(holdings(), expected);
            lists.clear();
            if (byTheAutoSave) {
                EXPECT_TRUE(app->FileKeeper->Dirty) << "the paste is owed to the file";
                app->FileKeeper->Event_Action();
            } else {
                ASSERT_TRUE(File::SaveFile());
            }
            ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
            EXPECT_EQ(holdings(), expected) << "after the next open";
            EXPECT_EQ(uidsTwice(), QStringList());
            ASSERT_NO_FATAL_FAILURE(openAt(other));
            EXPECT_EQ(holdings(), (QStringList{"Gamma: Gamma 1800"})) << "nothing of it in the other file";
            startNewShell();
        }
}

// C22, C25: a1 copied or cut, then a copy of the data file taken before
// (holding a1 under its UID) merged in, then the paste on Alpha's list. The
// merge matches the file's sessions by UID and adds none of them again; the
// copy adds one a1; the cut work is there once, whether the merge or the
// paste brought it back. The file holds every UID once after the next open.
TEST_F(SessionsPastedAgainAcrossFiles, PastedAfterAMergeOfTheSameSessions) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        const QString twin = dir->path() + QStringLiteral("/Twin.bwd");
        QFile::remove(twin);
        ASSERT_TRUE(QFile::copy(dataPath(), twin));
        ASSERT_NO_FATAL_FAILURE(a1OnTheClipboard(cut));
        deliver();
        ImportStyle merge;
        merge.Style = 2;
        ASSERT_TRUE(File::ReadFile(twin, merge, true));
        deliver();
        refind();
        listOf({alpha})->mEditPaste();
        deliver();
        const QStringList expected =
            cut ? QStringList{"Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"}
                : QStringList{"Alpha: a1 5400", "Alpha: a1 5400", "Alpha: a2 2700", "Beta: b1 7200"};
        EXPECT_EQ(holdings(), expected);
        EXPECT_EQ(uidsTwice(), QStringList());
        lists.clear();
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(dataPath()));
        EXPECT_EQ(holdings(), expected) << "after the next open";
        EXPECT_EQ(uidsTwice(), QStringList()) << "after the next open";
        startNewShell();
    }
}

// C29, C30: a1 copied or cut, File > Open of another person's file, and the
// paste made twice on Gamma's list: two sessions of a1's values, each under
// a UID of its own, in memory, after a save and the next open, and in the
// copy for older versions opened.
TEST_F(SessionsPastedAgainAcrossFiles, PastedTwiceIntoAnotherFile) {
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "copy");
        QFile::remove(other);
        QFile::remove(older);
        anotherPersonsFile(other, QStringLiteral("Gamma"), 1800);
        ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
        ASSERT_NO_FATAL_FAILURE(a1OnTheClipboard(cut));
        deliver();
        lists.clear();
        ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
        const auto gamma = app->ProjectKeeper->FindProject(QStringLiteral("Gamma"), true);
        ASSERT_TRUE(gamma);
        SessionBox_o* gammaOnly = listOf({gamma});
        gammaOnly->mEditPaste();
        deliver();
        gammaOnly->mEditPaste();
        deliver();
        const QStringList expected = {"Gamma: Gamma 1800", "Gamma: a1 5400", "Gamma: a1 5400"};
        EXPECT_EQ(holdings(), expected);
        EXPECT_EQ(uidsTwice(), QStringList());
        lists.clear();
        ASSERT_TRUE(File::SaveFileAsVersion1(older));
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAt(other));
        EXPECT_EQ(holdings(), expected) << "after the next open";
        EXPECT_EQ(uidsTwice(), QStringList()) << "after the next open";
        ASSERT_NO_FATAL_FAILURE(openAt(older));
        EXPECT_EQ(holdings(), expected) << "the copy for older versions";
        EXPECT_EQ(uidsTwice(), QStringList()) << "the copy for older versions";
        startNewShell();
    }
}

// C31: a session copied while its timer runs (45 minutes in), File > Open of
// another file half an hour later, and the paste there: the copy does not
// time in the file opened and does not count on; it holds the 45 minutes
// it had when copied, after a save and the next open too.
TEST_F(SessionsPastedAgainAcrossFiles, ACopyOfATimerPastedIntoAnotherFileDoesNotTime) {
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    anotherPersonsFile(other, QStringLiteral("Gamma"), 1800);
    ASSERT_NO_FATAL_FAILURE(openAlphaAndBeta());
    auto timed = addSession(beta, 0, QStringLiteral("timed"));
    timed->StartTiming(false);
    advance(2700);
    deliver();
    SessionBox_o* betaOnly = listOf({beta});
    ASSERT_NO_FATAL_FAILURE(select(*betaOnly, timed));
    ASSERT_TRUE(betaOnly->mEditCopy());
    lists.clear();
    timed.reset();
    advance(1800);
    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    const auto gamma = app->ProjectKeeper->FindProject(QStringLiteral("Gamma"), true);
    ASSERT_TRUE(gamma);
    listOf({gamma})->mEditPaste();
    deliver();
    const auto copy = live(QStringLiteral("timed"));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->IsTiming());
    EXPECT_FALSE(copy->IsPaused());
    advance(600);
    EXPECT_EQ(holdings(), (QStringList{"Gamma: Gamma 1800", "Gamma: timed 2700"}));
    lists.clear();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAt(other));
    EXPECT_EQ(holdings(), (QStringList{"Gamma: Gamma 1800", "Gamma: timed 2700"})) << "after the next open";
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        EXPECT_FALSE(s->IsTiming() || s->IsPaused()) << s->Comment().toStdString();
}

}  // namespace
