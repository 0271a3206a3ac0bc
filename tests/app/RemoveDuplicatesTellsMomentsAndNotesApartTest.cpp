// Edit > Remove Duplicates only takes sessions for copies when they are the
// same work: the same moment (not the same reading of the wall clock: on the
// night the clocks go back 02:30 comes twice, an hour apart) and notes of the
// very same characters (line ends and spaces the user can't see included).
#include "tests/app/MainWindowProgramFixture.h"
#include "model/category/Category.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedTZ.h"

namespace {

class RemoveDuplicatesApart : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        app->NewDayTimer->stop();
    }
    void freshShell() {
        closeWindows();
        startNewShell();
        app->NewDayTimer->stop();
    }
    std::shared_ptr<Session> add(const QString& start, int64_t seconds, const QString& notes) {
        return design->AddSession(localDate(start), seconds, notes, nullptr, Currency(), Currency(), QString(), true,
                                  false, nullptr, false, QString(), true, false);
    }
    // Design's sessions as "start-moment notes seconds", the start as a
    // local text with its offset, the notes with their line ends and
    // no-break spaces spelled out; sorted.
    std::string left() const {
        QStringList out;
        for (const auto& s : design->GetAllSessions()) {
            if (s->Invisible() || s->Deleted())
                continue;
            QString notes = s->Comment();
            notes.replace(QStringLiteral("\r"), QStringLiteral("<CR>"))
                .replace(QStringLiteral("\n"), QStringLiteral("<LF>"))
                .replace(QChar(0x00A0), QStringLiteral("<NBSP>"));
            const QDateTime at = QDateTime::fromSecsSinceEpoch(qint64(s->TheDate().UnixSeconds()), Qt::UTC);
            out << at.toString(Qt::ISODate) + QLatin1Char(' ') + notes + QLatin1Char(' ') +
                       QString::number(s->GetTimeUnrounded());
        }
        out.sort();
        return out.join(QStringLiteral(" | ")).toStdString();
    }
    size_t visible() const {
        size_t n = 0;
        for (const auto& s : design->GetAllSessions())
            n += !s->Invisible() && !s->Deleted();
        return n;
    }
    std::string removeDuplicatesSays() {
        dialogs = ScriptedUserDialogs();
        dialogs.answers = {UserDialogs::Answer::Action};
        EXPECT_TRUE(app->EditRemoveDuplicates_Action());
        return dialogs.asked.isEmpty() ? std::string("(nothing said)") : dialogs.asked.last().toStdString();
    }
    void saveAndOpenAgain() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }
};

// 09r11-RD9 (added after the first cases were run): the two 02:30s of the
// autumn night in Berlin, 00:30 and 01:30 GMT, are two half-hours of work.
// 09r11-RD10 (added likewise): 09:00 read on two zones' clocks.
// 09r11-RD3: notes that differ only in a line end or a no-break space.
TEST_F(RemoveDuplicatesApart, OnlyTheSameMomentAndTheSameNotesAreACopy) {
    const ScopedTZ berlin("Europe/Berlin");
    struct Entry {
        const char* start;
        int64_t seconds;
        QString notes;
    };
    struct Row {
        const char* id;
        std::vector<Entry> entries;
        const char* said;
        QStringList left;
        // The data file keeps a start as a reading of the local clock, so a
        // start made in another zone comes back at the local offset: only
        // the number of sessions is compared after the reopen.
        bool onTheLocalClock = true;
    };
    const QString nbsp(QChar(0x00A0));
    const Row rows[] = {
        {"RD9 02:30 summer time and 02:30 winter time",
         {{"2026-10-25 02:30:00 +02:00", 1800, QStringLiteral("Night check")},
          {"2026-10-25 02:30:00 +01:00", 1800, QStringLiteral("Night check")}},
         "No duplicates were found.",
         {"2026-10-25T00:30:00Z Night check 1800", "2026-10-25T01:30:00Z Night check 1800"}},
        {"RD9 02:30 winter time twice is a copy",
         {{"2026-10-25 02:30:00 +01:00", 1800, QStringLiteral("Night check")},
          {"2026-10-25 02:30:00 +01:00", 1800, QStringLiteral("Night check")}},
         "Removed 1 duplicates.",
         {"2026-10-25T01:30:00Z Night check 1800"}},
        {"RD9 02:59:59 summer time and 02:59:59 winter time",
         {{"2026-10-25 02:59:59 +02:00", 60, QStringLiteral("Night check")},
          {"2026-10-25 02:59:59 +01:00", 60, QStringLiteral("Night check")}},
         "No duplicates were found.",
         {"2026-10-25T00:59:59Z Night check 60", "2026-10-25T01:59:59Z Night check 60"}},
        {"RD10 09:00 in Berlin and 09:00 in New York, six hours apart",
         {{"2026-03-10 09:00:00 +01:00", 900, QStringLiteral("Standup")},
          {"2026-03-10 09:00:00 -05:00", 900, QStringLiteral("Standup")}},
         "No duplicates were found.",
         {"2026-03-10T08:00:00Z Standup 900", "2026-03-10T14:00:00Z Standup 900"},
         false},
        {"RD3 CR LF and LF",
         {{"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("a\r\nb")},
          {"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("a\nb")}},
         "No duplicates were found.",
         {"2026-03-10T08:00:00Z a<CR><LF>b 3600", "2026-03-10T08:00:00Z a<LF>b 3600"}},
        {"RD3 a lone CR and LF",
         {{"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("a\rb")},
          {"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("a\nb")}},
         "No duplicates were found.",
         {"2026-03-10T08:00:00Z a<CR>b 3600", "2026-03-10T08:00:00Z a<LF>b 3600"}},
        {"RD3 a trailing no-break space",
         {{"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("x")},
          {"2026-03-10 09:00:00 +01:00", 3600, QStringLiteral("x") + nbsp}},
         "No duplicates were found.",
         {"2026-03-10T08:00:00Z x 3600", "2026-03-10T08:00:00Z x<NBSP> 3600"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        for (const Entry& e : row.entries)
            ASSERT_TRUE(add(QString::fromLatin1(e.start), e.seconds, e.notes));
        ASSERT_EQ(visible(), row.entries.size());

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(left(), row.left.join(QStringLiteral(" | ")).toStdString());

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(visible(), size_t(row.left.size())) << "as the file keeps them";
        if (row.onTheLocalClock)
            EXPECT_EQ(left(), row.left.join(QStringLiteral(" | ")).toStdString()) << "as the file keeps them";
    }
}

// 09r12-D8, D9 (added after reading the area's tests): 09:00 on two days is
// two mornings of work; two categories that differ only in letter case are
// two kinds of work (and may bill at two rates); notes of 20,000 characters
// that differ in the last one, or in the second half of a character outside
// the BMP, are two texts. A true copy among them still goes.
TEST_F(RemoveDuplicatesApart, OtherDaysCategoryTwinsAndLongNotesAreNoCopies) {
    const ScopedTZ berlin("Europe/Berlin");
    const QString longNotes = QString(19999, QLatin1Char('a'));
    // U+1F4C5 and U+1F4C6: one high surrogate, two low ones.
    const QString calendar = QString::fromUcs4(U"\U0001F4C5");
    const QString tearOff = QString::fromUcs4(U"\U0001F4C6");
    struct Entry {
        const char* start;
        QString notes;
        bool twinCategory;
    };
    struct Row {
        const char* id;
        std::vector<Entry> entries;
        const char* said;
        size_t left;
    };
    const Row rows[] = {
        {"D8 09:00 on two days",
         {{"2026-03-10 09:00:00 +01:00", QStringLiteral("Standup"), false},
          {"2026-03-11 09:00:00 +01:00", QStringLiteral("Standup"), false}},
         "No duplicates were found.", 2},
        {"D9 Dev and dev",
         {{"2026-03-10 09:00:00 +01:00", QStringLiteral("Standup"), false},
          {"2026-03-10 09:00:00 +01:00", QStringLiteral("Standup"), true}},
         "No duplicates were found.", 2},
        {"D9 Dev twice is a copy",
         {{"2026-03-10 09:00:00 +01:00", QStringLiteral("Standup"), true},
          {"2026-03-10 09:00:00 +01:00", QStringLiteral("Standup"), true}},
         "Removed 1 duplicates.", 1},
        {"D12 20,000 characters, the last one differs",
         {{"2026-03-10 09:00:00 +01:00", longNotes + QLatin1Char('x'), false},
          {"2026-03-10 09:00:00 +01:00", longNotes + QLatin1Char('y'), false}},
         "No duplicates were found.", 2},
        {"D12 20,000 characters twice is a copy",
         {{"2026-03-10 09:00:00 +01:00", longNotes + QLatin1Char('x'), false},
          {"2026-03-10 09:00:00 +01:00", longNotes + QLatin1Char('x'), false}},
         "Removed 1 duplicates.", 1},
        {"D12 non-BMP characters that share their first half",
         {{"2026-03-10 09:00:00 +01:00", QStringLiteral("Plan ") + calendar, false},
          {"2026-03-10 09:00:00 +01:00", QStringLiteral("Plan ") + tearOff, false}},
         "No duplicates were found.", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        freshShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        const auto dev = Category::make(QStringLiteral("Dev"), Currency::fromCents(10000), 0x336699, QString());
        const auto devTwin = Category::make(QStringLiteral("dev"), Currency::fromCents(12000), 0x993366, QString());
        app->CatKeeper->AddNewCategory(dev, true);
        app->CatKeeper->AddNewCategory(devTwin, true);
        for (const Entry& e : row.entries)
            ASSERT_TRUE(design->AddSession(localDate(QString::fromLatin1(e.start)), 3600, e.notes,
                                           e.twinCategory ? devTwin : dev, Currency(), Currency(), QString(), true,
                                           false, nullptr, false, QString(), true, false));
        ASSERT_EQ(visible(), row.entries.size());

        EXPECT_EQ(removeDuplicatesSays(), row.said);
        EXPECT_EQ(visible(), row.left);

        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_EQ(visible(), row.left) << "as the file keeps them";
    }
}

}  // namespace
