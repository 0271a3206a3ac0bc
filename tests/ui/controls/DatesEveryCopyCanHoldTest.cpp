// A date the user gives a record here is a date every copy of the account
// holds: the cloud's rows carry moments from 1970 on, so a day before that
// taken here would reach the other computers as 1 January 1970. The expense
// window, a session's calendar and the current session's day field refuse
// it, as they refuse a day they cannot read, and take every day from 1970 on
// as given.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarMaker.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DateFieldExpense.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/UIState.h"
#include "ui/main/DateTextField.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

class DatesEveryCopyCanHold : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        project = newProject(QStringLiteral("Garden"));
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    std::vector<std::shared_ptr<Session>> expenses() const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : project->GetAllSessions())
            if (s->IsExpense() && !s->Deleted())
                out.push_back(s);
        return out;
    }
    // The start the other copy of the account takes from the record's row.
    std::string startOnTheOtherCopy(const std::shared_ptr<Session>& s) {
        const auto row = s->SyncExport();
        if (!row)
            return "no row";
        const QString uid = s->UID + QStringLiteral("-copy");
        row->AddDataPublic("guid", uid);
        app->SessionKeeper->ReceiveBC(QVariant::fromValue(row));
        flush();
        const auto copy = app->SessionKeeper->GetSession(uid);
        return copy ? copy->TheDate().SQLDateTime().toStdString() : std::string("refused");
    }

    QLocale previousLocale;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
    std::shared_ptr<Project> project;
};

// C30: a day typed in the expense window.
TEST_F(DatesEveryCopyCanHold, TheExpenseWindowTakesOnlyDaysEveryCopyHolds) {
    struct Row {
        const char* typed;
        const char* stored;  // local start, or nullptr: refused
    };
    const Row rows[] = {
        {"2/1/1925", nullptr},
        {"12/31/1969", nullptr},
        {"1/1/1970", "1970-01-01 13:00:00"},
        {"3/4/1988", "1988-03-04 13:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        dialogs.asked.clear();
        const size_t before = expenses().size();
        QPointer<Expense_Win> w = Expense_Win::Open(project, std::nullopt);
        ASSERT_TRUE(w);
        w->Date_f->setText(QString::fromLatin1(row.typed));
        w->Amount_f->setText(QStringLiteral("5"));
        QTest::mouseClick(w->OKBut, Qt::LeftButton);
        flush();
        if (!row.stored) {
            EXPECT_EQ(dialogs.asked, QStringList{"Your date was not recognized."});
            EXPECT_EQ(expenses().size(), before);
            ASSERT_FALSE(w.isNull()) << "the window stays with the text typed";
            EXPECT_EQ(w->Date_f->text(), QString::fromLatin1(row.typed));
            w->close();
            continue;
        }
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        ASSERT_EQ(expenses().size(), before + 1);
        const auto added = expenses().back();
        EXPECT_EQ(added->TheDate().SQLDateTime().toStdString(), row.stored);
        EXPECT_EQ(startOnTheOtherCopy(added), row.stored);
    }
}

// C31: a day picked in a session's calendar, the year taken back with the
// arrows.
TEST_F(DatesEveryCopyCanHold, ASessionsCalendarTakesOnlyDaysEveryCopyHolds) {
    struct Row {
        int year;
        const char* start;  // the session's local start afterwards
        int beeps;
    };
    const Row rows[] = {
        {1960, "2026-03-10 12:00:00", 1},
        {1969, "2026-03-10 12:00:00", 1},
        {1970, "1970-03-05 12:00:00", 0},
        {1999, "1999-03-05 12:00:00", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.year);
        auto session = newSession(project, 600);
        session->SetDate(Date::fromLocalFields(2026, 3, 10, 12, 0, 0));
        dialogs.beeps = 0;
        auto* calendar = new CalendarWindow();
        calendar->Init(CalendarMakerForSession(session), session->TheDate(), 0, 0);
        while (calendar->year > row.year)
            calendar->YearLeft_Action(false);
        calendar->DayButton_Action(calendar->offset - 2 + 5);
        flush();
        EXPECT_EQ(session->TheDate().SQLDateTime().toStdString(), row.start);
        EXPECT_EQ(dialogs.beeps, row.beeps);
        EXPECT_EQ(startOnTheOtherCopy(session), row.start);
    }
}

// The current session's day field, typed and picked: the session keeps its
// day, and the other copy the same one.
TEST_F(DatesEveryCopyCanHold, TheCurrentSessionsDayFieldTakesOnlyDaysEveryCopyHolds) {
    QWidget window;
    UIState state;
    auto* field = new DateTextField(&window);
    field->Init(&state, nullptr);
    struct Row {
        const char* typed;
        const char* start;  // the session's local start afterwards
        bool refused;
    };
    const Row rows[] = {
        {"1/1/1920", "2026-03-10 12:00:00", true},
        {"12/31/1969", "2026-03-10 12:00:00", true},
        {"1/1/1970", "1970-01-01 12:00:00", false},
        {"3/4/1988", "1988-03-04 12:00:00", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        auto session = newSession(project, 600);
        session->SetDate(Date::fromLocalFields(2026, 3, 10, 12, 0, 0));
        field->SetSession(session);
        dialogs.beeps = 0;
        dialogs.asked.clear();
        field->setText(QString::fromLatin1(row.typed));
        field->GetDate();
        EXPECT_EQ(session->TheDate().SQLDateTime().toStdString(), row.start);
        EXPECT_EQ(dialogs.beeps > 0, row.refused);
        EXPECT_EQ(dialogs.asked.size(), row.refused ? 1 : 0) << dialogs.asked.join('|').toStdString();
        EXPECT_EQ(startOnTheOtherCopy(session), row.start);
        field->SetSession(nullptr);
    }
    // A pick in the field's calendar, the year taken back with the arrows.
    auto session = newSession(project, 600);
    session->SetDate(Date::fromLocalFields(2026, 3, 10, 12, 0, 0));
    field->SetSession(session);
    dialogs.beeps = 0;
    field->ShowCalendar();
    QPointer<CalendarPicker> picker = field->myCalendar;
    ASSERT_TRUE(picker);
    while (picker->year > 1969)
        picker->YearLeft_Action(false);
    picker->DayButton_Action(picker->offset - 2 + 5);
    EXPECT_EQ(session->TheDate().SQLDateTime().toStdString(), "2026-03-10 12:00:00");
    EXPECT_EQ(dialogs.beeps, 1);
    if (picker)
        picker->close();
    field->SetSession(nullptr);
}

}  // namespace
