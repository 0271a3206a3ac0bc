#include "core/App.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/MemoryCalendarStore.h"
#include "integrations/calendar/cCalendarFinder.h"
#include "integrations/calendar/ciCalPopup.h"
#include "platform/desktop/UserDialogs.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

class CalendarChooserTest : public ::testing::Test {
protected:
    CalendarChooserTest() { ALCalendarKit::detail::UseStoreForTests(store); }
    ~CalendarChooserTest() override { ALCalendarKit::detail::UseStoreForTests(nullptr); }

    // Event-only calendars, in the store's order of their keys.
    void put(const QString& key, const QString& title, bool tasksToo = false) {
        store->PutCalendar(key, title);
        store->SetCalendarTakes(key, true, tasksToo);
    }

    QStringList rows(const ciCalPopup& popup) const {
        QStringList out;
        for (int i = 0; i < popup.count(); ++i)
            out << popup.itemText(i);
        return out;
    }

    App app;
    std::shared_ptr<MemoryCalendarStore> store = MemoryCalendarStore::Create();
    QWidget window;  // the project editor is not built: the chooser lives here
    ciCalPopup* popup = new ciCalPopup(&window);
};

TEST_F(CalendarChooserTest, FinderListsEventCalendarsAndFindsKeysByTitle) {
    put("a", "Work");
    put("b", "Home", /*tasksToo=*/true);
    put("c", "DEFAULT_CALENDAR_NAME");
    put("d", "work");
    store->PutCalendar("e", "Nothing declared");
    store->SetCalendarTakes("e", false, false);
    store->PutCalendar("f", "Chores");
    store->SetCalendarTakes("f", false, true);

    cCalendarFinder finder;
    const auto all = finder.GetAllCalendarsMacPC();
    ASSERT_TRUE(all);
    const cCalendarFinder::CalendarDictionary expected{
        {"a", "Work"}, {"b", "Home"}, {"c", "Calendar"}, {"d", "work"}, {"e", "Nothing declared"}};
    EXPECT_EQ(*all, expected);

    struct Row {
        const char* title;
        const char* key;
    } rows[] = {{"Calendar", "c"}, {"WORK", "d"} /* the later of two */, {"Home", "b"} /* events and tasks */,
                {"Nothing declared", "e"}, {"Chores", ""} /* tasks alone */, {"Missing", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(finder.GetCalendarKey(row.title), row.key);
    }
}

TEST_F(CalendarChooserTest, FinderGivesNothingInSafeModes) {
    put("a", "Work");
    for (const bool safeForCalendars : {false, true}) {
        app.SafeMode = !safeForCalendars;
        app.SafeModeForCalendarSync = safeForCalendars;
        EXPECT_FALSE(cCalendarFinder().GetAllCalendarsMacPC());
        EXPECT_EQ(cCalendarFinder().GetCalendarKey("Work"), "");
    }
}

TEST_F(CalendarChooserTest, RowsAreSortedAndSelectTheCurrentCalendar) {
    put("1", "Work");
    put("2", "Home");
    put("3", "Birthdays");
    put("4", "Work");
    window.show();
    popup->CurrentCalendar = "home";
    popup->UpdateMenu();
    EXPECT_EQ(rows(*popup), QStringList({"Select Calendar", "Birthdays", "Home", "Work", "Work"}));
    EXPECT_EQ(popup->GetSelection(), "Home");
    EXPECT_EQ(popup->GetSelectionKey(), "2");

    // Each of two rows named Work gives its own calendar's key, and the key
    // selects its row again after a rebuild.
    popup->setCurrentIndex(4);
    EXPECT_EQ(popup->GetSelectionKey(), "4");
    popup->setCurrentIndex(3);
    EXPECT_EQ(popup->GetSelectionKey(), "1");
    popup->CurrentCalendar = "Work";
    popup->CurrentCalendarKey = "4";
    popup->UpdateMenu();
    EXPECT_EQ(popup->currentIndex(), 4);
    EXPECT_EQ(popup->GetSelectionKey(), "4");
    popup->CurrentCalendarKey.clear();

    // A renamed or deleted calendar: "Select Calendar" with no key.
    popup->CurrentCalendar = "Gone";
    popup->UpdateMenu();
    EXPECT_EQ(popup->GetSelection(), "Select Calendar");
    EXPECT_EQ(popup->GetSelectionKey(), "");
}

TEST_F(CalendarChooserTest, OneCalendarIsSelectedWhateverTheCurrentOne) {
    put("1", "Work");
    window.show();
    popup->CurrentCalendar = "Other";
    popup->UpdateMenu();
    EXPECT_EQ(rows(*popup), QStringList({"Select Calendar", "Work"}));
    EXPECT_EQ(popup->GetSelection(), "Work");
    EXPECT_EQ(popup->GetSelectionKey(), "1");
}

TEST_F(CalendarChooserTest, NoCalendarsShowsHelpOnceChosen) {
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scoped(&dialogs);
    window.show();
    popup->UpdateMenu();
    ASSERT_EQ(popup->count(), 3);
    EXPECT_EQ(popup->itemText(0), "No calendars available");
    EXPECT_EQ(popup->itemText(2), "Enable Calendars...");
    EXPECT_EQ(popup->GetSelection(), "");
    EXPECT_EQ(popup->GetSelectionKey(), "");
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "rebuilding shows nothing";

    popup->setCurrentIndex(2);
    EXPECT_EQ(popup->GetSelection(), "");
    EXPECT_EQ(popup->currentIndex(), 2) << "the row stays selected";
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith("Calendars not showing up?\n\nBellwick shows the calendars kept as folders"));
    EXPECT_TRUE(dialogs.asked[0].endsWith("We\u2019re here to help: " + ciCalPopup::SupportAddress()));
}

TEST_F(CalendarChooserTest, DisabledChooserKeepsItsRows) {
    put("1", "Work");
    put("2", "Home");
    window.show();
    popup->CurrentCalendar = "Work";
    popup->UpdateMenu();
    const QStringList before = rows(*popup);
    put("3", "New");
    popup->setEnabled(false);
    popup->UpdateMenu();
    EXPECT_EQ(rows(*popup), before);
    EXPECT_EQ(popup->GetSelection(), "Work");
    popup->setEnabled(true);
    popup->UpdateMenu();
    EXPECT_EQ(popup->count(), 4);
}

}  // namespace
