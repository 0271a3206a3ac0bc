#include "tests/windows/preferences/PrefWinFixture.h"

#include "app/VersionCheckerWin.h"
#include "platform/notify/NotificationsCenter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypedLocales.h"
#include "tests/app/WithShell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

namespace {

QList<VersionCheckerWin*> checkers() {
    QList<VersionCheckerWin*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<VersionCheckerWin*>(w))
            list << c;
    return list;
}

class PrefWinNotifications : public WithShell<PrefWinFixture> {
protected:
    void SetUp() override {
        PrefWinFixture::SetUp();
        app->Prefs->SetDefaultProject(website);
        // Nothing listens there: a check fails at once instead of reaching out.
        app->VendorSite.Address = QStringLiteral("http://127.0.0.1:9");
    }
    void TearDown() override {
        qDeleteAll(checkers());
        PrefWinFixture::TearDown();
    }
    // Moves the clock on so that a restart of the reminder counts shows.
    void tick() { advance(7); }
    bool countsRestarted() const {
        const qint64 now = Clock::current()->nowMSecsSinceEpoch();
        return NotificationsCenter::LastShownNotTiming() == now && NotificationsCenter::LastShownTiming() == now;
    }
    void clearField(QLineEdit* field) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
};

TEST_F(PrefWinNotifications, UpdateSchedule) {
    struct Row {
        int64_t stored;
        int selected;  // radio 0..3, -1 none
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        app->Prefs->CheckUpdatesMode = row.stored;
        Pref_win* w = open();
        const QList<QRadioButton*> radios = {w->RadioButton1, w->RadioButton2, w->RadioButton3, w->RadioButton4};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(radios[i]->isChecked(), i == row.selected) << i;
        EXPECT_EQ(app->Prefs->CheckUpdatesMode, row.stored);
        // Each radio stores its schedule.
        for (int i : {3, 0, 1, 2}) {
            radios[i]->click();
            EXPECT_EQ(app->Prefs->CheckUpdatesMode, i);
        }
        delete w;
    }
}

// "Check Now" starts a check whatever the schedule; twice makes two.
TEST_F(PrefWinNotifications, CheckNowStartsIndependentChecks) {
    app->Prefs->CheckUpdatesMode = 0;
    Pref_win* w = open();
    const qsizetype before = checkers().size();
    w->PushButton1->click();
    w->PushButton1->click();
    EXPECT_EQ(checkers().size(), before + 2);
}

// The radios decide what the automatic check does on the test clock: a
// daily schedule waits a full day, "Never" never checks, and a stored mode
// that selects no radio checks every time.
TEST_F(PrefWinNotifications, AutomaticCheckFollowsTheChosenSchedule) {
    struct Row {
        const char* name;
        int radio;  // -1: none clicked, the stored mode stays
        int64_t stored;
        qint64 hoursSinceLast;
        bool checks;
    };
    const Row rows[] = {
        {"daily at 23 h", 1, 0, 23, false}, {"daily at 24 h", 1, 0, 24, true},
        {"weekly at 6 days", 2, 0, 24 * 6, false}, {"weekly at 7 days", 2, 0, 24 * 7, true},
        {"never after a year", 0, 1, 24 * 365, false}, {"mode 7 after a minute", -1, 7, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->CheckUpdatesMode = row.stored;
        Pref_win* w = open();
        const QList<QRadioButton*> radios = {w->RadioButton1, w->RadioButton2, w->RadioButton3, w->RadioButton4};
        if (row.radio >= 0)
            radios[row.radio]->click();
        delete w;
        const Date last = Date::now();
        app->Prefs->CheckUpdatesLastCheck = last;
        advance(row.hoursSinceLast * 3600 + (row.hoursSinceLast == 0 ? 60 : 0));
        const qsizetype before = checkers().size();
        shellApp().AutoCheckNewVersion();
        EXPECT_EQ(checkers().size(), before + (row.checks ? 1 : 0));
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->TotalSeconds(),
                  row.checks ? Date::now().TotalSeconds() : last.TotalSeconds());
        if (row.radio == 0) {
            // "Check Now" still asks the server.
            w = open();
            w->PushButton1->click();
            EXPECT_EQ(checkers().size(), before + 1);
            delete w;
        }
    }
}

TEST_F(PrefWinNotifications, ReminderBoxes) {
    for (bool notTiming : {true, false}) {
        for (bool stored : {true, false}) {
            SCOPED_TRACE(testing::Message() << (notTiming ? "not timing " : "timing ") << stored);
            app->Prefs->Notifications_ShowWhenNotTiming = stored;
            app->Prefs->Notifications_ShowWhenTiming = stored;
            tick();
            Pref_win* w = open();
            QCheckBox* box = notTiming ? w->cbNotTiming : w->cbTiming;
            QLineEdit* field = notTiming ? w->tfNotTimingDuration : w->tfTimingDuration;
            QLabel* label = notTiming ? w->lNotMinutes : w->lMinutes;
            auto& setting = notTiming ? app->Prefs->Notifications_ShowWhenNotTiming
                                      : app->Prefs->Notifications_ShowWhenTiming;
            // Loading: the field follows its box and nothing restarts.
            EXPECT_EQ(box->isChecked(), stored);
            EXPECT_EQ(field->isEnabled(), stored);
            EXPECT_EQ(label->isEnabled(), stored);
            EXPECT_FALSE(countsRestarted());
            // A click: stored, followed, counts restarted.
            box->click();
            EXPECT_EQ(bool(setting), !stored);
            EXPECT_EQ(field->isEnabled(), !stored);
            EXPECT_EQ(label->isEnabled(), !stored);
            EXPECT_TRUE(countsRestarted());
            delete w;
        }
    }
}

// Durations, keystroke by keystroke: each stored change restarts the counts.
TEST_F(PrefWinNotifications, ReminderDurationKeystrokes) {
    struct Row {
        const char* name;
        int64_t start;
        bool clearFirst;
        QString typed;
        QList<int64_t> stored;     // after each key
        QList<bool> restarted;     // after each key
    };
    const Row rows[] = {
        {"45", 30, true, QStringLiteral("45"), {4, 45}, {true, true}},
        {"30 to 30.5", 30, false, QStringLiteral(".5"), {30, 30}, {false, true}},
        {"30 to 30.0", 30, false, QStringLiteral(".0"), {30, 30}, {false, false}},
        // the preferences file keeps no interval below none: neither does the page
        {"-10", 30, true, QStringLiteral("-10"), {30, 30, 30}, {false, false, false}},
        // a text that is no number stores nothing while it is typed
        {"30 to 30x", 30, false, QStringLiteral("x"), {30}, {false}},
    };
    for (bool notTiming : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << (notTiming ? "not timing " : "timing ") << row.name);
            auto& setting = notTiming ? app->Prefs->Notifications_NotTimingDuration
                                      : app->Prefs->Notifications_TimingDuration;
            setting = row.start;
            Pref_win* w = open();
            QLineEdit* field = notTiming ? w->tfNotTimingDuration : w->tfTimingDuration;
            EXPECT_EQ(field->text(), QString::number(row.start));
            if (row.clearFirst) {
                tick();
                clearField(field);
                // Cleared to be typed anew: no reminder every 0 minutes.
                EXPECT_EQ(setting, row.start);
                EXPECT_FALSE(countsRestarted());
            } else {
                field->setFocus();
                field->end(false);
            }
            for (int i = 0; i < row.typed.size(); ++i) {
                tick();
                QTest::keyClicks(field, row.typed.mid(i, 1));
                EXPECT_EQ(setting, row.stored[i]) << i;
                EXPECT_EQ(countsRestarted(), row.restarted[i]) << i;
            }
            delete w;
        }
    }
}

TEST_F(PrefWinNotifications, IdleMinutesOnLeavingTheField) {
    struct Row {
        QString typed;
        int64_t ticks;
        QString shown;
        bool notANumber = false;  // refused with a message
    };
    const Row rows[] = {
        {QStringLiteral("2.5"), 9000, QStringLiteral("2.5")},
        {QStringLiteral("0.5"), 3600, QStringLiteral("1")},
        {QString(), 3600, QStringLiteral("1")},
        {QStringLiteral("1.5"), 5400, QStringLiteral("1.5")},
        {QStringLiteral("1,5"), 5400, QStringLiteral("1.5")},
        {QStringLiteral("\uFF12.\uFF15"), 9000, QStringLiteral("2.5")},  // full-width digits
        // more than the year of minutes the preferences file keeps: refused
        // with a beep
        {QStringLiteral("99999999999"), 18000, QStringLiteral("5")},
        // no number: refused with a message, the five minutes stored stay
        {QStringLiteral("abc"), 18000, QStringLiteral("5"), true},
        {QStringLiteral("9e99"), 18000, QStringLiteral("5"), true},
        {QStringLiteral("2.5 min"), 18000, QStringLiteral("5"), true},
    };
    app->Prefs->WarnIdleTicks = 18000;
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbNotifications"), true);
    EXPECT_EQ(w->tfIdleMinutes->text(), QStringLiteral("5"));
    EXPECT_EQ(w->tfIdleMinutes->cursorPosition(), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        app->Prefs->WarnIdleTicks = 18000;
        w->tfIdleMinutes->setText(row.typed);
        // Typing alone stores nothing.
        EXPECT_EQ(app->Prefs->WarnIdleTicks, 18000);
        dialogs.asked.clear();
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        EXPECT_EQ(app->Prefs->WarnIdleTicks, row.ticks);
        EXPECT_EQ(w->tfIdleMinutes->text(), row.shown);
        EXPECT_EQ(dialogs.asked.size(), row.notANumber ? 1 : 0);
        if (row.notANumber)
            EXPECT_EQ(dialogs.asked.value(0), QLatin1Char('"') + row.typed +
                                                  QStringLiteral("\" is not a number. Please type it in digits, "
                                                                 "such as 2.5."));
    }
    // The away box stores its tick and restarts nothing.
    tick();
    app->Prefs->WarnMe = true;
    w->cbAway->click();
    EXPECT_FALSE(app->Prefs->WarnMe);
    EXPECT_FALSE(countsRestarted());
    EXPECT_TRUE(w->tfIdleMinutes->isEnabled());
}

// The idle minutes as the page shows them, in each locale's digits and
// decimal mark: "1.125" minutes in de_DE are "1,125", never read back as
// 1,125 minutes; and a visit without typing stores what was stored.
TEST_F(PrefWinNotifications, IdleMinutesShownAreTheMinutesStored) {
    struct Row {
        const char* locale;
        int64_t ticks;
        const char* shown;
        const char* typed;  // then typed and left
        int64_t typedTicks;
    };
    const Row rows[] = {
        {"de_DE", 4050, "1,125", "1,125", 4050},
        {"de_DE", 4050, "1,125", "1.125", 4050000},  // the locale's grouping: 1,125 minutes
        {"de_DE", 4050, "1,125", "1.5", 5400},       // a point that cannot be grouping
        {"en_US", 4050, "1.125", "1,125", 4050000},
        {"fr_FR", 9000, "2,5", "2.5", 9000},
        {"ar_EG", 9000, "\u0662\u066B\u0665", "\u0663", 10800},
        {"ja_JP", 18000, "5", "\uFF11\uFF10", 36000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        app->Prefs->WarnIdleTicks = row.ticks;
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbNotifications"), true);
        EXPECT_EQ(w->tfIdleMinutes->text(), QString::fromUtf8(row.shown));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        EXPECT_EQ(app->Prefs->WarnIdleTicks, row.ticks) << "visited";
        w->tfIdleMinutes->setText(QString::fromUtf8(row.typed));
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        EXPECT_EQ(app->Prefs->WarnIdleTicks, row.typedTicks) << "typed";
        EXPECT_TRUE(dialogs.asked.isEmpty());
        delete w;
    }
    // Any number of ticks, in any locale, visited: unchanged.
    EXPECT_TRUE(rc::check("idle ticks visited", [this] {
        const std::string name = *TypedLocale();
        const int64_t ticks = *rc::gen::inRange<int64_t>(3600, 1'000'000'000'000);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        app->Prefs->WarnIdleTicks = ticks;
        Pref_win* w = open();
        w->PressButton(QStringLiteral("tbNotifications"), true);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->tfIdleMinutes, &out);
        delete w;
        RC_ASSERT(app->Prefs->WarnIdleTicks.load() == ticks);
    }));
}

TEST_F(PrefWinNotifications, PagesAtTheirHeights) {
    Pref_win* w = open();
    w->PressButton(QStringLiteral("tbUpdate"), true);
    EXPECT_EQ(w->ContentHeight(), 268);
    EXPECT_EQ(w->Page(), 5);
    w->PressButton(QStringLiteral("tbNotifications"), true);
    EXPECT_EQ(w->ContentHeight(), 398);
    EXPECT_EQ(w->Page(), 10);
    EXPECT_TRUE(w->lHelpRemindMe->text().startsWith(
        QStringLiteral("Bellwick can remind you that you forgot to start a timer.  Or be reminded")));
    EXPECT_TRUE(w->lHelpRemindMe->text().contains(QStringLiteral("different project.\n\nForgot to start")));
    EXPECT_TRUE(w->lHelpRemindMe->text().endsWith(QStringLiteral("switch timers!\n")));
    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    app->Prefs->Notifications_ShowWhenNotTiming = false;
    delete w;
    w = open();
    for (const char* page : {"tbUpdate", "tbNotifications"}) {
        w->PressButton(QString::fromLatin1(page), true);
        const QImage image = w->grab().toImage();
        EXPECT_EQ(image.width(), Pref_win::kWidth);
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString::fromLatin1(page) + QStringLiteral(".png")));
    }
}

}  // namespace
