// Durations a tab-separated file brings at the far ends of what a number can
// say: each line is either named as skipped or becomes a session that the
// data file keeps with the very duration it was imported with, and the file
// still opens with every other session.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "windows/import/Import.h"

#include <cmath>

namespace {

class ImportedDurationsOpenAgain : public ImportFixture<> {};

// I5: the durations written as decimal hours, a file of the decimal style.
TEST_F(ImportedDurationsOpenAgain, ExtremeDurationsAreNamedOrKeptAsImported) {
    auto web = loadNewFile();
    app->CatKeeper->AddNewCategory(Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString()), true);
    const char* durations[] = {"1.5",   "99999999", "9999999999999", "1e300", "1e18", "-1.5",
                               "-0.0", "nan",      "inf",           "0.0",   "2562047788015215.5"};
    QStringList lines;
    for (const char* d : durations)
        lines << QStringLiteral("Web\t\t") + QString::fromLatin1(d) + QStringLiteral("\t2026-03-14 09:00\tDesign\t") +
                     QString::fromLatin1(d);
    const auto outcome = Import::ParseLines(lines, 1);
    ASSERT_TRUE(outcome.stopped.isEmpty()) << outcome.stopped.toStdString();
    QMap<QString, int64_t> made;  // notes: seconds
    for (const auto& p : outcome.sessions) {
        EXPECT_GE(p.seconds, 0) << p.notes.toStdString() << ": no session of a negative time";
        made[p.notes] = p.seconds;
    }
    ASSERT_EQ(made.value(QStringLiteral("1.5"), -1), 5400) << outcome.errors.toStdString();
    // Every line is either a session or named.
    for (const char* d : durations)
        EXPECT_TRUE(made.contains(QString::fromLatin1(d)) ||
                    outcome.errors.contains(QStringLiteral(" ") + QString::fromLatin1(d) + QStringLiteral("\n")))
            << d << ": neither imported nor named\n"
            << outcome.errors.toStdString();
    EXPECT_EQ(Import::Commit(outcome.sessions), int(outcome.sessions.size()));

    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    QMap<QString, int64_t> read;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
            read[s->Comment()] = s->DurationNotIncludingRunningTimer();
    EXPECT_EQ(read, made) << outcome.errors.toStdString();
    EXPECT_EQ(visibleNotes().count(QStringLiteral("work")), 1);
}

}  // namespace
