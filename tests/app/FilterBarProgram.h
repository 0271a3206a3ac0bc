#pragma once

// The real program with a main window on the data file, reached through its
// filter and subtotal bars: the menu commands as the menu bar routes them,
// and the sessions the window's list shows.
#include "tests/app/MainWindowProgramFixture.h"

#include "app/menubar/MenuBar1.h"
#include "model/stores/ProjectKeeper_o.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/DateTextField.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ReportsContainer.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QPointer>
#include <QTest>
#include <QStringList>

class FilterBarProgram : public MainWindowProgram {
protected:
    // Opens the data file and a main window on it. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void open() {
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        window = new MainWindow(std::shared_ptr<Project>());
        window->resize(1100, 700);
        window->show();
        subtotals = window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        ASSERT_NE(subtotals, nullptr);
        filter = subtotals->Filter;
        ASSERT_NE(filter, nullptr);
    }
    // A new project of that name holding one hour on Tuesday 15 December
    // 2026 from 9:00, with these notes.
    std::shared_ptr<Project> projectWithSession(const QString& name, const QString& notes) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        EXPECT_TRUE(p->AddSession(Date::fromLocalFields(2026, 12, 15, 9), 3600, notes, nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false));
        return p;
    }
    // Saves the data made since CreateDefaultData, opens it and a main window
    // on it and turns to this week's report. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openWeeksReport() {
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
    }
    bool choose(const QString& item) {
        QAction* action = app->MenuBar->Lookup(item);
        EXPECT_TRUE(action) << item.toStdString();
        return MenuBar1::Route(item, action ? MenuBar1::IndexOf(action) : -1, nullptr, window);
    }
    // The notes of the sessions and expenses the list shows, in order.
    QStringList listed() {
        QStringList out;
        if (!window)
            return out;
        SessionBox_o* list = window->SessionBox();
        for (int i = 0; i < list->RowCount(); ++i)
            if (auto s = list->RowSession(i))
                out << s->Comment();
        return out;
    }

    QStringList sortedListed() {
        QStringList out = listed();
        out.sort();
        return out;
    }
    // The user types that day into the date field and presses Return.
    static void typeDay(DateTextField* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The row of that text picked in a single-choice popup.
    static void pick(ccCustomPopup* popup, const QString& text) {
        for (qsizetype i = 0; i < popup->PopUpValues.size(); ++i)
            if (popup->PopUpValues[i]->DisplayText == text) {
                popup->CurrentValueIndex = i;
                popup->ChangeNotification();
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    }

    QPointer<MainWindow> window;
    ReportsContainer* subtotals = nullptr;
    BottomMenus* filter = nullptr;
};
