// The windows that enter an amount or a moment hold a record from the moment
// they open: the expense window its project and its chosen category, the
// rate and amount sheets their session, the retroactive panel the main
// window's timer. Meanwhile that record is merged into another (once or
// twice), deleted with another in its place, renamed next to a case twin, or
// deleted. What the user then confirms lands on the record that stands for
// the one held now, and after a save the next run reads it there; a record
// deleted stays deleted.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "tests/support/WaitUntil.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/session/Expense.h"
#include "model/stores/LiveRecord.h"
#include "ui/controls/AdjustMoney_w.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/main/CatChanger_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <set>

namespace {

// What happens to the held project Design meanwhile.
enum class Move { MergedOnce, MergedTwice, Replaced };

const char* nameOf(Move m) {
    return m == Move::MergedOnce ? "merged into Build" : m == Move::MergedTwice ? "merged into Build, then Ship"
                                                                                 : "deleted, Build in its place";
}

}  // namespace

class EntryWhileItsRecordsMove : public EntryFields {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EntryFields::SetUp());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        build = addProject(QStringLiteral("Build"));
        ship = addProject(QStringLiteral("Ship"));
    }
    bool closesAtEnd(QWidget* w) const override {
        return EntryFields::closesAtEnd(w) || qobject_cast<AdjustRate_w*>(w) || qobject_cast<AdjustMoney_w*>(w) ||
               qobject_cast<Expense_Win*>(w);
    }

    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    // Design moved away as the row says; the project that now stands for it.
    std::shared_ptr<Project> moveDesign(Move m) {
        auto& projects = *app->ProjectKeeper;
        switch (m) {
        case Move::MergedOnce: projects.MergeProjects(build, design); return build;
        case Move::MergedTwice:
            projects.MergeProjects(build, design);
            projects.MergeProjects(ship, build);
            return ship;
        case Move::Replaced: projects.Delete(design, std::nullopt, true, build); return build;
        }
        return nullptr;
    }
    static void deliver() {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::set<QString> liveUids() const {
        std::set<QString> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out.insert(s->UID);
        return out;
    }
    // The one live session the store gained since `before`; none when it
    // gained none or more than one.
    std::shared_ptr<Session> gainedSince(const std::set<QString>& before) const {
        std::shared_ptr<Session> found;
        int n = 0;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && !before.count(s->UID)) {
                found = s;
                ++n;
            }
        return n == 1 ? found : nullptr;
    }
    // The session of that UID as the next open of the saved file reads it;
    // none when the file holds it deleted or not at all.
    std::shared_ptr<Session> readBack(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        auto s = app->SessionKeeper->GetSession(uid);
        return s && !s->Deleted() && !s->Invisible() ? s : nullptr;
    }
    static QString projectOf(const std::shared_ptr<Session>& s) {
        return s && s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)");
    }
    // The front window shows Design's sessions; a click on the money cell of
    // the session opens its sheet.
    template <class Sheet>
    Sheet* clickMoney(const std::shared_ptr<Session>& s) {
        SessionBox_o* list = nullptr;
        auto rowOf = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MainWindow* front = app->GetTopWindow();
            list = front ? front->SessionBox() : nullptr;
            for (int r = 0; list && r < list->RowCount(); ++r)
                if (list->RowSession(r) == s)
                    return r;
            return -1;
        };
        EXPECT_TRUE(waitUntil([&] { return rowOf() >= 0; })) << "the session's row";
        const int row = rowOf();
        if (row < 0)
            return nullptr;
        list->ClickMoney(row);
        return newest<Sheet>();
    }

    // An expense of the amount typed in a new expense window on Design with
    // the category chosen, after `meanwhile` ran while the window was open;
    // the one expense the store gained (none when it gained none).
    std::shared_ptr<Session> expenseTyped(const std::shared_ptr<Category>& chosen, const QString& amount,
                                          const std::function<void()>& meanwhile) {
        const auto before = liveUids();
        Expense_Win* win = Expense_Win::Open(design, std::nullopt);
        EXPECT_NE(win, nullptr);
        if (!win)
            return nullptr;
        if (chosen)
            EXPECT_TRUE(win->CatPop->SetPopupToThis(chosen));
        meanwhile();
        deliver();
        RetypeText(win->Amount_f, amount);
        win->OKBut->click();
        deliver();
        return gainedSince(before);
    }
    // The next row starts from a Design of its own, and a Build and a Ship
    // (a second merge took Build away).
    void nextRow() {
        design = nullptr;
        build = app->ProjectKeeper->FindProject(QStringLiteral("Build"), true);
        if (!build)
            build = addProject(QStringLiteral("Build"));
        ship = app->ProjectKeeper->FindProject(QStringLiteral("Ship"), true);
        if (!ship)
            ship = addProject(QStringLiteral("Ship"));
    }
    // Strays the store keeps in projects it no longer holds.
    QStringList strays() const { return strayedSessions(); }

    std::shared_ptr<Project> build, ship;
};

// 13r3-G1, 13r3-G2, 13r3-G3: the expense window's project moves away before
// OK; the expense lands on the project that took its place.
TEST_F(EntryWhileItsRecordsMove, ExpenseWindowFollowsItsProject) {
    for (Move m : {Move::MergedOnce, Move::MergedTwice, Move::Replaced}) {
        SCOPED_TRACE(nameOf(m));
        if (!design)
            design = addProject(QStringLiteral("Design"));
        std::shared_ptr<Project> standsFor;
        const auto added = expenseTyped(nullptr, QStringLiteral("12.50"), [&] { standsFor = moveDesign(m); });
        ASSERT_TRUE(added) << "one expense added; messages: " << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(projectOf(added), standsFor->Name());
        EXPECT_EQ(added->ExpenseAmount().raw(), 125000);
        EXPECT_EQ(strays().join(QStringLiteral("; ")), QString());
        const auto again = readBack(added->UID);
        ASSERT_TRUE(again) << "the file keeps the expense";
        EXPECT_EQ(projectOf(again), standsFor->Name());
        EXPECT_EQ(again->ExpenseAmount().raw(), 125000);
        nextRow();
    }
}

// 13r3-G4, 13r3-G5: the held project renamed next to its case twin, and a
// category chosen next to its case twin: the expense goes to the records
// held and chosen, never to their twins.
TEST_F(EntryWhileItsRecordsMove, ExpenseWindowKeepsTheRecordsNotTheirTwins) {
    auto twin = addProject(QStringLiteral("DESIGN"));
    auto upper = Category::make(QStringLiteral("Travel"), Currency::fromUnits(10), 0, QString());
    auto lower = Category::make(QStringLiteral("travel"), Currency::fromUnits(20), 0, QString());
    app->CatKeeper->AddNewCategory(upper, true);
    app->CatKeeper->AddNewCategory(lower, true);
    deliver();
    const QString designUid = design->UID(), twinUid = twin->UID();
    const auto added = expenseTyped(lower, QStringLiteral("5"), [&] {
        ASSERT_TRUE(app->ProjectKeeper->RenameProject(design, QStringLiteral("design")));
    });
    ASSERT_TRUE(added);
    ASSERT_TRUE(added->myProject());
    EXPECT_EQ(added->myProject()->UID(), designUid);
    ASSERT_TRUE(added->TheCategory());
    EXPECT_EQ(added->TheCategory(), lower);
    const auto again = readBack(added->UID);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->myProject());
    EXPECT_EQ(again->myProject()->UID(), designUid);
    EXPECT_EQ(again->myProject()->Name(), QStringLiteral("design"));
    EXPECT_NE(again->myProject()->UID(), twinUid);
    ASSERT_TRUE(again->TheCategory());
    EXPECT_EQ(again->TheCategory()->Name(), QStringLiteral("travel"));
    EXPECT_EQ(again->TheCategory()->Rate().raw(), 200000);
}

// 13r3-G6: the category chosen in the expense window merged twice before OK:
// the expense takes the last one in the chain.
TEST_F(EntryWhileItsRecordsMove, ExpenseWindowFollowsItsCategoryMergedTwice) {
    auto x = Category::make(QStringLiteral("Taxis"), Currency::fromUnits(10), 0, QString());
    auto y = Category::make(QStringLiteral("Trips"), Currency::fromUnits(20), 0, QString());
    auto z = Category::make(QStringLiteral("Travel"), Currency::fromUnits(30), 0, QString());
    for (const auto& c : {x, y, z})
        app->CatKeeper->AddNewCategory(c, true);
    deliver();
    const auto added = expenseTyped(x, QStringLiteral("5"), [&] {
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(x, y));
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(y, z));
    });
    ASSERT_TRUE(added);
    EXPECT_EQ(added->TheCategory(), z);
    const auto again = readBack(added->UID);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->TheCategory());
    EXPECT_EQ(again->TheCategory()->Name(), QStringLiteral("Travel"));
}

// 13r3-G7, 13r3-G8: the rate sheet's session and the amount sheet's expense
// move with their project, merged once or twice, while the sheet is open:
// the typed value reaches them where they are now.
TEST_F(EntryWhileItsRecordsMove, SheetsFollowTheirSessionIntoTheMergedProject) {
    struct Row {
        bool rate;  // else the amount sheet of an expense
        Move move;
        const char* typed;
        Currency expected;
    };
    const Row rows[] = {
        {true, Move::MergedOnce, "30", Currency::fromUnits(30)},
        {true, Move::MergedTwice, "30", Currency::fromUnits(30)},
        {false, Move::MergedOnce, "7.25", Currency::fromRaw(72500)},
        {false, Move::MergedTwice, "7.25", Currency::fromRaw(72500)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rate ? "rate sheet, " : "amount sheet, ") + nameOf(row.move));
        if (!design) {
            design = addProject(QStringLiteral("Design"));
            deliver();
        }
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        std::shared_ptr<Session> s =
            row.rate ? design->AddSession(Date::now(), 5400, QStringLiteral("rated"), nullptr, Currency(),
                                          Currency::fromUnits(20), QString(), true, false, nullptr, false, QString(),
                                          true, false)
                     : std::shared_ptr<Session>(design->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr,
                                          Currency::fromRaw(125000), Currency(), QString(),
                                          true, false, nullptr, false, QString(), true));
        ASSERT_TRUE(s);
        const QString uid = s->UID;
        QLineEdit* field = nullptr;
        QPushButton* ok = nullptr;
        if (row.rate) {
            auto* sheet = clickMoney<AdjustRate_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Rate_f;
            ok = sheet->pbOK;
        } else {
            auto* sheet = clickMoney<AdjustMoney_w>(s);
            ASSERT_NE(sheet, nullptr);
            field = sheet->Total_f;
            ok = sheet->pbOK;
        }
        const auto standsFor = moveDesign(row.move);
        deliver();
        RetypeText(field, QString::fromLatin1(row.typed));
        ok->click();
        deliver();
        EXPECT_EQ(newest<AdjustRate_w>(), nullptr);
        EXPECT_EQ(newest<AdjustMoney_w>(), nullptr);
        auto now = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(now && !now->Deleted()) << "the session is still held";
        EXPECT_EQ(projectOf(now), standsFor->Name());
        EXPECT_EQ((row.rate ? now->StoredRate() : now->ExpenseAmount()).raw(), row.expected.raw());
        const auto again = readBack(uid);
        ASSERT_TRUE(again) << "the file keeps the session";
        EXPECT_EQ(projectOf(again), standsFor->Name());
        EXPECT_EQ((row.rate ? again->StoredRate() : again->ExpenseAmount()).raw(), row.expected.raw());
        nextRow();
    }
}

// 13r3-H1, 13r3-H2: "Stop as of..." and "Switch as of..." on a timer that is
// deleted elsewhere while the panel shows: Done brings it back in no form.
TEST_F(EntryWhileItsRecordsMove, RetroactivePanelLeavesADeletedTimerDeleted) {
    for (const char* mode : {"Stop At", "Switch"}) {
        SCOPED_TRACE(mode);
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:00:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(std::shared_ptr<Session>());
        auto timer = w->CurrentSession();
        ASSERT_TRUE(timer && timer->IsTiming());
        const QString uid = timer->UID;
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:30:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(mode)));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        timer->Delete(true, nullptr, true, false);
        deliver();
        const auto before = liveUids();
        EXPECT_FALSE(panel->isVisible()) << "the panel goes with its timer";
        if (panel->isVisible())
            QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        deliver();
        EXPECT_TRUE(timer->Deleted()) << "the deleted timer stays deleted";
        auto held = app->SessionKeeper->GetSession(uid);
        EXPECT_TRUE(!held || held->Deleted());
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible()) {
                EXPECT_GE(s->GetTimeUnrounded(), 0) << "no negative duration";
                if (!before.count(s->UID)) {
                    EXPECT_EQ(projectOf(s), QStringLiteral("Design"));
                    EXPECT_EQ(localText(s->TheDate()), QStringLiteral("2026-03-10 10:20:00 +01:00"))
                        << "a new timer only where the switch put it";
                }
            }
        w->StopTiming(std::shared_ptr<Session>());
        EXPECT_EQ(readBack(uid), nullptr) << "the file keeps it deleted";
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
        ASSERT_TRUE(design);
    }
}

// 13r3-H3, 13r3-H4, 13r3-H5, 13r3-H6: the timer's project merged away (once
// or twice) while the panel shows: the timer stopped or switched as of the
// time typed stays in the project that took Design's place, and the next
// timer runs there too; a timer started as of a time starts there.
TEST_F(EntryWhileItsRecordsMove, RetroactivePanelFollowsTheMergedProject) {
    struct Row {
        const char* mode;
        Move move;
    };
    const Row rows[] = {
        {"Switch", Move::MergedOnce},
        {"Switch", Move::MergedTwice},
        {"Stop At", Move::MergedOnce},
        {"Start At", Move::MergedOnce},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + ", " + nameOf(row.move));
        if (!design) {
            design = addProject(QStringLiteral("Design"));
            deliver();
        }
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:00:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        const bool timing = QByteArray(row.mode) != "Start At";
        std::shared_ptr<Session> timer;
        if (timing) {
            w->StartTiming(std::shared_ptr<Session>());
            timer = w->CurrentSession();
            ASSERT_TRUE(timer && timer->IsTiming());
        }
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:30:00 +01:00")));
        const auto before = liveUids();
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.mode)));
        RetypeText(panel->tfMinutes, QStringLiteral("10"));
        const auto standsFor = moveDesign(row.move);
        deliver();
        ASSERT_TRUE(panel->isVisible());
        QTest::keyClick(panel->tfMinutes, Qt::Key_Return);
        deliver();
        EXPECT_EQ(strays().join(QStringLiteral("; ")), QString());
        if (timer) {
            EXPECT_FALSE(timer->IsTiming());
            EXPECT_EQ(projectOf(timer), standsFor->Name());
            EXPECT_EQ(localText(timer->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
            EXPECT_EQ(timer->GetTimeUnrounded(), 80 * 60);
        }
        std::shared_ptr<Session> next;
        if (QByteArray(row.mode) != "Stop At") {
            next = w->CurrentSession();
            ASSERT_TRUE(next && next->IsTiming());
            ASSERT_NE(next, timer);
            EXPECT_EQ(projectOf(next), standsFor->Name()) << "the next timer runs in a project the store holds";
            EXPECT_TRUE(next->myProject() && LiveRecord::IsLive(next->myProject()));
            EXPECT_EQ(localText(next->TheDate()), QStringLiteral("2026-03-10 10:20:00 +01:00"));
            w->StopTiming(std::shared_ptr<Session>());
            EXPECT_EQ(next->GetTimeUnrounded(), 10 * 60);
        }
        const QString timerUid = timer ? timer->UID : QString(), nextUid = next ? next->UID : QString();
        if (timer) {
            const auto again = readBack(timerUid);
            ASSERT_TRUE(again);
            EXPECT_EQ(projectOf(again), standsFor->Name());
            EXPECT_EQ(again->GetTimeUnrounded(), 80 * 60);
        }
        if (next) {
            const auto again = readBack(nextUid);
            ASSERT_TRUE(again) << "the file keeps the next timer";
            EXPECT_EQ(projectOf(again), standsFor->Name());
            EXPECT_EQ(localText(again->TheDate()), QStringLiteral("2026-03-10 10:20:00 +01:00"));
        }
        nextRow();
    }
}

// 13r3-P1 .. 13r3-P6: "Stop as of..." and "Switch as of..." on a timer with a
// pause in it, or paused now: the time after the moment typed comes off the
// work done; a pause is never billed as work.
TEST_F(EntryWhileItsRecordsMove, StoppedAsOfAMomentAPauseStaysUnbilled) {
    struct Row {
        const char* what;
        const char* mode;
        bool resumed;         // paused 09:30 and resumed 10:00, else still paused
        const char* minutes;  // typed at 10:30 into the minutes field, or
        const char* time;     // into the start-time field
        int64_t worked;       // the stopped timer's seconds
        const char* next;     // the next timer's start, for a switch
        int64_t nextSeconds;
    };
    const Row rows[] = {
        {"P1 stop, after a pause", "Stop At", true, "10", nullptr, 50 * 60, nullptr, 0},
        {"P2 switch, after a pause", "Switch", true, "10", nullptr, 50 * 60, "2026-03-10 10:20:00 +01:00", 600},
        {"P3 stop, paused, after the pause began", "Stop At", false, "20", nullptr, 30 * 60, nullptr, 0},
        {"P4 stop, paused, before the pause began", "Stop At", false, "70", nullptr, 20 * 60, nullptr, 0},
        {"P5 switch, paused", "Switch", false, "20", nullptr, 30 * 60, "2026-03-10 10:10:00 +01:00", 1200},
        // A time still to come is no end: the next timer starts now, not
        // where the pause began.
        {"P6 switch, paused, a time to come", "Switch", false, nullptr, "11:00", 30 * 60,
         "2026-03-10 10:30:00 +01:00", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:00:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(std::shared_ptr<Session>());
        auto timer = w->CurrentSession();
        ASSERT_TRUE(timer && timer->IsTiming());
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 09:30:00 +01:00")));
        w->Pause(std::shared_ptr<Session>());
        deliver();
        ASSERT_TRUE(timer->IsPaused());
        if (row.resumed) {
            clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:00:00 +01:00")));
            w->Resume(std::shared_ptr<Session>());
            deliver();
            ASSERT_TRUE(timer->IsTiming());
        }
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 10:30:00 +01:00")));
        ASSERT_NO_FATAL_FAILURE(choose(QString::fromLatin1(row.mode)));
        QLineEdit* typedInto = row.minutes ? static_cast<QLineEdit*>(panel->tfMinutes) : panel->tfStartTime;
        RetypeText(typedInto, QString::fromLatin1(row.minutes ? row.minutes : row.time));
        QTest::keyClick(typedInto, Qt::Key_Return);
        deliver();
        EXPECT_FALSE(timer->IsTiming() || timer->IsPaused());
        EXPECT_EQ(localText(timer->TheDate()), QStringLiteral("2026-03-10 09:00:00 +01:00"));
        EXPECT_EQ(timer->GetTimeUnrounded(), row.worked);
        QString nextUid;
        if (row.next) {
            auto next = w->CurrentSession();
            ASSERT_TRUE(next && next != timer && next->IsTiming());
            EXPECT_EQ(localText(next->TheDate()), QString::fromLatin1(row.next));
            EXPECT_EQ(next->GetTimeUnrounded(), row.nextSeconds);
            w->StopTiming(std::shared_ptr<Session>());
            nextUid = next->UID;
        }
        const QString uid = timer->UID;
        const auto again = readBack(uid);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetTimeUnrounded(), row.worked);
        if (row.next) {
            const auto next = app->SessionKeeper->GetSession(nextUid);
            ASSERT_TRUE(next);
            EXPECT_EQ(localText(next->TheDate()), QString::fromLatin1(row.next));
            EXPECT_EQ(next->GetTimeUnrounded(), row.nextSeconds);
        }
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"), true);
        ASSERT_TRUE(design);
    }
}
