// Every command that makes, moves or brings back a session, run on the
// session list of a main window, a report window and a version-1 window
// whose one project (or the category or team member of the session it moves)
// was merged away, merged twice, deleted with or without a replacement or
// removed while the list held it. The session lands on the record that
// stands for it now, or the command refuses, says so and changes nothing;
// after a save and a new start every session is where the command put it.
#include "tests/app/MainWindowProgramFixture.h"

#include "core/bus/Broadcaster.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "reports/ReportWin.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projectwin/ProjectWin.h"

#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTest>

#include <functional>
#include <optional>

namespace {

enum class Win { Main, Report, Version1 };
const char* nameOf(Win w) {
    return w == Win::Main ? "main window" : w == Win::Report ? "report window" : "version-1 window";
}

// What happens to the list's project A, to the category X of the session a
// command moves, or to its team member, while the list holds them.
enum class Change {
    ProjectMergedOnce,       // A into B
    ProjectMergedTwice,      // A into B, B into C
    ProjectReplaced,         // A deleted with B named in its place
    ProjectDeleted,          // A deleted, nothing in its place
    CategoryMergedOnce,      // X deleted with Y in its place
    CategoryMergedTwice,     // X into Y, Y into Z
    CategoryDeleted,         // X deleted, nothing in its place
    MemberRemoved,           // the member Dana removed with her sessions
};

// One case's records: projects A (the list's), B, C and S (the source of
// pastes and drops); categories X, Y, Z, W (A's default) and V; member Dana;
// a row session of A in X and a source session of S in V, both Dana's.
struct Records {
    QString tag;
    std::shared_ptr<Project> a, b, c, s;
    std::shared_ptr<Category> x, y, z, w, v;
    std::shared_ptr<cEmployee> dana;
    std::shared_ptr<Session> rowSession, sourceSession;
};

// A window open on A and its list.
struct Open {
    QPointer<QWidget> window;
    SessionBox_o* list = nullptr;
    Win win = Win::Main;
};

void deliver() {
    for (int i = 0; i < 5; ++i)
        QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SessionCommandsEndToEnd : public MainWindowProgram, public ::testing::WithParamInterface<Win> {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        loadNewFile();
        app->Prefs->StopOthers = 0;
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            told << m.text;
            return !m.question;
        });
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) || qobject_cast<ProjectWin*>(w) ||
               qobject_cast<Expense_Win*>(w);
    }

    std::shared_ptr<Project> project(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, false, false);
        return p;
    }
    std::shared_ptr<Category> category(const QString& name, int perHour) {
        auto c = Category::make(name, Currency::fromUnits(perHour), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Session> session(const std::shared_ptr<Project>& p, const QString& notes,
                                     const std::shared_ptr<Category>& c, const std::shared_ptr<cEmployee>& m) {
        Date start = Date::now();
        start.SetTotalSeconds(start.TotalSeconds() - 3 * 3600);
        auto s = p->AddSession(start, 3600, notes, c, Currency(), Currency(), QString(), true, false, nullptr, false,
                               QString(), true, false);
        s->SetEmployee(m);
        return s;
    }
    Records records(int n) {
        Records r;
        r.tag = QString::number(n);
        r.a = project(QStringLiteral("Alpha ") + r.tag);
        r.b = project(QStringLiteral("Beta ") + r.tag);
        r.c = project(QStringLiteral("Gamma ") + r.tag);
        r.s = project(QStringLiteral("Source ") + r.tag);
        r.x = category(QStringLiteral("Design ") + r.tag, 60);
        r.y = category(QStringLiteral("Review ") + r.tag, 90);
        r.z = category(QStringLiteral("Audit ") + r.tag, 120);
        r.w = category(QStringLiteral("General ") + r.tag, 30);
        r.v = category(QStringLiteral("Other ") + r.tag, 45);
        r.a->SetDefaultCategory(r.w);
        r.dana = cEmployee::makeLocal(QStringLiteral("Dana ") + r.tag, QStringLiteral("D"));
        app->EmployeeKeeper->AddEmployee(r.dana);
        r.rowSession = session(r.a, QStringLiteral("row ") + r.tag, r.x, r.dana);
        r.sourceSession = session(r.s, QStringLiteral("source ") + r.tag, r.v, r.dana);
        deliver();
        return r;
    }

    Open open(Win win, const std::shared_ptr<Project>& a) {
        Open o;
        o.win = win;
        switch (win) {
        case Win::Main: {
            auto* w = new MainWindow(a);
            w->resize(1100, 700);
            w->show();
            deliver();
            UIState* ui = w->TheUIState();
            ViewData* view = ui->GetCurrentState()->ViewData();
            view->SetDateByString(QStringLiteral("All Dates"));
            view->SetShowAllProjects(false);
            view->SetProjects({a}, false, true);
            view->SetShowAllEmployees(true);
            view->SetShowComplete(true);
            view->SetSessionReloadNeeded(true);
            ui->Update(true);
            o.window = w;
            o.list = w->SessionBox();
            break;
        }
        case Win::Report: {
            auto* w = new ReportWin(false, true);
            w->show();
            w->SetCurrentProject(a);
            o.window = w;
            o.list = w->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
            break;
        }
        case Win::Version1: {
            auto* w = new ProjectWin(a);
            w->show();
            o.window = w;
            o.list = w->SessionBox();
            break;
        }
        }
        deliver();
        return o;
    }

    void change(Change what, Records& r) {
        auto& projects = *app->ProjectKeeper;
        auto& categories = *app->CatKeeper;
        switch (what) {
        case Change::ProjectMergedOnce: projects.MergeProjects(r.b, r.a); break;
        case Change::ProjectMergedTwice:
            projects.MergeProjects(r.b, r.a);
            projects.MergeProjects(r.c, r.b);
            break;
        case Change::ProjectReplaced: projects.Delete(r.a, std::nullopt, true, r.b); break;
        case Change::ProjectDeleted: projects.Delete(r.a, std::nullopt, true, nullptr); break;
        case Change::CategoryMergedOnce: categories.DeleteCategory(r.x, r.y); break;
        case Change::CategoryMergedTwice:
            categories.DeleteCategory(r.x, r.y);
            categories.DeleteCategory(r.y, r.z);
            break;
        case Change::CategoryDeleted: categories.DeleteCategory(r.x, nullptr); break;
        case Change::MemberRemoved: app->EmployeeKeeper->Remove(r.dana, true); break;
        }
    }

    static bool select(SessionBox_o* list, const std::shared_ptr<Session>& s) {
        list->clearSelection();
        for (int row = 0; row < list->ListCount(); ++row)
            if (!list->IsRowASubtotal(row) && list->GetSession(row) == s) {
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
                return true;
            }
        return false;
    }
    static void putOnClipboard(const QString& uids) {
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), uids.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    // The visible, live sessions of the store that the set before lacks.
    std::vector<std::shared_ptr<Session>> madeSince(const QSet<QString>& before) {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted() && !before.contains(s->UID))
                out.push_back(s);
        return out;
    }
    QSet<QString> uids() {
        QSet<QString> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            out.insert(s->UID);
        return out;
    }
    qsizetype notices() const { return dialogs.beeps + dialogs.asked.size() + told.size(); }

    QStringList told;
};

// What one command does, and the session it made, moved or brought back
// (none when it did nothing).
struct Command {
    const char* name;
    // The one kind of window that has the command (any when unset).
    std::optional<Win> only;
    // It acts on a live session of the list's project (a row's), which goes
    // with its project: deleted with it, replacement or not. The add area's
    // entry is typed, not yet a row: it follows a replacement, as the
    // project's other references do.
    bool onLiveRow;
    // The changes it is run against besides those of the list's project.
    bool categoryChanges;
    bool memberChanges;
    // Refusing, it beeps or tells (false: it has nothing to act on, as
    // Duplicate once the selected row went with its deleted session).
    bool noticeOnRefusal;
    // Before the change (select a row, cut, fill the clipboard, bind the arrows).
    std::function<void(Open&, Records&)> prepare;
    std::function<std::shared_ptr<Session>(Open&, Records&, const QSet<QString>& before)> run;
    // The duration the session must have after the command (0: unchecked).
    int64_t seconds;
};

}  // namespace

// One window a run, so that each finishes well within a test's time.
TEST_P(SessionCommandsEndToEnd, EachCommandPutsItsSessionWhereItsRecordsLiveOnOrRefuses) {
    std::shared_ptr<ChangeArrows> arrows;
    auto madeOne = [this](const QSet<QString>& before) -> std::shared_ptr<Session> {
        const auto made = madeSince(before);
        EXPECT_LE(made.size(), 1u) << "one command made one session";
        return made.empty() ? nullptr : made.front();
    };
    auto noPrep = [](Open&, Records&) {};
    // The arrows stand beside the row session's duration, stepping by the
    // amount; the row session when the act changed it.
    auto bindArrows = [&](int amount) {
        return [&arrows, amount](Open&, Records& r) {
            arrows = std::make_shared<ChangeArrows>();
            arrows->Init(r.rowSession, ChangeArrows::Duration, amount, std::make_shared<Broadcaster>());
        };
    };
    auto changedBy = [](std::function<void()> act) {
        return [act](Open&, Records& r, const QSet<QString>&) -> std::shared_ptr<Session> {
            const int64_t before = r.rowSession->GetTimeUnrounded();
            act();
            return r.rowSession->GetTimeUnrounded() != before ? r.rowSession : nullptr;
        };
    };
    const Command commands[] = {
        {"paste", std::nullopt, false, false, true, true,
         [](Open&, Records& r) { putOnClipboard(r.sourceSession->GetUID()); },
         [&](Open& o, Records&, const QSet<QString>& before) {
             o.list->_EditPaste_Action();
             return madeOne(before);
         },
         3600},
        {"drop", std::nullopt, false, false, true, true, noPrep,
         [](Open& o, Records& r, const QSet<QString>&) -> std::shared_ptr<Session> {
             QObject source;
             QMimeData data;
             data.setData(SessionBox_o::SessionDataType(), r.sourceSession->GetUID().toUtf8());
             o.list->Event_DropObject(&data, Qt::MoveAction, &source);
             const auto s = r.sourceSession;
             return !s->Deleted() && s->myProject() != r.s ? s : nullptr;
         },
         3600},
        {"New Session", std::nullopt, false, false, false, true, noPrep,
         [&](Open& o, Records& r, const QSet<QString>& before) {
             if (o.win == Win::Report)
                 qobject_cast<ReportWin*>(o.window.data())->FileNewSession_Action();
             else if (o.win == Win::Version1)
                 qobject_cast<ProjectWin*>(o.window.data())->FileNewSession_Action();
             else
                 o.list->CreateNewSession(nullptr, nullptr);
             const auto made = madeOne(before);
             if (made)
                 made->SetComment(QStringLiteral("typed ") + r.tag);
             return made;
         },
         0},
        {"the main window's add area (New Session, notes typed, Add)", Win::Main, false, false, false, true,
         [](Open& o, Records&) {
             auto* w = qobject_cast<MainWindow*>(o.window.data());
             w->FileNewSession_Action();
             ASSERT_TRUE(w->CurrentSession());
         },
         [&](Open& o, Records& r, const QSet<QString>& before) -> std::shared_ptr<Session> {
             auto* w = qobject_cast<MainWindow*>(o.window.data());
             const auto s = w->CurrentSession();
             s->SetComment(QStringLiteral("added ") + r.tag);
             w->AddSessionFromUI();
             // An entry that followed its project's replacement is added as a
             // new session of the replacement.
             return !s->Deleted() && !s->Invisible() ? s : madeOne(before);
         },
         0},
        {"New Expense", std::nullopt, false, false, false, true, noPrep,
         [&](Open& o, Records& r, const QSet<QString>& before) -> std::shared_ptr<Session> {
             if (o.win == Win::Report)
                 qobject_cast<ReportWin*>(o.window.data())->FileNewExpense_Action();
             else if (o.win == Win::Version1)
                 qobject_cast<ProjectWin*>(o.window.data())->FileNewExpense_Action();
             else
                 o.list->CreateNewExpense();
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* e = qobject_cast<Expense_Win*>(w); e && !e->Refused() && e->isVisible()) {
                     e->Amount_f->setText(QStringLiteral("12.00"));
                     e->Comment_f->setPlainText(QStringLiteral("expense ") + r.tag);
                     e->AddExpense();
                     delete e;
                 }
             return madeOne(before);
         },
         0},
        {"a gap made a session", std::nullopt, false, false, false, true, noPrep,
         [&](Open& o, Records& r, const QSet<QString>& before) {
             o.list->AddSessionBetween(r.rowSession, nullptr);
             return madeOne(before);
         },
         0},
        {"Duplicate", std::nullopt, true, false, false, false,
         [](Open& o, Records& r) { ASSERT_TRUE(select(o.list, r.rowSession)); },
         [&](Open& o, Records& r, const QSet<QString>& before) {
             // A list that heard of the change was filled again: the user
             // selects the row anew.
             if (o.list->SelectedRowCount() == 0)
                 select(o.list, r.rowSession);
             o.list->_EditDuplicateSession_Action();
             return madeOne(before);
         },
         3600},
        {"undo of a cut (Cut, then Paste)", std::nullopt, false, true, true, true,
         [](Open& o, Records& r) {
             ASSERT_TRUE(select(o.list, r.rowSession));
             ASSERT_TRUE(o.list->_EditCut_Action());
             ASSERT_TRUE(r.rowSession->Deleted());
         },
         [](Open& o, Records& r, const QSet<QString>&) -> std::shared_ptr<Session> {
             o.list->_EditPaste_Action();
             return r.rowSession->Deleted() ? nullptr : r.rowSession;
         },
         3600},
        {"the change arrows", std::nullopt, true, false, false, true, bindArrows(60),
         changedBy([&] { arrows->Action(true); }), 3660},
        {"hours typed in the duration cell", std::nullopt, true, false, false, true, bindArrows(3600),
         changedBy([&] { arrows->ReceiveBC(QVariant(QStringLiteral("2"))); }), 7200},
    };

    struct ChangeRow {
        const char* name;
        Change change;
        // Where the session lands: 'A', 'B' or 'C' for the project, '-' refused.
        char project;
        // Its category afterwards ('X', 'Y', 'Z', 'W'; '.' unchecked).
        char category;
    };
    const ChangeRow changes[] = {
        {"project merged once", Change::ProjectMergedOnce, 'B', '.'},
        {"project merged twice", Change::ProjectMergedTwice, 'C', '.'},
        {"project deleted with a replacement", Change::ProjectReplaced, 'B', '.'},
        {"project deleted", Change::ProjectDeleted, '-', '.'},
        {"category merged once", Change::CategoryMergedOnce, 'A', 'Y'},
        {"category merged twice", Change::CategoryMergedTwice, 'A', 'Z'},
        {"category deleted", Change::CategoryDeleted, 'A', 'W'},
        {"team member removed", Change::MemberRemoved, '-', '.'},
    };

    // What must hold after the new start, case by case.
    struct Landed {
        std::string trace;
        QString uid;
        QString project;   // empty: refused, the UID is no live session
        QString category;  // empty: unchecked
        int64_t seconds;
    };
    std::vector<Landed> expected;

    int n = 0;
    {
        const Win win = GetParam();
        for (const Command& command : commands) {
            if (command.only && *command.only != win)
                continue;
            for (const ChangeRow& c : changes) {
                const bool categoryChange = c.category != '.';
                if ((categoryChange && !command.categoryChanges) ||
                    (c.change == Change::MemberRemoved && !command.memberChanges))
                    continue;
                for (const bool heard : {false, true}) {
                    // Once the windows heard of a deletion each follows its own
                    // rule (the version-1 window closes); merges they all follow.
                    if (heard && c.change != Change::ProjectMergedOnce && c.change != Change::ProjectMergedTwice)
                        continue;
                    const std::string trace = std::string(nameOf(win)) + " x " + command.name + " x " + c.name +
                                              (heard ? ", heard" : ", not heard yet");
                    SCOPED_TRACE(trace);
                    Records r = records(++n);
                    Open o = open(win, r.a);
                    ASSERT_TRUE(o.list);
                    ASSERT_TRUE(select(o.list, r.rowSession)) << "the list shows its project's session";
                    o.list->clearSelection();
                    command.prepare(o, r);
                    const QStringList straysBefore = strayedSessions();
                    change(c.change, r);
                    if (heard)
                        deliver();
                    const QSet<QString> before = uids();
                    const qsizetype noticesBefore = notices();
                    const auto landed = o.window ? command.run(o, r, before) : nullptr;
                    deliver();

                    const std::shared_ptr<Project> want = c.project == 'A'   ? r.a
                                                          : c.project == 'B' ? r.b
                                                          : c.project == 'C' ? r.c
                                                                             : nullptr;
                    const bool refused = !want || (command.onLiveRow && c.change == Change::ProjectReplaced);
                    if (refused) {
                        EXPECT_EQ(landed, nullptr);
                        EXPECT_TRUE(madeSince(before).empty()) << "a refusal makes nothing";
                        if (command.noticeOnRefusal && o.window)
                            EXPECT_GT(notices(), noticesBefore) << "the refusal is heard";
                        if (c.change == Change::ProjectDeleted || c.change == Change::MemberRemoved)
                            EXPECT_TRUE(r.sourceSession->Deleted() || r.sourceSession->myProject() == r.s)
                                << "the dragged session stays where it was";
                    } else if (!landed) {
                        ADD_FAILURE() << "the command did nothing";
                    } else {
                        EXPECT_FALSE(landed->Deleted());
                        EXPECT_EQ(landed->myProject(), want) << landed->myProject()->Name().toStdString();
                        EXPECT_TRUE(want->HaveSession(landed));
                        const std::shared_ptr<Category> wantCategory = c.category == 'Y'   ? r.y
                                                                       : c.category == 'Z' ? r.z
                                                                       : c.category == 'W' ? r.w
                                                                                           : nullptr;
                        if (wantCategory) {
                            EXPECT_EQ(landed->TheCategory(), wantCategory);
                            EXPECT_EQ(landed->Rate(), wantCategory->Rate()) << "at the category's rate";
                        }
                        if (command.seconds)
                            EXPECT_EQ(landed->GetTimeUnrounded(), command.seconds);
                    }
                    EXPECT_EQ(strayedSince(straysBefore).toStdString(), "")
                        << "sessions kept in a project the store no longer holds";

                    Landed after{trace, landed ? landed->UID : QString(), QString(), QString(), command.seconds};
                    if (!refused && landed) {
                        after.project = want->Name();
                        if (c.category == 'Y')
                            after.category = r.y->Name();
                        else if (c.category == 'Z')
                            after.category = r.z->Name();
                        else if (c.category == 'W')
                            after.category = r.w->Name();
                        expected.push_back(after);
                    } else if (command.categoryChanges) {  // the cut session
                        after.uid = r.rowSession->UID;  // stays deleted for good
                        expected.push_back(after);
                    }
                    arrows.reset();
                    delete o.window.data();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (qobject_cast<Expense_Win*>(w))
                            delete w;
                    deliver();
                }
            }
        }
    }

    ASSERT_TRUE(File::SaveFile());
    closeWindows();
    File::CloseWithoutSaving(false);
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    for (const Landed& l : expected) {
        SCOPED_TRACE(l.trace + " (after a new start)");
        const auto s = app->SessionKeeper->GetSession(l.uid);
        if (l.project.isEmpty()) {
            EXPECT_EQ(s, nullptr) << "a refused session stays gone";
            continue;
        }
        ASSERT_TRUE(s) << "the session is kept";
        EXPECT_EQ(s->myProject()->Name(), l.project);
        if (!l.category.isEmpty())
            EXPECT_EQ(s->TheCategory()->Name(), l.category);
        if (l.seconds)
            EXPECT_EQ(s->GetTimeUnrounded(), l.seconds);
    }
    EXPECT_EQ(strayedSessions().join(QStringLiteral("; ")).toStdString(), "");
}

std::string windowName(const ::testing::TestParamInfo<Win>& info) {
    return info.param == Win::Main ? "Main" : info.param == Win::Report ? "Report" : "Version1";
}

INSTANTIATE_TEST_SUITE_P(Windows, SessionCommandsEndToEnd, ::testing::Values(Win::Main, Win::Report, Win::Version1),
                         windowName);
