// The numbers of a data file and of its own settings block when the file was
// saved while the program spoke another language, or was edited by a person
// or another program afterwards (other digits, signs, marks, blanks, a BOM,
// numbers past their range): what opens is what was meant, a number that
// can't be read touches nothing else, and the next save writes what the next
// open reads.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "tests/support/ScopedLocale.h"

#include <cmath>
#include <functional>

namespace {

// 2024-03-15 09:00 on the wall clock: 43,904 days after 1904-01-01
// (120 years with 30 leap days, then 31 + 29 + 14 days), times 86,400, plus
// nine hours.
constexpr double kStart = 3793338000.0;
constexpr double kHourly = 3793338000.5;
constexpr double kDaily = 3793338000.0;
constexpr double kWeekly = 3792000000.0;
constexpr double kMonthly = 3790000000.0;

class NumbersEditedOrSavedElsewhere : public LifeCycleFixture {
public:
    // Project "Alpha" with the session "edit-me" (1:30 at 87.50 an hour,
    // category "Dev"), the session "other" (1:00 at 50.00) and the expense
    // "spent" (1,234.56); four backup moments, one with half a second.
    void makeFile() {
        loadNewFile();
        auto alpha = std::make_shared<Project>(QStringLiteral("Alpha"), QStringLiteral("P-A"));
        app->ProjectKeeper->AddNewProject(alpha, true, false);
        auto dev = Category::make(QStringLiteral("Dev"), Currency::fromCents(8750), 0, QStringLiteral("C-D"));
        app->CatKeeper->AddNewCategory(dev, true);
        const Date start = Date::fromLocalFields(2024, 3, 15, 9, 0);
        ASSERT_EQ(start.TotalSeconds(), kStart);
        ASSERT_TRUE(alpha->AddSession(start, 5400, QStringLiteral("edit-me"), dev, Currency(), Currency::fromCents(8750),
                                      QString(), true, false, nullptr, false, QString(), true, false));
        ASSERT_TRUE(alpha->AddSession(start, 3600, QStringLiteral("other"), dev, Currency(), Currency::fromCents(5000),
                                      QString(), true, false, nullptr, false, QString(), true, false));
        ASSERT_TRUE(alpha->AddExpense(start, 0, QStringLiteral("spent"), dev, Currency::fromCents(123456), Currency(),
                                      QString(), true, false, nullptr, false, QString(), true));
        auto at = [&](double seconds) {
            Date d = start;
            d.SetTotalSeconds(seconds);
            return d;
        };
        app->Prefs->BackupLastHourly = at(kHourly);
        app->Prefs->BackupLastDaily = at(kDaily);
        app->Prefs->BackupLastWeekly = at(kWeekly);
        app->Prefs->BackupLastMonthly = at(kMonthly);
        ASSERT_TRUE(File::SaveFile());
    }
    void openAgain() {
        startNewShell();
        hourlyBefore = seconds(app->Prefs->BackupLastHourly);
        File::FileLoaded = false;
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Ok};
        fileMessages.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())))
            << (dialogs.asked + fileMessages).join(u'|').toStdString();
    }
    std::shared_ptr<Session> note(const char* notes) const { return byNotes(QString::fromLatin1(notes)); }
    double hourlyBefore = -1;  // the preferences' own last hourly backup before the open
    bool told() const { return !(dialogs.asked + fileMessages).isEmpty(); }
    static double seconds(const std::optional<Date>& d) { return d ? d->TotalSeconds() : -1; }

    // Every figure of makeFile's records, as read back.
    void expectTheFile(const char* what) {
        SCOPED_TRACE(what);
        const auto edit = note("edit-me");
        const auto other = note("other");
        const auto spent = note("spent");
        ASSERT_TRUE(edit && other && spent) << visibleNotes().join(u'|').toStdString();
        EXPECT_EQ(edit->TheDate().TotalSeconds(), kStart);
        EXPECT_EQ(edit->DurationNotIncludingRunningTimer(), 5400);
        EXPECT_EQ(edit->StoredRate(), Currency::fromCents(8750));
        EXPECT_EQ(edit->GetMoney(true, true), Currency::fromCents(13125)) << "87.50 an hour for 1:30";
        EXPECT_EQ(other->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(other->StoredRate(), Currency::fromCents(5000));
        EXPECT_EQ(spent->ExpenseAmount(), Currency::fromCents(123456));
        EXPECT_EQ(seconds(app->Prefs->BackupLastHourly), kHourly);
        EXPECT_EQ(seconds(app->Prefs->BackupLastDaily), kDaily);
        EXPECT_EQ(seconds(app->Prefs->BackupLastWeekly), kWeekly);
        EXPECT_EQ(seconds(app->Prefs->BackupLastMonthly), kMonthly);
    }

    // The file's lines; the session block's lines sit around its notes line
    // (start, length, adjustment, notes, rate, expense amount), the settings
    // block's after its first comment (invoice slot, then four backups).
    QList<QByteArray> lines() const { return bytesOf(dataPath()).split('\n'); }
    static qsizetype indexOf(const QList<QByteArray>& lines, const QByteArray& line) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i] == line)
                return i;
        return -1;
    }
    enum class Line { Start, Length, Adjustment, Rate, Expense, Invoice, Hourly, Daily };
    static qsizetype where(const QList<QByteArray>& lines, Line line) {
        const qsizetype notes = indexOf(lines, "edit-me");
        const qsizetype spent = indexOf(lines, "spent");
        const qsizetype block = indexOf(lines, "### File Specific Preferences");
        switch (line) {
        case Line::Start: return notes - 3;
        case Line::Length: return notes - 2;
        case Line::Adjustment: return notes - 1;
        case Line::Rate: return notes + 1;
        case Line::Expense: return spent + 2;
        case Line::Invoice: return block + 2;
        case Line::Hourly: return block + 3;
        case Line::Daily: return block + 4;
        }
        return -1;
    }
    void edit(Line line, const QByteArray& text) {
        QList<QByteArray> all = lines();
        const qsizetype i = where(all, line);
        ASSERT_GT(i, 0);
        all[i] = text;
        writeText(dataPath(), all.join('\n'));
    }
};

// A1-A7, A8, D5: the file saved in one language opens in another with every
// figure as it was, and its number lines hold only ASCII digits.
TEST_F(NumbersEditedOrSavedElsewhere, SavedInOneLanguageOpenedInAnother) {
    const struct {
        const char* saved;
        const char* opened;
    } rows[] = {
        {"de_DE", "en_US"}, {"fr_FR", "en_US"}, {"de_CH", "en_US"}, {"ar_EG", "en_US"}, {"fa_IR", "en_US"},
        {"ja_JP", "en_US"}, {"en_US", "de_DE"}, {"en_US", "fr_FR"}, {"en_US", "ar_EG"}, {"de_CH", "fa_IR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.saved) + " -> " + row.opened);
        {
            ScopedLocale saving{QString::fromLatin1(row.saved)};
            File::FileLoaded = false;
            ASSERT_NO_FATAL_FAILURE(makeFile());
        }
        const QList<QByteArray> all = lines();
        for (Line l : {Line::Start, Line::Length, Line::Rate, Line::Expense, Line::Hourly, Line::Daily}) {
            const QByteArray text = all.value(where(all, l));
            EXPECT_FALSE(text.isEmpty());
            for (char c : text)
                EXPECT_TRUE((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == '+') << text.toStdString();
        }
        {
            ScopedLocale opening{QString::fromLatin1(row.opened)};
            ASSERT_NO_FATAL_FAILURE(openAgain());
            expectTheFile("opened");
            ASSERT_TRUE(File::SaveFile());
            ASSERT_NO_FATAL_FAILURE(openAgain());
            expectTheFile("saved again in that language and opened");
        }
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// B1, B2: a byte-order mark an editor put in front, and CR LF line ends.
TEST_F(NumbersEditedOrSavedElsewhere, AFileAnEditorSavedWithABomOrCrLfOpensWhole) {
    const struct {
        const char* id;
        std::function<QByteArray(QByteArray)> change;
    } rows[] = {
        {"B1 BOM", [](QByteArray t) { return "\xEF\xBB\xBF" + t; }},
        {"B2 CR LF", [](QByteArray t) { return t.replace("\n", "\r\n"); }},
        {"B1+B2", [](QByteArray t) { return "\xEF\xBB\xBF" + t.replace("\n", "\r\n"); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(makeFile());
        writeText(dataPath(), row.change(bytesOf(dataPath())));
        ASSERT_NO_FATAL_FAILURE(openAgain());
        expectTheFile(row.id);
        ASSERT_TRUE(P("P-A"));
        EXPECT_EQ(P("P-A")->Name(), QStringLiteral("Alpha"));
        ASSERT_TRUE(C("C-D"));
        EXPECT_EQ(C("C-D")->Name(), QStringLiteral("Dev"));
        EXPECT_FALSE(told()) << (dialogs.asked + fileMessages).join(u'|').toStdString();
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// B3-B8, D3, D4: one number written by hand in another form. Each reads as
// the number meant, or the user is told; the other records keep their
// figures; the next save writes what the next open reads.
TEST_F(NumbersEditedOrSavedElsewhere, ANumberWrittenByHandInAnotherForm) {
    using Check = std::function<bool(NumbersEditedOrSavedElsewhere&)>;
    auto length = [](int64_t v) -> Check {
        return [v](NumbersEditedOrSavedElsewhere& t) {
            const auto s = t.note("edit-me");
            return s && s->DurationNotIncludingRunningTimer() == v;
        };
    };
    auto rate = [](int64_t cents) -> Check {
        return [cents](NumbersEditedOrSavedElsewhere& t) {
            const auto s = t.note("edit-me");
            return s && s->StoredRate() == Currency::fromCents(cents);
        };
    };
    auto expense = [](int64_t cents) -> Check {
        return [cents](NumbersEditedOrSavedElsewhere& t) {
            const auto s = t.note("spent");
            return s && s->ExpenseAmount() == Currency::fromCents(cents);
        };
    };
    auto start = [](double v) -> Check {
        return [v](NumbersEditedOrSavedElsewhere& t) {
            const auto s = t.note("edit-me");
            return s && s->TheDate().TotalSeconds() == v;
        };
    };
    auto hourly = [](double v) -> Check {
        return [v](NumbersEditedOrSavedElsewhere& t) { return seconds(t.app->Prefs->BackupLastHourly) == v; };
    };
    // The moment meant, the whole seconds before the comma, or (a moment
    // the reader can't take) the one this computer's preferences held.
    auto hourlyEither = [](double a, double b) -> Check {
        return [a, b](NumbersEditedOrSavedElsewhere& t) {
            const double s = seconds(t.app->Prefs->BackupLastHourly);
            return s == a || s == b || s == t.hourlyBefore;
        };
    };
    const struct {
        const char* id;
        Line line;
        const char* text;  // UTF-8
        Check meant;
        bool mayTell;  // the user may be told in place of the number meant
    } rows[] = {
        {"B3 length with blanks", Line::Length, "  5400 ", length(5400), false},
        {"B3 rate with a blank", Line::Rate, " 87.5", rate(8750), false},
        {"B4 length with + and zeros", Line::Length, "+05400", length(5400), false},
        {"B4 start with a zero", Line::Start, "03793338000", start(kStart), false},
        {"B5 rate with a decimal comma", Line::Rate, "87,5", rate(8750), true},
        {"B6 expense with grouping", Line::Expense, "1,234.56", expense(123456), true},
        {"B7 adjustment with U+2212", Line::Adjustment, "\xE2\x88\x92" "600", length(4800), true},
        {"B8 length in Arabic-Indic digits", Line::Length, "\xD9\xA5\xD9\xA4\xD9\xA0\xD9\xA0", length(5400), true},
        {"B8 rate in Persian digits", Line::Rate, "\xDB\xB8\xDB\xB7\xD9\xAB\xDB\xB5", rate(8750), true},
        {"D3 backup with a decimal comma", Line::Hourly, "3793338000,5", hourlyEither(kHourly, kDaily), true},
        {"D4 backup in scientific form", Line::Hourly, "3.7933380005e9", hourly(kHourly), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(makeFile());
        ASSERT_NO_FATAL_FAILURE(edit(row.line, QByteArray(row.text)));
        ASSERT_NO_FATAL_FAILURE(openAgain());
        const bool meant = row.meant(*this);
        EXPECT_TRUE(meant || (row.mayTell && told())) << "read as another value without a word";
        // Nothing else moved.
        const auto other = note("other");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(other->StoredRate(), Currency::fromCents(5000));
        EXPECT_EQ(seconds(app->Prefs->BackupLastDaily), kDaily);
        EXPECT_EQ(seconds(app->Prefs->BackupLastWeekly), kWeekly);
        if (meant) {
            ASSERT_TRUE(File::SaveFile());
            ASSERT_NO_FATAL_FAILURE(openAgain());
            EXPECT_TRUE(row.meant(*this)) << "the next save and open";
        }
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// C1-C3: numbers past their range. The file opens, the other records keep
// their figures, what was read is in range, and it survives the next save
// and open unchanged.
TEST_F(NumbersEditedOrSavedElsewhere, NumbersPastTheirRangeTouchNothingElse) {
    enum class Kind { Length, Rate, Hourly };
    const struct {
        const char* id;
        Line line;
        const char* text;
        Kind kind;
    } rows[] = {
        {"C1 length past 64 bits", Line::Length, "99999999999999999999", Kind::Length},
        {"C1 length in scientific form", Line::Length, "1e300", Kind::Length},
        {"C1 length below 64 bits", Line::Length, "-99999999999999999999", Kind::Length},
        {"C2 rate nan", Line::Rate, "nan", Kind::Rate},
        {"C2 rate inf", Line::Rate, "inf", Kind::Rate},
        {"C2 rate 1e300", Line::Rate, "1e300", Kind::Rate},
        {"C2 rate -1e300", Line::Rate, "-1e300", Kind::Rate},
        {"C3 backup 1e300", Line::Hourly, "1e300", Kind::Hourly},
        {"C3 backup nan", Line::Hourly, "nan", Kind::Hourly},
        {"C3 backup -inf", Line::Hourly, "-inf", Kind::Hourly},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(makeFile());
        ASSERT_NO_FATAL_FAILURE(edit(row.line, QByteArray(row.text)));
        ASSERT_NO_FATAL_FAILURE(openAgain());
        auto read = [&]() -> double {
            if (row.kind == Kind::Hourly)
                return seconds(app->Prefs->BackupLastHourly);
            const auto s = note("edit-me");
            if (!s)
                return std::nan("");
            return row.kind == Kind::Length ? double(s->DurationNotIncludingRunningTimer())
                                            : s->StoredRate().toDouble();
        };
        const double first = read();
        if (row.kind != Kind::Hourly && !note("edit-me")) {
            // A record that can't be read is named to the user and kept in
            // the file as written, through the next save.
            EXPECT_TRUE(told());
            ASSERT_TRUE(File::SaveFile());
            EXPECT_TRUE(lines().contains(QByteArray(row.text))) << "the unread record saved back as it was";
            EXPECT_TRUE(lines().contains("edit-me"));
            ASSERT_TRUE(note("other"));
            EXPECT_EQ(note("other")->StoredRate(), Currency::fromCents(5000));
            File::CloseWithoutSaving(false);
            startNewShell();
            continue;
        }
        EXPECT_TRUE(std::isfinite(first)) << first;
        if (row.kind == Kind::Length)
            EXPECT_GE(first, 0) << "a length is never negative";
        const auto other = note("other");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(other->StoredRate(), Currency::fromCents(5000));
        ASSERT_TRUE(note("spent"));
        EXPECT_EQ(note("spent")->ExpenseAmount(), Currency::fromCents(123456));
        EXPECT_EQ(seconds(app->Prefs->BackupLastDaily), kDaily);
        EXPECT_EQ(seconds(app->Prefs->BackupLastWeekly), kWeekly);
        EXPECT_EQ(seconds(app->Prefs->BackupLastMonthly), kMonthly);

        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openAgain());
        EXPECT_EQ(read(), first) << "the next save writes what the next open reads";
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

// D1, D2: the invoice-number slot written by hand.
TEST_F(NumbersEditedOrSavedElsewhere, TheInvoiceNumberSlotByHand) {
    const struct {
        const char* text;
        const char* invoice;  // InvoiceNumber after the open; the preferences' start value is "1"
        bool mayTell;         // or left "1" with a word
    } rows[] = {
        {"1042", "1042", false},
        {"0042", "0042", false},
        {"0", "1", false},
        // Arabic-Indic 1042: no older program wrote the slot in other digits,
        // and the number reached is kept rather than guessed at.
        {"\xD9\xA1\xD9\xA0\xD9\xA4\xD9\xA2", "1", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(makeFile());
        ASSERT_NO_FATAL_FAILURE(edit(Line::Invoice, QByteArray(row.text)));
        ASSERT_NO_FATAL_FAILURE(openAgain());
        const QString got = app->Prefs->InvoiceNumber;
        EXPECT_TRUE(got == QString::fromLatin1(row.invoice) || (row.mayTell && got == QStringLiteral("1") && told()))
            << got.toStdString();
        expectTheFile("the rest of the file");
        File::CloseWithoutSaving(false);
        startNewShell();
    }
}

}  // namespace
