// Durations and rates typed into the version-1 window's own list, at their
// limits: a duration typed on a row's minutes, and a rate typed into the
// rate dialog its money cell opens. What the user typed is read as meant or
// refused, never as another figure, and the window's total follows.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "ui/controls/AdjustRate_w.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class ProjectWinTypedTimesAndRates : public ProjectWinFixture {
protected:
    void SetUp() override {
        ProjectWinFixture::SetUp();
        showPlainFiguresForAnnSmith();
    }
    // A click at the right end of the session's cell in the column.
    void clickCell(SessionBox_o* list, const std::shared_ptr<Session>& session, int64_t column, int fromRight) {
        const int row = rowOf(list, session);
        ASSERT_GE(row, 0);
        list->clearSelection();
        list->SetRowSelected(row, true);
        const QModelIndex at = list->model()->index(row, int(column));
        list->scrollTo(at);
        QCoreApplication::processEvents();
        micros += 10'000'000;
        const QRect cell = list->visualRect(at);
        ASSERT_GT(cell.width(), fromRight) << "the column is shown";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - fromRight, cell.center().y()));
        QCoreApplication::processEvents();
    }
    // Key by key, as a keyboard of any script sends them.
    static void typeInto(QWidget* target, const QString& typed) {
        for (const QChar ch : typed) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(target, QString(ch));
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    QString selectedTotal(ProjectWin* w) {
        w->SessionBox()->setFocus();
        w->SessionBox()->EditSelectAll_Action();
        flushAll();
        return w->DisplayTotal()->text();
    }
};

// A1, A2, A3, A4, A5, A8: what is typed on the minutes of a 1h 20m row is read
// as the duration it says, or digit by digit as the part's two places take
// them, and never as another figure (no 910 minutes for "9-10", no negative
// time for "-30", no hundred million minutes); the total of the two listed
// rows at $60 an hour follows at once.
TEST_F(ProjectWinTypedTimesAndRates, ADurationTypedOnTheMinutes) {
    struct Row {
        const char* typed;
        int64_t seconds;  // the typed row afterwards
        const char* total;  // with the other row's 30 minutes
    };
    const Row rows[] = {
        // A8: the minutes clicked, nothing typed, Return.
        {"", 4800, "Selected 1h 50m / $110.00"},
        {"45", 3600 + 2700, "Selected 2h 15m / $135.00"},
        {"5", 3600 + 300, "Selected 1h 35m / $95.00"},
        {"2:30", 2 * 3600 + 1800, "Selected 3h 0m / $180.00"},
        {"2h15", 2 * 3600 + 900, "Selected 2h 45m / $165.00"},
        {"1 30", 3600 + 1800, "Selected 2h 0m / $120.00"},
        {"1.5", 3600 + 1800, "Selected 2h 0m / $120.00"},
        {"-30", 3600 + 1800, "Selected 2h 0m / $120.00"},
        // "9", then "91" is past the hour's minutes and starts again at 1, then 10.
        {"9-10", 3600 + 600, "Selected 1h 40m / $100.00"},
        {"99999999", 3600 + 540, "Selected 1h 39m / $99.00"},
        // Arabic-Indic digits four and five.
        {"\xd9\xa4\xd9\xa5", 3600 + 2700, "Selected 2h 15m / $135.00"},
    };
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const auto shown = newProject(QStringLiteral("Typed ") + QString::fromUtf8(row.typed));
        const auto session = newSession(shown, 4800, QStringLiteral("the one"), at60);
        const auto other = newSession(shown, 1800, QStringLiteral("the other"), at60);
        session->SetDoNotRound(true);
        other->SetDoNotRound(true);
        ProjectWin* w = openInFront(shown);
        w->resize(1100, 600);
        flushAll();
        const size_t sessions = shown->GetAllSessions().size();
        SessionBox_o* list = w->SessionBox();
        ASSERT_NO_FATAL_FAILURE(clickCell(list, session, list->ColumnList->Duration, 3));
        ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->DurationMinutes);
        typeInto(list, QString::fromUtf8(row.typed));
        QTest::keyClick(list, Qt::Key_Return);
        flushAll();
        EXPECT_EQ(session->GetTimeUnrounded(), row.seconds);
        EXPECT_EQ(other->GetTimeUnrounded(), 1800) << "the other row kept its time";
        EXPECT_FALSE(w->Running || w->Paused) << "typing started no timer";
        EXPECT_FALSE(session->IsTiming());
        EXPECT_EQ(shown->GetAllSessions().size(), sessions);
        EXPECT_EQ(selectedTotal(w), QString::fromLatin1(row.total));
        delete w;
        flushAll();
    }
}

// A6: a rate typed into the dialog the money cell of the window's list
// opens, for a row of one hour at $60 beside 30 minutes at $60. A rate the
// dialog cannot hold is refused with the dialog left open, and the session
// and the window's total keep their figures.
TEST_F(ProjectWinTypedTimesAndRates, ARateTypedIntoTheMoneyCellsDialog) {
    struct Row {
        const char* typed;
        bool taken;
        int64_t cents;  // the row's rate afterwards
        const char* total;
    };
    const Row rows[] = {
        {"85.50", true, 8550, "Selected 1h 30m / $115.50"},
        {"1,234.50", true, 123450, "Selected 1h 30m / $1,264.50"},
        {"0", true, 0, "Selected 1h 30m / $30.00"},
        {"1e300", false, 6000, "Selected 1h 30m / $90.00"},
        {"NaN", false, 6000, "Selected 1h 30m / $90.00"},
        {"99999999999", false, 6000, "Selected 1h 30m / $90.00"},
        {"=1+2", false, 6000, "Selected 1h 30m / $90.00"},
    };
    const auto at60 = newCategory(QStringLiteral("Sixty"), Currency::fromCents(6000));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        const auto shown = newProject(QStringLiteral("Rate ") + QString::fromLatin1(row.typed));
        const auto session = newSession(shown, 3600, QStringLiteral("an hour"), at60);
        const auto other = newSession(shown, 1800, QStringLiteral("half"), at60);
        ProjectWin* w = openInFront(shown);
        w->resize(1100, 600);
        flushAll();
        SessionBox_o* list = w->SessionBox();
        ASSERT_NO_FATAL_FAILURE(clickCell(list, session, list->ColumnList->Money, 5));
        flushAll();
        QPointer<AdjustRate_w> dialog = w->findChild<AdjustRate_w*>();
        ASSERT_TRUE(dialog) << "the money cell opens the rate dialog";
        ASSERT_EQ(dialog->mySession, session);
        dialog->Rate_f->selectAll();
        QTest::keyClicks(dialog->Rate_f, QString::fromLatin1(row.typed));
        dialog->pbOK->click();
        flushAll();
        EXPECT_EQ(bool(dialog), !row.taken) << "a refused rate leaves the dialog open";
        EXPECT_EQ(session->Rate(), Currency::fromCents(row.cents));
        EXPECT_EQ(other->Rate(), Currency::fromCents(6000));
        if (dialog)
            dialog->pbCancel->click();
        flushAll();
        EXPECT_EQ(selectedTotal(w), QString::fromLatin1(row.total));
        delete w;
        flushAll();
    }
}

// A2 of kind "held while it goes away": the minutes of a row are clicked,
// then its session is deleted or moved to another project elsewhere before
// the digits come. The digits never reach the other row, never bring the
// deleted session back, and a moved session keeps the time it had or takes
// the typed one, in its new project.
TEST_F(ProjectWinTypedTimesAndRates, DigitsAfterTheRowsSessionWentElsewhere) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved to another project");
        const auto shown = newProject(deleted ? QStringLiteral("Gone row") : QStringLiteral("Moved row"));
        const auto session = newSession(shown, 4800, QStringLiteral("the one"));
        const auto other = newSession(shown, 1800, QStringLiteral("the other"));
        session->SetDoNotRound(true);
        other->SetDoNotRound(true);
        const QString uid = session->GetUID();
        ProjectWin* w = openInFront(shown);
        w->resize(1100, 600);
        flushAll();
        SessionBox_o* list = w->SessionBox();
        ASSERT_NO_FATAL_FAILURE(clickCell(list, session, list->ColumnList->Duration, 3));
        ASSERT_EQ(list->UserRowHighlight->CurrentHighlight, list->UserRowHighlight->DurationMinutes);
        if (deleted)
            session->Delete(true, nullptr, true, false);
        else
            session->SetProject(support, true);
        flushAll();
        typeInto(list, QStringLiteral("45"));
        QTest::keyClick(list, Qt::Key_Return);
        flushAll();
        EXPECT_EQ(other->GetTimeUnrounded(), 1800) << "the digits reached the other row";
        if (deleted) {
            EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << "the deleted session came back";
        } else {
            EXPECT_EQ(session->myProject(), support);
            EXPECT_TRUE(session->GetTimeUnrounded() == 4800 || session->GetTimeUnrounded() == 3600 + 2700)
                << session->GetTimeUnrounded();
        }
        delete w;
        flushAll();
    }
}
