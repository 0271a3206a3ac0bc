// Digits typed on a row of a main window's list in the digits of the user's
// own script: Arabic-Indic digits of the BMP, and Adlam digits beyond it,
// which a keyboard sends as one key whose text is two UTF-16 units. Each
// digit is read whole, as its ASCII twin would be: a duration, a start time
// and a rate typed quickly on the highlighted amount end as the user meant.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/AdjustRate_w.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/SheetDialog.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowHighlightList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QLineEdit>
#include <QTest>

namespace {

// The digits 0 to 9 of a script, from the code point of its zero.
QString digitsOf(char32_t zero, const char* ascii) {
    QString out;
    for (const char* c = ascii; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            const char32_t point = zero + char32_t(*c - '0');
            out += QString::fromUcs4(&point, 1);
        } else {
            out += QLatin1Char(*c);
        }
    }
    return out;
}
constexpr char32_t kArabicIndicZero = 0x0660;
constexpr char32_t kAdlamZero = 0x1E950;  // beyond the BMP

class DigitsOfEveryScriptTypedOnARow : public MainWindowWorld {
protected:
    void SetUp() override {
        MainWindowWorld::SetUp();
        clock->followSystemZone();
        clock->setNow(localTextMs(QStringLiteral("2026-03-10 12:00:00 +00:00")));
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->ShowDurationAs = 0;
        app->TimeFormatter = std::make_shared<Number>();
    }
    void TearDown() override {
        closeSheets();
        delete window.data();
        MainWindowWorld::TearDown();
    }
    // 8:30 from 01:00 today at 40 an hour.
    void open() {
        session = design->AddSession(localDate(QStringLiteral("2026-03-10 01:00:00 +00:00")), 8 * 3600 + 1800,
                                     QStringLiteral("typed on"), nullptr, Currency(), Currency::fromCents(4000),
                                     QString(), true, false, nullptr, false, QString(), true, false);
        session->SetDoNotRound(true);
        window = new MainWindow(design);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        flush();
        list = window->SessionBox();
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitUntil([&] { return row() >= 0; }));
        list->setFocus();
        list->clearSelection();
        list->SetRowSelected(row(), true);
        QCoreApplication::processEvents();
        list->ClickedRow = row();
    }
    void close() {
        closeSheets();
        delete window.data();
        session->Delete(false, nullptr, false, false);
        flush();
    }
    int row() const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->GetSession(i) == session)
                return i;
        return -1;
    }
    void closeSheets() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<SheetDialog*>(w))
                w->close();
        flush();
    }
    // Each code point as one key whose text is the whole character, as a
    // keyboard of that script sends it. Delivered one by one when `settle`,
    // else all queued before anything is delivered (a quick typist).
    void type(const QString& text, bool settle) {
        for (const char32_t c : text.toUcs4()) {
            const QString key = QString::fromUcs4(&c, 1);
            if (c < 128) {
                QTest::keyClicks(list, key);
            } else {
                QTest::sendKeyEvent(QTest::Press, list, Qt::Key_unknown, key, Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, list, Qt::Key_unknown, key, Qt::NoModifier);
            }
            if (settle) {
                list->BCClicks->ProcessQueue(true);
                flush();
            }
        }
        flush();
    }
    AdjustRate_w* shownRateSheet() const {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* sheet = dynamic_cast<AdjustRate_w*>(w); sheet && sheet->isVisible() && sheet->mySession == session)
                return sheet;
        return nullptr;
    }

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> session;
};

// c02, c04: a duration typed on its hours or its minutes, with the colon, a
// space or a German decimal comma between its digits, in Arabic-Indic and in
// Adlam digits: the duration written, the start where it was.
TEST_F(DigitsOfEveryScriptTypedOnARow, ADurationTypedInAnyScriptsDigitsIsTheOneWritten) {
    struct Row {
        const char* name;
        const char* locale;
        char32_t zero;
        bool onHours;
        const char* typed;  // its digits in the row's script
        int64_t seconds;
    };
    const Row rows[] = {
        {"c04 Arabic-Indic 1:30 on the hours", "en_GB", kArabicIndicZero, true, "1:30", 5400},
        {"c04 Arabic-Indic 1:30 on the minutes", "en_GB", kArabicIndicZero, false, "1:30", 5400},
        {"c02 Adlam 1:30 on the hours", "en_GB", kAdlamZero, true, "1:30", 5400},
        {"c02 Adlam 1:30 on the minutes", "en_GB", kAdlamZero, false, "1:30", 5400},
        {"c02 Adlam 2 15 on the minutes", "en_GB", kAdlamZero, false, "2 15", 2 * 3600 + 900},
        {"c02 Adlam 12h05 on the minutes", "en_GB", kAdlamZero, false, "12h05", 12 * 3600 + 300},
        {"c02 Adlam 1,5 on the minutes in German", "de_DE", kAdlamZero, false, "1,5", 5400},
    };
    // The marks between the digits as the same keyboards type them: the
    // full-width colon, space and "h" of a Japanese input method beside its
    // full-width digits, the Arabic decimal separator.
    struct Marked {
        const char* name;
        const char* locale;
        bool onHours;
        QString typed;
        int64_t seconds;
    };
    const Marked marked[] = {
        {"c17 full-width 1:30 on the hours", "ja_JP", true, QStringLiteral(u"１：３０"), 5400},
        {"c17 full-width 1:30 on the minutes", "ja_JP", false, QStringLiteral(u"１：３０"), 5400},
        {"c17 full-width 1 30 (ideographic space) on the minutes", "ja_JP", false, QStringLiteral(u"１　３０"), 5400},
        {"c17 full-width 2h15 on the hours", "ja_JP", true, QStringLiteral(u"２ｈ１５"), 2 * 3600 + 900},
        {"c17 Arabic-Indic 1٫5 on the hours", "ar_EG", true, QStringLiteral(u"١٫٥"), 5400},
        {"c17 Arabic-Indic 1٫5 on the minutes", "ar_EG", false, QStringLiteral(u"١٫٥"), 5400},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open());
        if (r.onHours)
            list->SetHighlightTimeHours(row());
        else
            list->SetHighlightTimeMinutes(row());
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        type(digitsOf(r.zero, r.typed), true);
        EXPECT_EQ(session->GetTimeUnrounded(), r.seconds);
        EXPECT_EQ(localText(session->TheDate()).toStdString(), "2026-03-10 01:00:00 +00:00");
        close();
    }
    // Key by key, and quickly: every key queued before the first reaches
    // the arrows.
    for (const bool settle : {true, false}) {
        for (const Marked& r : marked) {
            SCOPED_TRACE(testing::Message() << r.name << (settle ? "" : ", typed quickly"));
            QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
            ASSERT_NO_FATAL_FAILURE(open());
            if (r.onHours)
                list->SetHighlightTimeHours(row());
            else
                list->SetHighlightTimeMinutes(row());
            ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
            type(r.typed, settle);
            list->BCClicks->ProcessQueue(true);
            flush();
            EXPECT_EQ(session->GetTimeUnrounded(), r.seconds);
            EXPECT_EQ(localText(session->TheDate()).toStdString(), "2026-03-10 01:00:00 +00:00");
            close();
        }
    }
}

// c01: a start time typed on the start's hour: the start is the time
// written, the end stays at 09:30.
TEST_F(DigitsOfEveryScriptTypedOnARow, AStartTypedInAnyScriptsDigitsIsTheOneWritten) {
    struct Row {
        const char* name;
        QString typed;
    };
    const Row rows[] = {
        {"c01 ASCII 07:45", QStringLiteral("07:45")},
        {"c01 Arabic-Indic 07:45", digitsOf(kArabicIndicZero, "07:45")},
        {"c01 Adlam 07:45", digitsOf(kAdlamZero, "07:45")},
        {"c17 full-width 07:45", QStringLiteral(u"０７：４５")},
    };
    // Typed key by key, and quickly: every key queued before the first
    // reaches the arrows.
    for (const bool settle : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << (settle ? "" : ", typed quickly"));
            ASSERT_NO_FATAL_FAILURE(open());
            list->ClickStartEndTime(1000, row(), int(list->ColumnList->StartEndTime), 2);
            ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
            type(r.typed, settle);
            list->BCClicks->ProcessQueue(true);
            flush();
            EXPECT_EQ(localText(session->TheDate()).toStdString(), "2026-03-10 07:45:00 +00:00");
            EXPECT_EQ(localText(session->GetEndTimeUnrounded()).toStdString(), "2026-03-10 09:30:00 +00:00");
            close();
        }
    }
}

// c05: a rate typed quickly on the highlighted amount, every key queued
// before the sheet its first key opens has the keyboard: the sheet holds
// every digit typed, and OK stores the rate written, 25 an hour (8:30 of it
// 212.50).
TEST_F(DigitsOfEveryScriptTypedOnARow, ARateTypedQuicklyInAnyScriptsDigitsIsTheOneWritten) {
    struct Row {
        const char* name;
        QString keys;
        int64_t cents;
        int64_t billedCents;
    };
    const Row rows[] = {
        {"c05 Arabic-Indic 25", digitsOf(kArabicIndicZero, "25"), 2500, 21250},
        {"c05 Adlam 25", digitsOf(kAdlamZero, "25"), 2500, 21250},
        {"c05 Adlam 2.5", digitsOf(kAdlamZero, "2.5"), 250, 2125},
        // A sign or a point as the first key, as an input method or a
        // keyboard of typographic marks types it.
        {"c18 full-width .5", QStringLiteral(u"．５"), 50, 425},
        {"c18 minus sign -25", QStringLiteral(u"\u221225"), -2500, -21250},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open());
        RowHighlightList& parts = *list->UserRowHighlight;
        parts.CurrentHighlight = parts.EndTimeAMPM;
        list->TabPressed(false);
        ASSERT_EQ(parts.CurrentHighlight, parts.Money);
        type(r.keys, false);
        AdjustRate_w* sheet = shownRateSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->Rate_f->text(), r.keys);
        sheet->pbOK_Action();
        flush();
        EXPECT_EQ(session->Rate(), Currency::fromCents(r.cents)) << session->Rate().toDouble();
        EXPECT_EQ(session->GetMoney(true, true), Currency::fromCents(r.billedCents))
            << session->GetMoney(true, true).toDouble();
        close();
    }
}

}  // namespace
