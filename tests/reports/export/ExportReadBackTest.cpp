// The export windows' text read back by another program's reader (Python's
// csv module): every text of the user's as the list shows it, never as a
// formula; every amount and duration as the number it is, in each number
// format.
#include "tests/reports/export/ExportFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Reads files as a spreadsheet's import does: UTF-16 or UTF-8 by the
// byte-order mark (UTF-8 without one), then Python's own csv reader. The
// arguments are pairs of a file and its separator; the rows of each file
// come out as one JSON list.
constexpr const char* kReader = R"(import csv, io, json, sys
out = []
for name, separator in zip(sys.argv[1::2], sys.argv[2::2]):
    data = open(name, 'rb').read()
    if data.startswith(b'\xff\xfe'):
        text = data.decode('utf-16')
    elif data.startswith(b'\xef\xbb\xbf'):
        text = data[3:].decode('utf-8')
    else:
        text = data.decode('utf-8')
    out.append(list(csv.reader(io.StringIO(text, newline=''), delimiter=separator)))
json.dump(out, sys.stdout)
)";

struct Way {
    const char* what;
    bool presets;  // the presets window, else the export window
    char separator;
    bool file;  // the saved file, else the clipboard
};
constexpr Way kWays[] = {
    {"export window, file", false, '\t', true},      {"export window, clipboard", false, '\t', false},
    {"presets, tabs, file", true, '\t', true},       {"presets, tabs, clipboard", true, '\t', false},
    {"presets, commas, file", true, ',', true},      {"presets, commas, clipboard", true, ',', false},
};

class ExportReadBack : public ExportFixture {
protected:
    // The list exported by every option on, its total line included.
    QByteArray exported(const Way& way) {
        QByteArray bytes;
        if (way.presets) {
            auto& w = open<ExportReportBonus>();
            w.BevelExcel->click();
            w.TextSeparatorPop->setCurrentIndex(way.separator == ',' ? 1 : 0);
            w.TotalCheckBox->setChecked(true);
            if (way.file) {
                // A name of its own each time: a report left by the last
                // export under the completed name is asked about first.
                const QString path = saveAs(QStringLiteral("b%1").arg(++saved));
                dialogs.answers = {UserDialogs::Answer::No};
                w.PushButton1->click();
                bytes = TestFiles::readFile(path + (way.separator == ',' ? ".csv" : ".txt"));
            } else {
                w.PushButton3->click();
                bytes = clipboardBytes();
            }
        } else {
            ExportReport& w = open();
            w.pmFormat->setCurrentIndex(2);  // decimal hours
            if (way.file) {
                const QString path = saveAs(QStringLiteral("r.txt"));
                dialogs.answers = {UserDialogs::Answer::No};
                w.pExport->click();
                bytes = TestFiles::readFile(path);
            } else {
                w.PushButton3->click();
                bytes = clipboardBytes();
            }
        }
        delete win.data();
        return bytes;
    }
    // Each export as the reader reads it, in order; one run of the reader
    // for all of them.
    using Rows = QList<QStringList>;
    QList<Rows> readBack(const QList<std::pair<QByteArray, char>>& exports) {
        const QString script = out.filePath(QStringLiteral("read.py"));
        TestFiles::writeFile(script, kReader);
        QStringList arguments = {script};
        for (qsizetype i = 0; i < exports.size(); ++i) {
            const QString data = out.filePath(QStringLiteral("export-%1.bin").arg(i));
            TestFiles::writeFile(data, exports[i].first);
            arguments << data << QString(QLatin1Char(exports[i].second));
        }
        QProcess python;
        python.start(QStringLiteral("python3"), arguments);
        EXPECT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        QList<Rows> all;
        for (const QJsonValue& file : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            Rows rows;
            for (const QJsonValue& row : file.toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray())
                    cells << cell.toString();
                rows << cells;
            }
            all << rows;
        }
        EXPECT_EQ(all.size(), exports.size());
        return all;
    }
    // The session line whose notes cell reads this text.
    static const QStringList* lineWithNote(const QList<QStringList>& rows, const QString& note) {
        for (const QStringList& row : rows)
            if (row.size() >= 9 && row.last() == note)
                return &row;
        return nullptr;
    }
    int saved = 0;  // files saved so far, each under a name of its own
};

// A cell a spreadsheet would run as a formula: one that starts with one of
// these four marks. Written out here rather than asked of the exporter, so
// that a mark the exporter forgets shows up as a formula cell below.
bool runsAsFormula(const QString& cell) {
    return !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front());
}

}  // namespace

TEST_F(ExportReadBack, EveryTextReadsBackAsShownAndNeverAsAFormula) {
    const auto category = newCategory(QStringLiteral("Plain"), Currency());
    sketch->SetTheCategory(category);
    // Each text as typed and as a spreadsheet must show it: behind an
    // apostrophe when it starts as a formula would.
    const std::pair<const char*, const char*> texts[] = {
        {"\"Q\" Corp", "\"Q\" Corp"},
        {"\"Best\" work, fast", "\"Best\" work, fast"},
        {"tab\there", "tab\there"},
        {"two\nlines", "two\nlines"},
        {"=1+1", "'=1+1"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"-2", "'-2"},
        {"@x", "'@x"},
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"note 😀 beyond the BMP", "note 😀 beyond the BMP"},
        {"שלום עולם", "שלום עולם"},
        {"x=1", "x=1"},
    };
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9.,:]*$"));
    struct Shown {
        std::string what;
        QString project, cell;
    };
    std::vector<Shown> shown;
    QList<std::pair<QByteArray, char>> exports;
    for (const auto& [typed, cell] : texts) {
        const QString text = QString::fromUtf8(typed);
        design->SetName(text);
        design->SetJobNumber(text);
        category->SetName(text);
        sketch->SetComment(text);
        list->UpdateSessions();
        for (const Way& way : kWays) {
            shown.push_back({std::string(way.what) + ": " + typed, design->Name(), QString::fromUtf8(cell)});
            exports.push_back({exported(way), way.separator});
        }
    }
    const QList<Rows> all = readBack(exports);
    ASSERT_EQ(all.size(), qsizetype(shown.size()));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& want = shown[i];
        const Rows& rows = all[qsizetype(i)];
        SCOPED_TRACE(want.what);
        const QStringList* line = lineWithNote(rows, want.cell);
        ASSERT_NE(line, nullptr) << "the session's line, its notes one cell";
        EXPECT_EQ(line->at(0), want.cell);
        EXPECT_EQ(line->at(1), want.cell);
        EXPECT_EQ(line->at(line->size() - 2), want.cell);
        bool subtotal = false;
        for (const QStringList& row : rows) {
            // The list indents a second-level label; a label that starts
            // as a formula stands behind an apostrophe.
            QString label = row.value(0);
            if (label.startsWith(QLatin1Char('\'')))
                label.remove(0, 1);
            subtotal |= row.size() >= 9 && label.trimmed() == want.project && row[1].isEmpty();
            for (const QString& cell : row)
                if (runsAsFormula(cell))
                    EXPECT_TRUE(number.match(cell).hasMatch()) << "a formula cell: " << cell.toStdString();
        }
        EXPECT_TRUE(subtotal) << "the project's subtotal line names it as the list does";
    }
}

TEST_F(ExportReadBack, AmountsAndDurationsReadBackAsTheirNumbersInEveryLocale) {
    // 1,234.5 hours at $1.00 and a session of $1,234.50 (the fixture's): both
    // are written with the format's thousands mark.
    const auto longer = add(smith, 10, 1, 4444200, "S-5", QStringLiteral("long"), Currency::fromUnits(1));
    list->UpdateSessions();
    std::vector<std::pair<std::string, QLocale>> made;
    QList<std::pair<QByteArray, char>> exports;
    for (const char* name : {"fr_FR", "de_CH", "en_IN", "de_DE"}) {
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        list->UpdateSessions();
        for (const Way& way : kWays) {
            made.push_back({std::string(way.what) + ", " + name, locale});
            exports.push_back({exported(way), way.separator});
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QList<Rows> all = readBack(exports);
    ASSERT_EQ(all.size(), qsizetype(made.size()));
    for (size_t i = 0; i < made.size(); ++i) {
        const QLocale locale = made[i].second;
        const Rows& rows = all[qsizetype(i)];
        SCOPED_TRACE(made[i].first);
        auto numberAt = [&](const QStringList& row, qsizetype fromEnd) {
            bool ok = false;
            const double value = locale.toDouble(row.at(row.size() - fromEnd), &ok);
            EXPECT_TRUE(ok) << "not a number: " << row.at(row.size() - fromEnd).toStdString();
            return value;
        };
        for (const auto& [session, hours, amount] :
             {std::tuple{big, 2.0, 1234.5}, std::tuple{longer, 1234.5, 1234.5}, std::tuple{sketch, 1.5, 60.0}}) {
            const QStringList* line = lineWithNote(rows, session->Comment());
            ASSERT_NE(line, nullptr) << session->Comment().toStdString();
            EXPECT_EQ(numberAt(*line, 4), hours);
            EXPECT_EQ(numberAt(*line, 3), amount);
        }
        int totals = 0;
        for (const QStringList& row : rows) {
            // Every session, subtotal and total line: both cells numbers.
            if (row.size() < 9)
                continue;
            for (const qsizetype fromEnd : {4, 3})
                if (!row.at(row.size() - fromEnd).isEmpty())
                    numberAt(row, fromEnd);
            if (row[0] == QLatin1String("Grand Total")) {
                ++totals;
                EXPECT_DOUBLE_EQ(numberAt(row, 3), 60.0 + 1234.5 + 12.34 + 1234.5);
            }
        }
        EXPECT_EQ(totals, 1);
    }
}

// T2b (added after reading the tests): a team member's name comes from
// another person's data file, as it was written there. Read back, it is one
// cell in its column, whole, and never a formula.
TEST_F(ExportReadBack, ATeamMembersNameReadsBackWholeAndNeverAsAFormula) {
    const std::pair<const char*, const char*> names[] = {
        {"=SUM(A1) Lee", "'=SUM(A1) Lee"},
        {"@Dana Lee", "'@Dana Lee"},
        {"-Dana Lee", "'-Dana Lee"},
        {"Zoë\tTab", "Zoë\tTab"},
        {"Dana \"DL\" Lee", "Dana \"DL\" Lee"},
        {"Dana, Lee", "Dana, Lee"},
    };
    const QString note = sketch->Comment();
    QList<std::pair<QByteArray, char>> exports;
    std::vector<std::pair<std::string, QString>> want;
    for (const auto& [typed, cell] : names) {
        auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(QString::fromUtf8(typed), QStringLiteral("DL"));
        ASSERT_EQ(member->GetName(), QString::fromUtf8(typed));
        sketch->SetEmployee(member);
        list->UpdateSessions();
        for (const Way& way : kWays) {
            want.push_back({std::string(way.what) + ": " + typed, QString::fromUtf8(cell)});
            exports.push_back({exported(way), way.separator});
        }
    }
    const QList<Rows> all = readBack(exports);
    ASSERT_EQ(all.size(), qsizetype(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].first);
        const Rows& rows = all[qsizetype(i)];
        const QStringList* line = lineWithNote(rows, note);
        ASSERT_NE(line, nullptr) << "the session's line, its notes one cell";
        EXPECT_EQ(line->at(2), want[i].second);
        const QStringList* other = lineWithNote(rows, QStringLiteral("Smith work"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(line->size(), other->size()) << "as many cells as a line of another member";
    }
}
