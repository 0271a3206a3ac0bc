// The presets window's file for a list long enough to be written by several
// threads in parts, each part turned into bytes on its own: the file holds
// the same text as the window's own (header, every line in order, the
// grand total, one more line end after it), a byte-order mark exactly when some
// character is not ASCII, wherever in the list that character stands.
#include "tests/reports/export/ExportFixture.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

struct LongCase {
    const char* what;
    const char* briefNotes;  // the fixture's "Café 😀" session gets these notes
    int otherAt;             // the added session given "Größe" as notes (-1: none)
    bool mark;               // a byte-order mark stands first
};

constexpr int kAdded = 5000;

const LongCase kLongCases[] = {
    {"a character past ASCII in the first lines", "Café 😀", -1, true},
    {"one in the middle of the list", "Cafe", 2600, true},
    {"one in the last line", "Cafe", kAdded - 1, true},
    {"ASCII alone", "Cafe", -1, false},
};

class LongPresetsExport : public ExportFixture, public ::testing::WithParamInterface<LongCase> {
protected:
    void TearDown() override {
        SessionBox_o::TextThreads = 0;
        ExportFixture::TearDown();
    }
};

TEST_P(LongPresetsExport, TheFileHoldsTheWindowsTextInOrder) {
    const LongCase& c = GetParam();
    brief->SetComment(QString::fromUtf8(c.briefNotes));
    for (int i = 0; i < kAdded; ++i)
        add(design, 11, 8, 60, "", i == c.otherAt ? QStringLiteral("Größe") : QStringLiteral("Bulk %1").arg(i),
            Currency());
    list->UpdateSessions();
    ASSERT_GT(list->ListCount(), 5000);

    for (const unsigned threads : {8u, 1u}) {
        SCOPED_TRACE(std::string(c.what) + (threads == 8 ? ", eight threads" : ", one thread"));
        SessionBox_o::TextThreads = threads;
        auto& w = open<ExportReportBonus>();
        w.BevelExcel->click();
        w.HeaderCheckBox->setChecked(true);
        w.TotalCheckBox->setChecked(true);
        const QString text = w.GetData();
        ASSERT_FALSE(text.isEmpty());
        const QString path = saveAs(QStringLiteral("long-%1").arg(threads));
        dialogs.answers = {UserDialogs::Answer::No};
        w.PushButton1->click();
        if (threads == 8)
            EXPECT_GT(SessionBox_o::LastTextParts, 1u);
        const QByteArray bytes = TestFiles::readFile(path + QStringLiteral(".txt"));
        delete win.data();

        const QByteArray mark("\xEF\xBB\xBF");
        EXPECT_EQ(bytes.startsWith(mark), c.mark);
        const QByteArray body = c.mark ? bytes.mid(3) : bytes;
        EXPECT_EQ(body, text.toUtf8() + '\n');
        const QString read = QString::fromUtf8(body);
        EXPECT_EQ(read.count(QStringLiteral("Größe")), c.otherAt >= 0 ? 1 : 0);
        EXPECT_EQ(read.count(QStringLiteral("Café 😀")), c.mark && c.otherAt < 0 ? 1 : 0);
        EXPECT_EQ(read.count(QStringLiteral("\"Bulk ")), kAdded - (c.otherAt >= 0 ? 1 : 0));
        EXPECT_TRUE(read.contains(QStringLiteral("\"Bulk 0\"\n")));
        EXPECT_TRUE(read.contains(QStringLiteral("\"Bulk 4998\"\n")));
        // The text ends in the grand total's line end; the file adds one.
        const QStringList lines = read.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.first(), QStringLiteral("Multiple Projects: 3/9/26 to 3/11/26"));
        // 5,000 minutes and the fixture's 1 h 30, 2 h and 1 h (its 45
        // seconds show as none); $60 + $1,234.50 + the $12.34 taxi.
        EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("Grand Total\t\t\t\t\t87.83\t1,306.84\t\t"));
        EXPECT_EQ(lines[lines.size() - 2], QString());
        EXPECT_EQ(lines.last(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LongPresetsExport, ::testing::ValuesIn(kLongCases));

}  // namespace
