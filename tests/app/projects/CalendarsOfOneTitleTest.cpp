// Two calendars of one title (the "Calendar" every account brings): the
// project dialog binds the project to the one the user chose in its list.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ciCalPopup.h"
#include "model/session/Session.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

class CalendarsOfOneTitle : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ProjectWindowsFixture::TearDown();
    }
};

// Left: the chooser lists calendars by title and looks the key up by title,
// and the data file keeps only the title, so the second of two calendars
// named alike cannot be chosen: the project is bound to the first, and its
// sessions are written there. Mending it needs the calendar binding to keep
// the calendar's key.
TEST_F(CalendarsOfOneTitle, DISABLED_TheSecondChosenIsTheOneBound) {
    putCalendar(QStringLiteral("personal"), QStringLiteral("Calendar"));
    putCalendar(QStringLiteral("work"), QStringLiteral("Calendar"));
    NewProjectDialog* d = dialogOn();
    d->show();
    d->Name_f->setText(QStringLiteral("Website"));
    d->IntegrateCheckBox->setChecked(true);
    d->ReadBox->setChecked(false);
    int second = -1;
    for (int i = 0; i < d->iCalPop->count(); ++i)
        if (d->iCalPop->itemText(i) == QLatin1String("Calendar"))
            second = i;
    ASSERT_GE(second, 2) << "both calendars are listed";
    d->iCalPop->setCurrentIndex(second);
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    const auto p = d->theProject;
    ASSERT_NE(p, nullptr);
    p->AddSession(Date::fromLocalFields(2026, 3, 7, 9), 1800, QStringLiteral("a"), nullptr, Currency(),
                           Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    p->WriteAlltoICal();
    EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const auto all = calendars->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList());
    QStringList where;
    for (const auto& e : *all)
        where << calendars->StoredEvent(e->uid())->calendarUid;
    // The rows are in title order, the store's order among equal titles:
    // the second row is the second calendar put in.
    EXPECT_EQ(where, QStringList{QStringLiteral("work")});
}

}  // namespace
