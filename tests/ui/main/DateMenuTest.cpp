// The date-range menu: the names it shows for a view's dates (with the clock
// and the week-start preference), a choice that sets the view's dates and
// updates once, a choice while one is being applied, and its list.
#include "tests/ui/controls/ViewDataFixture.h"

#include "ui/controls/UIState.h"
#include "ui/main/DateMenu.h"

#include <QLineEdit>

// Runs a date menu in a bare widget with a UIState of its own, and records what the menu emits and
// how often the state posts. Dates reach the menu directly through SetDates or by a post of the
// state, and the menu answers with a name and an event without an item. A choice goes the other
// way: it sets the view's dates, the state posts once, the menu matches the new dates, and only
// then does the chosen item go out.
class DateMenuTest : public ViewDataFixture {
public:
    void SetUp() override {
        ViewDataFixture::SetUp();
        window = std::make_unique<QWidget>();
        menu = new DateMenu(window.get());
        menu->setGeometry(10, 10, 160, 24);
        QObject::connect(menu, &DateMenu::ValueChanged, menu, [this](std::shared_ptr<PopupMenuItem> item) {
            events << (item ? item->DisplayText : QStringLiteral("-"));
        });
        menu->Init(nullptr, nullptr);
        state = std::make_unique<UIState>();
        menu->InitUIState(state.get());
        listener = std::make_shared<FunctionListener>([this](const QVariant&) {
            ++posts;
            return false;
        });
        state->Subscribe(listener);
    }
    void TearDown() override {
        // The menu is a child of the window and goes with it; the state is released after it,
        // because the menu was given a plain pointer to that state.
        window.reset();
        state.reset();
        ViewDataFixture::TearDown();
    }
    QString shownFor(const std::optional<Date>& low, const std::optional<Date>& high) {
        menu->SetDates(low, high);
        return menu->tfEntryField->text();
    }
    std::shared_ptr<PopupMenuItem> item(const QString& text) {
        for (const auto& i : menu->PopUpValues)
            if (i->DisplayText == text)
                return i;
        return nullptr;
    }
    // A reference into the current view state, so a test that writes through it changes the dates
    // and flags the menu works on.
    ViewData& current() { return *state->GetCurrentState()->ViewData(); }

    std::unique_ptr<QWidget> window;
    DateMenu* menu = nullptr;
    std::unique_ptr<UIState> state;
    std::shared_ptr<FunctionListener> listener;
    int posts = 0;
    QStringList events;
};

TEST_F(DateMenuTest, TheNameShownForTheViewsDates) {
    struct Row {
        const char* name;
        // Run row by row in the loop, not when the table is built. Whatever a setting leaves alone
        // carries over: "last week from Sunday" sets only the clock and relies on the week start
        // of 1 from the row before it.
        std::function<void()> setting;  // clock and preferences
        std::optional<Date> low, high;
        const char* shown;
    };
    auto wednesday = [&] { setDay(2026, 12, 16, 10, 30); };
    // A match need not have exact bounds: 09:30 to 14:00 today is still "Today". The week start
    // decides the week's name: 14 to 20 December 2026 is "This Week" from Monday, but from Sunday
    // that week is 13 to 19 December, so the same dates fall back to "Dates".
    const Row rows[] = {
        {"no dates", wednesday, std::nullopt, std::nullopt, "All Dates"},
        {"only a start", wednesday, at(2026, 12, 16, 9, 30), std::nullopt, "Dates"},
        {"within today, 09:30 to 14:00", wednesday, at(2026, 12, 16, 9, 30), at(2026, 12, 16, 14, 0), "Today"},
        {"yesterday", wednesday, at(2026, 12, 15), at(2026, 12, 15, 23, 59, 59), "Yesterday"},
        {"recent on 16 December 2026", wednesday, at(2026, 9, 1), at(2026, 12, 31, 23, 59, 59), "Recent"},
        {"recent on 10 January 2027", [&] { setDay(2027, 1, 10); }, at(2026, 10, 1), at(2027, 1, 31, 23, 59, 59),
         "Recent"},
        {"Monday to Sunday, weeks from Monday",
         [&] {
             wednesday();
             app->Prefs->WeekStartDay = 2;
         },
         at(2026, 12, 14), at(2026, 12, 20, 23, 59, 59), "This Week"},
        {"the same dates, weeks from Sunday",
         [&] {
             wednesday();
             app->Prefs->WeekStartDay = 1;
         },
         at(2026, 12, 14), at(2026, 12, 20, 23, 59, 59), "Dates"},
        {"last week from Sunday", wednesday, at(2026, 12, 6), at(2026, 12, 12, 23, 59, 59), "Last Week"},
        {"last month across the year", [&] { setDay(2027, 1, 10); }, at(2026, 12, 1), at(2026, 12, 31, 23, 59, 59),
         "Last Month"},
        {"this year", wednesday, at(2026, 1, 1), at(2026, 12, 31, 23, 59, 59), "This Year"},
    };
    for (const Row& row : rows) {
        row.setting();
        events.clear();
        EXPECT_EQ(shownFor(row.low, row.high), QLatin1String(row.shown)) << row.name;
        EXPECT_EQ(events, QStringList{QStringLiteral("-")}) << "a match tells the host with no item: " << row.name;
    }

    // A post of the view state matches the view's dates; no fields are needed.
    setDay(2026, 12, 16);
    current().SetDateByString(QStringLiteral("This Month"));
    // Setting the dates on the view does not go through the menu; this post is what makes it match
    // them.
    state->Update(true);
    EXPECT_EQ(menu->tfEntryField->text(), QStringLiteral("This Month"));
    const QString warnings = Debug::WarningHistory();
    EXPECT_FALSE(menu->ReceiveBC(QVariant(7)));
    EXPECT_TRUE(logSince(warnings).contains(QStringLiteral("DateMenu.ReceiveBC received unknown broadcast")));
}

TEST_F(DateMenuTest, ChoosingARangeSetsTheViewAndUpdatesOnce) {
    state->Update(true);
    ASSERT_EQ(menu->PopUpValues.size(), 10);
    // The entries must keep the order they were added in, since the dividers checked below
    // separate groups by position.
    EXPECT_FALSE(menu->AlphaSort);
    EXPECT_FALSE(menu->MultipleSelection);
    QStringList dividers;
    for (const auto& i : menu->PopUpValues)
        if (i->DividerFollows)
            dividers << i->DisplayText;
    EXPECT_EQ(dividers, (QStringList{"All Dates", "Recent", "Last Week", "Last Month"}));

    events.clear();
    const int before = posts;
    // Cleared first, so that finding it true afterwards proves the choice set it.
    current().SessionBoxReloadNeeded = false;
    // Emits the base popup's signal, which the menu takes as the user's pick; the menu's own
    // ValueChanged, recorded in events, is its answer. "Last Year" means 2025 here because the
    // fixture's clock starts in 2026.
    Q_EMIT menu->ccCustomPopup::ValueChanged(menu, item(QStringLiteral("Last Year")));
    EXPECT_EQ(show(current().LowDate), QStringLiteral("2025-01-01 00:00:00"));
    EXPECT_EQ(show(current().HighDate), QStringLiteral("2025-12-31 23:59:59"));
    EXPECT_EQ(current().DateRangeString(), QStringLiteral("Last Year"));
    EXPECT_EQ(posts, before + 1) << "one update";
    EXPECT_TRUE(current().SessionBoxReloadNeeded) << "the list reloads";
    EXPECT_EQ(menu->tfEntryField->text(), QStringLiteral("Last Year"));
    EXPECT_EQ(events, (QStringList{"-", "Last Year"})) << "the match, then the choice";
    EXPECT_FALSE(menu->DontChange);

    // A choice reported while a name is being applied changes nothing.
    events.clear();
    // Set by hand to stand for the middle of applying a name. While it is true a choice must stop
    // before the dates, the post and the event.
    menu->DontChange = true;
    Q_EMIT menu->ccCustomPopup::ValueChanged(menu, item(QStringLiteral("Today")));
    EXPECT_EQ(show(current().LowDate), QStringLiteral("2025-01-01 00:00:00"));
    EXPECT_EQ(posts, before + 1);
    EXPECT_TRUE(events.isEmpty());
    menu->DontChange = false;

    // Rebuilding the list keeps a shown name; an empty field shows "All Dates".
    menu->Update();
    EXPECT_EQ(menu->tfEntryField->text(), QStringLiteral("Last Year"));
    // Only the field is emptied; the view still holds the dates of 2025, so "All Dates" comes from
    // the empty text and not from a new match.
    menu->tfEntryField->clear();
    menu->Update();
    EXPECT_EQ(menu->tfEntryField->text(), QStringLiteral("All Dates"));

    // Without a view state a choice is logged and later choices still work.
    DateMenu lone(window.get());
    const QString warnings = Debug::WarningHistory();
    // This menu was never given a UIState. The flag has to be back to false on this path too, or
    // the menu would ignore each later choice.
    lone.SetDate(QStringLiteral("Today"));
    EXPECT_TRUE(logSince(warnings).contains(QStringLiteral("DateMenu.SetDate")));
    EXPECT_FALSE(lone.DontChange);
}
