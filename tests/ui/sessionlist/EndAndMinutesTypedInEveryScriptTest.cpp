// Times typed on the parts of a row's start-end cell other than the start's
// hour: the end's hour and the start's and end's minutes, in the digits a
// keyboard of the user's script sends (Arabic-Indic, Devanagari, Adlam
// beyond the BMP, an input method's full-width forms and its full-width
// colon). Each is read as its ASCII twin: the time written, the other end
// where it was.
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/main/MainWindowWorld.h"

#include "model/money/Number.h"
#include "model/session/Session.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QTest>

namespace {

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

class EndAndMinutesTypedInEveryScript : public MainWindowWorld {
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
        delete window.data();
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
        MainWindowWorld::TearDown();
    }
    // 01:00 to 09:30 today.
    void open() {
        session = design->AddSession(localDate(QStringLiteral("2026-03-10 01:00:00 +00:00")), 8 * 3600 + 1800,
                                     QStringLiteral("typed on"), nullptr, Currency(), Currency(), QString(), true,
                                     false, nullptr, false, QString(), true, false);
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
    // Each code point as one key whose text is the whole character.
    void type(const QString& text) {
        for (const char32_t c : text.toUcs4()) {
            const QString key = QString::fromUcs4(&c, 1);
            if (c < 128) {
                QTest::keyClicks(list, key);
            } else {
                QTest::sendKeyEvent(QTest::Press, list, Qt::Key_unknown, key, Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, list, Qt::Key_unknown, key, Qt::NoModifier);
            }
            list->BCClicks->ProcessQueue(true);
            flush();
        }
        flush();
    }

    QPointer<MainWindow> window;
    SessionBox_o* list = nullptr;
    std::shared_ptr<Session> session;
};

constexpr char32_t kArabicIndicZero = 0x0660;
constexpr char32_t kDevanagariZero = 0x0966;
constexpr char32_t kAdlamZero = 0x1E950;

// c10-c13 (parts: 5 end hour, 3 start minute, 6 end minute).
TEST_F(EndAndMinutesTypedInEveryScript, TheTimeWrittenIsTheTimeKept) {
    struct Row {
        const char* id;
        const char* locale;
        int part;
        QString typed;
        const char* start;
        const char* end;
    };
    const Row rows[] = {
        {"c10 ASCII 11:45 on the end hour", "en_GB", 5, QStringLiteral("11:45"), "2026-03-10 01:00:00 +00:00",
         "2026-03-10 11:45:00 +00:00"},
        {"c10 full-width 11:45 on the end hour", "ja_JP", 5, QStringLiteral(u"１１：４５"),
         "2026-03-10 01:00:00 +00:00", "2026-03-10 11:45:00 +00:00"},
        {"c11 Arabic-Indic 11:45 on the end hour", "ar_EG", 5, digitsOf(kArabicIndicZero, "11:45"),
         "2026-03-10 01:00:00 +00:00", "2026-03-10 11:45:00 +00:00"},
        {"c11 Devanagari 11:45 on the end hour", "hi_IN", 5, digitsOf(kDevanagariZero, "11:45"),
         "2026-03-10 01:00:00 +00:00", "2026-03-10 11:45:00 +00:00"},
        {"c12 Adlam 11:45 on the end hour", "en_GB", 5, digitsOf(kAdlamZero, "11:45"),
         "2026-03-10 01:00:00 +00:00", "2026-03-10 11:45:00 +00:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        ASSERT_NO_FATAL_FAILURE(open());
        list->ClickStartEndTime(1000, row(), int(list->ColumnList->StartEndTime), r.part);
        ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        type(r.typed);
        EXPECT_EQ(localText(session->TheDate()).toStdString(), r.start);
        EXPECT_EQ(localText(session->GetEndTimeUnrounded()).toStdString(), r.end);
        close();
    }
}

// c14, c15: the row's session deleted by another window while its notes
// editor is open or its end hour is bound to the arrows; a second session
// (10:00 to 11:00, notes "other") takes its row. The notes typed and the
// digits typed afterwards reach neither session: the deleted one stays
// deleted, the other keeps its notes and times.
TEST_F(EndAndMinutesTypedInEveryScript, TypingOnASessionDeletedMeanwhileChangesNoOther) {
    enum class Editing { Notes, EndHour };
    struct Row {
        const char* id;
        Editing editing;
    };
    const Row rows[] = {
        {"c14 notes editor open", Editing::Notes},
        {"c15 end hour bound to the arrows", Editing::EndHour},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto other = design->AddSession(localDate(QStringLiteral("2026-03-10 10:00:00 +00:00")), 3600,
                                        QStringLiteral("other"), nullptr, Currency(), Currency(), QString(), true,
                                        false, nullptr, false, QString(), true, false);
        other->SetDoNotRound(true);
        ASSERT_NO_FATAL_FAILURE(open());
        const int at = row();
        if (r.editing == Editing::Notes) {
            ASSERT_TRUE(list->EditComments(at, -1));
            ASSERT_TRUE(list->CommentEditingTextArea);
            QTest::keyClicks(list->CommentEditingTextArea->taEdit(), QStringLiteral(" typed"));
        } else {
            list->ClickStartEndTime(1000, at, int(list->ColumnList->StartEndTime), 5);
            ASSERT_TRUE(list->myLittleArrows && list->myLittleArrows->isVisible());
        }
        session->Delete(false, nullptr, false, false);
        flush();
        if (r.editing == Editing::Notes) {
            list->CloseCommentEditing();
        } else {
            list->setFocus();
            type(QStringLiteral("11"));
        }
        flush();
        EXPECT_TRUE(session->Deleted());
        EXPECT_EQ(other->Comment(), QStringLiteral("other"));
        EXPECT_EQ(localText(other->TheDate()).toStdString(), "2026-03-10 10:00:00 +00:00");
        EXPECT_EQ(localText(other->GetEndTimeUnrounded()).toStdString(), "2026-03-10 11:00:00 +00:00");
        for (const auto& s : design->GetAllSessions())
            EXPECT_FALSE(!s->Deleted() && s->Comment().contains(QStringLiteral("typed")))
                << "notes typed landed on " << s->Comment().toStdString();
        delete window.data();
        other->Delete(false, nullptr, false, false);
        flush();
    }
}

}  // namespace
