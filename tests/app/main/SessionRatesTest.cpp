// The rate a session bills at, however it is made, copied or moved: a new
// session takes what the rate rules give its project, category and member
// (the member's own rate in the project, 0 included, else the category's),
// a rate given to it stays, and a copy keeps its rate unless its new place's
// rules give another.
#include "tests/app/main/SessionListEditFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/calendar/CalEvent.h"
#include "tests/model/RecordingCalendar.h"

#include <QDrag>

namespace {

class SessionRates : public SessionListEditFixture {
public:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        calendars = std::make_shared<RecordingCalendars>();
        app->CalendarKeeper = calendars;
        consulting = newCategory(QStringLiteral("Consulting"), Currency::fromCents(8550));
        unpriced = newCategory(QStringLiteral("Free"), Currency());
        me()->Email = QStringLiteral("ann@example.com");
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QString());
        bob->Email = QStringLiteral("bob@example.com");
        // Acme sets both members a rate of their own, Pro bono sets both 0
        // (unpaid work), Plain and Other set none.
        acme = newProject(QStringLiteral("Acme"));
        acme->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
        acme->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), Currency::fromCents(4475), false);
        probono = newProject(QStringLiteral("Pro bono"));
        probono->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency(), false);
        probono->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), Currency(), false);
        plain = newProject(QStringLiteral("Plain"));
        other = newProject(QStringLiteral("Other"));
        for (const auto& p : {acme, probono, plain, other})
            p->SetCalendar(QStringLiteral("Work"), QString(), true, false, true, std::nullopt);
        flush();
        list->myProjects = {nullptr, acme, probono, plain, other};
        list->UpdateSessions();
    }
    void TearDown() override {
        app->CalendarKeeper.reset();
        SessionListEditFixture::TearDown();
    }

    // Two hours, so that the amount shows the rate at a glance.
    static constexpr int64_t kTwoHours = 7200;
    static Date when() { return Date::fromLocalFields(2026, 3, 10, 9); }
    void twoHours(const std::shared_ptr<Session>& s) {
        s->SetDoNotRound(true);
        s->SetTheDate(when());
        s->SetDurationNotIncludingRunningTimer(kTwoHours);
    }
    void putOnClipboard(const QString& uids) {
        auto* data = new QMimeData;
        data->setData(SessionBox_o::SessionDataType(), uids.toUtf8());
        QApplication::clipboard()->setMimeData(data);
    }
    // Every visible session made since the test began, the list's total
    // taken back to the fixture's own sessions.
    void clearMade() {
        for (const auto& p : {acme, probono, plain, other})
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted())
                    s->Delete(false, nullptr, false, false);
        deliver();
        list->UpdateSessions();
    }
    Currency listTotal() { return list->MasterSubTotal->GetTotalMoney(true, true, false, true); }

    std::shared_ptr<RecordingCalendars> calendars;
    std::shared_ptr<Category> consulting, unpriced;
    std::shared_ptr<cEmployee> bob;
    std::shared_ptr<Project> acme, probono, plain, other;
};

Currency cents(int64_t c) {
    return Currency::fromCents(c);
}

TEST_F(SessionRates, ANewSessionTakesTheRulesRateAndAGivenRateStays) {
    enum class Member { Ann, Bob };
    // How the session is made: the list's and the starts' own calls take no
    // member and no rate; the date form (the away window, imports) takes both.
    using Maker = std::function<std::shared_ptr<Session>(const std::shared_ptr<Project>&,
                                                         const std::shared_ptr<Category>&,
                                                         const std::shared_ptr<cEmployee>&, Currency)>;
    int events = 0;
    const std::vector<std::pair<const char*, Maker>> makers = {
        {"New Session in the list",
         [&](auto p, auto cat, auto, auto) { return list->CreateNewSession(p, cat); }},
        {"the main window's start",
         [&](auto p, auto cat, auto, auto) {
             p->SetDefaultCategory(cat);
             auto s = p->CreateInvisibleEmptySession();
             s->SetInvisible(false);
             return s;
         }},
        {"a new calendar event",
         [&](auto p, auto cat, auto, auto) {
             CalEvent::Values v;
             v.uid = QStringLiteral("EV-%1").arg(++events);
             v.summary = v.shortSummary = QStringLiteral("meeting %1").arg(events);
             v.start = when();
             v.end = Date::fromUnixSeconds(when().UnixSeconds() + double(kTwoHours), 0);
             v.calendarTitle = QStringLiteral("Work");
             v.calendar = calendars->GetOrMakeCalendar(QStringLiteral("Work"), QString());
             v.category = cat;
             EXPECT_TRUE(p->AddSessionFromNewEvent(CalEvent(v)));
             return app->SessionKeeper->GetSessionbyCalUID(v.uid);
         }},
        {"the date form, given a member and a rate",
         [&](auto p, auto cat, auto member, Currency rate) {
             return p->AddSession(when(), kTwoHours, QString(), cat, Currency(), rate, QString(), true, true,
                                  member, false, QString(), true, false);
         }},
        // A cloud row carries the rate its sender billed at; the member's own
        // rate in the project beats it.
        {"a cloud row",
         [&](auto p, auto cat, auto member, Currency rate) {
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
        Currency cloudRate;  // of the cloud row carrying the given rate
    };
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
        const bool cloud = std::string(how) == "a cloud row";
        const bool takesMemberAndRate = cloud || std::string(how).starts_with("the date form");
        for (const Row& r : rows) {
            if (!takesMemberAndRate && (r.member != Member::Ann || r.given != Currency()))
                continue;
            SCOPED_TRACE(std::string(how) + ": " + r.source);
            const auto member = r.member == Member::Ann ? me() : bob;
            auto s = make(r.project, r.category, member, r.given);
            ASSERT_TRUE(s);
            deliver();
            twoHours(s);
            EXPECT_EQ(s->Employee(), member);
            const Currency rate = cloud ? r.cloudRate : r.rate;
            EXPECT_EQ(s->StoredRate(), rate);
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
        const QString notes = QStringLiteral("work %1").arg(++n);
        auto original = r.from->AddSession(when(), kTwoHours, notes, consulting, Currency(), Currency(), QString(),
                                           true, false, r.how == How::Reassign ? me() : r.member, false,
                                           QString(), true, false);
        original->SetRate(r.stored);
        deliver();
        list->UpdateSessions();
        const Currency originalAmount = original->GetMoney(true, true);

        std::shared_ptr<Session> copy;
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
            select({notes});
            list->_EditDuplicateSession_Action();
            break;
        case How::Drop: {
            auto* data = new QMimeData;
            data->setData(SessionBox_o::SessionDataType(), original->GetUID().toUtf8());
            one->Event_DropObject(data, Qt::MoveAction, list.get());
            delete data;
            copy = original;
            break;
        }
        case How::Move:
            copy = r.to->CopySession(original->GetUID(), true, false, false);
            break;
        case How::Reassign:
            original->SetEmployee(r.member);
            copy = original;
            break;
        }
        deliver();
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
        EXPECT_EQ(listTotal(), r.amount + (originalStays ? originalAmount : Currency()));
        clearMade();
    }
}

}  // namespace
