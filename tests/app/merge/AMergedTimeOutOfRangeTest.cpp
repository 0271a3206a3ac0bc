// Another person's file, edited by hand or written by a broken program, whose
// one session holds a time that is no time: huge, below zero, not a number.
// Merged into the user's file, it must never bring in a time that bills more
// than a hundred years or less than none (a time below none is taken as
// none; a session whose time is no time is left out, and the user told), and
// never leave a data file that
// no longer opens or that has lost the user's own work.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "tests/app/merge/MergeThroughTheWindow.h"

#include <QCoreApplication>

namespace {

class AMergedTimeOutOfRange : public LifeCycleFixture {
protected:
    int64_t secondsIn(const QString& projectName) const {
        const auto p = app->ProjectKeeper->FindProject(projectName, true);
        if (!p)
            return -1;
        int64_t total = 0;
        for (const auto& s : p->GetAllSessions())
            total += s->Invisible() ? 0 : s->GetTimeUnrounded();
        return total;
    }
};

// Case M5.
TEST_F(AMergedTimeOutOfRange, NeverBillsPastAHundredYearsNorCostsTheUsersWork) {
    // What the line holds, and the time the merged session then has; none
    // where the session is refused (and the user told, naming the file).
    const struct {
        const char* line;
        std::optional<int64_t> seconds;
    } rows[] = {
        {"5437", 5437},
        {"3155760000", 3155760000},
        {"-5437", 0},  // below zero reads as none
        {"", 0},
        {"3155760001", std::nullopt},
        {"1e300", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"abc", std::nullopt},
    };
    const QString pristine = dir->path() + QStringLiteral("/Dana.bwd");
    anotherPersonsFile(pristine, QStringLiteral("From Dana"), 5437);
    const QByteArray written = bytesOf(pristine);
    ASSERT_EQ(written.count("\n5437\n"), 1) << "the session's time is one line of its own";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const QString edited = dir->path() + QStringLiteral("/Dana edited.bwd");
        writeText(edited, QByteArray(written).replace("\n5437\n", QByteArray("\n") + row.line + "\n"));
        QFile::remove(dataPath());
        startNewShell();
        loadNewFile();

        fileMessages.clear();
        ASSERT_NO_FATAL_FAILURE(mergeThroughTheWindow(edited));
        const QStringList sessions = row.seconds ? QStringList{"From Dana"} : QStringList{};
        EXPECT_EQ(notesOf(app->ProjectKeeper->FindProject(QStringLiteral("From Dana"))), sessions);
        EXPECT_EQ(secondsIn(QStringLiteral("From Dana")), row.seconds.value_or(0));
        EXPECT_EQ(fileMessages.join(QLatin1Char('|')).contains(QStringLiteral("Dana edited.bwd")),
                  !row.seconds.has_value())
            << fileMessages.join(QLatin1Char('|')).toStdString();
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(notesOf(app->ProjectKeeper->FindProject(QStringLiteral("Web"))), QStringList{"work"});
        EXPECT_EQ(secondsIn(QStringLiteral("Web")), 3600);
        EXPECT_EQ(notesOf(app->ProjectKeeper->FindProject(QStringLiteral("From Dana"))), sessions);
        EXPECT_EQ(secondsIn(QStringLiteral("From Dana")), row.seconds.value_or(0)) << "after a save and reopen";
        File::EraseAllData();
    }
}

}  // namespace
