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

// The user picks the second of two calendars titled alike; the project's
// sessions are written there, not into the first.
TEST_F(CalendarsOfOneTitle, TheSecondChosenIsTheOneBound) {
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

// A1 after a save and reopen: "Work" and "work" of other keys, projects
// bound through the dialog to each. Writing projects alone first (the data
// file then keeps no calendar link, and each project finds its calendar by
// title), then with reading ones beside them (the links are kept). After
// the data file is read again each project's new session is written into
// its own calendar.
TEST_F(CalendarsOfOneTitle, CaseTwinsKeepTheirProjectsThroughAReopen) {
    putCalendar(QStringLiteral("key-upper"), QStringLiteral("Work"));
    putCalendar(QStringLiteral("key-lower"), QStringLiteral("work"));
    struct Row {
        const char* project;
        const char* title;
        bool read;
    };
    const std::vector<std::vector<Row>> rounds = {
        {{"Roof", "work", false}, {"Deck", "Work", false}},
        {{"Shed", "work", true}, {"Barn", "Work", true}, {"Loft", "work", false}},
    };
    int n = 0;
    for (const auto& rows : rounds) {
        SCOPED_TRACE(++n);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.project);
            NewProjectDialog* d = dialogOn();
            d->show();
            d->Name_f->setText(QString::fromUtf8(row.project));
            d->IntegrateCheckBox->setChecked(true);
            d->ReadBox->setChecked(row.read);
            const int r =
                d->iCalPop->findText(QString::fromUtf8(row.title), Qt::MatchExactly | Qt::MatchCaseSensitive);
            ASSERT_GE(r, 1);
            d->iCalPop->setCurrentIndex(r);
            dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::Ok, UserDialogs::Answer::Ok};
            ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
            dialogs.answers.clear();
            d->close();
        }
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        saveAndReopen();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.project);
            auto p = app->ProjectKeeper->FindProject(QString::fromUtf8(row.project), true);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->iCalName(), QString::fromUtf8(row.title));
            auto s = p->AddSession(Date::fromLocalFields(2026, 3, 7, 9), 1800, QString::fromUtf8(row.project),
                                   nullptr, Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                   true, false);
            p->UpdateCalendarWithSession(s);
            EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            ASSERT_FALSE(s->iCalUID().isEmpty()) << "the session became an event";
            const auto stored = calendars->StoredEvent(s->iCalUID());
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->calendarUid,
                      QString::fromUtf8(QByteArray(row.title) == "Work" ? "key-upper" : "key-lower"));
        }
    }
}

// A1 with the calendar changed: a project writing into "Work" (its session
// an event there) is switched to its letter-case twin "work", another
// calendar: the move question is asked, and OK moves the event into "work".
// Switching to the same calendar asks nothing.
TEST_F(CalendarsOfOneTitle, SwitchingToACaseTwinAsksToMoveTheSessions) {
    putCalendar(QStringLiteral("key-upper"), QStringLiteral("Work"));
    putCalendar(QStringLiteral("key-lower"), QStringLiteral("work"));
    const struct {
        const char* chosen;
        bool asked;
        const char* eventIn;
    } rows[] = {{"work", true, "key-lower"}, {"Work", false, "key-upper"}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        auto p = add(QStringLiteral("Roof %1").arg(++n));
        p->SetCalendar(QStringLiteral("Work"), QStringLiteral("key-upper"), false, true, false, std::nullopt);
        auto s = p->AddSession(Date::fromLocalFields(2026, 3, 7, 9), 1800, QStringLiteral("a"), nullptr, Currency(),
                               Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        p->WriteAlltoICal();
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        ASSERT_FALSE(s->iCalUID().isEmpty());
        NewProjectDialog* d = dialogOn(p);
        d->show();
        ASSERT_EQ(d->iCalPop->GetSelectionKey(), QStringLiteral("key-upper"));
        const int other = d->iCalPop->findText(QStringLiteral("Home"), Qt::MatchExactly);
        if (other >= 0)
            d->iCalPop->setCurrentIndex(other);
        d->iCalPop->setCurrentIndex(
            d->iCalPop->findText(QString::fromUtf8(row.chosen), Qt::MatchExactly | Qt::MatchCaseSensitive));
        dialogs.asked.clear();
        dialogs.answers = {UserDialogs::Answer::Ok};
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        dialogs.answers.clear();
        EXPECT_EQ(dialogs.asked.join(" | ").startsWith(QStringLiteral("Move all sessions to calendar ") +
                                                       QString::fromUtf8(row.chosen) + QStringLiteral("?")),
                  row.asked)
            << dialogs.asked.join(" | ").toStdString();
        EXPECT_TRUE(ThreadKeeper::WaitForThreads(10000));
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(p->iCalName(), QString::fromUtf8(row.chosen));
        const auto all = calendars->Events(Date::fromUnixSeconds(0, 0), Date::fromUnixSeconds(4e9, 0), QStringList());
        QStringList where;
        for (const auto& e : *all)
            if (e->uid() == s->iCalUID())
                where << calendars->StoredEvent(e->uid())->calendarUid;
        EXPECT_EQ(where, QStringList{QString::fromUtf8(row.eventIn)}) << "one event, in the chosen calendar";
        d->close();
    }
}

}  // namespace
