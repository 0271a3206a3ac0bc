// The subtotal bar: its four popups as a state table driven by picks in the
// popups and by the view's subtotal lists, the offer of one more level on
// hover, the captions of the kinds, and the dark appearance.
#include "tests/ui/controls/ViewDataFixture.h"

#include "core/bus/BroadcastListener.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/ReportsContainer.h"

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QLineEdit>

// Runs a real ReportsContainer on a UIState inside a window and checks both directions between
// them: picks in the popups rewrite the view's subtotal list, and lists written to the view and
// posted with Update lay the popups out. The tests compare two strings, one for the list and one
// for the popups and labels showing, and count the posts each action makes. The state has to be
// initialised into the bar before the counting listener subscribes, and the window with the bar
// has to go before the state it points to.
class SubtotalBarTest : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        window = std::make_unique<QWidget>();
        window->resize(1100, 200);
        bar = new ReportsContainer(window.get());
        bar->setGeometry(32, 50, 986, 72);
        window->show();
        state = std::make_unique<UIState>();
        state->GetCurrentState()->SetSegmentedLabelState(5);
        bar->Init(state.get(), nullptr);
        // Subscribed after Init, so the count covers what the tests cause, not what setting the
        // bar up may post.
        listener = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++posts;
            return false;
        });
        state->Subscribe(listener);
    }
    void TearDown() override {
        // The bar is a child of the window and dies with it here, while the state it was given
        // still exists.
        window.reset();
        state.reset();
        ColourScheme::setSource(nullptr);
        ViewDataFixture::TearDown();
    }
    // Counts from 1, as the popups are named; n must be 1 to 4, since nothing checks the index.
    ccCustomPopup* popup(int n) const {
        ccCustomPopup* all[] = {bar->Popup1, bar->Popup2, bar->Popup3, bar->Popup4};
        return all[n - 1];
    }
    // The user picks the row of that text in popup n.
    void pick(int n, const QString& text) {
        // Sets the index and then calls the change handler directly, so no menu opens and no mouse
        // is needed. The first row with the text wins. A missing row fails the test without
        // stopping it and leaves the popup as it was.
        ccCustomPopup* p = popup(n);
        for (qsizetype i = 0; i < p->PopUpValues.size(); ++i)
            if (p->PopUpValues[i]->DisplayText == text) {
                p->CurrentValueIndex = i;
                p->ChangeNotification();
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }
    ViewData& view() { return *state->GetCurrentState()->ViewData(); }
    // Writes the list as text, so {1, 4} gives "[1,4]" and an empty list gives "[]".
    QString levels() {
        QStringList out;
        for (int64_t k : view().ReportSubtotals)
            out << QString::number(k);
        return QStringLiteral("[") + out.join(QLatin1Char(',')) + QStringLiteral("]");
    }
    // The shown popups with their texts, joined by the shown "and" labels.
    QString shown() {
        QStringList out;
        // The first slot is null because no "and" stands before the first popup. isHidden asks
        // about the widget's own flag, so the answer doesn't depend on whether its parents are on
        // screen.
        QLabel* ands[] = {nullptr, bar->by2, bar->by3, bar->by4};
        for (int n = 1; n <= 4; ++n) {
            if (ands[n - 1] && !ands[n - 1]->isHidden())
                out << QStringLiteral("and");
            if (!popup(n)->isHidden())
                out << QStringLiteral("%1:%2").arg(n).arg(popup(n)->tfEntryField->text());
        }
        return out.join(QLatin1Char(' '));
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    std::unique_ptr<QWidget> window;
    ReportsContainer* bar = nullptr;
    std::unique_ptr<UIState> state;
    std::shared_ptr<FunctionListener> listener;
    // Never reset within a test; the step table compares the count before and after each step.
    int posts = 0;
};

TEST_F(SubtotalBarTest, PicksAndViewListsLayThePopupsOut) {
    EXPECT_EQ(shown(), QStringLiteral("1:Add Subtotal")) << "a fresh bar";
    QStringList rows;
    // A trailing " -" marks a row with a divider below it, so one comparison covers both the order
    // of the rows and where the divider falls.
    for (const auto& item : popup(1)->PopUpValues)
        rows << item->DisplayText + (item->DividerFollows ? QStringLiteral(" -") : QString());
    EXPECT_EQ(rows, (QStringList{"None", "Client", "Project", "Category", "Team -", "Day", "Week", "Month", "Year"}));
    EXPECT_FALSE(bar->Freeze);

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* levels;  // the view's list afterwards
        const char* shown;
        int posts;           // posts the step made
    };
    // The steps share one bar and one view, so their order matters: each starts from what the one
    // before left. Picks show the codes in use, such as 12 for Client, 1 for Project and 4 for
    // Day.
    const Step steps[] = {
        {"Client in the first popup", [&] { pick(1, "Client"); }, "[12]", "1:By Client", 1},
        {"Project replaces it", [&] { pick(1, "Project"); }, "[1]", "1:By Project", 1},
        // The revealed popup already shows its cue "Add Subtotal", which
        // equals "Add subtotal" but for letter case: the face stays.
        {"hovering offers a second popup",
         [&] { bar->Event_MouseEnter(); }, "[1]", "1:By Project and 2:Add Subtotal", 0},
        {"Day in the revealed popup adds a level", [&] { pick(2, "Day"); }, "[1,4]", "1:By Project and 2:By Day", 1},
        {"Project twice stays twice", [&] { pick(2, "Project"); }, "[1,1]", "1:By Project and 2:By Project", 1},
        {"back to Day", [&] { pick(2, "Day"); }, "[1,4]", "1:By Project and 2:By Day", 1},
        {"None in the first popup moves Day up", [&] { pick(1, "None"); }, "[4]", "1:By Day", 1},
        {"None alone empties the list", [&] { pick(1, "None"); }, "[]", "1:Add Subtotal", 1},
        {"a view's total level is dropped from the view's own list",
         [&] {
             // The leading 2 is removed from the view's own list, so [2,1,4] reads back as [1,4]
             // and Day moves into the second popup.
             view().ReportSubtotals = {2, 1, 4};
             state->Update(true);
         },
         "[1,4]", "1:By Project and 2:By Day", 1},
        {"a total after the first level leaves the second popup hidden",
         [&] {
             // Here the 2 comes after a level and stays in the list, unlike in the step before; it
             // just gets no popup.
             view().ReportSubtotals = {1, 2};
             state->Update(true);
         },
         "[1,2]", "1:By Project", 1},
        {"five levels show four; the fifth stays until the next pick",
         [&] {
             // The fifth level, 6, has no popup but survives the update. The following pick
             // rebuilds the list from four popups, giving [12,1,3,5], and the 6 is gone.
             view().ReportSubtotals = {12, 1, 3, 4, 6};
             state->Update(true);
         },
         "[12,1,3,4,6]", "1:By Client and 2:By Project and 3:By Category and 4:By Day", 1},
        {"the next pick builds from the four popups", [&] { pick(4, "Week"); }, "[12,1,3,5]",
         "1:By Client and 2:By Project and 3:By Category and 4:By Week", 1},
        {"a timer level shows only the first popup",
         [&] {
             // Day sits in the third popup though that popup is hidden. Picking Project again
             // therefore yields [1,4]: the 10 drops out and Day closes up into second place.
             view().ReportSubtotals = {1, 10, 4};
             state->Update(true);
         },
         "[1,10,4]", "1:By Project", 1},
        {"the hidden third popup still counts, the timer does not", [&] { pick(1, "Project"); }, "[1,4]",
         "1:By Project and 2:By Day", 1},
        {"a view without levels: the first popup alone, cleared",
         [&] {
             // Clears the hidden popups as well: the Month pick that follows gives [6], with no
             // Day left over from the earlier steps.
             view().ReportSubtotals = {};
             state->Update(true);
         },
         "[]", "1:Add Subtotal", 1},
        {"the next pick builds from it only", [&] { pick(1, "Month"); }, "[6]", "1:By Month", 1},
    };
    for (const Step& step : steps) {
        // Taken before the action so that posts from earlier steps don't count. The checks don't
        // stop the loop, so one failed step can make later ones fail too.
        const int before = posts;
        step.act();
        EXPECT_EQ(levels(), QLatin1String(step.levels)) << step.name;
        EXPECT_EQ(shown(), QLatin1String(step.shown)) << step.name;
        EXPECT_EQ(posts - before, step.posts) << step.name;
    }
}

TEST_F(SubtotalBarTest, FreezeHoverCaptionsAndAppearance) {
    // While frozen a pick changes nothing in the view and posts nothing.
    bar->Freeze = true;
    // Written without an Update, so the list differs from what the popups hold; a pick that got
    // through would replace the 3 with 12.
    view().ReportSubtotals = {3};
    pick(1, "Client");
    EXPECT_EQ(levels(), QStringLiteral("[3]"));
    EXPECT_EQ(posts, 0);
    bar->Freeze = false;

    // The widths follow the shown texts; each "and" sits 3 px from its neighbours.
    view().ReportSubtotals = {1, 4};
    state->Update(true);
    // At least the measured width; wider where the face's own font needs it.
    EXPECT_GE(bar->Popup1->width(), bar->Popup1->GetActualWidth() + 4);
    const QLineEdit* face = bar->Popup1->tfEntryField;
    // Measures the text in the font the face really uses, with 4 px to spare, so a wider font
    // can't cut the caption off.
    EXPECT_LE(face->fontMetrics().horizontalAdvance(face->text()) + 4, face->width()) << face->text().toStdString();
    EXPECT_EQ(bar->by2->x(), bar->Popup1->x() + bar->Popup1->width() + 3);
    EXPECT_EQ(bar->Popup2->x(), bar->by2->x() + bar->by2->width() + 3);
    EXPECT_EQ(bar->Popup1->x(), bar->lShowing->width() + 12) << "the first popup never moves from beside its label";

    // Hover reveals the leftmost hidden popup, one at a time; leaving hides it.
    bar->Event_MouseEnter();
    // Two levels fill the first two popups, so the third is the leftmost hidden one and the fourth
    // must wait.
    EXPECT_FALSE(bar->Popup3->isHidden());
    EXPECT_TRUE(bar->Popup4->isHidden());
    EXPECT_EQ(bar->by3->x(), bar->Popup2->x() + bar->Popup2->width() + 3);
    bar->Event_MouseExit();
    EXPECT_TRUE(bar->Popup3->isHidden());
    // Nothing is offered in the Reports mode's PROJECTS segment.
    state->SetMode(5, false);
    state->GetCurrentState()->SetSegmentedLabelState(3);
    // The empty list hides the second popup, which was showing Day, so the hover that follows
    // would have to reveal it again to fail the check.
    view().ReportSubtotals = {};
    state->Update(true);
    bar->Event_MouseEnter();
    EXPECT_TRUE(bar->Popup2->isHidden());

    for (int64_t kind : {9, 0, 13, -1})
        EXPECT_TRUE(ReportsContainer::GetNameOfSubtotal(kind).isEmpty()) << kind;
    EXPECT_EQ(ReportsContainer::GetNameOfSubtotal(11), QStringLiteral("TimerOneLine"));

    // Remembers the log as it stands, so the search below finds a warning from this call and not
    // an older one.
    const QString warnings = Debug::WarningHistory();
    EXPECT_FALSE(bar->ReceiveBC(QVariant(3)));
    EXPECT_TRUE(logSince(warnings).contains(QStringLiteral("ReportsContainer.ReceiveBC received unknown broadcast")));

    view().ReportSubtotals = {12, 4};
    state->Update(true);
    const QString shots = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    // Saving an image doesn't create missing folders, so the folder is made first.
    QDir().mkpath(shots);
    EXPECT_TRUE(bar->grab().save(shots + QStringLiteral("/subtotal-bar-light.png")));
    EXPECT_TRUE(bar->HasBackground());
    scheme->dark = true;
    bar->AppearanceChange();
    EXPECT_FALSE(bar->HasBackground());
    EXPECT_EQ(bar->lShowing->palette().color(QPalette::WindowText), UIStyles::GetTextColorDarkGrey());
    EXPECT_TRUE(window->grab().save(shots + QStringLiteral("/subtotal-bar-dark.png")));

    // Closing must make the bar let go of the state, though both objects still exist at this
    // point.
    bar->Event_Close();
    EXPECT_EQ(bar->UISTate, nullptr);
}

// A bar that stays hidden until a view shows filters keeps what the posts
// put on its faces when it first appears.
TEST_F(SubtotalBarTest, FacesFilledWhileHiddenSurviveTheFirstShowing) {
    makeRecords();
    auto* hidden = new ReportsContainer(window.get());
    hidden->hide();
    hidden->setGeometry(32, 120, 986, 72);
    // Shares the state with the fixture's own bar, so the one Update below reaches this bar while
    // it is still hidden.
    hidden->Init(state.get(), nullptr);
    view().ReportSubtotals = {5, 12};
    view().SetClients({clientA});
    state->Update(true);
    // Qt does its first polishing and pending layout of a widget when it is first shown, which
    // could disturb texts or fonts set earlier. The checks cover both, including the bold client
    // face.
    hidden->show();
    EXPECT_EQ(hidden->Popup1->tfEntryField->text(), QStringLiteral("By Week"));
    EXPECT_EQ(hidden->Filter->Popup1->tfEntryField->text(), QStringLiteral("Acme"));
    EXPECT_TRUE(hidden->Filter->Popup1->tfEntryField->font().bold());
    // Deleted by hand while the state is alive; a deleted child leaves its parent's list, so the
    // window won't delete it again.
    delete hidden;
}
