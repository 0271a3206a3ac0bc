// What the project windows keep when the user did not retype it: a project
// budgeted both in hours and in money (a phone, a sync or an older file can
// leave both) keeps both when its dialog is confirmed with only the colour
// changed; and notes-window bounds read from a preferences file that another
// program or an older version wrote bring the window onto the screen at a
// usable size, and what closing stores is usable again.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/money/Currency.h"
#include "tests/support/ScopedLocale.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ColorPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <limits>

namespace {

using BudgetsAndNotesBoundsNotRetyped = ProjectWindowsFixture;

// D8: hours 10 and $500.00 on one project; the dialog shows the hours, the
// user changes the colour and presses OK. Neither budget was touched, so
// neither may be lost.
TEST_F(BudgetsAndNotesBoundsNotRetyped, BothBudgetsOfAProjectStayWhenOnlyTheColourChanges) {
    const struct {
        const char* locale;
        double hours;
        qint64 cents;
    } rows[] = {{"en_US", 10, 50000}, {"de_DE", 12.5, 123456}, {"en_IN", 0.25, 1}};
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale inLocale(QString::fromLatin1(row.locale));
        auto p = add(QStringLiteral("Both %1").arg(QString::fromLatin1(row.locale)));
        p->SetBudgetedHours(row.hours);
        p->SetBudgetedMoney(Currency::fromCents(row.cents));
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        EXPECT_EQ(d->pmKind->currentIndex(), 0) << "the hours are shown";
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(p->IconColor(), 0x123456u);
        EXPECT_EQ(p->BudgetedHours(), row.hours);
        EXPECT_EQ(p->BudgetedMoney(), Currency::fromCents(row.cents));
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].locale);
        auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->BudgetedHours(), rows[i].hours);
        EXPECT_EQ(back->BudgetedMoney(), Currency::fromCents(rows[i].cents));
    }
}

// N12 (added after the first cases): bounds that no
// notes window of this program stored. The window opens on the screen, no
// smaller than its minimum and no larger than the screen; its notes are
// written at OK, and the bounds it stores open the next window in the same
// place and size.
TEST_F(BudgetsAndNotesBoundsNotRetyped, NotesWindowBoundsFromElsewhereGiveAUsableWindow) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    constexpr int64_t big = int64_t(std::numeric_limits<int>::max()) + 200;
    const struct {
        const char* what;
        int64_t left, top, width, height;
    } rows[] = {
        {"no height", 10, 10, 500, 0},
        {"negative size", 10, 10, -300, -200},
        {"far left and above", -2000000000, -2000000000, 300, 200},
        {"beyond the int range", big, big, big, big},
        {"a width past the int range by a little", 10, 10, int64_t(1) << 32, 300},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->ProjectNotesWindowLeft = row.left;
        app->Prefs->ProjectNotesWindowTop = row.top;
        app->Prefs->ProjectNotesWindowWidth = row.width;
        app->Prefs->ProjectNotesWindowHeight = row.height;
        auto p = add(QStringLiteral("Bounds %1").arg(++n));
        QPointer<ProjectNotes> w = notesOn(p);
        const QRect at = w->geometry();
        EXPECT_TRUE(screen.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        EXPECT_GE(at.width(), 212);
        EXPECT_GE(at.height(), 92);
        w->taNotes->setPlainText(QStringLiteral("kept"));
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        EXPECT_EQ(p->Notes(), "kept");
        EXPECT_GE(app->Prefs->ProjectNotesWindowWidth, 212);
        EXPECT_GE(app->Prefs->ProjectNotesWindowHeight, 92);
        QPointer<ProjectNotes> next = notesOn(p);
        EXPECT_EQ(next->geometry(), at);
        next->pbCancel->click();
        ASSERT_TRUE(waitUntil([&] { return next.isNull(); }, 5000));
    }
}

}  // namespace
