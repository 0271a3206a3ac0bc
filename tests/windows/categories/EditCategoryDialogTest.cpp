// The two edit category dialogs over categories with sessions in plain,
// team, money-hiding, archived and deleted projects.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/EditCategoryDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <tuple>

namespace {

// Drives both edit category dialogs, the full one and the simple one, against a live category and
// checks what OK leaves behind. A test builds its data with makeWorld or newCategory, calls Init
// to fill the dialog from the category, types into the fields and then calls ChangeCategory or
// clicks OK. The results are read from the category, the sessions' stored rates, the messages in
// dialogs.asked and the refreshes counter. Those recorders keep adding up through a test, so they
// are cleared or zeroed just before the step being measured.
class EditCategory : public CategoryFixture {
protected:
    // One category at $100 and its sessions, named by where they are.
    struct World {
        std::shared_ptr<Category> cat;
        // The shared pointers keep a session readable after its project is deleted, which is how a
        // test can show that its rate stayed put.
        std::shared_ptr<Session> plain, custom, team, hidden, archived, deleted, otherCategory;
    };
    // Every session starts at the category's $100 except custom, which is set to $55. Names are
    // built from the given one, so worlds made in one test under different names do not share
    // categories, projects or the member's email.
    World makeWorld(const QString& name) {
        World w;
        w.cat = newCategory(name, units(100));
        auto other = newCategory(name + QStringLiteral(" other"), units(100));
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob ") + name, QString());
        bob->Email = name + QStringLiteral("@example.com");
        auto plain = newProject(name + QStringLiteral(" plain"));
        auto team = newProject(name + QStringLiteral(" team"));
        // The project rate is looked up by email, so bob's address has to be set before this line.
        // His $90 differs from both the old $100 and the new $120, which shows which rule re-rated
        // the team session.
        team->SetEmployeeRateByEmail(bob->Email, units(90), false);
        auto hiding = newProject(name + QStringLiteral(" hiding"));
        hiding->AllowedToSeeMoney = false;
        auto archived = newProject(name + QStringLiteral(" archived"));
        auto deleted = newProject(name + QStringLiteral(" deleted"));
        w.plain = newSession(plain, 600, QStringLiteral("work"), w.cat);
        w.custom = newSession(plain, 600, QStringLiteral("work"), w.cat);
        w.custom->SetRate(units(55));
        w.team = newSession(team, 600, QStringLiteral("work"), w.cat);
        w.team->SetEmployee(bob);
        w.team->SetRate(units(100));  // at the category's rate, not the member's
        w.hidden = newSession(hiding, 600, QStringLiteral("work"), w.cat);
        w.archived = newSession(archived, 600, QStringLiteral("work"), w.cat);
        w.deleted = newSession(deleted, 600, QStringLiteral("work"), w.cat);
        w.otherCategory = newSession(plain, 600, QStringLiteral("work"), other);
        // Archiving and deleting come after the sessions are made, so both projects already hold a
        // session at $100 when their state changes.
        archived->SetArchived(true);
        deleted->DeleteMe(true);
        // Drops what the set-up itself announced. Without this, sessionAnnouncements would count
        // these new sessions and rate changes along with the dialog's.
        clearRecorders();
        return w;
    }
    static QRadioButton* option(EditCategoryDialogBase& d, const QString& which) {
        if (which == "all")
            return d.ApplyAll;
        if (which == "specific")
            return d.ApplySpecific;
        // Any text other than "all" and "specific" ends here, so a misspelt option in a table
        // would quietly test new sessions only.
        return d.ApplyNew;
    }
    // Flushes first so that announcements still waiting are delivered before the count. The count
    // runs from the last clearRecorders, not from the last call.
    int sessionAnnouncements() {
        flush();
        return int(onBus.posted.size());
    }
};

TEST_F(EditCategory, SessionsTakeTheNewRateByTheirOwnRule) {
    struct Case {
        const char* row;
        bool simple;  // the simple dialog
        const char* option;
        // plain, custom, team, hidden (stored), archived, deleted
        double rates[6];
        // One for each session whose stored rate changes. With "all", five of the six move and the
        // deleted project's stays at 100; with "specific", only plain, team and archived move,
        // giving 3.
        int announcements;
    };
    // The team session separates two rules: its stored 100 equals the category's old rate, so
    // "specific" does not pass it over as it does custom's 55, yet the new value is the member's
    // 90 and not 120. The hidden session takes 120 under "all" but stays at 100 under "specific".
    const Case cases[] = {
        {"all", false, "all", {120, 120, 90, 120, 120, 100}, 5},
        {"only without a custom rate", false, "specific", {120, 55, 90, 100, 120, 100}, 3},
        {"new sessions only", false, "new", {100, 55, 100, 100, 100, 100}, 0},
        // A team member's rate in the project comes first in the simple
        // dialog too: the member's session is billed at 90, not at 120.
        {"simple: all", true, "all", {120, 120, 90, 120, 120, 100}, 5},
        {"simple: only without a custom rate", true, "specific", {120, 55, 90, 100, 120, 100}, 3},
        {"simple: new sessions only", true, "new", {100, 55, 100, 100, 100, 100}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new world for each row, since the row before has already re-rated its sessions and
        // moved its category to $120.
        World w = makeWorld(QStringLiteral("Design %1").arg(++n));
        std::unique_ptr<EditCategoryDialogBase> d;
        if (c.simple) {
            auto* simple = new EditCategoryDialog_old;
            simple->Init(nullptr, w.cat);
            d.reset(simple);
        } else {
            auto* full = new EditCategoryDialog;
            full->Init(nullptr, w.cat);
            d.reset(full);
        }
        refreshes = 0;
        d->Rate_f->setText(QStringLiteral("$120"));
        option(*d, QLatin1String(c.option))->setChecked(true);
        EXPECT_TRUE(d->ChangeCategory());
        EXPECT_EQ(w.cat->Rate(), units(120));
        const std::shared_ptr<Session> sessions[] = {w.plain, w.custom, w.team, w.hidden, w.archived, w.deleted};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sessions[i]->StoredRate(), units(c.rates[i])) << "session " << i;
        // This session shares the plain project with two that are re-rated, so it shows that
        // sessions are picked by category and not by project.
        EXPECT_EQ(w.otherCategory->StoredRate(), units(100));
        EXPECT_EQ(sessionAnnouncements(), c.announcements);
        // The full dialog refreshes the windows once for the whole edit, however many sessions it
        // re-rates; the simple one does not refresh at all.
        EXPECT_EQ(refreshes, c.simple ? 0 : 1);
        EXPECT_FALSE(app->Freeze.load());
    }
}

// Two categories of one name, and two that differ only in case: each is
// re-rated and renamed through its own dialog, its own sessions taking the
// rate; only a name that is another category's is refused.
TEST_F(EditCategory, EachOfTwoSameNamedCategoriesIsEditedThroughItsOwnDialog) {
    int round = 0;
    for (const char* secondName : {"Twin", "twin"}) {
        SCOPED_TRACE(secondName);
        const QString own = QStringLiteral("Twin B%1").arg(++round);
        auto project = newProject(QStringLiteral("Work ") + secondName);
        auto first = newCategory(QStringLiteral("Twin"), units(100));
        auto second = newCategory(QString::fromLatin1(secondName), units(100));
        // The rest of the test means nothing if the second call hands back the first category, so
        // it stops here in that case.
        ASSERT_NE(first, second);
        auto onFirst = newSession(project, 600, QStringLiteral("work"), first);
        auto onSecond = newSession(project, 600, QStringLiteral("work"), second);
        // The two rates differ so that one landing on the wrong category shows. In the first pass
        // first goes to 120 while onSecond stays at 100; in the second pass second goes to 130
        // while onFirst stays at 120.
        for (const auto& [cat, mine, other, rate] :
             {std::tuple{first, onFirst, onSecond, 120.0}, std::tuple{second, onSecond, onFirst, 130.0}}) {
            dialogs.asked.clear();
            const Currency otherBefore = other->StoredRate();
            EditCategoryDialog d;
            d.Init(nullptr, cat);
            d.Rate_f->setText(QStringLiteral("$%1").arg(rate));
            d.ApplyAll->setChecked(true);
            EXPECT_TRUE(d.ChangeCategory()) << dialogs.asked.join(" | ").toStdString();
            EXPECT_TRUE(dialogs.asked.isEmpty());
            EXPECT_EQ(cat->Rate(), units(rate));
            EXPECT_EQ(mine->StoredRate(), units(rate));
            EXPECT_EQ(other->StoredRate(), otherBefore);
        }
        // Renamed onto the other's name: refused; to a name of its own: done.
        EditCategoryDialog onto;
        onto.Init(nullptr, second);
        // Matches first's "Twin" without regard to case, so it is refused even though it is also
        // second's own name in other letters. Where no other category has the name, a change of
        // case alone is accepted.
        onto.Name_f->setText(QStringLiteral("TWIN"));
        dialogs.asked.clear();
        EXPECT_FALSE(onto.ChangeCategory());
        EXPECT_EQ(dialogs.asked, QStringList{"You already have a category called TWIN."});
        EXPECT_EQ(second->Name(), QString::fromLatin1(secondName));
        EditCategoryDialog renamed;
        renamed.Init(nullptr, second);
        renamed.Name_f->setText(own);
        EXPECT_TRUE(renamed.ChangeCategory());
        EXPECT_EQ(second->Name(), own);
        EXPECT_EQ(first->Name(), QStringLiteral("Twin"));
        // Frees the name "Twin" for the next round, whose new categories would otherwise meet this
        // one as a third of the same name.
        first->SetName(QStringLiteral("Done %1").arg(round));
    }
}

// A category changed elsewhere (a sync, another window) while an edit dialog
// is open: OK after a rename keeps the colour and the menu choice set
// meanwhile, in both dialogs.
TEST_F(EditCategory, ChangesMadeElsewhereWhileTheDialogIsOpenStand) {
    struct Case {
        const char* what;
        bool simple;  // the older, simple dialog
        std::function<void(Category&)> elsewhere;
        uint32_t colour;
        bool onRegularMenu;
    };
    const Case cases[] = {
        {"colour elsewhere", false, [](Category& c) { c.SetTheColor(0x00FF00); }, 0x00FF00, true},
        {"colour elsewhere, simple dialog", true, [](Category& c) { c.SetTheColor(0x00FF00); }, 0x00FF00, true},
        {"menu choice elsewhere, simple dialog", true, [](Category& c) { c.OnRegularMenu = false; }, 0x112233,
         false},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto cat = newCategory(QStringLiteral("Shade %1").arg(++round), units(100));
        // Both starting values differ from what the table's changes set, so a dialog that wrote
        // back what it read in Init would be caught.
        cat->SetTheColor(0x112233);
        cat->OnRegularMenu = true;
        const QString renamed = QStringLiteral("Renamed %1").arg(round);
        bool ok = false;
        if (k.simple) {
            EditCategoryDialog_old d;
            d.Init(nullptr, cat);
            // Must fall between Init and ChangeCategory: the dialog has been filled by now, and
            // only then can its copy of the category be out of date.
            k.elsewhere(*cat);
            d.Name_f->setText(renamed);
            ok = d.ChangeCategory();
        } else {
            EditCategoryDialog d;
            d.Init(nullptr, cat);
            k.elsewhere(*cat);
            d.Name_f->setText(renamed);
            ok = d.ChangeCategory();
        }
        ASSERT_TRUE(ok) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(cat->Name(), renamed);
        EXPECT_EQ(cat->theColor(), k.colour);
        EXPECT_EQ(cat->OnRegularMenu, k.onRegularMenu);
    }
}

TEST_F(EditCategory, NamesAndRatesAreCheckedBeforeAnythingChanges) {
    World w = makeWorld(QStringLiteral("Design"));
    // Exists only to own the name that the " aDMIN " row collides with once its spaces are
    // trimmed.
    auto admin = newCategory(QStringLiteral("Admin"), units(10));
    const QString number = QStringLiteral("Please enter a number for your billable rate.");
    struct Case {
        const char* row;
        QString name;
        QString rate;  // "" leaves the field as filled
        bool done;
        QString message;
        QString nameAfter;
        double rateAfter;
        QString caption;  // of the apply group; "" when it stays hidden
    };
    // A refused row leaves both name and rate as they were. Letters and an empty field both
    // caption the group with $0, but only the empty field is accepted, storing a rate of 0; "abc"
    // is refused and the rate stays at 100.
    const Case cases[] = {
        {"spaces", "  \t ", "", false, "Please enter a category name.", "Design", 100, ""},
        {"another's name in other case", " aDMIN ", "", false, "You already have a category called aDMIN.",
         "Design", 100, ""},
        {"###", "###x", "", false, "Sorry.  You can't have a category that starts with \"###\".", "Design", 100, ""},
        {"letters", "Design", "abc", false, number, "Design", 100, "For this category, change rate to $0 for:  "},
        {"case-only rename", "dESIGN", "", true, "", "dESIGN", 100, ""},
        {"## and ### later", "##De###", "", true, "", "##De###", 100, ""},
        {"empty rate", "Design", "<empty>", true, "", "Design", 0, "For this category, change rate to $0 for:  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Rows share one category, and some of them rename it or set its rate to 0, so each starts
        // again from Design at $100.
        w.cat->SetName(QStringLiteral("Design"));
        w.cat->SetRate(units(100));
        dialogs.asked.clear();
        EditCategoryDialog d;
        d.Init(nullptr, w.cat);
        d.Name_f->setText(c.name);
        // An empty string already means "leave the field alone", so clearing it needs a marker of
        // its own.
        if (c.rate == "<empty>")
            d.Rate_f->clear();
        else if (!c.rate.isEmpty())
            d.Rate_f->setText(c.rate);
        EXPECT_EQ(d.ChangeCategory(), c.done);
        EXPECT_EQ(dialogs.asked, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Holds for refused names too: "  \t " leaves the field empty, and " aDMIN " becomes
        // "aDMIN", the form quoted in the message.
        EXPECT_EQ(d.Name_f->text(), c.name.trimmed()) << "the field keeps the cleaned name";
        EXPECT_EQ(w.cat->Name(), c.nameAfter);
        EXPECT_EQ(w.cat->Rate(), units(c.rateAfter));
        // The dialog is never shown here, so isVisible would be false for every child; isVisibleTo
        // asks whether the group would appear if the dialog did.
        EXPECT_EQ(d.ApplyBox->isVisibleTo(&d), !c.caption.isEmpty());
        if (!c.caption.isEmpty())
            EXPECT_EQ(d.ApplyBox->title(), c.caption);
    }

    // A stored name the user leaves alone is not tidied (it may come from a
    // sync or another program).
    w.cat->SetName(QStringLiteral(" Design\t "));
    EditCategoryDialog untouched;
    untouched.Init(nullptr, w.cat);
    EXPECT_TRUE(untouched.ChangeCategory());
    EXPECT_EQ(w.cat->Name(), QStringLiteral(" Design\t "));
}

TEST_F(EditCategory, ShortAndFullFormsAndWhatCountsAsARateChange) {
    World w = makeWorld(QStringLiteral("Design"));
    {
        // Untouched: short form, no rate changes, one refresh.
        EditCategoryDialog d;
        d.Init(nullptr, w.cat);
        d.show();
        EXPECT_EQ(d.height(), 200);
        EXPECT_EQ(d.OK->geometry(), QRect(315, 160, 69, 20));
        EXPECT_TRUE(d.lHelp->isVisible());
        EXPECT_EQ(d.Rate_f->text(), QStringLiteral("$100.00"));
        refreshes = 0;
        EXPECT_TRUE(d.ChangeCategory());
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(w.custom->StoredRate(), units(55));
        EXPECT_EQ(sessionAnnouncements(), 0);
    }
    {
        // Typed and put back: still a change; All re-rates custom rates too.
        EditCategoryDialog d;
        d.Init(nullptr, w.cat);
        d.show();
        const QString before = d.Rate_f->text();
        // Goes through another value because setting a line edit to the text it already holds
        // signals no change.
        d.Rate_f->setText(QStringLiteral("$1"));
        d.Rate_f->setText(before);
        // The flag records that the field was edited, not that the value differs, so it stays set
        // after the old text is back.
        EXPECT_TRUE(d.RateAdjusted);
        EXPECT_EQ(d.height(), 367);
        // The button moves down by the same 167 pixels as the form grows: 200 to 367 in height,
        // 160 to 327 for its top.
        EXPECT_EQ(d.OK->geometry(), QRect(315, 327, 69, 20));
        EXPECT_FALSE(d.lHelp->isVisible());
        EXPECT_TRUE(d.lHelpProjectRates->isVisible());
        EXPECT_TRUE(d.ApplyNew->isVisible());
        EXPECT_EQ(d.ApplyBox->title(), QStringLiteral("For this category, change rate to $100.00 for:  "));
        EXPECT_TRUE(d.ChangeCategory());
        // The category's rate is 100 before and after, yet the custom 55 is overwritten. No option
        // is picked here, so the dialog's starting choice does this.
        EXPECT_EQ(w.custom->StoredRate(), units(100));
    }
    {
        // An archived category offers no "New Sessions Only" here, but the
        // simple dialog offers it.
        w.cat->SetArchived(true);
        EditCategoryDialog d;
        d.Init(nullptr, w.cat);
        d.show();
        d.Rate_f->setText(QStringLiteral("7"));
        EXPECT_FALSE(d.ApplyNew->isVisible());
        EditCategoryDialog_old simple;
        simple.Init(nullptr, w.cat);
        simple.show();
        EXPECT_EQ(simple.height(), 181);
        simple.Rate_f->setText(QStringLiteral("7"));
        EXPECT_EQ(simple.height(), 349);
        EXPECT_EQ(simple.OK->geometry(), QRect(310, 309, 69, 20));
        EXPECT_TRUE(simple.ApplyNew->isVisible());
    }
}

TEST_F(EditCategory, AHiddenRateLetsTheNameChange) {
    World w = makeWorld(QStringLiteral("Design"));
    w.cat->AllowedToShowRates = false;
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple" : "full");
        std::unique_ptr<EditCategoryDialogBase> d;
        if (simple) {
            auto* s = new EditCategoryDialog_old;
            s->Init(nullptr, w.cat);
            d.reset(s);
        } else {
            auto* f = new EditCategoryDialog;
            f->Init(nullptr, w.cat);
            d.reset(f);
        }
        EXPECT_EQ(d->Rate_f->text(), QStringLiteral("Hidden"));
        EXPECT_FALSE(d->Rate_f->isEnabled());
        EXPECT_TRUE(d->Rate_f->toolTip().startsWith(QStringLiteral("You do not have permission to view this rate.")));
        // Both passes edit the same category, so the second needs a new name for its rename to be
        // a real one.
        d->Name_f->setText(simple ? QStringLiteral("Renamed twice") : QStringLiteral("Renamed"));
        EXPECT_TRUE(d->ChangeCategory());
        EXPECT_TRUE(dialogs.asked.isEmpty());
        // "Hidden" is not a number, but OK must neither complain about it nor read it as a rate.
        EXPECT_EQ(w.cat->Rate(), units(100)) << "no rate stored";
    }
    EXPECT_EQ(w.cat->Name(), QStringLiteral("Renamed twice"));
}

// Re-rating that fails part-way, and what the simple dialog has done
// before its re-rating runs.
class FailingEdit : public EditCategoryDialog {
public:
    // Runs the real re-rating before throwing, so the sessions already carry the new rate when the
    // failure arrives.
    void ReplaceExistingRates(Currency oldRate) override {
        frozenDuring = App::instance()->Freeze.load();
        EditCategoryDialog::ReplaceExistingRates(oldRate);
        throw std::runtime_error("disk full");
    }
    // Starts at the value the test does not expect, so the check fails if the override is never
    // reached. WatchedSimpleEdit starts its own flag at true for the same reason.
    bool frozenDuring = false;
};
class WatchedSimpleEdit : public EditCategoryDialog_old {
public:
    // Reads the category before calling the base, to catch which values are already stored when
    // re-rating begins. Unlike the full dialog's version, this one takes no old rate.
    void ReplaceExistingRates() override {
        nameDuring = MyCategory->Name();
        rateDuring = MyCategory->Rate();
        frozenDuring = App::instance()->Freeze.load();
        EditCategoryDialog_old::ReplaceExistingRates();
    }
    QString nameDuring;
    Currency rateDuring;
    bool frozenDuring = true;
};

TEST_F(EditCategory, AFailureEndsTheFreezeAndTheSimpleDialogReratesFirst) {
    World w = makeWorld(QStringLiteral("Design"));
    FailingEdit failing;
    failing.Init(nullptr, w.cat);
    failing.show();
    failing.Rate_f->setText(QStringLiteral("$120"));
    refreshes = 0;
    // Goes through the button and not ChangeCategory, so the failure takes the path a user's click
    // would: one message, one refresh, and the dialog left open.
    failing.OK->click();
    EXPECT_TRUE(failing.frozenDuring);
    EXPECT_FALSE(app->Freeze.load());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("There was a problem updating your category.")});
    EXPECT_TRUE(failing.isVisible());
    EXPECT_EQ(w.plain->StoredRate(), units(120)) << "what was done stays done";

    WatchedSimpleEdit simple;
    simple.Init(nullptr, w.cat);
    simple.Name_f->setText(QStringLiteral("Studio"));
    simple.Rate_f->setText(QStringLiteral("$130"));
    EXPECT_TRUE(simple.ChangeCategory());
    EXPECT_EQ(simple.nameDuring, QStringLiteral("Design"));
    // This 120 was left by the failed edit above. The simple dialog still shows the old name and
    // rate during its re-rating, so it stores Studio and $130 only afterwards, and it runs without
    // the freeze.
    EXPECT_EQ(simple.rateDuring, units(120));
    EXPECT_FALSE(simple.frozenDuring);
    EXPECT_EQ(w.cat->Name(), QStringLiteral("Studio"));
    EXPECT_EQ(w.plain->StoredRate(), units(130));

    // "Show category only in reports" alone takes the category off the
    // menus as archived, and that change is recorded to be saved and synced.
    clearRecorders();
    EditCategoryDialog_old box;
    box.Init(nullptr, w.cat);
    EXPECT_FALSE(box.ShowinReports->isChecked());
    box.ShowinReports->setChecked(true);
    refreshes = 0;
    EXPECT_TRUE(box.ChangeCategory());
    EXPECT_FALSE(w.cat->OnRegularMenu);
    EXPECT_TRUE(w.cat->Archived());
    // Delivers pending records first; without it the check on recorded could run before the change
    // has arrived.
    flush();
    EXPECT_FALSE(recorded.posted.isEmpty());
    EXPECT_EQ(refreshes, 0);
}

}  // namespace
