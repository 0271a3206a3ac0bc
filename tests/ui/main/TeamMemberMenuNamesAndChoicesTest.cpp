// The team-member menu of sessions as a user of another language reads it,
// with members of one name, a member removed while the menu stands open and
// a dozen sessions reassigned at once.
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "ui/main/EmployeePopup.h"

#include <QAction>
#include <QMenu>

namespace {

class TeamMemberMenuNamesAndChoices : public CloudRecordsFixture {
protected:
    void TearDown() override {
        EmployeePopup::setRunner({});
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<cEmployee> member(const char* name) {
        return app->EmployeeKeeper->CreateNewEmployeeLocal(QString::fromUtf8(name), QStringLiteral("X"));
    }
    // Opens the menu for the sessions; the item of that text (the
    // occurrence-th) is chosen, after `meanwhile` ran with the menu open.
    // The texts of the member items are kept in `offered`.
    void choose(EmployeePopup::SessionArray& sessions, const QString& text, int occurrence = 0,
                std::function<void()> meanwhile = {}) {
        EmployeePopup::setRunner([&, text, occurrence, meanwhile](QMenu& menu, int, int) mutable {
            QAction* pick = nullptr;
            offered.clear();
            bool members = true;
            for (QAction* a : menu.actions()) {
                if (a->isSeparator() || a->text() == QLatin1String("-"))
                    members = false;
                else if (members)
                    offered << a->text();
                if (!pick && a->text() == text && occurrence-- == 0)
                    pick = a;
            }
            if (meanwhile)
                meanwhile();
            return pick;
        });
        EmployeePopup popup(sessions, 10, 10);
        flush();
    }
    QStringList offered;
};

// Cases c22-c23: the members are offered in the order a reader of the
// user's language reads them, letter case aside: accents sort with their
// letter, full-width letters with the plain ones (in the C locale by code
// point).
TEST_F(TeamMemberMenuNamesAndChoices, OfferedInTheReadersOrder) {
    struct Case {
        const char* id;
        const char* locale;
        QStringList names;
        QStringList expected;
    };
    const Case cases[] = {
        {"c22", "de_DE", {"bert", "Ärger", "Zoë", "alpha", "Adam"}, {"Adam", "alpha", "Ärger", "bert", "Zoë"}},
        {"c22", "en_US", {"émile", "Eve", "zeta", "Edgar"}, {"Edgar", "émile", "Eve", "zeta"}},
        // The C locale names no language: its order is that of the code
        // points, as the system's own tools there sort.
        {"c23", "C", {"bert", "Ärger", "Zoë", "alpha", "Adam"}, {"Adam", "alpha", "bert", "Zoë", "Ärger"}},
        {"c23", "ja_JP", {"Carl", "Ｂｅｎ", "alpha"}, {"alpha", "Ｂｅｎ", "Carl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.locale);
        TearDown();
        SetUp();
        ScopedLocale locale(QString::fromLatin1(c.locale));
        for (const QString& n : c.names)
            member(n.toUtf8().constData());
        auto p = newProject("P");
        EmployeePopup::SessionArray sessions{newSession(p, 600)};
        QStringList shown;
        for (const QString& n : EmployeePopup::OfferedNames(sessions))
            if (c.names.contains(n))
                shown << n;
        EXPECT_EQ(shown, c.expected);
    }
}

// Cases c07, c24, c25: the item chosen assigns its own member, to every
// selected session (twelve at once too); a member removed while the menu
// stands open assigns nobody.
TEST_F(TeamMemberMenuNamesAndChoices, ChoiceAssignsTheItemsMember) {
    struct Case {
        const char* id;
        int sessions;
        int occurrence;  // of "dana lee" in the menu
        bool removedMeanwhile;
    };
    const Case cases[] = {
        {"c07", 1, 0, false},
        {"c07", 3, 1, false},
        {"c24", 12, 1, false},
        {"c24", 11, 0, false},
        {"c25", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.sessions);
        TearDown();
        SetUp();
        // Two members the store's lookup by name takes for one.
        auto first = member("Dana Lee");
        auto second = member("DANA LEE");
        auto ann = member("Ann");
        auto p = newProject("P");
        EmployeePopup::SessionArray sessions;
        for (int i = 0; i < c.sessions; ++i) {
            sessions.push_back(newSession(p, 60 * (i + 1)));
            sessions.back()->SetEmployee(ann);
        }
        flush();
        // The items show the names as the members carry them.
        const QString text = c.occurrence == 0 ? QStringLiteral("Dana Lee") : QStringLiteral("DANA LEE");
        const auto wanted = c.occurrence == 0 ? first : second;
        ASSERT_NO_FATAL_FAILURE(choose(sessions, text, 0, [&] {
            if (c.removedMeanwhile)
                app->EmployeeKeeper->Remove(wanted);
        }));
        EXPECT_TRUE(offered.contains(text));
        int onWanted = 0, onAnn = 0;
        for (const auto& s : sessions) {
            onWanted += s->Employee() == wanted;
            onAnn += s->Employee() == ann;
        }
        EXPECT_EQ(onWanted, c.removedMeanwhile ? 0 : c.sessions);
        EXPECT_EQ(onAnn, c.removedMeanwhile ? c.sessions : 0);
    }
}

}  // namespace
