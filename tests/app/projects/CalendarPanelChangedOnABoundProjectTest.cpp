// A project whose sessions are already events of its calendar, changed in
// its dialog's calendar panel (copying switched on, or the sync switched off
// and on again on the same calendar): the calendar still holds one event
// per session, not a second copy of each.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ciCalPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>

#include <functional>

namespace {

using Answer = UserDialogs::Answer;

// Each row binds a project to Work, has two sessions written there as events, makes one change in
// the open dialog and confirms it, then compares the stored events with the list taken before the
// dialog opened. Calendar work runs on threads, so both the reading of events and the teardown
// wait for them and run the event loop first. The rows share one calendar store, so expectations
// build on what earlier rows left.
class CalendarPanelChangedOnABoundProject : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ProjectWindowsFixture::TearDown();
    }
    // One calendar uid per stored event, sorted so that the order of the events doesn't matter; a
    // second copy of an event shows as an extra entry.
    QStringList eventCalendars() {
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        QStringList where;
        const auto all = calendars->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList());
        for (const auto& e : *all)
            where << calendars->StoredEvent(e->uid())->calendarUid;
        where.sort();
        return where;
    }
};

TEST_F(CalendarPanelChangedOnABoundProject, KeepsOneEventPerSession) {
    putCalendar(QStringLiteral("w"), QStringLiteral("Work"));
    const std::function<void(NewProjectDialog*)> copyingOn = [](NewProjectDialog* d) { d->ReadBox->setChecked(true); };
    // Work and no copying are set again after the switch, so the row ends with the settings it
    // began with.
    const std::function<void(NewProjectDialog*)> offAndOn = [](NewProjectDialog* d) {
        d->IntegrateCheckBox->setChecked(false);
        d->IntegrateCheckBox->setChecked(true);
        d->iCalPop->setCurrentIndex(d->iCalPop->findText(QStringLiteral("Work"), Qt::MatchExactly));
        d->ReadBox->setChecked(false);
    };
    const struct {
        const char* id;
        const std::function<void(NewProjectDialog*)>& change;
        bool reads;
    } rows[] = {
        {"copying from the calendar switched on", copyingOn, true},
        {"the sync switched off and on again", offAndOn, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QStringList before = eventCalendars();
        auto p = add(QStringLiteral("Bound %1").arg(++n));
        p->SetCalendar(QStringLiteral("Work"), QStringLiteral("w"), false, true, false, std::nullopt);
        addSession(p, 3600, QStringLiteral("a"));
        addSession(p, 1800, QStringLiteral("b"));
        p->WriteAlltoICal();
        // The first project's events stay in the store: the first row expects two "w", the second
        // four. All entries are equal, so the list is still sorted.
        const QStringList written = before + QStringList{"w", "w"};
        ASSERT_EQ(eventCalendars(), written);
        NewProjectDialog* d = dialogOn(p);
        d->show();
        row.change(d);
        dialogs.asked.clear();
        // Answers left over are cleared after the save, so none reaches the next row.
        dialogs.answers = {Answer::Ok, Answer::Ok, Answer::Ok};
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        dialogs.answers.clear();
        EXPECT_EQ(p->iCalName(), QStringLiteral("Work"));
        EXPECT_TRUE(p->iCalWrite());
        EXPECT_EQ(p->iCalRead(), row.reads);
        EXPECT_EQ(eventCalendars(), written);
    }
}

}  // namespace
