// The session list's taken rows as text where the user's world is not the
// test's: other locales and digits, money symbols of several characters,
// names holding line breaks and tabs, a clock that moves while a timer runs,
// a zone whose clocks change, and long lists written by several threads in
// each of them.
//
// The fixture's list (by project, sessions shown, en_US, "$", category
// Design at $60 an hour): Alpha a1 9 March 09:00 1:00 $60.00, a2 10 March
// 09:00 0:30 $30.00; Beta b1 9 March 10:00 0:45 $45.00, b2 10 March 11:00
// 0:15 $15.00.
#include "tests/app/main/SessionListEditFixture.h"

#include "tests/support/ReadBack.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"

#include <QItemSelection>
#include <QJsonArray>
#include <QProcess>

namespace {

class SessionListTextInOtherLocales : public SessionListEditFixture {
protected:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        app->Prefs->MoneySymbol = QStringLiteral("$");
    }
    void TearDown() override {
        SessionBox_o::TextThreads = 0;
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        SessionListEditFixture::TearDown();
    }
    QString text(bool header, bool total, bool symbol, int64_t code, const QString& sep = QString(),
                 int64_t date = 1, bool combine = false, bool id = false) {
        return list->GetSelectedAsText(header, total, symbol, code, sep, date, combine, id);
    }
    static QStringList linesOf(const QString& t) {
        QStringList lines = t.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void reload() {
        deliver();
        list->UpdateSessions();
    }
    // Takes the rows for which `take` says so, in one change of the
    // selection.
    void takeRows(const std::function<bool(int)>& take) {
        QItemSelection rows;
        for (int i = 0; i < list->ListCount(); ++i)
            if (take(i))
                rows.select(list->model()->index(i, 0), list->model()->index(i, 0));
        list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    int subtotalRow(const QString& name) const {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->IsRowASubtotal(i) && list->Cell(i, int(list->ColumnList->Project)).trimmed() == name)
                return i;
        return -1;
    }
    // 2,100 sessions of 30 min in each project, enough rows for the text
    // to be written on several threads.
    void fillLong() {
        list->SetUpdate(false, false, false);
        for (int i = 0; i < 2100; ++i) {
            const QDate d = QDate(2025, 1, 1).addDays(i % 365);
            sessionAt(i % 2 ? alpha : beta, d.year(), d.month(), d.day(), 8 + i % 9, 1800 + 60 * (i % 7),
                      QStringLiteral("n %1").arg(i), design);
            sessionAt(i % 2 ? beta : alpha, d.year(), d.month(), d.day(), 18, 600, QStringLiteral("m %1").arg(i),
                      design);
        }
        deliver();
        list->SetUpdate(true, false, false);
        list->UpdateSessions();
    }
    // The amount "1,294.50" as the default locale writes its digits and
    // marks.
    static QString inLocale(const QString& plain) {
        const QLocale l;
        QString out;
        for (const QChar ch : plain) {
            if (ch == QLatin1Char(','))
                out += l.groupSeparator();
            else if (ch == QLatin1Char('.'))
                out += l.decimalPoint();
            else if (ch.isDigit())
                out += l.toString(ch.digitValue());
            else
                out += ch;
        }
        return out;
    }
};

// Added after reading: a long list written by several threads reads, in
// every locale, as one thread writes it; in en_US and de_DE a1's line by
// hand.
TEST_F(SessionListTextInOtherLocales, SeveralThreadsWriteEveryLocaleAsOneThreadDoes) {
    fillLong();
    const struct {
        const char* locale;
        const char* a1;  // a1's fields from the date on, "" where not written out by hand
    } rows[] = {
        {"en_US", "3/9/26\t9:00 AM\t10:00 AM\t1\t$60.00\tDesign\t\"a1\""},
        {"de_DE", "09.03.26\t09:00\t10:00\t1\t$60,00\tDesign\t\"a1\""},
        {"ar_EG", ""},
        {"fa_IR", ""},
        {"hi_IN", ""},
        {"ja_JP", ""},
        {"fr_FR", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        list->UpdateSessions();
        list->mSelectAll();
        for (const int64_t code : {7, 4}) {
            SessionBox_o::TextThreads = 1;
            const QString one = text(true, true, true, code);
            ASSERT_EQ(SessionBox_o::LastTextParts, 1u);
            SessionBox_o::TextThreads = 8;
            const QString many = text(true, true, true, code);
            EXPECT_GT(SessionBox_o::LastTextParts, 1u);
            EXPECT_TRUE(one == many) << code;
            if (*r.a1 && code == 7) {
                const QStringList lines = linesOf(many).filter(QStringLiteral("\t\"a1\""));
                ASSERT_EQ(lines.size(), 1);
                EXPECT_TRUE(lines[0].endsWith(QString::fromLatin1(r.a1))) << lines[0].toStdString();
            }
        }
    }
}

// Added after reading: a subtotal line's amount, read back from its row's
// money cell, in locales writing other digits and with money symbols of
// several characters, dots among them: the sum of its sessions, as the
// Grand Total writes it. Alpha: 2 h at $617.25 and a1, a2: $1,234.50 +
// $60.00 + $30.00 = $1,324.50.
TEST_F(SessionListTextInOtherLocales, ASubtotalsAmountReadsBackInOtherDigitsAndSymbols) {
    sessionAt(alpha, 2026, 3, 11, 9, 7200, QStringLiteral("big"), design)->SetRate(Currency::fromCents(61725));
    reload();
    const struct {
        const char* locale;
        const char* symbol;
    } rows[] = {
        {"en_US", "$"},      {"en_US", "Rs."},  {"en_US", "US$"}, {"de_CH", "Fr."}, {"nb_NO", "kr."},
        {"en_US", "1$"},     {"de_DE", "€ "},   {"ar_EG", "$"},   {"fa_IR", "$"},   {"hi_IN", "₹"},
        {"bn_BD", "৳"},      {"my_MM", "K"},    {"mr_IN", "Rs."}, {"en_US", ""},    {"de_DE", ".-"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.locale) + " [" + r.symbol + "]");
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        app->Prefs->MoneySymbol = QString::fromUtf8(r.symbol);
        list->UpdateSessions();
        const int row = subtotalRow(QStringLiteral("Alpha"));
        ASSERT_GE(row, 0);
        takeRows([&](int i) { return i == row; });
        for (const bool symbol : {false, true}) {
            const QStringList lines = linesOf(text(false, true, symbol, 7));
            ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
            const QString amount = lines[1].section(QLatin1Char('\t'), 7, 7);
            const QString expected = (symbol ? QString::fromUtf8(r.symbol) : QString()) +
                                     inLocale(QStringLiteral("1,324.50"));
            EXPECT_EQ(amount.toStdString(), expected.trimmed().toStdString()) << "the subtotal, " << symbol;
            EXPECT_EQ(lines[2].section(QLatin1Char('\t'), 7, 7).toStdString(), expected.trimmed().toStdString())
                << "the Grand Total, " << symbol;
        }
    }
}

// Added after reading: names holding a tab, a line break or the comma come
// back whole to a spreadsheet's reader in the tab form, and the header's
// project name in the comma form.
TEST_F(SessionListTextInOtherLocales, NamesHoldingTabsAndLineBreaksReadBackWhole) {
    const auto odd = newProject(QStringLiteral("Two\nlines, one project"));
    odd->SetMenuOrder(3);
    const auto cat = newCategory(QStringLiteral("Tab\there"), Currency::fromUnits(60));
    const auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana\r\nLee"),
                                                                      QStringLiteral("DL"));
    sessionAt(odd, 2026, 3, 12, 9, 3600, QStringLiteral("odd"), cat, member);
    list->myProjects = {nullptr, odd};
    reload();
    list->mSelectAll();
    const QJsonArray records = ReadBack::TabText(text(false, false, false, 4));
    QStringList session;
    for (const QJsonValue& rec : records) {
        const QJsonArray fields = rec.toArray();
        if (!fields.isEmpty() && fields.last().toString() == QLatin1String("odd"))
            for (const QJsonValue& f : fields)
                session << f.toString();
    }
    ASSERT_EQ(session.size(), 10) << session.join('|').toStdString();
    EXPECT_EQ(session[1], odd->Name());
    EXPECT_EQ(session[2], member->GetName());
    EXPECT_EQ(session[8], cat->Name());

    // The header of the comma form names the one project in one field.
    const QString commas = text(true, false, false, 4, QStringLiteral(","));
    const QString script = QStringLiteral(
        "import csv, io, sys, json\n"
        "print(json.dumps(next(csv.reader(io.StringIO(sys.stdin.read(), newline='')))))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(python.waitForStarted());
    python.write(commas.toUtf8());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(),
              std::string("[\"Two\\nlines, one project: 3/12/26 to 3/12/26\"]"))
        << commas.left(80).toStdString();
}

// Added after reading: a running timer under rounding up to 15 minutes: its
// line shows the 7 minutes so far, unrounded, and the Grand Total adds
// what the line shows (0:07, $7.00), beside a1 (1:00, $60.00): 1:07, $67.00.
TEST_F(SessionListTextInOtherLocales, ARunningTimersLineAndTheGrandTotalAgree) {
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    const auto timer = alpha->AddSession(Date::now(), 0, QStringLiteral("running"), design, Currency(), Currency(),
                                         QString(), true, false, nullptr, false, QString(), true, false);
    timer->StartTiming(false);
    reload();
    clock->advanceMSecs(7 * 60 * 1000 + 20 * 1000);
    a1->SetDoNotRound(true);
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        if (paused)
            timer->Pause(true, true);
        reload();
        takeRows([&](int i) { return list->GetSession(i) == timer || list->GetSession(i) == a1; });
        const QStringList lines = linesOf(text(false, true, false, 4));
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        const QString line = lines.filter(QStringLiteral("\"running\"")).value(0);
        EXPECT_EQ(line.section('\t', 6, 7), QStringLiteral("0:07\t7.00")) << line.toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("Grand Total\t\t\t\t\t\t1:07\t67.00\t\t"));
    }
}

// Added after reading: in a zone whose clocks change, a long list written
// by several threads gives each session its own day's offset: a session
// from 01:30 summer time for two hours ends at 02:30 winter time, one from
// 01:30 on the spring night for an hour at 03:30.
TEST_F(SessionListTextInOtherLocales, SeveralThreadsWriteTheClockChangesOfTheirZone) {
    const ScopedTZ zone("Europe/Berlin");
    const auto autumn = alpha->AddSession(wallClockDate(QDate(2026, 10, 25), QTime(1, 30)), 7200, QStringLiteral("autumn"),
                                          design, Currency(), Currency(), QString(), true, false, nullptr, false,
                                          QString(), true, false);
    const auto spring = alpha->AddSession(wallClockDate(QDate(2026, 3, 29), QTime(1, 30)), 3600, QStringLiteral("spring"),
                                          design, Currency(), Currency(), QString(), true, false, nullptr, false,
                                          QString(), true, false);
    fillLong();
    list->mSelectAll();
    for (const unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        SessionBox_o::TextThreads = threads;
        const QStringList lines = linesOf(text(false, false, false, 4, QStringLiteral("\t"), 0, true));
        EXPECT_EQ(SessionBox_o::LastTextParts > 1, threads > 1);
        const QString a = lines.filter(QStringLiteral("\"autumn\"")).value(0);
        const QString s = lines.filter(QStringLiteral("\"spring\"")).value(0);
        EXPECT_EQ(a.section('\t', 3, 5).toStdString(), "2026-10-25 01:30:00\t2026-10-25 02:30:00\t2:00");
        EXPECT_EQ(s.section('\t', 3, 5).toStdString(), "2026-03-29 01:30:00\t2026-03-29 03:30:00\t1:00");
    }
}

// Added after reading: zones whose offsets are not whole hours, one of them
// moving its clocks by half an hour, written by one thread and by several.
// Each end is the start plus the time that passed, on the end's own wall
// clock.
TEST_F(SessionListTextInOtherLocales, ZonesOfHalfHoursAndTheirClockChanges) {
    const struct {
        const char* zone;
        QDate day;
        QTime start;
        int64_t seconds;
        const char* sql;       // start and end, SQL date-times
        const char* separate;  // date, start and end in en_US's short forms
    } rows[] = {
        // Clocks from 02:00 standard (+10:30) to 02:30 summer time (+11:00).
        {"Australia/Lord_Howe", QDate(2026, 10, 4), QTime(1, 45), 3600, "2026-10-04 01:45:00\t2026-10-04 03:15:00",
         "10/4/26\t1:45 AM\t3:15 AM"},
        // From 02:00 summer time back to 01:30.
        {"Australia/Lord_Howe", QDate(2026, 4, 5), QTime(1, 15), 3600, "2026-04-05 01:15:00\t2026-04-05 01:45:00",
         "4/5/26\t1:15 AM\t1:45 AM"},
        {"Asia/Kathmandu", QDate(2026, 3, 5), QTime(23, 30), 3600, "2026-03-05 23:30:00\t2026-03-06 00:30:00",
         "3/5/26\t11:30 PM\t12:30 AM"},
        {"America/St_Johns", QDate(2026, 3, 8), QTime(1, 30), 3600, "2026-03-08 01:30:00\t2026-03-08 03:30:00",
         "3/8/26\t1:30 AM\t3:30 AM"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.zone) + " " + r.day.toString(Qt::ISODate).toStdString());
        const ScopedTZ zone(r.zone);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QLatin1String("edge"))
                s->Delete(false, nullptr, false, false);
        alpha->AddSession(wallClockDate(r.day, r.start), r.seconds, QStringLiteral("edge"), design, Currency(),
                          Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        if (list->ListCount() < 4096)
            fillLong();
        else
            reload();
        list->mSelectAll();
        for (const unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(threads);
            SessionBox_o::TextThreads = threads;
            const QString sql = linesOf(text(false, false, false, 4, QString(), 0, true)).filter("\"edge\"").value(0);
            EXPECT_EQ(SessionBox_o::LastTextParts > 1, threads > 1);
            EXPECT_EQ(sql.section('\t', 3, 4).toStdString(), r.sql);
            const QString shortForms = linesOf(text(false, false, false, 4)).filter("\"edge\"").value(0);
            EXPECT_EQ(shortForms.section('\t', 3, 5).toStdString(), r.separate);
        }
    }
}

}  // namespace
