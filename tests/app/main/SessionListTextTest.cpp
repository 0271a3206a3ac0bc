// The taken rows of a session list as delimited text, for every argument set
// its callers pass, against a golden file; sums that stay exact; the comma
// form quoting what would spread over columns; the grand total that the
// user's own words cannot suppress; and a long list's text, written by
// several threads, read as written by one.
#include "tests/app/main/SessionListEditFixture.h"

#include "tests/support/TestFiles.h"

#include "core/utils/UtilsDates.h"
#include "model/money/Number.h"

#include <map>

namespace {

class SessionListTextTest : public SessionListEditFixture {
public:
    void SetUp() override {
        SessionListEditFixture::SetUp();
        alpha->SetJobNumber(QStringLiteral("J-7"));
        // Sessions with fixed UIDs, so that the identifier column is stable.
        quoted = add(alpha, 2026, 3, 11, 14, 5400, "S-Q", "He said \"go\"\tthen, later\nwent");
        big = add(beta, 2026, 3, 12, 8, 92577, "S-B", "big");  // 25:42:57, shown 25:42: $1,542.00
        list->SubtotalList = {1};
        list->UpdateSessions();
    }
    std::shared_ptr<Session> add(const std::shared_ptr<Project>& p, int y, int mo, int d, int h, int64_t seconds,
                                 const char* uid, const QString& notes) {
        return p->AddSession(Date::fromLocalFields(y, mo, d, h), seconds, notes, design, Currency(), Currency(),
                             QString::fromLatin1(uid), true, false, nullptr, false, QString(), true, false);
    }
    QString text(bool header, bool total, bool symbol, int64_t code, const QString& sep, int64_t date,
                 bool combine, bool id) {
        return list->GetSelectedAsText(header, total, symbol, code, sep, date, combine, id);
    }
    std::shared_ptr<Session> quoted, big;
};

TEST_F(SessionListTextTest, EveryCallersArgumentsAgainstTheGoldenFile) {
    // A name holding the comma separator.
    beta->SetName(QStringLiteral("Beta, Inc."));
    deliver();
    list->UpdateSessions();
    struct Case {
        const char* name;
        QStringList selected;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"copy one row", {"a1"}, [&] { return text(false, false, true, -1, "", 1, false, false); }},
        {"drag of several rows with header and grand total",
         {"Alpha", "a1", "a2", "Beta, Inc.", "b1"},
         [&] { return text(true, true, true, -1, "", 1, false, false); }},
        {"export: hours and minutes, one column, identifiers", {"Alpha", "S-Q", "big"},
         [&] { return text(true, true, false, 6, "", 1, true, true); }},
        {"export: colon, separate columns", {"a1", "a2"},
         [&] { return text(true, true, false, 4, "", 1, false, false); }},
        {"export: decimal", {"a1"}, [&] { return text(true, true, false, 7, "", 1, false, false); }},
        {"bonus: tab, SQL dates", {"a1", "b1"}, [&] { return text(true, true, false, 7, "\t", 0, false, false); }},
        {"bonus: tab, SQL date-times combined", {"a1"},
         [&] { return text(false, true, false, 4, "\t", 0, true, false); }},
        {"bonus: comma, US dates, amounts and names with commas quoted", {"Alpha", "a1", "a2", "Beta, Inc.", "big"},
         [&] { return text(true, true, false, 6, ",", 2, false, false); }},
        {"bonus: comma, US dates combined", {"a1", "S-Q"},
         [&] { return text(false, false, false, 4, ",", 2, true, false); }},
        {"bonus: no date fields, filler kept", {"Beta, Inc.", "b1"},
         [&] { return text(true, true, false, 4, "\t", 9, false, false); }},
        {"notes with quotes, tabs, commas and line breaks", {"S-Q"},
         [&] { return text(false, false, true, 4, "", 1, false, false); }},
    };
    QStringList all;
    for (const Case& c : cases) {
        // "S-Q" names the quoted session, whose notes span lines.
        QStringList whats;
        for (const QString& w : c.selected)
            whats << (w == QLatin1String("S-Q") ? quoted->Comment() : w);
        list->clearSelection();
        for (const QString& w : whats) {
            int line = -1;
            for (int i = 0; i < list->ListCount() && line < 0; ++i)
                if (list->Cell(i, int(list->ColumnList->Comment)) == w ||
                    (list->IsRowASubtotal(i) && list->Cell(i, int(list->ColumnList->Project)).trimmed() == w))
                    line = i;
            ASSERT_GE(line, 0) << w.toStdString();
            list->selectionModel()->select(list->model()->index(line, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        all << QStringLiteral("## ") + QString::fromLatin1(c.name) + QLatin1Char('\n') + c.make();
    }
    const QString got = all.join(QLatin1Char('\n'));
    const QString golden = TestFiles::fixtures(QStringLiteral("sessionlist/selected-as-text.txt"));
    if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
        TestFiles::writeFile(golden, got.toUtf8());
    const QStringList expected = QString::fromUtf8(TestFiles::readFile(golden)).split(QStringLiteral("\n## "));
    const QStringList actual = got.split(QStringLiteral("\n## "));
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]);
}

TEST_F(SessionListTextTest, NothingTakenGivesNoTextAndASubtotalAloneItsOwnTotal) {
    list->clearSelection();
    EXPECT_EQ(text(true, true, true, 4, "", 1, false, false), "");
    SessionBox_o empty(headings());
    EXPECT_EQ(empty.GetSelectedAsText(true, true, true, 4, "", 1, false, false), "");
    // Beta: b1 0:45, b2 0:15 and big 25:42 at 60.00.
    select({"Beta"});
    const QString t = text(false, true, true, 4, "", 1, false, false);
    EXPECT_TRUE(t.startsWith("\n")) << "a top-level group starts with an empty line";
    EXPECT_TRUE(t.endsWith("Grand Total\t\t\t\t\t\t26:42\t$1,602.00\t\t\n")) << t.toStdString();
    // With one of its own sessions beside it, each session counts once.
    select({"Beta", "b1"});
    EXPECT_TRUE(text(false, true, true, 4, "", 1, false, false)
                    .endsWith("Grand Total\t\t\t\t\t\t26:42\t$1,602.00\t\t\n"));
}

TEST_F(SessionListTextTest, TheGrandTotalIsAddedWhateverTheLastNotesSay) {
    b1->SetComment(QStringLiteral("all in the Grand Total"));
    deliver();
    select({"all in the Grand Total"});
    const QStringList lines = text(false, true, false, 4, "", 1, false, false).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("Grand Total\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\t0:45\t45.00\t"));
}

TEST_F(SessionListTextTest, SumsAndSubtotalAmountsStayExact) {
    // A subtotal of $1,234.56 from amounts a float would not hold.
    std::vector<std::shared_ptr<Session>> expenses;
    for (int i = 0; i < 3; ++i) {
        auto e = alpha->AddSession(Date::fromLocalFields(2026, 3, 1, 9 + i), 0, "expense", design,
                                   Currency::fromCents(41152), Currency(), QString(), true, false,
                                   nullptr, false, QString(), true, true);
        expenses.push_back(e);
    }
    // 3 × 411.52 = 1,234.56, plus the hours of a1, a2 and S-Q.
    deliver();
    list->UpdateSessions();
    select({"Alpha"});
    const Currency expected = Currency::fromCents(123456) + a1->GetMoney(true, true) + a2->GetMoney(true, true) +
                              quoted->GetMoney(true, true);
    const QStringList fields = text(false, false, false, 4, "", 1, false, false).split('\n')[1].split('\t');
    EXPECT_EQ(fields[7], Number::Shared().FormatMoney(expected, false, true));
    EXPECT_EQ(fields[7], "1,414.56");

    // Grand total over session rows: the exact sum of their amounts.
    list->mSelectAll();
    const QStringList lines = text(false, true, false, 4, "", 1, false, false).split('\n', Qt::SkipEmptyParts);
    Currency all;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && list->HaveSession(s))
            all += s->GetMoney(true, true);
    EXPECT_EQ(lines.last().split('\t')[7], Number::Shared().FormatMoney(all, false, true));
}

TEST_F(SessionListTextTest, EachLineReadsItsOwnDurationAndAmountAmongMoreThanAThousandDistinctOnes) {
    // So many distinct durations, amounts and end times that the texts kept
    // while a long list is written push each other out: each line still
    // carries its own.
    std::map<QString, std::shared_ptr<Session>> byUid;
    for (int i = 0; i < 1200; ++i) {
        const QByteArray uid = "S-M" + QByteArray::number(i);
        byUid[QString::fromLatin1(uid)] =
            add(alpha, 2025, 1 + i % 12, 1 + i % 28, 9, 60 * (i + 1) + i % 60, uid.constData(), "many");
    }
    deliver();
    list->UpdateSessions();
    list->mSelectAll();
    int checked = 0;
    for (const QString& line : text(false, false, false, 4, "", 1, false, true).split('\n')) {
        const QStringList fields = line.split('\t');
        const auto it = byUid.find(fields[0]);
        if (it == byUid.end())
            continue;
        const auto& s = it->second;
        ASSERT_EQ(fields.size(), 11) << line.toStdString();
        EXPECT_EQ(fields[6], Utils::ShortTimeWorking(s->EndTime())) << line.toStdString();
        EXPECT_EQ(fields[7], Number::Shared().FormatTime(s->GetTimeDisplay(), 4)) << line.toStdString();
        EXPECT_EQ(fields[8], Number::Shared().FormatMoney(s->GetMoney(true, true), false, true)) << line.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 1200);
}

TEST_F(SessionListTextTest, AStoredDurationFormatOutsideTheThreeLeavesDurationsEmpty) {
    app->Prefs->ShowDurationAs = 7;
    list->UpdateSessions();
    select({"Beta", "b1"});
    const QStringList lines = text(false, true, false, -1, "", 1, false, false).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // Subtotal hours as the list shows them; session and total durations empty.
    EXPECT_EQ(lines[0].split('\t')[6], list->Cell(lineOf(*list, "Beta"), int(list->ColumnList->Duration)).trimmed());
    EXPECT_EQ(lines[1].split('\t')[6], "");
    EXPECT_EQ(lines[2].split('\t')[6], "");
    EXPECT_EQ(lines[2].split('\t')[7], "1,602.00") << "Beta's sessions, b1 among them, once each";
}

TEST_F(SessionListTextTest, AMarkedRowCountsAsTaken) {
    list->clearSelection();
    list->SetCell(lineOf(*list, "b2"), int(list->ColumnList->Selected), list->hSelected);
    const QStringList lines = text(false, false, false, 4, "", 1, false, false).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("\"b2\""));
}

// The fields of one line of comma-separated text as a strict reader takes
// them: a quoted field ends at its closing quote, "" inside it is one quote,
// and a quote anywhere else makes the line unreadable (false).
bool readCsvLine(const QString& line, QStringList& fields) {
    fields.clear();
    QString field;
    bool quoted = false, closed = false, fresh = true;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else {
                quoted = false;
                closed = true;
            }
        } else if (c == u',') {
            fields << field;
            field.clear();
            closed = false;
            fresh = true;
            continue;
        } else if (c == u'"') {
            if (!fresh)
                return false;
            quoted = true;
        } else if (closed) {
            return false;
        } else {
            field += c;
        }
        fresh = false;
    }
    fields << field;
    return !quoted;
}

// What the user typed comes back from either form field for field: names
// and notes with quotes (and the separator) are quoted, their quotes
// doubled.
TEST_F(SessionListTextTest, BothFormsReadBackAsTheUsersOwnNamesAndNotes) {
    auto shop = newProject(QStringLiteral("\"Q\" Shop"));
    auto hot = newCategory(QStringLiteral("\"Hot\" work, late"), Currency::fromUnits(10));
    auto member =
        app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann \"Red\" Smith"), QStringLiteral("AR"));
    const QString notes = QStringLiteral("Said \"hi\", then left");
    auto s = sessionAt(shop, 2026, 3, 11, 9, 1800, notes, hot, member);
    deliver();
    list->myProjects = {nullptr, alpha, beta, shop};
    list->UpdateSessions();
    select({notes});
    const QStringList lines = text(false, false, false, 4, ",", 2, false, false).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    QStringList fields;
    ASSERT_TRUE(readCsvLine(lines[0], fields)) << lines[0].toStdString();
    for (const QString& typed : {shop->Name(), member->GetName(), hot->Name(), notes})
        EXPECT_TRUE(fields.contains(typed)) << typed.toStdString() << " in " << lines[0].toStdString();
    EXPECT_EQ(fields.size(), 10) << "no field spread over two";

    const QString tabbed = text(false, false, false, 4, "\t", 2, false, false);
    EXPECT_TRUE(tabbed.contains(QStringLiteral("\t\"Said \"\"hi\"\", then left\"\n"))) << tabbed.toStdString();
    EXPECT_TRUE(tabbed.contains(QStringLiteral("\t\"\"\"Q\"\" Shop\"\t"))) << tabbed.toStdString();
    EXPECT_TRUE(tabbed.contains(QStringLiteral("\t\"\"\"Hot\"\" work, late\"\t"))) << tabbed.toStdString();
}

// A list long enough for its text to be written by several threads: days
// and projects as subtotals, a team member and notes changing from row to
// row, notes with commas, quotes and line breaks.
class LongSessionListTextTest : public SessionListTextTest {
public:
    static constexpr int kSessions = 4500;
    void SetUp() override {
        SessionListTextTest::SetUp();
        const auto other = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Other Member"),
                                                                        QStringLiteral("OM"));
        // The list reloads once, after all sessions are there.
        list->SetUpdate(false, false, false);
        for (int i = 0; i < kSessions; ++i) {
            const QByteArray uid = "S-L" + QByteArray::number(i);
            const QString notes = i % 3 == 0   ? QStringLiteral("plain %1").arg(i)
                                  : i % 3 == 1 ? QStringLiteral("with, \"quotes\" %1").arg(i)
                                               : QStringLiteral("two\nlines %1").arg(i);
            auto s = add(i % 2 ? alpha : beta, 2025, 1 + i % 12, 1 + i % 28, 8 + i % 9, 60 * (1 + i % 500) + i % 7,
                         uid.constData(), notes);
            if (i % 5 == 0)
                s->SetEmployee(other);
        }
        deliver();
        list->SetUpdate(true, false, false);
        list->SubtotalList = {2, 1};
        list->UpdateSessions();
        list->mSelectAll();
    }
    void TearDown() override {
        SessionBox_o::TextThreads = 0;
        SessionListTextTest::TearDown();
    }
    QString written(unsigned threads, bool header, bool total, bool symbol, int64_t code, const QString& sep,
                    int64_t date, bool combine, bool id) {
        SessionBox_o::TextThreads = threads;
        return text(header, total, symbol, code, sep, date, combine, id);
    }
};

TEST_F(LongSessionListTextTest, SeveralThreadsWriteTheTextByteForByteAsOneDoes) {
    ASSERT_GT(list->ListCount(), kSessions);
    struct Case {
        bool header, total, symbol;
        int64_t code;
        const char* separator;
        int64_t date;
        bool combine, identifier;
    };
    const Case cases[] = {
        {true, true, true, 4, "", 1, false, false},
        {true, true, false, 10, ",", 0, true, true},
        {false, true, false, 11, ",", 2, true, false},
        {true, false, true, 4, "\t", 2, false, true},
        {true, true, false, -1, "; ", 1, false, false},
    };
    for (const Case& c : cases) {
        const QString separator = QString::fromLatin1(c.separator);
        const QString one =
            written(1, c.header, c.total, c.symbol, c.code, separator, c.date, c.combine, c.identifier);
        EXPECT_EQ(SessionBox_o::LastTextParts, 1u);
        // Every session has its line, and the grand total, when asked,
        // stands last.
        EXPECT_EQ(one.count(QStringLiteral("\"plain ")), kSessions / 3) << c.code;
        if (c.total)
            EXPECT_TRUE(one.section('\n', -2, -2).contains(QStringLiteral("Grand Total"))) << c.code;
        for (const unsigned threads : {3u, 8u}) {
            const QString many =
                written(threads, c.header, c.total, c.symbol, c.code, separator, c.date, c.combine, c.identifier);
            EXPECT_GT(SessionBox_o::LastTextParts, 1u) << threads;
            EXPECT_EQ(many.size(), one.size()) << c.code << " " << threads;
            EXPECT_TRUE(many == one) << c.code << " " << threads;
        }
    }
}

TEST_F(LongSessionListTextTest, TheHeaderNamesTheFirstAndLastDatesWhereverTheirRowsStand) {
    // The first date behind the second project's rows, the last behind the
    // first's: neither in the first nor in the last rows of the list.
    const auto first = add(beta, 2019, 6, 1, 9, 600, "S-first", "first");
    const auto last = add(alpha, 2031, 2, 3, 9, 600, "S-last", "last");
    deliver();
    list->UpdateSessions();
    list->mSelectAll();
    const QString expected = Utils::ShortDateWorking(first->TheDate()) + QStringLiteral(" to ") +
                             Utils::ShortDateWorking(last->TheDate());
    const QString one = written(1, true, false, false, 4, QString(), 1, false, false);
    ASSERT_TRUE(one.contains(QStringLiteral("\"first\"")) && one.contains(QStringLiteral("\"last\"")));
    EXPECT_EQ(one.section('\n', 0, 0), QStringLiteral("Multiple Projects: ") + expected);
    for (const unsigned threads : {3u, 8u})
        EXPECT_EQ(written(threads, true, false, false, 4, QString(), 1, false, false).section('\n', 0, 0),
                  one.section('\n', 0, 0))
            << threads;
}

TEST_F(LongSessionListTextTest, ARowOnlyTheCallingThreadReadsLeavesTheWholeTextToIt) {
    // A session whose category was never read: reading it records the
    // store's "No Category", a change only the calling thread may make.
    a1->Freeze = true;
    a1->SetTheCategory(nullptr);
    a1->Freeze = false;
    ASSERT_EQ(a1->CategoryField(), nullptr);
    const QString first = written(8, true, true, false, 4, QString(), 1, false, false);
    EXPECT_EQ(SessionBox_o::LastTextParts, 1u);
    const auto none = app->CatKeeper->GetNoCategory();
    EXPECT_EQ(a1->CategoryField(), none);
    EXPECT_TRUE(first.contains(QLatin1Char('\t') + none->Name() + QStringLiteral("\t\"a1\"\n")));
    // With the category kept, the threads write the same text.
    EXPECT_TRUE(written(8, true, true, false, 4, QString(), 1, false, false) == first);
    EXPECT_GT(SessionBox_o::LastTextParts, 1u);

    // A session without its identifier is given one when the identifiers
    // are written.
    a2->UID.clear();
    const QString withIds = written(8, false, false, false, 4, QString(), 1, false, true);
    EXPECT_EQ(SessionBox_o::LastTextParts, 1u);
    ASSERT_FALSE(a2->UID.isEmpty());
    EXPECT_TRUE(withIds.contains(QLatin1Char('\n') + a2->UID + QLatin1Char('\t')));
    EXPECT_TRUE(written(8, false, false, false, 4, QString(), 1, false, true) == withIds);
    EXPECT_GT(SessionBox_o::LastTextParts, 1u);
}

}  // namespace
