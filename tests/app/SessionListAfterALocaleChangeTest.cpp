// The main window's session list built again after the user's locale
// changed (Qt on Linux reads the locale once, at the start, and tells no
// window of a change: the next list built is where a new locale shows):
// every line's amount and decimal hours, small and large, in the new
// locale's separators and digits, nothing left of the old one in the texts
// the rows keep.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "model/session/Expense.h"

namespace {
class SessionListAfterALocaleChange : public MainWindowProgram {};
}  // namespace

// M17. Design holds 1:00 at $1,234.50 an hour, 0:30 at $20.00 ($10.00) and
// an expense of $12.50: $1,257.00 in all, 1.50 hours.
TEST_F(SessionListAfterALocaleChange, TheListBuiltAgainShowsOnlyTheNewLocale) {
    struct Step {
        const char* locale;
        QStringList shown;  // texts the list must show
        QStringList gone;   // and no longer show
        qint64 rate;        // then "small" at this rate an hour
        QString changed;    // shows half of it
    };
    const Step steps[] = {
        {"en_US", {"$1,234.50", "$10.00", "$12.50", "$1,257.00", "1.00h", "1.50h"}, {}, 30, "$15.00"},
        {"de_DE", {"$1.234,50", "$10,00", "$12,50", "$1.257,00", "1,00h", "1,50h"}, {"$1,234.50", "$12.50", "1.50h"}, 40, "$20,00"},
        {"ar_EG",
         {QString::fromUtf16(u"$\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0660"),
          QString::fromUtf16(u"$\u0661\u0662\u066B\u0665\u0660"),
          QString::fromUtf16(u"$\u0661\u066C\u0662\u0665\u0667\u066B\u0660\u0660"),
          QString::fromUtf16(u"\u0661\u066B\u0665\u0660h")},
         {"$1.234,50", "$12,50", "1,50h"}, 50, QString::fromUtf16(u"$\u0662\u0665\u066B\u0660\u0660")},
        {"en_US", {"$1,234.50", "$10.00", "$12.50", "$1,257.00", "1.00h", "1.50h"},
         {QString::fromUtf16(u"$\u0661\u0662\u066B\u0665\u0660")}, 2000, "$1,000.00"},
    };
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->ShowDurationAs = 2;  // decimal hours
    app->CreateDefaultData();
    auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(design, true, false);
    auto big = design->AddSession(Date::now(), 3600, QStringLiteral("big"), nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
    big->SetRate(Currency::fromCents(123450));
    auto small = design->AddSession(Date::now(), 1800, QStringLiteral("small"), nullptr, Currency(), Currency(),
                                    QString(), true, false, nullptr, false, QString(), true, false);
    small->SetRate(Currency::fromUnits(20));
    ASSERT_TRUE(design->AddExpense(Date::now(), 0, QStringLiteral("stamps"), nullptr, Currency::fromCents(1250),
                                   Currency(), QString(), true, false, nullptr, false, QString(), true));
    const QString smallUID = small->UID;
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    small = app->SessionKeeper->GetSession(smallUID);  // as the file read it back
    ASSERT_TRUE(small);
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_NE(list, nullptr);
    list->UpdateSessions();
    deliverPosts(*app);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.locale);
        small->SetRate(Currency::fromUnits(20));
        deliverPosts(*app);
        QLocale::setDefault(QLocale(QString::fromLatin1(step.locale)));
        list->UpdateSessions();
        deliverPosts(*app);
        const QString shown = listing(*list);
        for (const QString& text : step.shown)
            EXPECT_TRUE(shown.contains(text)) << text.toStdString() << "\n" << shown.toStdString();
        for (const QString& text : step.gone)
            EXPECT_FALSE(shown.contains(text)) << text.toStdString() << "\n" << shown.toStdString();
        // A session changed afterwards shows its new amount in the same form.
        small->SetRate(Currency::fromUnits(step.rate));
        deliverPosts(*app);
        const QString changed = listing(*list);
        EXPECT_TRUE(changed.contains(step.changed)) << step.changed.toStdString() << "\n" << changed.toStdString();
        list->UpdateSessions();
        deliverPosts(*app);
        EXPECT_EQ(changed.toStdString(), listing(*list).toStdString()) << "against a fresh build";
    }
}
