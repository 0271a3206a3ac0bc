// The start-end field in locales whose clock writes words beside the digits
// (Bulgarian "9:00 ч.", Low German "Kl. 9.00", Upper Sorbian "9:00 hodź."):
// what the field shows, visited and left, stores nothing new, and a changed
// end in the form the field shows is taken.
#include "tests/ui/main/SessionFieldsFixture.h"

#include "platform/desktop/UserDialogs.h"
#include "tests/support/TypeText.h"
#include "ui/controls/UIState.h"
#include "ui/main/StartEndTimeTextField.h"

#include <gtest/gtest.h>

namespace {

class StartEndInClocksWithWords : public SessionFieldsFixture {
protected:
    void SetUp() override {
        SessionFieldsFixture::SetUp();
        range = new StartEndTimeTextField(window.get());
        range->setGeometry(10, 40, 240, 24);
        range->Init(&state);
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    UIState state;
    StartEndTimeTextField* range = nullptr;
};

// T6 (added)
TEST_F(StartEndInClocksWithWords, TheShownRangeAndAChangedEndAreTaken) {
    struct Row {
        const char* locale;
        const char* shown;   // a session from 9:00 to 10:30
        const char* edited;  // its end changed to 11:15 in the same form
    };
    const Row rows[] = {
        {"bg_BG", "9:00 \u0447.-10:30 \u0447.", "9:00 \u0447.-11:15 \u0447."},
        {"nds_DE", "Kl. 9.00-Kl. 10.30", "Kl. 9.00-Kl. 11.15"},
        {"hsb_DE", "9:00 hod\u017A.-10:30 hod\u017A.", "9:00 hod\u017A.-11:15 hod\u017A."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        auto s = sessionAt(2026, 12, 15, 9, 0, 5400);
        range->SetSession(s);
        EXPECT_EQ(range->text().toStdString(), std::string(row.shown));

        // Visited and left: a character typed at the end and taken back.
        range->end(false);
        TypeText(range, QStringLiteral("x"));
        QTest::keyClick(range, Qt::Key_Backspace);
        range->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        EXPECT_EQ(span(s).toStdString(), "15 09:00-15 10:30");

        range->SetSession(s);
        range->selectAll();
        QTest::keyClick(range, Qt::Key_Backspace);
        TypeText(range, QString::fromUtf8(row.edited));
        range->UpdateSessionFromUserText();
        deliver(s);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        dialogs.asked.clear();
        EXPECT_EQ(span(s).toStdString(), "15 09:00-15 11:15");
        EXPECT_EQ(s->GetTimeUnrounded(), 8100);
    }
}

}  // namespace
