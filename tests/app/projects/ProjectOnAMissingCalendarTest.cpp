// A project bound to a calendar that the calendar folder no longer lists (an
// account offline, the calendar removed in the calendar program, access
// withdrawn) or that takes no events now: its dialog opened to change another
// field saves that field and leaves the binding as stored, so that the
// calendar sync goes on when the calendar comes back. The user who never touched the calendar panel is
// neither stopped nor made to switch the sync off.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "integrations/calendar/ciCalPopup.h"
#include "ui/controls/ColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ProjectOnAMissingCalendar = ProjectWindowsFixture;

// D27 (added after reading the code).
TEST_F(ProjectOnAMissingCalendar, AnotherFieldIsSavedAndTheBindingKept) {
    const struct {
        const char* id;
        bool otherCalendarLeft;  // false: the folder lists no calendar at all
        bool read, write, readAll;
        bool readOnlyInstead = false;  // the calendar stays, but takes no events now
    } rows[] = {
        {"writes, another calendar left", true, false, true, false},
        {"reads all, another calendar left", true, true, false, true},
        {"reads and writes, no calendar left", false, true, true, false},
        {"writes, the calendar read-only now", true, false, true, false, true},
    };
    int n = 0;
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString key = QStringLiteral("k%1").arg(++n);
        const QString title = QStringLiteral("Clients %1").arg(n);
        putCalendar(key, title);
        if (row.otherCalendarLeft)
            putCalendar(QStringLiteral("home"), QStringLiteral("Home"));
        auto p = add(QStringLiteral("Bound %1").arg(n));
        p->SetCalendar(title, key, row.read, row.write, row.readAll, std::nullopt);
        uids << p->UID();
        ASSERT_EQ(p->iCalName(), title);
        if (row.readOnlyInstead)
            putCalendar(key, title, false);
        else
            calendars->RemoveCalendarDirectly(key);
        if (!row.otherCalendarLeft)
            calendars->RemoveCalendarDirectly(QStringLiteral("home"));

        NewProjectDialog* d = dialogOn(p);
        d->show();
        ASSERT_TRUE(d->IntegrateCheckBox->isChecked()) << "the panel shows the project is bound";
        d->pmKind->setCurrentIndex(0);
        d->tfBudget->setText(QStringLiteral("40"));
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_FALSE(d->isVisible()) << "the dialog closed";
        EXPECT_EQ(p->BudgetedHours(), 40.0);
        EXPECT_EQ(p->IconColor(), 0x123456u);
        EXPECT_EQ(p->iCalName(), title);
        EXPECT_EQ(p->iCalRead(), row.read);
        EXPECT_EQ(p->iCalWrite(), row.write);
        EXPECT_EQ(p->iCalReadAll(), row.readAll);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->BudgetedHours(), 40.0);
        EXPECT_EQ(back->iCalName(), QStringLiteral("Clients %1").arg(i + 1));
        EXPECT_EQ(back->iCalRead(), rows[i].read);
        EXPECT_EQ(back->iCalWrite(), rows[i].write);
    }
}

}  // namespace
