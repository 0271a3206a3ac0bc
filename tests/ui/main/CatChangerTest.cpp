// The category popup, driven without a window: rows, choosing as the user
// does and by typing, command rows, archived categories and the posts it
// follows.
#include "tests/sync/CloudRecordsFixture.h"

#include "ui/main/CatChanger_o.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Runs CatChanger_o against the fixture's category store and sessions. Init builds the rows from
// the store, SetSession then binds a session and shows its category, and a pick through Choose or
// the keyboard writes back to that session. Changes made elsewhere come the other way, as posts on
// the store's and the session's buses, and deliver() runs those queues. The command rows call
// hooks that the tests replace with lambdas, so no real dialog opens.
class CategoryPopup : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        acme = newProject(QStringLiteral("Acme"));
    }
    void TearDown() override {
        // The popup listens to the store and to a session, so it is destroyed before the base
        // fixture tears down instead of afterwards with the other members.
        popup.reset();
        CloudRecordsFixture::TearDown();
    }

    // The rows as texts; a separator reads "--".
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < popup->count(); ++i) {
            // QComboBox marks its separators with this accessible description. They count as rows,
            // so positions in the returned list are the popup's own row numbers.
            const bool separator =
                popup->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
            out << (separator ? QStringLiteral("--") : popup->itemText(i));
        }
        return out;
    }
    // Runs the store's queue first and then, if a session is given and already has a bus, the
    // session's. A test that changes the session directly must pass it here.
    void deliver(const std::shared_ptr<Session>& s = nullptr) {
        app->CatKeeper->myBroadcaster->ProcessQueue(true);
        if (s && s->BusIfAny())
            s->Bus()->ProcessQueue(true);
        flush();
    }
    std::shared_ptr<Session> sessionWith(const std::shared_ptr<Category>& cat) {
        auto s = newSession(acme, 600, QStringLiteral("work"), cat);
        s->SetTheCategory(cat);
        return s;
    }
    // findText returns the first match, so of two rows with the same name this picks the upper
    // one. A failed ASSERT ends only this helper, not the calling test.
    void choose(const QString& text) {
        const int row = popup->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        ASSERT_TRUE(popup->Choose(row)) << text.toStdString();
    }

    std::shared_ptr<Project> acme;
    std::unique_ptr<CatChanger_o> popup = std::make_unique<CatChanger_o>();
};
}  // namespace

TEST_F(CategoryPopup, RowsFollowTheMenuListWithCommandRows) {
    // With no categories at all, even the "No Category" row is absent; it appears below once the
    // store has some.
    app->CatKeeper->EraseAll();
    popup->Init(true);
    EXPECT_EQ(rows(), (QStringList{"--", "New Category...", "Edit Menu..."})) << "an empty store";

    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto old = newCategory(QStringLiteral("Old"), Currency());
    auto writing = newCategory(QStringLiteral("Writing"), Currency());
    old->SetArchived(true);
    old->SetDividerFollows(true);
    writing->SetDividerFollows(true);
    app->CatKeeper->ReorderCategoriesByMenuOrder();
    deliver();  // the store's post rebuilds the rows
    EXPECT_EQ(rows(), (QStringList{"No Category", "Design", "--", "Writing", "--", "--", "New Category...",
                                   "Edit Menu..."}))
        << "an archived category is left out but its divider stays; the last divider and the command "
           "rows' separator stand together";

    CatChanger_o plain;
    plain.Init(false);
    // The five are "No Category", "Design", the divider of "Old", "Writing" and its divider.
    EXPECT_EQ(plain.count(), 5) << "no command rows";
}

TEST_F(CategoryPopup, ChoosingARowSetsTheBoundSessionsCategory) {
    // The two rates differ, so the pick below can be seen to move the session's rate from 80 to 60
    // along with its category.
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
    auto writing = newCategory(QStringLiteral("Writing"), Currency::fromUnits(60));
    auto s = sessionWith(design);
    popup->Init(true);
    popup->SetSession(s);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Design"));

    choose(QStringLiteral("Writing"));
    EXPECT_EQ(s->TheCategory(), writing);
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(60));
    EXPECT_EQ(popup->GetCategory(), writing);

    // Typing the start of a name picks the row, as a click does.
    QTest::keyClicks(popup.get(), QStringLiteral("de"));
    // Matching ignores letter case: "de" finds "Design".
    EXPECT_EQ(popup->currentText(), QStringLiteral("Design"));
    EXPECT_EQ(s->TheCategory(), design);

    // The popup follows the session and the store.
    s->SetTheCategory(writing);
    // The session was changed directly and not through the popup, so the new row shows once the
    // session's own queue has run.
    deliver(s);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Writing"));
    popup->SetCurrent(QStringLiteral("WRITING"));
    EXPECT_EQ(popup->CurrentSelection(), QStringLiteral("Writing")) << "letter case alone changes nothing";

    // Unbinding leaves rows and choice; choices no longer reach the session.
    popup->SetSession(nullptr);
    choose(QStringLiteral("Design"));
    EXPECT_EQ(s->TheCategory(), writing);
}

TEST_F(CategoryPopup, ACategoryNotAmongTheRowsFallsBackToNoCategory) {
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto archived = newCategory(QStringLiteral("Archived"), Currency::fromUnits(40));
    archived->SetArchived(true);
    auto s = sessionWith(archived);
    popup->Init(true);
    popup->SetSession(s);
    EXPECT_EQ(popup->currentText(), QStringLiteral("No Category"));
    EXPECT_EQ(s->TheCategory(), archived) << "showing a session changes nothing in it";
    EXPECT_EQ(s->StoredRate(), Currency::fromUnits(40));
    // This row is already the one shown, so a pick has to count even when the current index does
    // not change.
    choose(QStringLiteral("No Category"));
    EXPECT_EQ(s->TheCategory(), app->CatKeeper->GetNoCategory()) << "only the user's pick moves it";

    // Without a session: the shown category is followed through a rename,
    // and falls back once it leaves the store.
    CatChanger_o loose;
    loose.Init(false);
    loose.SetCurrent(design);
    EXPECT_EQ(loose.currentText(), QStringLiteral("Design"));
    design->SetName(QStringLiteral("Drawing"));
    // Called directly, without running any queue. The popup was given the category itself and not
    // its name, which is how it finds it again as "Drawing".
    loose.Update();
    EXPECT_EQ(loose.currentText(), QStringLiteral("Drawing"));
    EXPECT_EQ(loose.GetCategory(), design);
    app->CatKeeper->DeleteCategory(design, nullptr);
    loose.Update();
    EXPECT_EQ(loose.currentText(), QStringLiteral("No Category"));
    EXPECT_EQ(loose.GetCategory(), app->CatKeeper->GetNoCategory());
}

TEST_F(CategoryPopup, CommandRows) {
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto multiple = newCategory(QStringLiteral("Multiple things"), Currency());
    auto s = sessionWith(design);
    popup->Init(true);
    popup->SetSession(s);

    // Cancelled: the row shown before comes back, the session keeps its category.
    int dialogs = 0;
    // A null category from the hook means that the user cancelled.
    popup->NewCategoryDialog = [&](CatChanger_o&) {
        ++dialogs;
        return std::shared_ptr<Category>();
    };
    choose(CatChanger_o::kNewCategory);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Design"));
    EXPECT_EQ(s->TheCategory(), design);

    // Created: shown and assigned.
    popup->NewCategoryDialog = [&](CatChanger_o&) { return newCategory(QStringLiteral("Fresh"), Currency()); };
    // There is no deliver() before the checks, so the row for "Fresh" has to appear, be selected
    // and reach the session within the choice itself.
    choose(CatChanger_o::kNewCategory);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Fresh"));
    EXPECT_EQ(s->TheCategory()->Name(), QStringLiteral("Fresh"));

    int managers = 0;
    // The hook only counts. Afterwards the popup must be back on a category, as a command row
    // never stays selected.
    popup->EditCategoriesMenu = [&] { ++managers; };
    choose(CatChanger_o::kEditMenu);
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Fresh")) << "rebuilt on the shown category";

    // A name beginning with "Multiple" is a category like any other.
    QSignalSpy multipleSpy(popup.get(), &CatChanger_o::SetMultiple);
    choose(QStringLiteral("Multiple things"));
    EXPECT_EQ(multipleSpy.count(), 0);
    EXPECT_EQ(s->TheCategory(), multiple);
}

TEST_F(CategoryPopup, SameNamesNoFileAndClosing) {
    auto first = newCategory(QStringLiteral("Twin"), Currency());
    auto second = newCategory(QStringLiteral("Twin"), Currency());
    auto other = newCategory(QStringLiteral("Other"), Currency());
    auto s = sessionWith(other);
    popup->Init(false);
    popup->SetSession(s);
    choose(QStringLiteral("Twin"));
    EXPECT_EQ(s->TheCategory(), first) << "the first row carries the first";
    // Without command rows the list is "No Category" 0, "Twin" 1, "Twin" 2, "Other" 3, so this
    // goes from row 1 to row 2. Each row has to carry its own category, as the name cannot tell
    // them apart.
    ASSERT_TRUE(popup->Choose(popup->currentIndex() + 1));
    EXPECT_EQ(s->TheCategory(), second) << "the second row its own";
    deliver(s);
    // A lookup by name would land on row 1 here; the match has to be made on the category.
    EXPECT_EQ(popup->currentIndex(), 2) << "the session's post shows the second row, not the first of its name";

    // A process-wide flag, set back right after the check so that later code sees a loaded file.
    // choose() still expects Choose to return true, so only the session is left untouched.
    File::FileLoaded = false;
    choose(QStringLiteral("Other"));
    EXPECT_EQ(s->TheCategory(), second) << "no data file: the choice is not applied";
    File::FileLoaded = true;

    QSignalSpy closeSpy(popup.get(), &CatChanger_o::MyClose);
    {
        // The block ends this capture before the second one starts further down, so each sees only
        // its own messages.
        LogCapture log;
        EXPECT_FALSE(popup->ReceiveBC(QVariant(QStringLiteral("text"))));
        EXPECT_TRUE(log.debugLog().join('\n').contains("CatChanger_o.ReceiveBC wrong type"));
    }
    popup->Event_Close();
    EXPECT_EQ(closeSpy.count(), 1);
    EXPECT_TRUE(popup->Killed());
    EXPECT_EQ(popup->theSession(), nullptr);
    LogCapture log;
    // The payload is a valid session this time, so the refusal comes from the popup being closed
    // and not from the type.
    EXPECT_FALSE(popup->ReceiveBC(QVariant::fromValue(s)));
    EXPECT_TRUE(log.debugLog().join('\n').contains("CatChanger_o.ReceiveBC But I'm dead!"));
    // Closed popups are off both buses: nothing more reaches them.
    s->SetTheCategory(second);
    // Posts from the store again and runs both queues; the selection must still read "Twin"
    // afterwards.
    app->CatKeeper->Update();
    deliver(s);
    EXPECT_EQ(popup->CurrentSelection(), QStringLiteral("Twin"));
}
