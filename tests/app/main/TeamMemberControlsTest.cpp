// The team-member list of the manager window and the team-member popup of
// report windows, each in a small host until their windows exist.
#include "reports/merge/MergeWin.h"
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/app/WithShell.h"

#include "core/text/Globals.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "ui/main/Updater.h"

#include <QPushButton>
#include <QSignalSpy>

namespace {

// Drives a member list and a member popup against a store filled by each test, with a broadcaster
// in place of the report window that would carry the selection. SetUp puts one listener on that
// broadcaster, and whatever the popup posts lands in received, where the tests read the action and
// the members. Tests add members first and then call Populate or Update to bring them into the
// rows. From there they either choose rows and look at received, or hand the popup a message and
// look at the shown row.
class TeamMemberControls : public WithShell<CloudRecordsFixture> {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        bus = std::make_shared<Broadcaster>();
        heard = std::make_shared<FunctionListener>([this](const QVariant& v) {
            // A posted Updater of another type fails the cast and is stored as null, so it still
            // counts in received.size(), but names() needs a non-null entry.
            received << std::dynamic_pointer_cast<UpdaterEmployees>(v.value<std::shared_ptr<Updater>>());
            return true;
        });
        bus->Register(heard);
    }
    void TearDown() override {
        // One test turns this global on. Resetting it here also covers a test that stopped early
        // at an ASSERT, so the next test starts with the shorter command set.
        Globals::gShowBonusFeatures = false;
        CloudRecordsFixture::TearDown();
    }
    std::shared_ptr<cEmployee> member(const QString& name, const QString& initials) {
        return app->EmployeeKeeper->CreateNewEmployeeLocal(name, initials);
    }
    // Lists the rows from top to bottom and writes "-" for a row without text, so that such rows
    // keep their place in the comparison.
    QStringList rows(const EmployeeChanger& popup) const {
        QStringList out;
        for (int i = 0; i < popup.count(); ++i)
            out << (popup.itemText(i).isEmpty() ? QStringLiteral("-") : popup.itemText(i));
        return out;
    }
    // findText takes the first exact match, so of two rows with equal text only the upper one can
    // be reached this way. Text that is not found gives -1, which clears the choice.
    void choose(EmployeeChanger& popup, const QString& text) { popup.setCurrentIndex(popup.findText(text)); }
    QStringList names(const std::shared_ptr<UpdaterEmployees>& u) const {
        QStringList out;
        for (std::size_t i = 0; i < std::size_t(u->Count()); ++i)
            out << u->GetName(int(i));
        return out;
    }

    std::shared_ptr<Broadcaster> bus;
    std::shared_ptr<FunctionListener> heard;
    QList<std::shared_ptr<UpdaterEmployees>> received;
};

TEST_F(TeamMemberControls, ListShowsMembersAndEnablesDeleteOnlyWithASelection) {
    QWidget host;
    auto* del = new QPushButton(QStringLiteral("Delete Person"), &host);
    del->setEnabled(false);
    auto* box = new ManagerBoxEmployee(&host);
    // Before Init the list holds a placeholder row; Init must remove it even when there are no
    // members to put in its place.
    EXPECT_EQ(box->topLevelItem(0)->text(0), QStringLiteral("Loading..."));
    box->Init(del);
    EXPECT_EQ(box->topLevelItemCount(), 0) << "an empty store leaves only the heading";
    EXPECT_FALSE(box->hasMoreThanOne());

    member(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    box->Populate();
    EXPECT_FALSE(box->hasMoreThanOne());
    member(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
    box->Populate();
    // An ASSERT, because topLevelItem(1) is null when there are fewer than two rows and the lines
    // below dereference it.
    ASSERT_EQ(box->topLevelItemCount(), 2);
    EXPECT_EQ(box->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(box->headerItem()->text(1), QStringLiteral("Initials"));
    EXPECT_EQ(box->topLevelItem(1)->text(0), QStringLiteral("Carl Doe"));
    EXPECT_EQ(box->topLevelItem(1)->text(1), QStringLiteral("CD"));
    EXPECT_TRUE(box->hasMoreThanOne());
    EXPECT_FALSE(del->isEnabled());
    // The button follows the selection alone: two rows were there a moment ago and it was still
    // disabled.
    box->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(del->isEnabled());
    box->clearSelection();
    EXPECT_FALSE(del->isEnabled());
}

TEST_F(TeamMemberControls, PopupRowsEndInTheCommandRows) {
    member(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    // This member's row reads as "-" in the expected list. The first "-" after Bob Jones is the
    // member, the second divides members from commands.
    member(QStringLiteral("---"), QString());
    EmployeeChanger popup;
    popup.SetBroadcaster(bus);
    popup.Update();
    EXPECT_EQ(rows(popup), (QStringList{"Bob Jones", "-", "-", "All Employees", "Multiple Employees...", "-",
                                       "Import Employees...", "Remove Employees..."}));
    // The flag shows in the popup only after another Update, which then ends in the Edit row
    // instead of the Remove row.
    Globals::gShowBonusFeatures = true;
    popup.Update();
    EXPECT_EQ(rows(popup).last(), QStringLiteral("Edit Employees..."));
    EXPECT_TRUE(received.isEmpty()) << "rebuilding posts nothing";
}

TEST_F(TeamMemberControls, ChoicesGoOnTheSelectionBus) {
    // Adds the user, Ann Smith, who is the third name expected from "All Employees".
    me();
    auto bob = member(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    auto carl = member(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
    EmployeeChanger popup;
    popup.SetBroadcaster(bus);
    popup.Update();
    QSignalSpy multiple(&popup, &EmployeeChanger::SetMultiple);

    struct Row {
        QString choice;
        int action;        // of the delivered message, -1: nothing delivered
        QStringList items;
        QString shownAfter;
    };
    // The order matters, as the rows run on one popup. After the last two commands it shows "All
    // Employees", the last choice delivered, and not "Multiple Employees...", which was shown just
    // before them.
    const Row rows[] = {
        {"Bob Jones", Updater::kItems, {"Bob Jones"}, "Bob Jones"},
        {"Carl Doe", Updater::kItems, {"Carl Doe"}, "Carl Doe"},
        {"All Employees", Updater::kAll, {"Ann Smith", "Bob Jones", "Carl Doe"}, "All Employees"},
        {"Multiple Employees...", -1, {}, "Multiple Employees..."},
        {"Remove Employees...", -1, {}, "All Employees"},
        {"Import Employees...", -1, {}, "All Employees"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice.toStdString());
        received.clear();
        choose(popup, row.choice);
        if (row.action < 0) {
            EXPECT_TRUE(received.isEmpty());
        } else {
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received[0]->Action, row.action);
            QStringList got = names(received[0]);
            // Sorted because the order of delivery is not part of the check; the table lists its
            // names alphabetically.
            got.sort();
            EXPECT_EQ(got, row.items);
        }
        EXPECT_EQ(popup.currentText(), row.shownAfter);
    }
    // Totals over the whole loop: the three rows with action -1 post nothing, yet leave one signal
    // and two window showings behind.
    EXPECT_EQ(multiple.count(), 1);
    EXPECT_EQ(shellApp().EmployeeManagerShowings, 1);
    EXPECT_EQ(shellApp().MergeWindowShowings, 1);
    if (MergeWin::Shared())
        MergeWin::Shared()->close();
    (void)bob;
    (void)carl;
}

TEST_F(TeamMemberControls, SelectionsFromTheBusShowWithoutBeingPostedAgain) {
    auto bob = member(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    auto carl = member(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
    EmployeeChanger popup;
    popup.SetBroadcaster(bus);
    popup.Update();
    auto message = [](int action, std::vector<std::shared_ptr<cEmployee>> items) {
        auto u = std::make_shared<UpdaterEmployees>();
        u->Action = action;
        for (const auto& item : items)
            u->DataList->push_back(item);
        // Stored as a pointer to the base type, because value() on the receiving side asks for
        // exactly that type and casts down afterwards.
        return QVariant::fromValue(std::shared_ptr<Updater>(u));
    };
    struct Row {
        const char* name;
        QVariant post;
        QString shown;
    };
    // Only a list of exactly one member shows a name; two members and none both show "Multiple
    // Employees...".
    const Row rows[] = {
        {"one member", message(Updater::kItems, {carl}), "Carl Doe"},
        {"two members", message(Updater::kItems, {bob, carl}), "Multiple Employees..."},
        {"no member", message(Updater::kItems, {}), "Multiple Employees..."},
        {"all", message(Updater::kAll, {}), "All Employees"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        received.clear();
        // Handed straight to the popup and not posted on the bus, so anything in received would be
        // the popup's own post.
        EXPECT_TRUE(popup.ReceiveBC(row.post));
        EXPECT_EQ(popup.currentText(), row.shown);
        EXPECT_TRUE(received.isEmpty());
    }
    // A project or category message is left alone.
    EXPECT_FALSE(popup.ReceiveBC(QVariant::fromValue(std::make_shared<Updater>())));
    // A refresh rebuilds the rows and keeps the shown one.
    member(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    popup.ReceiveBC(message(Updater::kRefresh, {}));
    EXPECT_NE(popup.findText(QStringLiteral("Dana Lee")), -1);
}

TEST_F(TeamMemberControls, WithoutAPreviousChoiceARebuildShowsTheUser) {
    me();
    member(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    EmployeeChanger popup;
    popup.Update();
    EXPECT_EQ(popup.currentText(), QStringLiteral("Ann Smith"));
}

// Another member of the user's very name, listed first: the rebuilt popup
// shows the user's own row.
TEST_F(TeamMemberControls, ARebuildShowsTheUsersOwnRowBeforeANamesakes) {
    const auto user = me();
    ASSERT_TRUE(user);
    auto namesake = cEmployee::makeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    // Taking the user out and adding them after the namesake gives the order namesake, user.
    app->EmployeeKeeper->Remove(user);
    app->EmployeeKeeper->AddEmployee(namesake);
    app->EmployeeKeeper->AddEmployee(user);
    EmployeeChanger popup;
    popup.Update();
    // Makes sure the case is real: a search by name would stop at row 0. The next check compares
    // pointers, since both texts are "Ann Smith".
    ASSERT_EQ(popup.MemberAt(0), namesake);
    EXPECT_EQ(popup.MemberAt(popup.currentIndex()), user);
}

}  // namespace
