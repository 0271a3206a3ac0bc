// The menu bar of the real program as a user meets it: every item found by
// its own name and no other, every shortcut on the key it reads and on one
// item only, the application's commands reachable whatever their letter
// case, keys typed into a text field kept by the field, and captions that
// name the project as it is called now.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace {

// Every item below the menu, depth first, submenus' items after their own.
void collect(QMenu* menu, QList<QAction*>& out) {
    for (QAction* a : menu->actions()) {
        out << a;
        if (a->menu())
            collect(a->menu(), out);
    }
}

class MenuBarAsUsed : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;  // OK: a delete would go through
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
        bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    QList<QAction*> allItems() const {
        QList<QAction*> out;
        for (QMenu* m : bar->Menus())
            collect(m, out);
        return out;
    }
    // Design with two sessions, in the front window, the keys with it.
    void designWithTwoSessions() {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        for (const auto& [day, notes] : {std::pair{18, "Older"}, std::pair{19, "Newer"}})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, day, 9), 3600, QString::fromLatin1(notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        list = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 2;
        }));
    }
    // Design's first session selected in the front window's list, then a
    // text field of the window (as any of its own) given the focus.
    void aSessionSelectedAndAFieldFocused(std::shared_ptr<Session>& selected, QLineEdit*& field) {
        ASSERT_NO_FATAL_FAILURE(designWithTwoSessions());
        list->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->SelectedRowCount(), 1);
        selected = list->GetSession(list->SelectedRows().front());
        ASSERT_TRUE(selected);
        field = new QLineEdit(w);
        field->show();
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
    }
    size_t visibleDesignSessions() const {
        size_t n = 0;
        for (const auto& s : design->GetAllSessions())
            n += s->Invisible() ? 0 : 1;
        return n;
    }
    MenuBar1* bar = nullptr;
    MainWindow* w = nullptr;
    SessionBox_o* list = nullptr;
    QStringList asked;
};

// M1, M2: two items whose names differ only in letter case would route to
// each other's handler; a key bound twice fires neither item.
TEST_F(MenuBarAsUsed, EveryNameAndEveryShortcutBelongsToOneItem) {
    QStringList names;
    QList<QKeySequence> keys;
    for (QAction* a : allItems()) {
        names << a->objectName().toLower();
        if (!a->shortcut().isEmpty())
            keys << a->shortcut();
    }
    QStringList twins;
    for (const QString& n : names)
        if (names.count(n) > 1 && !twins.contains(n))
            twins << n;
    EXPECT_TRUE(twins.isEmpty()) << twins.join(", ").toStdString();

    // The 36 keys of the bar as a user presses them.
    QList<QKeySequence> expected;
    for (const char* k : {"Ctrl+N", "Ctrl+W", "Ctrl+Alt+K", "Ctrl+Alt+P", "Ctrl+Alt+C", "Ctrl+Alt+S", "Ctrl+Alt+E",
                          "Ctrl+O", "Ctrl+Shift+S", "Ctrl+I", "Ctrl+Q", "Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V",
                          "Ctrl+A", "Ctrl+.", "Ctrl+Backspace", "Ctrl+D", "Ctrl+Shift+M", "Ctrl+Shift+N", "Ctrl+,",
                          "Ctrl+R", "Ctrl+Shift+R", "Ctrl+T", "Ctrl+Y", "Ctrl+K", "Ctrl+L", "Ctrl+]", "Ctrl+[",
                          "Ctrl+E", "Ctrl+U", "Ctrl+H", "Ctrl+M", "Ctrl+Shift+F", "Ctrl+Left"})
        expected << QKeySequence(QString::fromLatin1(k), QKeySequence::PortableText);
    auto text = [](QList<QKeySequence> l) {
        QStringList out;
        for (const auto& k : l)
            out << k.toString(QKeySequence::PortableText);
        out.sort();
        return out;
    };
    EXPECT_EQ(text(keys), text(expected));
}

// M3, M4, M5: the items whose keys a user is most likely to press by
// mistake for another: Sync Now is not Save, Make Invoice is not Shift+I.
TEST_F(MenuBarAsUsed, ItemsAnswerTheKeysTheirNotationNames) {
    const struct {
        const char* item;
        const char* key;
    } rows[] = {
        {"FileSyncNow", "Ctrl+Shift+S"},  // M4
        {"FileMakeInvoice", "Ctrl+I"},    // M5
        {"FileNewClient", "Ctrl+Alt+K"},  {"EditDelete", "Ctrl+Backspace"},
        {"EditStop", "Ctrl+."},           {"WindowGoBack", "Ctrl+Left"},
        {"Preferences", "Ctrl+,"},        {"EditStartPause", ""},
        {"FileSaveAs", ""},               {"HelpBellwickCloudTestLocalDbBackup", ""},
    };
    for (const auto& row : rows) {
        QAction* a = bar->Lookup(QString::fromLatin1(row.item));
        ASSERT_NE(a, nullptr) << row.item;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(row.key)) << row.item;
    }
}

// M6, M7, M20: each command the application answers reaches it through its
// item, whatever the letter case of either, with the item's index; five
// have no item at all. No window is in front.
TEST_F(MenuBarAsUsed, TheApplicationsCommandsReachItThroughTheirItems) {
    const QStringList bound = QStringLiteral(
        "CategorySummaryByClient ClientSummaryByCategory ClientSummaryByDay ClientSummaryByMonth "
        "ClientSummaryByProject ClientSummaryByTeam ClientSummaryByWeek ClientSummaryByYear DaySummaryByClient "
        "DeveloperDebugShowLog EditEditCategories editeditClients EditEditEmployees EditEditProjects "
        "EditRemoveDuplicates EditResynchiCal ExportExportasVersion1 FileAboutBellwick FileBackupNow "
        "FileExportReport FileMergeFiles FileNew FileNewCategory fileNewClient FileNewProject FileNewWindow FileOpen "
        "fileSaveAs FileShowBackups FileShowMyDataFile FileSyncNow HelpCheckforNewVersion HelpiPhoneSync "
        "HelpBellwickCloudFullResync HelpBellwickCloudTestLocalDbBackup HelpQuickHelp HelpReportBug "
        "HelpRequestFeature HelpWhatsNew MonthSummaryByClient Preferences QuickStartEditMenu QuickStartRemindMe "
        "reportsClientSummary reportsExpenses ReportsLastMonth ReportsLastWeek ReportsLastYear reportsquickDetails "
        "ReportsQuickReport ReportsThisMonth ReportsThisWeek ReportsThisYear Reportsuninvoiced ReportsYesterday "
        "ReportToday SumarizeWeekByCategory SumarizeWeekByDay SumarizeWeekByEmployee SumarizeWeekByProject "
        "SummarizeByCategory SummarizeByEmployee SummarizeByProject SummarizeCategoryByDay "
        "SummarizeCategoryByEmployee SummarizeCategoryByMonth SummarizeCategoryByProject SummarizeCategoryByWeek "
        "SummarizeCategoryByYear SummarizeDayByCategory summarizeDayByDay SummarizeDayByEmployee "
        "SummarizeDayByProject SummarizeEmployeeByCategory SummarizeEmployeeByDay SummarizeEmployeeByMonth "
        "SummarizeEmployeeByProject SummarizeEmployeeByWeek SummarizeEmployeeByYear SummarizeMonthByCategory "
        "SummarizeMonthByDay SummarizeMonthByEmployee summarizeMonthByMonth SummarizeMonthByProject "
        "SummarizeMonthByWeek SummarizeProjectByCategory SummarizeProjectByEmployee summarizeWeekByWeek "
        "SummarizeYearByCategory SummarizeYearByDay SummarizeYearByEmployee SummarizeYearByMonth "
        "SummarizeYearByProject SummarizeYearByWeek SummarizeYearByYear SummazireProjectByDay "
        "SummazireProjectByMonth SummazireProjectByWeek SummazireProjectByYear TeamSummaryByClient "
        "WeekSummaryByClient WindowBringAlltoFront WindowMinimizetoNotificationArea YearSummaryByClient")
                                  .split(u' ');
    ASSERT_EQ(bound.size(), 104);
    const QStringList indexed{"HelpBellwickCloudTestLocalDbBackup", "SumarizeWeekByDay", "SummarizeMonthByWeek",
                              "summarizeMonthByMonth", "summarizeWeekByWeek"};
    for (const QString& name : bound) {
        QAction* a = bar->Lookup(name);
        ASSERT_NE(a, nullptr) << name.toStdString();
        EXPECT_EQ(MenuBar1::IndexOf(a) >= 0, indexed.contains(name)) << name.toStdString();
        EXPECT_TRUE(MenuBar1::HasHandler(&*app, a->objectName(), MenuBar1::IndexOf(a))) << name.toStdString();
    }
    EXPECT_EQ(MenuBar1::IndexOf(bar->Lookup("HelpBellwickCloudTestLocalDbBackup")), 1);
    for (const char* none : {"EditSpecialCharacters", "helpEasterEgg", "HelpTipsWizard", "Report",
                             "ReportsCategorySummary"})
        EXPECT_EQ(bar->Lookup(QString::fromLatin1(none)), nullptr) << none;

    // M20: every Help item is answered without any window.
    QList<QAction*> help;
    collect(bar->MenuNamed("HelpMenu"), help);
    for (QAction* a : help)
        if (!a->isSeparator() && !a->menu())
            EXPECT_TRUE(MenuBar1::HasHandler(&*app, a->objectName(), MenuBar1::IndexOf(a))) << a->objectName().toStdString();
}

// M8, M10: the window's commands have no owner without a window, and the
// session list's own ones none outside it.
TEST_F(MenuBarAsUsed, CommandsOfAWindowHaveNoOwnerWithoutIt) {
    for (const char* name : {"FileNewSession", "FileNewExpense", "FileMakeInvoice", "EditStartPause", "EditStop",
                             "EditDelete", "EditDuplicateSession", "EditReapplyRounding", "EditTickSelected",
                             "EditEditCurrentProject", "EditEditProjectNotes", "WindowMinimize", "WindowZoom",
                             "WindowGoBack", "Close"}) {
        EXPECT_FALSE(MenuBar1::HasHandler(&*app, QString::fromLatin1(name), -1)) << name;
        EXPECT_FALSE(MenuBar1::Route(QString::fromLatin1(name), -1, nullptr, nullptr)) << name;
    }
}

// M17: the About item as start-up leaves it.
TEST_F(MenuBarAsUsed, TheAboutItemReadsAboutBellwick) {
    EXPECT_EQ(bar->Lookup("FileAboutBellwick")->text(), QStringLiteral("About Bellwick"));
}

// M11, M12: the keys of session commands pressed while typing in a text
// field edit the text; no session is deleted, duplicated or reselected.
TEST_F(MenuBarAsUsed, KeysTypedInATextFieldStayInTheField) {
    std::shared_ptr<Session> selected;
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(aSessionSelectedAndAFieldFocused(selected, field));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* expectedText;
        const char* expectedSelected;
        int expectedCursor;
    } rows[] = {
        {Qt::Key_Backspace, Qt::ControlModifier, "two ", "", 4},         // M11: delete a word
        {Qt::Key_Left, Qt::ControlModifier, "two words", "", 4},         // Back's key: a word back
        {Qt::Key_A, Qt::ControlModifier, "two words", "two words", 9},   // M12: select all in the field
    };
    for (const auto& row : rows) {
        field->setText(QStringLiteral("two words"));
        field->end(false);
        QTest::keyClick(field, row.key, row.mods);
        // A command the menu bar routes to the field may arrive a turn of
        // the event loop later on a busy machine.
        waitUntil([&] {
            return field->text() == QString::fromLatin1(row.expectedText) &&
                   field->selectedText() == QString::fromLatin1(row.expectedSelected);
        });
        EXPECT_EQ(field->text(), QString::fromLatin1(row.expectedText)) << int(row.key);
        EXPECT_EQ(field->selectedText(), QString::fromLatin1(row.expectedSelected)) << int(row.key);
        EXPECT_EQ(field->cursorPosition(), row.expectedCursor) << int(row.key);
        EXPECT_FALSE(selected->Deleted()) << int(row.key);
        EXPECT_EQ(visibleDesignSessions(), 2u) << int(row.key);
        EXPECT_EQ(list->SelectedRowCount(), 1) << int(row.key);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    EXPECT_EQ(visible.size(), 2u);
}

// M13, M14, M15: the captions that name the current project read as it is
// called, an "&" in it shown, not taken as an access key, and a rename
// shown at the next opening of the menu.
TEST_F(MenuBarAsUsed, CaptionsNameTheCurrentProjectAsItIsCalled) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const struct {
        const char* name;
        const char* editCaption;  // as the menu shows it
        const char* startCaption;
    } rows[] = {
        {"Design", "Edit Design...", "Start Design "},          // M13
        {"R&D", "Edit R&D...", "Start R&D "},                   // M14
        {"Design v2", "Edit Design v2...", "Start Design v2 "},  // M15: renamed while shown
    };
    for (const auto& row : rows) {
        design->SetName(QString::fromLatin1(row.name));
        QCoreApplication::processEvents();
        bar->EnableMenuItems();
        // What a user reads: "&&" shows one "&", a lone "&" marks the key.
        auto shown = [](QString t) {
            t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            t.remove(u'&');
            t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
            return t;
        };
        EXPECT_EQ(shown(bar->Lookup("EditEditCurrentProject")->text()), QString::fromLatin1(row.editCaption))
            << row.name;
        EXPECT_TRUE(shown(bar->Lookup("EditStartPause")->text()).startsWith(QString::fromLatin1(row.startCaption)))
            << row.name;
        EXPECT_TRUE(bar->Lookup("EditStartPause")->isEnabled()) << row.name;
        EXPECT_FALSE(bar->Lookup("EditStop")->isEnabled()) << "nothing runs: " << row.name;
    }
}

// K1 to K4: the editing keys pressed in a text field with a session
// selected copy, cut, paste and undo the field's text; the sessions and the
// data file stay as they were.
TEST_F(MenuBarAsUsed, EditingKeysInATextFieldActOnItsText) {
    std::shared_ptr<Session> selected;
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(aSessionSelectedAndAFieldFocused(selected, field));
    const struct {
        const char* name;
        Qt::Key key;
        int selectFrom, selectLength;  // selected in "two words" before the key (-1: none)
        const char* clipboardBefore;
        const char* expectedText;
        const char* expectedClipboard;
    } rows[] = {
        {"K1 Ctrl+V pastes the clipboard's text into the field", Qt::Key_V, -1, 0, "12:00 lunch",
         "two words12:00 lunch", "12:00 lunch"},
        {"K2 Ctrl+C copies the field's selection, not the session", Qt::Key_C, 0, 3, "old", "two words", "two"},
        {"K3 Ctrl+X cuts the field's selection, not the session", Qt::Key_X, 0, 4, "old", "words", "two "},
        {"K4 Ctrl+Z undoes the typing in the field", Qt::Key_Z, -1, 0, "old", "two words", "old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->clear();
        field->setText(QStringLiteral("two"));
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(" words"));  // typed, for K4's undo
        if (row.key != Qt::Key_Z)
            field->setText(QStringLiteral("two words"));
        if (row.selectFrom >= 0)
            field->setSelection(row.selectFrom, row.selectLength);
        else
            field->end(false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.clipboardBefore));
        QTest::keyClick(field, row.key, Qt::ControlModifier);
        const QString expected = row.key == Qt::Key_Z ? QStringLiteral("two") : QString::fromUtf8(row.expectedText);
        waitUntil([&] { return field->text() == expected; });
        EXPECT_EQ(field->text(), expected);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(row.expectedClipboard));
        EXPECT_FALSE(selected->Deleted());
        EXPECT_EQ(visibleDesignSessions(), 2u);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    EXPECT_EQ(visible.size(), 2u);
}


}  // namespace
