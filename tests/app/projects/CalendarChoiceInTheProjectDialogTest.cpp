// The calendar the user picks in the project dialog is the calendar the
// project is bound to: the choice stays when the chooser is pressed again
// (each press rebuilds its rows), and moving a project to another calendar
// leaves one event per session, all in the chosen calendar.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/ciCalPopup.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

class CalendarChoiceInTheProjectDialog : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ProjectWindowsFixture::TearDown();
    }
    // A press on the chooser as the mouse gives it, then the menu it opens
    // put away without a choice.
    static void pressAndDismiss(ciCalPopup* pop) {
        QTest::mouseClick(pop, Qt::LeftButton);
        pop->hidePopup();
        QCoreApplication::processEvents();
    }
    static void choose(ciCalPopup* pop, const QString& title) {
        const int row = pop->findText(title, Qt::MatchExactly);
        ASSERT_GE(row, 0) << title.toStdString();
        pop->setCurrentIndex(row);
    }
};

// 35-R11-C1 (added after the first cases): the user picks Work, then
// presses the chooser again to look and puts its menu away, or switches the
// calendar sync off and on again. The chooser still shows Work, and OK binds
// the project to Work.
TEST_F(CalendarChoiceInTheProjectDialog, StaysWhenTheChooserIsRebuilt) {
    putCalendar(QStringLiteral("h"), QStringLiteral("Home"));
    putCalendar(QStringLiteral("w"), QStringLiteral("Work"));
    const std::function<void(NewProjectDialog*)> pressedAgain = [](NewProjectDialog* d) { pressAndDismiss(d->iCalPop); };
    const std::function<void(NewProjectDialog*)> switchedOffAndOn = [](NewProjectDialog* d) {
        d->IntegrateCheckBox->setChecked(false);
        d->IntegrateCheckBox->setChecked(true);
    };
    const struct {
        const char* id;
        bool existing;  // a project bound to Home, else a new one
        const std::function<void(NewProjectDialog*)>& then;
    } rows[] = {
        {"a new project, the chooser pressed again", false, pressedAgain},
        {"a project bound to Home, the chooser pressed again", true, pressedAgain},
        {"a new project, the sync switched off and on", false, switchedOffAndOn},
        {"a project bound to Home, the sync switched off and on", true, switchedOffAndOn},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        std::shared_ptr<Project> p;
        if (row.existing) {
            p = add(QStringLiteral("Bound %1").arg(++made));
            p->SetCalendar(QStringLiteral("Home"), QStringLiteral("h"), true, false, false, std::nullopt);
        }
        NewProjectDialog* d = dialogOn(p);
        d->show();
        if (!row.existing) {
            d->Name_f->setText(QStringLiteral("Fresh %1").arg(++made));
            d->IntegrateCheckBox->setChecked(true);
        }
        choose(d->iCalPop, QStringLiteral("Work"));
        row.then(d);
        EXPECT_EQ(d->iCalPop->GetSelection().toStdString(), "Work");
        dialogs.asked.clear();
        // The move question, where the sessions go to the calendar too.
        dialogs.answers = {Answer::Ok};
        const bool saved = d->CreateOrModifyProject();
        EXPECT_TRUE(saved) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        if (saved && d->theProject)
            EXPECT_EQ(d->theProject->iCalName().toStdString(), "Work");
        dialogs.answers.clear();
    }
}

// 35-R11-C2 (added after the first cases): a project whose two sessions
// are events of Work is moved to Home through its dialog (OK on the move
// question). When the calendar threads are done, the calendar holds two
// events, both in Home.
TEST_F(CalendarChoiceInTheProjectDialog, AMoveLeavesOneEventPerSessionInTheChosenCalendar) {
    putCalendar(QStringLiteral("w"), QStringLiteral("Work"));
    putCalendar(QStringLiteral("h"), QStringLiteral("Home"));
    auto p = add(QStringLiteral("Website"));
    p->SetCalendar(QStringLiteral("Work"), QStringLiteral("w"), false, true, false, std::nullopt);
    ASSERT_TRUE(p->HasCalendar());
    auto a = addSession(p, 3600, QStringLiteral("a"));
    auto b = addSession(p, 1800, QStringLiteral("b"));
    p->WriteAlltoICal();
    auto events = [this] {
        QStringList where;
        const auto all = calendars->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList());
        for (const auto& e : *all)
            where << calendars->StoredEvent(e->uid())->calendarUid;
        where.sort();
        return where;
    };
    auto settle = [] {
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    ASSERT_EQ(events(), (QStringList{"w", "w"}));

    NewProjectDialog* d = dialogOn(p);
    d->show();
    choose(d->iCalPop, QStringLiteral("Home"));
    dialogs.asked.clear();
    dialogs.answers = {Answer::Ok};
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
    settle();
    EXPECT_EQ(p->iCalName(), QStringLiteral("Home"));
    EXPECT_EQ(events(), (QStringList{"h", "h"}));
    EXPECT_EQ(calendars->StoredEvent(a->iCalUID())->calendarUid, QStringLiteral("h"));
    EXPECT_EQ(calendars->StoredEvent(b->iCalUID())->calendarUid, QStringLiteral("h"));
}

}  // namespace
