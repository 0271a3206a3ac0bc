// What the support windows keep for the next run: a reminder's message, and
// the moment "Not Now" put the next update check off, written to the
// preferences file and read by the next start, at the clock's hard edges too.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/VersionCheckerWin.h"
#include "tests/support/ClockEdges.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/TypeText.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/RemindWin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTextCursor>

namespace {

class AnswersAcrossRuns : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        quiet();
    }
    void TearDown() override {
        deleteAll();
        LifeCycleFixture::TearDown();
    }
    // The update check of a new run must not reach out: nothing listens at
    // this address, so a check started ends at once.
    void quiet() {
        app->SetStageCode(App::kFinalStage);
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    }
    void restart() {
        deleteAll();
        ASSERT_TRUE(app->Prefs->Write());
        startAgain();
        quiet();
    }
    static void deleteAll() {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<RemindWin*>(w) || qobject_cast<VersionCheckerWin*>(w) ||
                qobject_cast<NewVersionAvailable*>(w))
                windows << w;
        for (const auto& w : windows)
            delete w.data();
    }
    static int checks() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<VersionCheckerWin*>(w) != nullptr;
        return n;
    }
};

// R4: the message of an armed reminder reaches the next run's window as it
// was written, whatever it holds, and the message box shows it so.
TEST_F(AnswersAcrossRuns, AReminderMessageComesBackAsWritten) {
    const QString texts[] = {
        QStringLiteral("Call Ann\nabout the invoice"),
        QStringLiteral("Call Ann\r\nabout the invoice\r\n"),
        QStringLiteral("a lone\rcarriage return"),
        QStringLiteral("one\u2028line separator"),
        QStringLiteral("10\u00A0km\tand a tab"),
        QStringLiteral("\U0001F600 at both ends \U0001F600"),
        QStringLiteral("<b>&amp;</b> =1+2 @home -x"),
        QStringLiteral("  leading and trailing blanks  "),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD right to left"),
        QString(20000, QChar(0x00E9)) + QStringLiteral("\U0001F600"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        app->Prefs->RemindMeText = text;
        auto* w = new RemindWin;
        w->show();
        // The text area shows a CR LF or a lone CR as one line break.
        QString shown = text;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        ASSERT_EQ(w->TextField->toPlainText().size(), shown.size()) << "the window opens with the whole message";
        w->OK_Action();
        ASSERT_TRUE(w->Timer1->isActive());
        EXPECT_EQ(app->Prefs->RemindMeText, text);
        restart();
        EXPECT_EQ(app->Prefs->RemindMeText, text) << "as the next run reads it";
        dialogs.asked.clear();
        auto* next = new RemindWin;
        next->show();
        next->OK_Action();
        next->Timer1_Action();
        EXPECT_EQ(dialogs.asked, QStringList{text});
    }
}

// R4: a word typed at the end of a stored message changes nothing else of
// it: its no-break spaces, line separators and tabs stay what they were.
TEST_F(AnswersAcrossRuns, AWordAddedToAReminderMessageLeavesTheRestAlone) {
    const QString texts[] = {
        QStringLiteral("10\u00A0km to go"),
        QStringLiteral("first\u2028second"),
        QStringLiteral("col\tcol"),
        QStringLiteral("two\n\nparagraphs"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        app->Prefs->RemindMeText = text;
        auto* w = new RemindWin;
        w->show();
        w->TextField->setFocus();
        w->TextField->moveCursor(QTextCursor::End);
        TypeText(w->TextField, QStringLiteral(" now"));
        w->OK_Action();
        EXPECT_EQ(app->Prefs->RemindMeText, text + QStringLiteral(" now"));
        delete w;
    }
}

// V1: "Not Now" pressed at an edge of the zone's clock puts the next
// automatic check a week of real time later, also after a restart: the
// moment kept is the moment pressed, to the second.
TEST_F(AnswersAcrossRuns, NotNowKeepsItsMomentAtEveryEdgeOfTheZone) {
    QList<ClockEdge> edges = ClockEdgesOf(TestZone());
    edges.prepend({"an ordinary noon", "2026-03-10 12:00:00 +00:00"});
    for (const ClockEdge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const qint64 pressedMs = localTextMs(QString::fromUtf8(edge.at));
        clock->setNow(pressedMs);
        app->Prefs->CheckUpdatesMode = 2;
        auto* w = new NewVersionAvailable(QStringLiteral("Faster reports"), QStringLiteral("9.9.9"));
        w->show();
        w->pbLater->click();
        restart();
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck.has_value());
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toSecsSinceEpoch(), pressedMs / 1000);
        EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), 2);
        clock->setNow(pressedMs + 604799 * 1000LL);
        app->AutoCheckNewVersion();
        EXPECT_EQ(checks(), 0) << "a second short of a week";
        clock->setNow(pressedMs + 604800 * 1000LL);
        app->AutoCheckNewVersion();
        EXPECT_EQ(checks(), 1) << "a week to the second";
        deleteAll();
    }
}

}  // namespace
