// Every place that shows a total adds up the lines beside it. One data set
// (three projects, a client, categories with rates, two members with rates
// of their own in some projects, a session with a rate set by hand, done and
// open items, expenses with tax and with tax included, amounts with
// fractions of a cent, a running timer, sessions across midnight, one of 0
// seconds and one of more than a day) has every line's minutes and cents
// worked out by hand under each rounding. Over a table of settings
// (rounding, hand-entered sessions rounded or not, done items in or out,
// each subtotal kind, three locales) the session list's lines, subtotal rows
// and total, the totals label, the budget bars, the pie chart's slices, the
// export read back and both invoice windows' lines, [totaltime], [total]
// and [tax] must all be those hand sums, to the minute and the cent. The
// test names the first disagreement with its settings row.
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/TestFiles.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/session/Expense.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/chart/Graph.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "ui/main/DisplayTotalV2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

// ---- the hand sums ----

constexpr int kRoundings = 7;
struct Rounding {
    const char* mode;
    int increment;  // minutes
    const char* name;
};
constexpr Rounding kRounding[kRoundings] = {{"none", 1, "none"},          {"up", 1, "up to 1"},
                                            {"up", 6, "up to 6"},         {"up", 15, "up to 15"},
                                            {"nearest", 1, "nearest 1"},  {"nearest", 6, "nearest 6"},
                                            {"nearest", 15, "nearest 15"}};

enum class Kind { Timed, Hand, Running, Expense };

// One line of the data set: where it belongs for each grouping, and the
// minutes and cents it shows, worked out by hand. A timed session (and a
// hand-entered one once rounded) shows its duration rounded under each of
// the seven roundings, cut to whole minutes, and that many minutes at its
// rate in cents, half a cent up. A hand-entered session not rounded, the
// running timer (its 25 minutes 40 seconds so far, at any rounding) and an
// expense (no minutes, its amount to the cent) show `own`.
struct Line {
    const char* notes;
    const char* project;
    const char* client;  // "" for none
    const char* category;
    const char* member;
    const char* day;
    const char* week;  // its Monday
    Kind kind;
    bool done;
    bool taxIncluded;
    int minutes[kRoundings];
    int64_t cents[kRoundings];
    int ownMinutes;
    int64_t ownCents;
};

// Rates: W1 45.67 set by hand; Design 85.50, Travel 50.00, Admin none; Bob's
// own rate in Website 99.50, Ann's in Support 55.25.
const Line kLines[] = {
    // 20 min 34 s.
    {"W1", "Website", "Acme", "Design", "Ann Smith", "2026-03-02", "2026-03-02", Kind::Timed, false, false,
     {20, 21, 24, 30, 21, 18, 15}, {1522, 1598, 1827, 2284, 1598, 1370, 1142}, 0, 0},
    // 90 s, timed and typed in.
    {"W2", "Website", "Acme", "Design", "Ann Smith", "2026-03-02", "2026-03-02", Kind::Timed, false, false,
     {1, 2, 6, 15, 2, 0, 0}, {143, 285, 855, 2138, 285, 0, 0}, 0, 0},
    {"W3", "Website", "Acme", "Design", "Ann Smith", "2026-03-02", "2026-03-02", Kind::Hand, false, false,
     {1, 2, 6, 15, 2, 0, 0}, {143, 285, 855, 2138, 285, 0, 0}, 1, 143},
    // 45 min 30 s by Bob at his 99.50.
    {"W4", "Website", "Acme", "Travel", "Bob Jones", "2026-03-03", "2026-03-02", Kind::Timed, false, false,
     {45, 46, 48, 60, 46, 48, 45}, {7463, 7628, 7960, 9950, 7628, 7960, 7463}, 0, 0},
    // 23:30 to 01:00, typed in, done.
    {"W5", "Website", "Acme", "Design", "Ann Smith", "2026-03-04", "2026-03-02", Kind::Hand, true, false,
     {90, 90, 90, 90, 90, 90, 90}, {12825, 12825, 12825, 12825, 12825, 12825, 12825}, 90, 12825},
    // 0 s.
    {"W6", "Website", "Acme", "Admin", "Ann Smith", "2026-03-05", "2026-03-02", Kind::Timed, false, false,
     {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0, 0},
    // 0.005 with tax to add, and with tax included.
    {"E1", "Website", "Acme", "Travel", "Ann Smith", "2026-03-04", "2026-03-02", Kind::Expense, false, false,
     {}, {}, 0, 1},
    {"E2", "Website", "Acme", "Travel", "Ann Smith", "2026-03-04", "2026-03-02", Kind::Expense, false, true,
     {}, {}, 0, 1},
    // 59 min 59 s at Ann's 55.25.
    {"S1", "Support", "Acme", "Travel", "Ann Smith", "2026-03-05", "2026-03-02", Kind::Timed, false, false,
     {59, 60, 60, 60, 60, 60, 60}, {5433, 5525, 5525, 5525, 5525, 5525, 5525}, 0, 0},
    // 100,000 s (27 h 46 min 40 s) by Bob at Design's 85.50, done.
    {"S2", "Support", "Acme", "Design", "Bob Jones", "2026-03-06", "2026-03-02", Kind::Timed, true, false,
     {1666, 1667, 1668, 1680, 1667, 1668, 1665}, {237405, 237548, 237690, 239400, 237548, 237690, 237263}, 0, 0},
    // 5 min 59 s typed in, at Ann's 55.25 (Admin has no rate).
    {"S3", "Support", "Acme", "Admin", "Ann Smith", "2026-03-09", "2026-03-09", Kind::Hand, false, false,
     {5, 6, 6, 15, 6, 6, 0}, {460, 553, 553, 1381, 553, 553, 0}, 5, 460},
    // 1.0049 with tax to add; it stores 10 minutes, which no total counts.
    {"E3", "Support", "Acme", "Admin", "Ann Smith", "2026-03-06", "2026-03-02", Kind::Expense, false, false,
     {}, {}, 0, 100},
    // 1 s at Travel's 50.00.
    {"I1", "Internal", "", "Travel", "Ann Smith", "2026-03-09", "2026-03-09", Kind::Timed, false, false,
     {0, 1, 6, 15, 0, 0, 0}, {0, 83, 500, 1250, 0, 0, 0}, 0, 0},
    // Running for 25 min 40 s at Design's 85.50.
    {"I2", "Internal", "", "Design", "Ann Smith", "2026-03-10", "2026-03-09", Kind::Running, false, false,
     {}, {}, 25, 3563},
    // 12.34 with tax included, done.
    {"E4", "Internal", "", "Admin", "Ann Smith", "2026-03-09", "2026-03-09", Kind::Expense, true, true,
     {}, {}, 0, 1234},
};

struct Figures {
    int64_t minutes = 0;
    int64_t cents = 0;
    Figures& operator+=(const Figures& o) {
        minutes += o.minutes;
        cents += o.cents;
        return *this;
    }
    bool operator==(const Figures&) const = default;
};

const Line& lineOf(const QString& notes) {
    for (const Line& l : kLines)
        if (notes == QLatin1String(l.notes))
            return l;
    throw std::runtime_error("no line " + notes.toStdString());
}

// ---- the settings ----

struct Settings {
    int rounding;
    bool handRounded;
    bool doneIn;
    std::vector<int64_t> kinds;
    QString locale;
    int timeFormat;  // the export's and invoices' popup row: 0 "1h 30m", 1 colon, 2 decimal
    std::string name;
};

// The subtotal kinds: day, week, month, year, project, client, category,
// team member.
constexpr int64_t kKinds[] = {4, 5, 6, 8, 1, 12, 3, 7};
const char* const kKindNames[] = {"day", "week", "month", "year", "project", "client", "category", "member"};

// Every rounding × hand-entered rounded or not × done in or out, in each of
// the three locales: 84 rows. The subtotal kind goes round the eight kinds,
// every other row with projects under it; the time format round its three.
std::vector<Settings> settingsTable() {
    const char* const locales[] = {"en_US", "de_DE", "fr_CH"};
    std::vector<Settings> rows;
    int n = 0;
    for (const char* locale : locales)
        for (int r = 0; r < kRoundings; ++r)
            for (const bool hand : {false, true})
                for (const bool done : {true, false}) {
                    Settings s;
                    s.rounding = r;
                    s.handRounded = hand;
                    s.doneIn = done;
                    const int k = n % 8;
                    s.kinds = {kKinds[k]};
                    if (n % 2 == 1 && kKinds[k] != 1)
                        s.kinds.push_back(1);
                    s.locale = QString::fromLatin1(locale);
                    s.timeFormat = n % 3;
                    std::ostringstream name;
                    name << "row " << n + 1 << " (" << kRounding[r].name << ", hand-entered "
                         << (hand ? "rounded" : "as typed") << ", done " << (done ? "in" : "out") << ", by "
                         << kKindNames[k] << (s.kinds.size() > 1 ? " and project" : "") << ", " << locale
                         << ", time format " << s.timeFormat << ")";
                    s.name = name.str();
                    rows.push_back(std::move(s));
                    ++n;
                }
    return rows;
}

bool counted(const Line& l, const Settings& s) {
    return s.doneIn || !l.done;
}

Figures shown(const Line& l, const Settings& s) {
    if (l.kind == Kind::Timed || (l.kind == Kind::Hand && s.handRounded))
        return {l.minutes[s.rounding], l.cents[s.rounding]};
    return {l.ownMinutes, l.ownCents};
}

QString keyOf(const Line& l, int64_t kind) {
    switch (kind) {
    case 1: return QString::fromLatin1(l.project);
    case 12: return QString::fromLatin1(l.client);
    case 3: return QString::fromLatin1(l.category);
    case 7: return QString::fromLatin1(l.member);
    case 4: return QString::fromLatin1(l.day);
    case 5: return QString::fromLatin1(l.week);
    case 6: return QString::fromLatin1(l.day).left(7);
    case 8: return QString::fromLatin1(l.day).left(4);
    }
    return QString();
}

// The sum of these lines as shown.
Figures handSum(const std::set<QString>& notes, const Settings& s) {
    Figures f;
    for (const QString& n : notes)
        f += shown(lineOf(n), s);
    return f;
}

std::set<QString> countedNotes(const Settings& s) {
    std::set<QString> out;
    for (const Line& l : kLines)
        if (counted(l, s))
            out.insert(QString::fromLatin1(l.notes));
    return out;
}

// Tax at 8.25 % of the time fees and the expenses that don't include it,
// rounded half a cent up.
int64_t handTax(const Settings& s) {
    int64_t base = 0;
    for (const Line& l : kLines)
        if (counted(l, s) && !l.taxIncluded)
            base += shown(l, s).cents;
    return (base * 825 + 5000) / 10000;
}

// ---- reading what the program shows ----

// "1h 30m", "45m", "2h", "1:30", "   1:30" or decimal hours in the locale
// ("0.33", "1.234,5"): whole minutes (decimal hours to the nearest minute;
// two decimals are closer than half a minute).
std::optional<int64_t> minutesOf(const QString& given) {
    const QString t = given.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression hoursMinutes(QStringLiteral("^(?:(\\d+)h)?\\s*(?:(\\d+)m)?$"));
    if (const auto m = hoursMinutes.match(t); m.hasMatch() && (m.capturedLength(1) || m.capturedLength(2)))
        return m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong();
    if (t.contains(QLatin1Char(':'))) {
        const QStringList parts = t.split(QLatin1Char(':'));
        if (parts.size() != 2)
            return std::nullopt;
        return parts[0].toLongLong() * 60 + parts[1].toLongLong();
    }
    const QString point = QLocale().decimalPoint();
    QString plain;
    for (const QChar c : t)
        if (c.isDigit())
            plain += c;
        else if (QString(c) == point)
            plain += QLatin1Char('.');
    bool ok = false;
    const double hours = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return int64_t(std::llround(hours * 60));
}

// An amount as the locale writes it, with or without a symbol: cents. An
// empty cell (the list shows no amount of 0) is 0.
std::optional<int64_t> centsOf(const QString& given) {
    const QString t = given.trimmed();
    if (t.isEmpty())
        return 0;
    const QString point = QLocale().decimalPoint();
    QString units, fraction;
    bool inFraction = false, negative = false;
    for (const QChar c : t) {
        if (c == QLatin1Char('-'))
            negative = true;
        else if (QString(c) == point)
            inFraction = true;
        else if (c.isDigit())
            (inFraction ? fraction : units) += c;
    }
    if (units.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (fraction.size() > 2)
        return std::nullopt;
    const int64_t cents = units.toLongLong() * 100 + fraction.leftJustified(2, QLatin1Char('0')).toLongLong();
    return negative ? -cents : cents;
}

// The disagreements of one run, each with its settings row.
class Agreement {
public:
    void row(const std::string& name) { mRow = name; }
    void same(const std::string& place, const std::optional<Figures>& got, const Figures& hand) {
        if (!got) {
            note(place + ": unreadable");
            return;
        }
        if (got->minutes != hand.minutes || got->cents != hand.cents)
            note(place + ": " + text(*got) + " where the hand sum is " + text(hand));
    }
    void sameMinutes(const std::string& place, const std::optional<int64_t>& got, int64_t hand) {
        if (got != hand)
            note(place + ": " + (got ? std::to_string(*got) : "unreadable") + " min where the hand sum is " +
                 std::to_string(hand));
    }
    void sameCents(const std::string& place, const std::optional<int64_t>& got, int64_t hand) {
        if (got != hand)
            note(place + ": " + (got ? std::to_string(*got) : "unreadable") + " cents where the hand sum is " +
                 std::to_string(hand));
    }
    void note(const std::string& what) { mFound.push_back(mRow + ": " + what); }
    const std::vector<std::string>& found() const { return mFound; }

private:
    static std::string text(const Figures& f) {
        return std::to_string(f.minutes) + " min / " + std::to_string(f.cents) + " cents";
    }
    std::string mRow;
    std::vector<std::string> mFound;
};

std::optional<Figures> figures(const QString& duration, const QString& amount) {
    const auto m = minutesOf(duration);
    const auto c = centsOf(amount);
    if (!m || !c)
        return std::nullopt;
    return Figures{*m, *c};
}

// ---- the fixture ----

class TotalsAgree : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        DesktopShell::setInstance(&shell);
        ASSERT_TRUE(out.isValid());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->RoundIncrMinimum = 0;
        app->Prefs->StopOthers = 0;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]|[totaltime]|[tax]|[>]<[hours]~[amount]>[<]");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);

        me()->Email = QStringLiteral("ann@example.com");
        auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        bob->Email = QStringLiteral("bob@example.com");
        const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
        const std::map<QString, std::shared_ptr<Category>> categories = {
            {"Design", newCategory(QStringLiteral("Design"), Currency::fromCents(8550))},
            {"Travel", newCategory(QStringLiteral("Travel"), Currency::fromCents(5000))},
            {"Admin", newCategory(QStringLiteral("Admin"), Currency())},
        };
        website = newProject(QStringLiteral("Website"));
        website->SetClient(acme);
        website->SetBudgetedHours(10);
        website->SetEmployeeRateByEmail(QStringLiteral("bob@example.com"), Currency::fromCents(9950), false);
        support = newProject(QStringLiteral("Support"));
        support->SetClient(acme);
        support->SetBudgetedMoney(Currency::fromUnits(1000));
        support->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
        internal = newProject(QStringLiteral("Internal"));
        const std::map<QString, std::shared_ptr<Project>> projects = {
            {"Website", website}, {"Support", support}, {"Internal", internal}};

        struct Made {
            const char* notes;
            int hour, minute;
            int64_t seconds;
            Currency amount;  // an expense's
        };
        const Made made[] = {
            {"W1", 9, 0, 1234, {}},     {"W2", 10, 0, 90, {}},   {"W3", 11, 0, 90, {}},
            {"W4", 14, 0, 2730, {}},    {"W5", 23, 30, 5400, {}}, {"W6", 8, 0, 0, {}},
            {"E1", 12, 0, 0, Currency::fromRaw(50)},           {"E2", 12, 30, 0, Currency::fromRaw(50)},
            {"S1", 13, 0, 3599, {}},    {"S2", 9, 0, 100000, {}}, {"S3", 10, 0, 359, {}},
            {"E3", 12, 0, 600, Currency::fromRaw(10049)},      {"I1", 15, 0, 1, {}},
            {"E4", 16, 0, 0, Currency::fromCents(1234)},
        };
        for (const Made& m : made) {
            const Line& l = lineOf(QString::fromLatin1(m.notes));
            const QStringList day = QString::fromLatin1(l.day).split(QLatin1Char('-'));
            const Date when = Date::fromLocalFields(day[0].toInt(), day[1].toInt(), day[2].toInt(), m.hour, m.minute);
            const auto& project = projects.at(QString::fromLatin1(l.project));
            const auto& category = categories.at(QString::fromLatin1(l.category));
            const auto member = QString::fromLatin1(l.member) == "Bob Jones" ? bob : me();
            std::shared_ptr<Session> s;
            if (l.kind == Kind::Expense) {
                s = project->AddExpense(when, m.seconds, QString::fromLatin1(m.notes), category, m.amount, Currency(),
                                        QString(), true, false, member, l.done, QString(), true);
                s->SetExpenseIncludesTax(l.taxIncluded);
            } else {
                s = project->AddSession(when, m.seconds, QString::fromLatin1(m.notes), category, Currency(),
                                        Currency(), QString(), true, false, member, l.done, QString(), true, false);
                s->SetDoNotRound(l.kind == Kind::Hand);
            }
            ASSERT_TRUE(s) << m.notes;
            sessions.push_back(s);
        }
        sessions.front()->SetRate(Currency::fromCents(4567));  // W1, set by hand
        // The running timer: started 25 min 40 s ago.
        auto running = internal->AddSession(Date::now(), 0, QStringLiteral("I2"), categories.at("Design"), Currency(),
                                            Currency(), QString(), true, false, me(), false, QString(), true, false);
        running->StartTiming(false);
        advance(1540);
        sessions.push_back(running);
        flush();

        list = makeList(true);
        view().ShowZeroDurationSubtotals = true;
        host.resize(200, 200);
        graph = new Graph(&host);
        graph->setGeometry(0, 0, 160, 160);
        host.show();
        graph->SetSessionBox(list.get(), false);
    }
    void TearDown() override {
        delete generator.data();
        delete older.data();
        delete exporter.data();
        delete graph.data();
        for (const auto& s : sessions)
            if (s->IsTiming())
                s->StopTiming(true, true);
        list.reset();
        DesktopShell::setInstance(nullptr);
        SessionListFixture::TearDown();
    }

    void apply(const Settings& s) {
        QLocale::setDefault(QLocale(s.locale));
        app->Prefs->Rounding = QString::fromLatin1(kRounding[s.rounding].mode);
        app->Prefs->RoundIncr = kRounding[s.rounding].increment;
        for (const auto& session : sessions)
            if (lineOf(session->Comment()).kind == Kind::Hand)
                session->SetDoNotRound(!s.handRounded);
        flush();
        view().SetShowComplete(s.doneIn);
        view().SetShowDetails(true);
        view().ShowSubtotals = true;
        view().ReportSubtotals = s.kinds;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }

    // The notes of the visible sessions a row stands for.
    static std::set<QString> notesOf(const std::vector<std::shared_ptr<Session>>& of) {
        std::set<QString> out;
        for (const auto& s : of)
            if (s && !s->Invisible())
                out.insert(s->Comment());
        return out;
    }
    std::set<QString> notesOfRow(int row) const {
        const auto tag = list->RowTag(row);
        if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(tag))
            return notesOf(subtotal->GetSessions());
        if (const auto s = list->GetSession(row))
            return {s->Comment()};
        return {};
    }

    // Checks the list's lines and subtotal rows; returns the hand figures of
    // each line of the list in order (none for a blank line).
    std::vector<std::optional<Figures>> checkList(const Settings& s, Agreement& a) {
        const ColumnList& c = *list->ColumnList;
        std::vector<std::optional<Figures>> lines;
        std::map<int64_t, std::set<std::set<QString>>> groupsByLevel;
        for (int row = 0; row < list->ListCount(); ++row) {
            const auto tag = list->RowTag(row);
            // A blank line. (A subtotal row of the projects' invisible
            // sessions alone, "No Category" by category, is a line of 0.)
            if (!tag || std::dynamic_pointer_cast<RowDataEmpty>(tag)) {
                lines.push_back(std::nullopt);
                continue;
            }
            const std::set<QString> notes = notesOfRow(row);
            const Figures hand = handSum(notes, s);
            lines.push_back(hand);
            const std::string at = "list line " + std::to_string(row + 1);
            a.same(at, figures(list->Cell(row, int(c.Duration)), list->Cell(row, int(c.Money))), hand);
            if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row))) {
                a.sameMinutes(at + " (its seconds)", list->CellTag(row, int(c.Duration)).toLongLong() / 60,
                              hand.minutes);
                if (subtotal->Level() == 1 && !notes.empty())
                    groupsByLevel[1].insert(notes);
                if (subtotal->GetSubtotalKind() == 1 && !notes.empty()) {
                    // The bar is the project's budget: every session of the
                    // project counts, done ones too, whatever the row holds.
                    const auto project = subtotal->GetTopmostSession()->myProject();
                    std::set<QString> ofProject;
                    for (const Line& l : kLines)
                        if (project->Name() == QString::fromLatin1(l.project))
                            ofProject.insert(QString::fromLatin1(l.notes));
                    const Figures used = handSum(ofProject, s);
                    const RowSubtotal::BudgetUse use = subtotal->GetBudgetUse(*project);
                    if (use.money)
                        a.sameCents(at + " budget bar", use.used, used.cents);
                    else
                        a.sameMinutes(at + " budget bar", use.used / 60, used.minutes);
                }
            }
        }
        // The rows of the first level are the hand groups of the first kind.
        std::map<QString, std::set<QString>> handGroups;
        for (const QString& n : countedNotes(s))
            handGroups[keyOf(lineOf(n), s.kinds.front())].insert(n);
        std::set<std::set<QString>> expected;
        for (const auto& [key, notes] : handGroups)
            expected.insert(notes);
        if (groupsByLevel[1] != expected)
            a.note("the list's first-level rows do not group the sessions as the hand groups do");
        return lines;
    }

    void checkLabel(const Figures& grand, Agreement& a) {
        DisplayTotalV2 label;
        label.Init(list.get(), nullptr, nullptr, false);
        label.SetTotals(list->Totals());
        label.ShowSelectionOnly = false;
        label.ShowWhat = 2;
        label.Update();
        const QStringList parts = label.text().split(QStringLiteral(" / "));
        a.same("the totals label \"" + label.text().toStdString() + "\"",
               parts.size() == 2 ? figures(parts[0], parts[1]) : std::nullopt, grand);
    }

    void checkChart(const Settings& s, const Figures& grand, Agreement& a) {
        const std::pair<int, int64_t> modes[] = {
            {Graph::kProjects, 1}, {Graph::kCategories, 3}, {Graph::kTeam, 7}, {Graph::kClients, 12}};
        for (const auto& [mode, kind] : modes) {
            graph->LockShowWhat = true;
            graph->ShowWhat = mode;
            graph->Reload();
            std::map<QString, int64_t> hand;
            for (const QString& n : countedNotes(s)) {
                QString key = keyOf(lineOf(n), kind);
                if (kind == 12 && key.isEmpty())
                    key = QStringLiteral("No Client");
                hand[key] += shown(lineOf(n), s).minutes * 60;
            }
            std::map<QString, int64_t> slices;
            double sum = 0;
            for (qsizetype i = 0; i < graph->Names.size() && i < graph->Values.size(); ++i) {
                slices[graph->Names[i]] += int64_t(graph->Values[i]);
                sum += graph->Values[i];
            }
            const std::string at = "chart mode " + std::to_string(mode);
            for (const auto& [name, seconds] : hand)
                if (slices[name] != seconds)
                    a.note(at + " slice " + name.toStdString() + ": " + std::to_string(slices[name]) +
                           " s where the hand sum is " + std::to_string(seconds));
            a.sameMinutes(at + " slices together", int64_t(std::llround(sum)) / 60, grand.minutes);
            a.sameMinutes(at + " total", int64_t(std::llround(graph->TotalValues)) / 60, grand.minutes);
        }
    }

    void checkExport(const Settings& s, const std::vector<std::optional<Figures>>& lines, const Figures& grand,
                     Agreement& a) {
        delete exporter.data();
        exporter = new ExportReport;
        exporter->Constructor(list.get());
        exporter->ExportAll->setChecked(true);
        exporter->cbCombineDateAndTime->setChecked(false);
        exporter->cbUID->setChecked(false);
        exporter->pmFormat->setCurrentIndex(s.timeFormat);
        // The saved file: a byte-order mark, then the text in UTF-16.
        const QString path = out.filePath(QStringLiteral("export-%1.txt").arg(++exports));
        dialogs.files << FolderItem(path);
        if (exporter->SaveFile().isNil()) {
            a.note("the export saved no file");
            return;
        }
        const QByteArray bytes = TestFiles::readFile(path);
        if (!bytes.startsWith("\xff\xfe")) {
            a.note("the export's file is not UTF-16");
            return;
        }
        QStringList written =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2)
                .split(QLatin1Char('\n'));
        // The header, then a line per list line, with an empty one before
        // each first-level subtotal line, then the total.
        while (!written.isEmpty() && written.back().isEmpty())
            written.removeLast();
        if (written.size() < 2) {
            a.note("the export wrote no lines");
            return;
        }
        written.removeFirst();
        const QString total = written.takeLast();
        size_t at = 0;
        for (const QString& line : written) {
            if (line.trimmed().isEmpty())
                continue;
            while (at < lines.size() && !lines[at])
                ++at;
            if (at >= lines.size()) {
                a.note("the export wrote more lines than the list shows");
                return;
            }
            const QStringList cells = line.split(QLatin1Char('\t'));
            a.same("exported line " + std::to_string(at + 1) + " \"" + line.toStdString() + "\"",
                   cells.size() > 7 ? figures(cells[6], cells[7]) : std::nullopt, *lines[at]);
            ++at;
        }
        const QStringList cells = total.split(QLatin1Char('\t'));
        if (cells.size() <= 7 || cells[0] != QLatin1String("Grand Total"))
            a.note("the export's last line is no Grand Total: " + total.toStdString());
        else
            a.same("the export's Grand Total", figures(cells[6], cells[7]), grand);
    }

    // The invoice's [total]|[totaltime]|[tax]| and its item lines "<hours~amount>".
    void checkInvoice(const std::string& window, const QString& written,
                      const std::vector<std::optional<Figures>>& lines, const Settings& s, const Figures& grand,
                      Agreement& a) {
        const QStringList parts = written.split(QLatin1Char('|'));
        if (parts.size() < 4) {
            a.note(window + " wrote no invoice: " + written.toStdString());
            return;
        }
        a.sameCents(window + " [total] " + parts[0].toStdString(), centsOf(parts[0]), grand.cents);
        a.sameMinutes(window + " [totaltime] " + parts[1].toStdString(), minutesOf(parts[1]), grand.minutes);
        a.sameCents(window + " [tax] " + parts[2].toStdString(), centsOf(parts[2]), handTax(s));
        static const QRegularExpression item(QStringLiteral("<([^~]*)~([^>]*)>"));
        auto it = item.globalMatch(parts.mid(3).join(QLatin1Char('|')));
        size_t at = 0;
        // A blank line of the list is an empty item (the older window) or
        // none at all.
        while (it.hasNext()) {
            const auto m = it.next();
            const bool blank = m.captured(1).trimmed().isEmpty() && m.captured(2).trimmed().isEmpty();
            if (!blank)
                while (at < lines.size() && !lines[at])
                    ++at;
            if (at >= lines.size()) {
                a.note(window + " has more item lines than the list");
                return;
            }
            if (!lines[at]) {
                ++at;
                continue;
            }
            a.same(window + " item line " + std::to_string(at + 1) + " <" + m.captured(1).toStdString() + "~" +
                       m.captured(2).toStdString() + ">",
                   figures(m.captured(1), m.captured(2)), *lines[at]);
            ++at;
        }
        while (at < lines.size() && !lines[at])
            ++at;
        if (at != lines.size())
            a.note(window + " has " + std::to_string(at) + " item lines for the list's " +
                   std::to_string(lines.size()));
    }

    // The invoice the run wrote; empty when it wrote none.
    QString make(const std::function<bool()>& run) {
        const QString path = out.filePath(QStringLiteral("invoice-%1.txt").arg(++invoices));
        dialogs.files << FolderItem(path);
        if (!run())
            return QString();
        return QString::fromUtf8(TestFiles::readFile(path)).trimmed();
    }

    void checkInvoices(const Settings& s, const std::vector<std::optional<Figures>>& lines, const Figures& grand,
                       Agreement& a) {
        const QString taxRate = QLocale().toString(8.25);
        delete generator.data();
        generator = new InvoiceGenerator;
        generator->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        generator->Constructor(list.get(), nullptr);
        generator->MarkBilled->setChecked(false);
        generator->MakeNotes->setChecked(false);
        generator->TaxRate->setText(taxRate);
        generator->TaxRate2->setText(QStringLiteral("0"));
        generator->pmFormat->setCurrentIndex(s.timeFormat);
        a.sameCents("Make an Invoice's Total " + generator->Total->text().toStdString(),
                    centsOf(generator->Total->text()), grand.cents);
        checkInvoice("Make an Invoice", make([&] { return generator->GenerateInvoice(); }), lines, s,
                     grand, a);

        delete older.data();
        older = new InvoiceGeneratorV1;
        older->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        older->Constructor(false, true, s.doneIn, list.get(), website, nullptr);
        older->MarkBilled->setChecked(false);
        older->MakeNotes->setChecked(false);
        older->TaxRate->setText(taxRate);
        older->TaxRate2->setText(QStringLiteral("0"));
        older->pmFormat->setCurrentIndex(s.timeFormat);
        a.sameCents("Quick Invoice Generator's Total " + older->Total->text().toStdString(),
                    centsOf(older->Total->text()), grand.cents);
        checkInvoice("Quick Invoice Generator", make([&] { return older->GenerateInvoice(); }), lines, s,
                     grand, a);
    }

    ScopedTZ zone{"UTC"};
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    QTemporaryDir out;
    QString tpl;
    int invoices = 0, exports = 0;
    std::shared_ptr<Project> website, support, internal;
    std::vector<std::shared_ptr<Session>> sessions;
    QWidget host;
    QPointer<Graph> graph;
    QPointer<ExportReport> exporter;
    QPointer<InvoiceGenerator> generator;
    QPointer<InvoiceGeneratorV1> older;
};

}  // namespace

TEST_F(TotalsAgree, EveryTotalIsTheHandSumOfItsLinesUnderEverySetting) {
    // Two rows worked out in full, as a check on the sums above: no
    // rounding with everything counted, 31 h 52 min and 2,702.93; rounded
    // up to 15 minutes, the typed-in sessions too, without the done items,
    // 3 h 55 min and 283.31, tax 8.25 % of 283.30 = 23.37.
    Settings none{0, false, true, {1}, QStringLiteral("en_US"), 1, "check"};
    EXPECT_EQ(handSum(countedNotes(none), none), (Figures{1912, 270293}));
    Settings up15{3, true, false, {1}, QStringLiteral("en_US"), 1, "check"};
    EXPECT_EQ(handSum(countedNotes(up15), up15), (Figures{235, 28331}));
    EXPECT_EQ(handTax(up15), 2337);

    Agreement a;
    const std::vector<Settings> table = settingsTable();
    ASSERT_EQ(table.size(), 84u);
    for (const Settings& s : table) {
        a.row(s.name);
        apply(s);
        const Figures grand = handSum(countedNotes(s), s);
        const auto lines = checkList(s, a);
        a.sameMinutes("the list's total time", list->GetTotalTime(true, false) / 60, grand.minutes);
        a.sameCents("the list's total money", list->GetTotalMoney(true, true, true, false).raw() / 100,
                    grand.cents);
        checkLabel(grand, a);
        checkChart(s, grand, a);
        checkExport(s, lines, grand, a);
        checkInvoices(s, lines, grand, a);
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(a.found().empty()) << "first disagreement: " << a.found().front() << "\n(" << a.found().size()
                                   << " disagreements in all)";
}
