// Texts from the user or from outside that the preferences window shows in
// its labels: a currency symbol and the signed-in account's name are shown
// as the characters they are, never taken for markup.
#include "tests/support/TypeText.h"
#include "tests/windows/preferences/PrefWinFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace {

class PrefWinShowsTexts : public PrefWinFixture {};

// True when the label draws its text as the characters it holds.
bool shownAsWritten(const QLabel* label) {
    return label->textFormat() == Qt::PlainText ||
           (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// 39r3-C1
TEST_F(PrefWinShowsTexts, ACurrencySymbolLikeMarkup) {
    for (const char* symbol : {"<b>", "<i>", "&lt;"}) {
        SCOPED_TRACE(symbol);
        app->Prefs->MoneySymbol = QStringLiteral("$");
        Pref_win* w = openOn("tbGeneral");
        RetypeText(w->EditField2, QString::fromLatin1(symbol));
        EXPECT_EQ(app->Prefs->MoneySymbol.toStdString(), symbol);
        EXPECT_EQ(w->Label13->text().toStdString(), std::string("Example: ") + symbol + "32.00");
        EXPECT_TRUE(shownAsWritten(w->Label13)) << "the example shows the symbol as typed";
        delete w;
    }
}

// 39r3-C2
TEST_F(PrefWinShowsTexts, TheSignedInNameLikeMarkup) {
    Pref_win* w = open();
    dravik->mCurrentUserName = QStringLiteral("<i>ann</i>@example.org");
    w->StateTransition(11);
    EXPECT_EQ(w->lCloudSignedInHeader->text().toStdString(), "You're signed in as <i>ann</i>@example.org");
    EXPECT_TRUE(shownAsWritten(w->lCloudSignedInHeader)) << "the header shows the name as the account has it";
}

}  // namespace
