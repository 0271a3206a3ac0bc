// The rate a session bills at, however it is made, copied or moved: a new
// session takes what the rate rules give its project, category and member
// (the member's own rate in the project, 0 included, else the category's),
// a rate given to it stays, and a copy keeps its rate unless its new place's
// rules give another.
#include "tests/app/main/SessionListEditFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/calendar/CalEvent.h"
#include "tests/model/RecordingCalendar.h"
#include "tests/support/QtPrinters.h"

#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/ProjectPopup.h"
#include "ui/main/CatChanger_o.h"
#include "windows/away/Away_win.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/import/Import.h"

#include <QDrag>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Builds one set of categories, members and projects in which the project rate, the category rate
// and a rate of 0 all differ, so the rate found on a session tells which rule gave it. The tests
// run tables of rows over these shared projects, so whatever a row makes has to be removed before
// the next one starts.
class SessionRates : public SessionListEditFixture {
public:
    void SetUp() override {
        // The base class goes first because app, list and me() are used from here on.
        SessionListEditFixture::SetUp();
        // The recorder is held both here and by the app: the event maker in the first test asks
        // this member for the calendar "Work", while the app reaches the same object through
        // CalendarKeeper.
        calendars = std::make_shared<RecordingCalendars>();
        app->CalendarKeeper = calendars;
        // 85.50 an hour, so two hours at the category's rate come to 171.00. The second category
        // has a rate of zero, for the case where neither project nor category gives one.
        consulting = newCategory(QStringLiteral("Consulting"), Currency::fromCents(8550));
        unpriced = newCategory(QStringLiteral("Free"), Currency());
        // Project rates are set by email address below, so the addresses given to the two members
        // must match those strings exactly. A mismatch would leave the member without a project
        // rate, and the category's would show up instead.
        me()->Email = QStringLiteral("ann@example.com");
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
        bob->Email = QStringLiteral("bob@example.com");
        // Acme sets both members a rate of their own, Pro bono sets both 0
        // (unpaid work), Plain and Other set none.
        acme = newProject(QStringLiteral("Acme"));
        // 55.25 for Ann and 44.75 for Bob: different from each other and from the category's
        // 85.50, so a rate looked up for the wrong member shows.
        acme->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
        acme->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), Currency::fromCents(4475), false);
        // A rate set to 0 is not the same as no rate. A Consulting session here must bill 0, while
        // in Plain, where nothing is set, it bills the category's 85.50.
        probono = newProject(QStringLiteral("Pro bono"));
        probono->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency(), false);
        probono->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), Currency(), false);
        plain = newProject(QStringLiteral("Plain"));
        other = newProject(QStringLiteral("Other"));
        // The calendar title is the one the event maker puts on its events, so keep the two in
        // step.
        for (const auto& p : {acme, probono, plain, other})
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
        flush();
        list->myProjects = {nullptr, acme, probono, plain, other};
        list->UpdateSessions();
    }
    void TearDown() override {
        // Dropped from the app before the base class tears down. The fixture's own pointer still
        // keeps the recorder alive until the fixture itself is destroyed.
        app->CalendarKeeper.reset();
        SessionListEditFixture::TearDown();
    }

    // Two hours, so that the amount shows the rate at a glance.
    static constexpr int64_t kTwoHours = 7200;
    // A fixed local time, 9:00 on 10 March 2026, so that the expected values do not depend on the
    // day the tests run.
    static Date when() { return Date::fromLocalFields(2026, 3, 10, 9); }
    // Gives sessions from different makers the same length. With rounding off, the 7200 seconds
    // count exactly and the amount is twice the rate: 55.25 gives 110.50.
    void twoHours(const std::shared_ptr<Session>& s) {
        s->SetDoNotRound(true);
        s->SetTheDate(when());
        s->SetDurationNotIncludingRunningTimer(kTwoHours);
    }
    // Puts session ids on the clipboard as UTF-8 text under the session list's own data type. The
    // clipboard takes ownership of the data object, so it must not be deleted here.
    void putOnClipboard(const QString& uids) {
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), uids.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    // Every visible session made since the test began, the list's total
    // taken back to the fixture's own sessions.
    void clearMade() {
        // Only the fixture's four projects are visited, so sessions made in other projects are not
        // removed by this. Invisible and already deleted sessions are skipped.
        for (const auto& p : {acme, probono, plain, other})
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted())
                    s->Delete(false, nullptr, false, false);
        deliver();
        list->UpdateSessions();
    }
    // Reads the subtotal the list itself keeps instead of adding up sessions, so call
    // UpdateSessions() first or the figure may be that of an earlier state.
    Currency listTotal() { return list->MasterSubTotal->GetTotalMoney(true, true, false, true); }

    std::shared_ptr<RecordingCalendars> calendars;
    std::shared_ptr<Category> consulting, unpriced;
    std::shared_ptr<cEmployee> bob;
    std::shared_ptr<Project> acme, probono, plain, other;
};

Currency cents(int64_t c) {
    return Currency::fromCents(c);
}

// Runs the same table of rules through each way of making a session. A maker returns the session
// it made, which is then set to two hours and checked for member, stored rate and amount.
TEST_F(SessionRates, ANewSessionTakesTheRulesRateAndAGivenRateStays) {
    enum class Member { Ann, Bob };
    // How the session is made: the list's and the starts' own calls take no
    // member and no rate; the date form (the away window, imports) takes both.
    using Maker = std::function<std::shared_ptr<Session>(const std::shared_ptr<Project>&,
                                                         const std::shared_ptr<Category>&,
                                                         const std::shared_ptr<cEmployee>&, Currency)>;
    // Shared by the event and cloud makers, which capture it by reference. It makes their ids
    // unique across rows, so the lookup by id afterwards finds the session of this row and not one
    // from an earlier row.
    int events = 0;
    const std::vector<std::pair<const char*, Maker>> makers = {
        {"New Session in the list",
         [&](auto p, auto cat, auto, auto) { return list->CreateNewSession(p, cat); }},
        {"the main window's start",
         [&](auto p, auto cat, auto, auto) {
             // This way of starting takes no category argument, so the category is passed in as
             // the project's default. The default stays changed afterwards, which does no harm
             // because this maker sets it again on each use.
             p->SetDefaultCategory(cat);
             auto s = p->CreateInvisibleEmptySession();
             // The session is created invisible. It has to be shown before it is returned, also
             // because clearMade() passes over invisible sessions and would leave it behind.
             s->SetInvisible(false);
             return s;
         }},
        {"a new calendar event",
         [&](auto p, auto cat, auto, auto) {
             CalEvent::Values v;
             v.uid = QStringLiteral("EV-%1").arg(++events);
             v.summary = v.shortSummary = QStringLiteral("meeting %1").arg(events);
             v.start = when();
             // The end is the start plus 7200 seconds, so the event runs from 9:00 to 11:00.
             v.end = Date::fromUnixSeconds(when().UnixSeconds() + double(kTwoHours), 0);
             v.calendarTitle = QStringLiteral("Work");
             v.calendar = calendars->GetOrMakeCalendar(QStringLiteral("Work"), QString());
             v.category = cat;
             // The call reports only success, so the session is fetched through the event's
             // calendar id.
             EXPECT_TRUE(p->AddSessionFromNewEvent(CalEvent(v)));
             return app->SessionKeeper->GetSessionbyCalUID(v.uid);
         }},
        {"the date form, given a member and a rate",
         [&](auto p, auto cat, auto member, Currency rate) {
             // A rate of zero counts as none given here: the row for the category's rate passes
             // Currency() and expects 85.50, while the row that passes 99.50 expects it to stay.
             return p->AddSession(when(), kTwoHours, QString(), cat, Currency(), rate, QString(), true, true,
                                  member, false, QString(), true, false);
         }},
        // A cloud row carries the rate its sender billed at; the member's own
        // rate in the project beats it.
        {"a cloud row",
         [&](auto p, auto cat, auto member, Currency rate) {
             // The row refers to project, member and category by id, and carries dates as whole
             // Unix seconds in text. All three must already exist on this side, as they do from
             // SetUp().
             auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
             const QString uid = QStringLiteral("S-cloud-%1").arg(++events);
             row->AddDataPublic(QStringLiteral("guid"), uid);
             row->AddDataPublic(QStringLiteral("project_guid"), p->UID());
             row->AddDataPublic(QStringLiteral("employee_guid"), member->UID);
             row->AddDataPublic(QStringLiteral("category_guid"), cat->UID());
             row->AddDataPublic(QStringLiteral("date"), QString::number(qint64(when().UnixSeconds())));
             row->AddDataPublic(QStringLiteral("duration"), QString::number(kTwoHours));
             row->AddDataPublic(QStringLiteral("last_modified"), QString::number(qint64(when().UnixSeconds())));
             row->AddDataPublic(QStringLiteral("expense"), QVariant());  // a session, not an expense
             // The rate travels as whole cents, so 99.50 is sent as "9950".
             row->AddDataPublic(QStringLiteral("rate"), QString::number(rate.toCentsRounded()));
             EXPECT_TRUE(app->SessionKeeper->ReceiveDataToSync(row));
             return app->SessionKeeper->GetSession(uid);
         }},
    };
    struct Row {
        const char* source;
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        Currency given;  // 0: none given
        Member member;
        Currency rate;
        Currency amount;  // of two hours
        // Differs from the rate above in two situations. A carried 0 stays 0 in Plain, where the
        // other makers fall back to the category's 85.50; and a carried 99.50 for Bob in Acme
        // gives way to his own 44.75, where the date form keeps 99.50.
        Currency cloudRate;  // of the cloud row carrying the given rate
    };
    // Amounts are worked out by hand as twice the rate, for example 99.50 and 199.00. They belong
    // to the rate column, not to the cloud column.
    const Row rows[] = {
        {"the member's project rate", acme, consulting, Currency(), Member::Ann, cents(5525), cents(11050),
         cents(5525)},
        {"another member's project rate", acme, consulting, Currency(), Member::Bob, cents(4475), cents(8950),
         cents(4475)},
        {"a project rate of 0", probono, consulting, Currency(), Member::Ann, Currency(), Currency(), Currency()},
        {"another member's project rate of 0", probono, consulting, Currency(), Member::Bob, Currency(),
         Currency(), Currency()},
        {"the category's rate", plain, consulting, Currency(), Member::Ann, cents(8550), cents(17100),
         Currency()},
        {"the category's rate for another member", plain, consulting, Currency(), Member::Bob, cents(8550),
         cents(17100), Currency()},
        {"no rate anywhere", plain, unpriced, Currency(), Member::Ann, Currency(), Currency(), Currency()},
        {"a given rate", plain, consulting, cents(9950), Member::Ann, cents(9950), cents(19900), cents(9950)},
        {"a given rate for another member", plain, consulting, cents(5500), Member::Bob, cents(5500),
         cents(11000), cents(5500)},
        {"a given rate over the member's project rate", acme, consulting, cents(9950), Member::Bob, cents(9950),
         cents(19900), cents(4475)},
    };
    for (const auto& [how, make] : makers) {
        // Both flags are read from the maker's label, so renaming a label above changes which rows
        // it runs and which column it is checked against.
        const bool cloud = std::string(how) == "a cloud row";
        const bool takesMemberAndRate = cloud || std::string(how).starts_with("the date form");
        for (const Row& r : rows) {
            // The list, the main window's start and the calendar event cannot be told a member or
            // a rate. They run only the four rows for Ann with no given rate; the date form and
            // the cloud row run all ten.
            if (!takesMemberAndRate && (r.member != Member::Ann || r.given != Currency()))
                continue;
            SCOPED_TRACE(std::string(how) + ": " + r.source);
            const auto member = r.member == Member::Ann ? me() : bob;
            auto s = make(r.project, r.category, member, r.given);
            ASSERT_TRUE(s);
            deliver();
            // Date and length are set after the session is made, so the checks below also show
            // that the stored rate survives both changes.
            twoHours(s);
            EXPECT_EQ(s->Employee(), member);
            const Currency rate = cloud ? r.cloudRate : r.rate;
            EXPECT_EQ(s->StoredRate(), rate);
            // The cloud case doubles its own rate, since the amount column follows the other one.
            // For Bob's 99.50 in Acme that is 44.75 + 44.75 = 89.50, not 199.00.
            EXPECT_EQ(s->GetMoney(true, true), cloud ? rate + rate : r.amount) << "two hours";
            clearMade();
        }
    }
}

// Copies made by paste and duplicate, drops and moves between projects, and
// sessions given to another member, of sessions whose rate is not the one
// the category would give.
TEST_F(SessionRates, ACopyKeepsItsRateUnlessItsNewPlaceGivesAnother) {
    // Reassign: an original of the current member is given to the row's
    // member in the session's own project.
    enum class How { PasteHere, PasteInto, Duplicate, Drop, Move, Reassign };
    struct Row {
        const char* name;
        How how;
        std::shared_ptr<Project> from;
        std::shared_ptr<cEmployee> member;
        Currency stored;  // the original's rate
        std::shared_ptr<Project> to;
        Currency rate;    // the copy's
        Currency amount;  // of its two hours
    };
    // The expected rate comes from comparing what the rules give in the old place and in the new
    // one. Bob's 99.50 from Plain stays in Other, because both places give 85.50; in Acme it
    // becomes 44.75 and in Pro bono 0. Giving a session to another member works alike: in Plain
    // Ann and Bob both get 85.50, so 99.50 stays, while in Acme 55.25 against 44.75 makes it
    // 44.75.
    const Row rows[] = {
        {"pasting unpaid work", How::PasteHere, probono, me(), Currency(), probono, Currency(), Currency()},
        {"duplicating unpaid work", How::Duplicate, probono, me(), Currency(), probono, Currency(), Currency()},
        {"pasting a colleague's session", How::PasteHere, plain, bob, cents(9950), plain, cents(9950),
         cents(19900)},
        {"duplicating a colleague's session", How::Duplicate, plain, bob, cents(9950), plain, cents(9950),
         cents(19900)},
        {"duplicating a rate set before the project rate changed", How::Duplicate, acme, me(), cents(7000), acme,
         cents(7000), cents(14000)},
        {"pasting into a project with the same rules", How::PasteInto, plain, bob, cents(9950), other,
         cents(9950), cents(19900)},
        {"pasting into a project that sets the member 0", How::PasteInto, plain, bob, cents(9950), probono,
         Currency(), Currency()},
        {"pasting into a project that sets the member a rate", How::PasteInto, plain, bob, cents(9950), acme,
         cents(4475), cents(8950)},
        {"pasting out of a project rate into the category's", How::PasteInto, acme, me(), cents(5525), plain,
         cents(8550), cents(17100)},
        {"moving a colleague's session", How::Move, plain, bob, cents(9950), plain, cents(9950), cents(19900)},
        {"moving a colleague's session to the same rules", How::Move, plain, bob, cents(9950), other,
         cents(9950), cents(19900)},
        {"moving unpaid work to the member's project rate", How::Move, probono, me(), Currency(), acme,
         cents(5525), cents(11050)},
        {"dropping a colleague's session on a project with the same rules", How::Drop, plain, bob, cents(9950),
         other, cents(9950), cents(19900)},
        {"dropping unpaid work on its own project", How::Drop, probono, me(), Currency(), probono, Currency(),
         Currency()},
        {"dropping out of a project rate of 0 on the category's", How::Drop, probono, bob, cents(9950), plain,
         cents(8550), cents(17100)},
        {"giving a custom rate to a member under the same rules", How::Reassign, plain, bob, cents(9950), plain,
         cents(9950), cents(19900)},
        {"giving a session to a member with a project rate", How::Reassign, acme, bob, cents(5525), acme,
         cents(4475), cents(8950)},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The notes are unique to the row and serve as its key: the duplicate case selects the
        // original by them, and the search further down finds the copy by them.
        const QString notes = QStringLiteral("work %1").arg(++n);
        auto original = r.from->AddSession(when(), kTwoHours, notes, consulting, Currency(), Currency(), QString(),
                                           true, false, r.how == How::Reassign ? me() : r.member, false,
                                           QString(), true, false);
        // Set after creation and not passed in, because a zero passed in would mean no rate given.
        // This way the original can hold a rate its rules do not give, such as 70.00 in Acme,
        // where they give 55.25.
        original->SetRate(r.stored);
        deliver();
        list->UpdateSessions();
        // Taken before the command runs, so that the total at the end compares against what the
        // original billed at the start.
        const Currency originalAmount = original->GetMoney(true, true);

        std::shared_ptr<Session> copy;
        // A second list limited to the target project, so that what is pasted into it or dropped
        // on it lands there. The main list shows all four projects and would not single one out.
        const auto one = makeList(true);
        one->ShowAllProjects = false;
        one->myProjects = {nullptr, r.to};
        switch (r.how) {
        case How::PasteHere:
            putOnClipboard(original->GetUID());
            list->mEditPaste();
            break;
        case How::PasteInto:
            putOnClipboard(original->GetUID());
            one->mEditPaste();
            break;
        case How::Duplicate:
            // Selecting by notes needs the original to be in the list already, which the
            // UpdateSessions() call above takes care of.
            select({notes});
            list->_EditDuplicateSession_Action();
            break;
        case How::Drop: {
            auto* data = new QMimeData;
            data->setData(SessionBox_o::SessionDataType(), original->GetUID().toUtf8());
            // The drop names the main list as its source and asks for a move. The session itself
            // changes project, so the original is also the one to check. The data object stays the
            // test's to delete, unlike the one given to the clipboard.
            one->Event_DropObject(data, Qt::MoveAction, list.get());
            delete data;
            copy = original;
            break;
        }
        case How::Move:
            // Called on the target project with the id of the session to bring over. The returned
            // session is the one checked, and the total below counts the original as gone.
            copy = r.to->CopySession(original->GetUID(), true, false, false);
            break;
        case How::Reassign:
            original->SetEmployee(r.member);
            copy = original;
            break;
        }
        deliver();
        // Paste and duplicate do not hand back the session they made, so it is looked up in the
        // target project. The original has the same notes and may be in the same project, hence
        // the explicit exclusion.
        if (!copy)
            for (const auto& s : r.to->GetAllSessions())
                if (s != original && s->Comment() == notes)
                    copy = s;
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->myProject(), r.to);
        EXPECT_EQ(copy->Employee(), r.member);
        EXPECT_EQ(copy->StoredRate(), r.rate);
        EXPECT_EQ(copy->GetMoney(true, true), r.amount);
        // The list's invoice is the hand sum of what it shows: the copy, and
        // the original unless it moved.
        const bool originalStays = r.how != How::Move && r.how != How::Drop && r.how != How::Reassign;
        list->UpdateSessions();
        // Pasting Ann's Acme session into Plain leaves 110.50 for the original and 171.00 for the
        // copy, 281.50 together. A second, unwanted copy would pass the checks above but show up
        // in this sum.
        EXPECT_EQ(listTotal(), r.amount + (originalStays ? originalAmount : Currency()));
        // The next row's total assumes that nothing of this row is left in the four projects.
        clearMade();
    }
}


// The project menu of the session list, moving the sessions it was given.
class MovingPopup : public ProjectPopup {
public:
    // Runs the menu's action directly, without showing a menu: the sessions are put in place
    // first, then the target project is passed as the entry that was chosen.
    static void Move(const std::vector<std::shared_ptr<Session>>& sessions, const std::shared_ptr<Project>& to) {
        std::shared_ptr<MovingPopup> menu(new MovingPopup);
        menu->mySessions = sessions;
        menu->MenuAction(QVariant::fromValue(to), Entry::Row);
    }
};

// Every command that changes many sessions at once, over sessions billed at
// the rules' rate and at rates set by hand (one in an archived project, one
// of another member over the member's own project rate): each session bills
// at the rate the rule for moves gives it (its own rate, unless the rules
// of its new place give another than those of its old one), a command that
// sets rates sets them, and a rate set by hand survives every other.
TEST_F(SessionRates, EveryCommandOverManySessionsKeepsTheRatesItDoesNotSet) {
    // hand: Plain, set by hand to 80; archived: an archived project, 95 by
    // hand; rules: Plain at Travel's 50; member: Acme at Ann's 55.25; bob:
    // Acme, 99.50 by hand over Bob's 44.75. All under Travel (50.00), the
    // default category of Plain, Acme and the archived project; Other's is
    // Admin (50.00).
    enum { Hand, Archived, Rules, Member, Bob, kSessions };
    // Built afresh for each row, because the commands delete categories and merge projects away.
    // Acme and the two members are the fixture's and are shared by all rows.
    struct World {
        std::shared_ptr<Category> travel, admin, meals;
        std::shared_ptr<Project> plain, other, archived;
        std::shared_ptr<Session> s[kSessions];
    };
    using Command = std::function<std::shared_ptr<Session>(World&)>;  // what it made, if anything
    struct Row {
        const char* name;
        Command run;
        // In the order of the enum above, in cents an hour. The sessions last two hours, so the
        // expected amounts are twice these.
        int64_t cents[kSessions];
        int64_t madeCents;  // -1: the command makes no session
    };
    // Types 70.00 for Travel and picks one of the two scopes. For all sessions, rates are set anew
    // by the rules: the 80.00 and 95.00 become 70.00, and Bob's 99.50 falls back to his 44.75. For
    // sessions at the old rate, only the one at 50.00 changes.
    const auto bySpecificRate = [](World& w, bool all) {
        EditCategoryDialog d;
        d.Init(nullptr, w.travel);
        d.Rate_f->setText(QStringLiteral("70"));
        (all ? d.ApplyAll : d.ApplySpecific)->setChecked(true);
        EXPECT_TRUE(d.ChangeCategory());
        return std::shared_ptr<Session>();
    };
    // Imports a single one-hour line for Ann and finds the session again by its notes. A null
    // result makes the check on the made session fail in the row.
    const auto imported = [this](World& w, const std::shared_ptr<Project>& into) {
        Import::Pending line{into, me(), 3600, when(), w.travel, QStringLiteral("imported")};
        EXPECT_EQ(Import::Commit({line}), 1);
        for (const auto& s : into->GetAllSessions())
            if (s && s->Comment() == QLatin1String("imported"))
                return s;
        return std::shared_ptr<Session>();
    };
    const Row rows[] = {
        {"replace Travel with Admin (the same rate)",
         [](World& w) {
             CategoryWindows::ApplyDeletions({w.travel}, {w.admin}, QStringLiteral("refused"));
             return std::shared_ptr<Session>();
         },
         {8000, 9500, 5000, 5525, 9950}, -1},
        {"replace Travel with Meals (60.00)",
         [](World& w) {
             // Travel gives 50.00 and Meals 60.00, so the place's rate changes and even the rates
             // set by hand become 60.00, in the archived project too. The Acme sessions stay as
             // they are, because the members' project rates come before any category's.
             CategoryWindows::ApplyDeletions({w.travel}, {w.meals}, QStringLiteral("refused"));
             return std::shared_ptr<Session>();
         },
         {6000, 6000, 6000, 5525, 9950}, -1},
        {"delete Travel (its sessions go to No Category, which has no rate)",
         [this](World& w) {
             CategoryWindows::ApplyDeletions({w.travel}, {app->CatKeeper->GetNoCategory()}, QStringLiteral("refused"));
             return std::shared_ptr<Session>();
         },
         {0, 0, 0, 5525, 9950}, -1},
        {"merge Plain into Other (the same rules)",
         [this](World& w) {
             // The first argument is the project that remains, the second the one merged into it.
             // Both give 50.00 under Travel, so the 80.00 set by hand survives.
             app->ProjectKeeper->MergeProjects(w.other, w.plain);
             return std::shared_ptr<Session>();
         },
         {8000, 9500, 5000, 5525, 9950}, -1},
        {"merge Plain into Acme (Ann's own rate)",
         [this](World& w) {
             app->ProjectKeeper->MergeProjects(acme, w.plain);
             return std::shared_ptr<Session>();
         },
         {5525, 9500, 5525, 5525, 9950}, -1},
        {"move to Other by the project menu (the category follows to Admin)",
         [](World& w) {
             // The category changes along with the project, but Admin's 50.00 equals Travel's, so
             // the rules give the same rate as before and 80.00 stays.
             MovingPopup::Move({w.s[Hand], w.s[Rules]}, w.other);
             return std::shared_ptr<Session>();
         },
         {8000, 9500, 5000, 5525, 9950}, -1},
        {"move to Acme by the project menu",
         [this](World& w) {
             MovingPopup::Move({w.s[Hand], w.s[Rules]}, acme);
             return std::shared_ptr<Session>();
         },
         {5525, 9500, 5525, 5525, 9950}, -1},
        {"Edit Category: 70.00 for all sessions (sets rates by the rules)",
         [&](World& w) { return bySpecificRate(w, true); }, {7000, 7000, 7000, 5525, 4475}, -1},
        {"Edit Category: 70.00 for the sessions at the old rate",
         [&](World& w) { return bySpecificRate(w, false); }, {8000, 9500, 7000, 5525, 9950}, -1},
        {"away Move of 45 minutes into Acme",
         [this](World& w) {
             auto running = w.plain->AddSession(Date::now(), 0, QStringLiteral("running"), w.travel, Currency(),
                                                Currency(), QString(), true, false, me(), false, QString(), true,
                                                false);
             // The timer has to start before the clock is moved on an hour. The away time is then
             // set to begin 45 minutes before the new now, which puts it inside the running hour.
             running->StartTiming(false);
             advance(3600);
             Date away = Date::now();
             away.SetTotalSeconds(away.TotalSeconds() - 45 * 60);
             QPointer<Away_win> window = new Away_win(away, running);
             window->show();
             window->SetCurrentProject(acme);
             window->CatChanger->SetCurrent(w.travel);
             // The test relies on this choice being the preset one and does not click it.
             EXPECT_TRUE(window->PutRadio->isChecked());
             window->OK_Action();
             // The guarded pointer turns null if the window has already been destroyed by its own
             // OK action, and deleting null does nothing.
             delete window.data();
             running->StopTiming(true, true);
             // The new session is recognised by its length of 2700 seconds; the others this row
             // put in Acme last 7200.
             for (const auto& s : acme->GetAllSessions())
                 if (s && !s->Invisible() && s->GetTimeUnrounded() == 45 * 60)
                     return s;
             return std::shared_ptr<Session>();
         },
         {8000, 9500, 5000, 5525, 9950}, 5525},
        {"paste the session rated by hand",
         [this](World& w) {
             putOnClipboard(w.s[Hand]->GetUID());
             const auto before = w.plain->GetAllSessions().size();
             const auto into = makeList(true);
             into->ShowAllProjects = false;
             into->myProjects = {nullptr, w.plain};
             into->mEditPaste();
             deliver();
             // Exactly one session more, which allows the last one in the project to be taken as
             // the pasted one.
             EXPECT_EQ(w.plain->GetAllSessions().size(), before + 1);
             return w.plain->GetAllSessions().back();
         },
         {8000, 9500, 5000, 5525, 9950}, 8000},
        {"duplicate the sessions rated by hand",
         [this](World& w) {
             // The main list does not show this row's own projects, so it is pointed at them
             // before selecting. The end of the row loop puts the fixture's projects back.
             list->myProjects = {nullptr, acme, w.plain, w.archived};
             list->UpdateSessions();
             select({QStringLiteral("hand"), QStringLiteral("bob")});
             EXPECT_TRUE(list->_EditDuplicateSession_Action());
             deliver();
             std::shared_ptr<Session> copy;
             for (const auto& s : w.plain->GetAllSessions())
                 if (s && s != w.s[Hand] && s->Comment() == QLatin1String("hand"))
                     copy = s;
             // Two sessions are duplicated but a command returns only one, so Bob's copy is
             // checked here and the other is handed back to the row's check.
             for (const auto& s : acme->GetAllSessions())
                 if (s && s != w.s[Bob] && s->Comment() == QLatin1String("bob"))
                     EXPECT_EQ(s->StoredRate(), cents(9950)) << "the other copy";
             return copy;
         },
         {8000, 9500, 5000, 5525, 9950}, 8000},
        {"import a line into Acme", [&](World& w) { return imported(w, acme); }, {8000, 9500, 5000, 5525, 9950},
         5525},
        {"import a line into Plain", [&](World& w) { return imported(w, w.plain); },
         {8000, 9500, 5000, 5525, 9950}, 5000},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ++n;
        World w;
        // The number keeps these names apart from those of earlier rows, whose categories and
        // projects are not removed when their row ends.
        w.travel = newCategory(QStringLiteral("Travel %1").arg(n), cents(5000));
        w.admin = newCategory(QStringLiteral("Admin %1").arg(n), cents(5000));
        w.meals = newCategory(QStringLiteral("Meals %1").arg(n), cents(6000));
        w.plain = newProject(QStringLiteral("Plain %1").arg(n));
        w.other = newProject(QStringLiteral("Other %1").arg(n));
        w.archived = newProject(QStringLiteral("Archived %1").arg(n));
        // Acme outlives the row, so its default category has to be moved on to this row's Travel
        // each time.
        for (const auto& p : {w.plain, w.archived, acme})
            p->SetDefaultCategory(w.travel);
        w.other->SetDefaultCategory(w.admin);
        const auto add = [&](const std::shared_ptr<Project>& p, const std::shared_ptr<cEmployee>& member,
                             const char* notes, int64_t byHand) {
            auto s = p->AddSession(when(), kTwoHours, QString::fromLatin1(notes), w.travel, Currency(), Currency(),
                                   QString(), true, false, member, false, QString(), true, false);
            // Zero means leave the rate the rules gave; any other value is set by hand on top of
            // it.
            if (byHand)
                s->SetRate(cents(byHand));
            return s;
        };
        w.s[Hand] = add(w.plain, me(), "hand", 8000);
        w.s[Archived] = add(w.archived, me(), "archived", 9500);
        w.s[Rules] = add(w.plain, me(), "rules", 0);
        w.s[Member] = add(acme, me(), "member", 0);
        w.s[Bob] = add(acme, bob, "bob", 9950);
        // Archived only once its session is in place, so the commands meet a session that already
        // sits in an archived project.
        w.archived->SetArchived(true);
        deliver();
        // Confirms the starting point: if the rules did not give 50.00 and 55.25 before the
        // command, the expected values after it would prove nothing.
        ASSERT_EQ(w.s[Rules]->StoredRate(), cents(5000));
        ASSERT_EQ(w.s[Member]->StoredRate(), cents(5525));

        const auto made = r.run(w);
        deliver();
        const char* names[kSessions] = {"hand", "archived", "rules", "member", "bob"};
        // The five objects held from before the command are read again, so moves and merges are
        // expected to change the sessions themselves and not replace them.
        for (int i = 0; i < kSessions; ++i) {
            EXPECT_EQ(w.s[i]->StoredRate().toString(), cents(r.cents[i]).toString()) << names[i];
            EXPECT_EQ(w.s[i]->GetMoney(true, true).toString(), cents(2 * r.cents[i]).toString())
                << names[i] << ": two hours";
        }
        // Zero would be a valid rate for a made session, so a negative value stands for none.
        if (r.madeCents >= 0) {
            ASSERT_TRUE(made) << "the command's session";
            EXPECT_EQ(made->StoredRate().toString(), cents(r.madeCents).toString()) << "the command's session";
        }
        // Goes through all sessions of the app, since clearMade() visits only the fixture's four
        // projects and would miss those in this row's Plain, Other and Archived.
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Invisible() && !s->Deleted())
                s->Delete(false, nullptr, false, false);
        deliver();
        list->myProjects = {nullptr, acme, probono, plain, other};
        list->UpdateSessions();
    }
}

}  // namespace
