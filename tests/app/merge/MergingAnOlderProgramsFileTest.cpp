// A colleague's data file written by an older program (format 13.7 to 14.x,
// whose session blocks hold no UID of their own) merged through the merge
// window more than once: the merge window promises that importing again is
// safe, so the second import must not bring the same hours in a second
// time, and a session the user deleted after the first import must not come
// back.
#include "tests/app/merge/OtherPersonsFilesFixture.h"

#include "model/employee/cEmployee.h"

namespace {

class MergingAnOlderProgramsFile : public OtherPersonsFilesFixture {
protected:
    // Dana Lee's file of that format version: project "Dana Site" with one
    // session of an hour per note (an expense of $25 for a note beginning
    // "$"), each with that calendar UID ("" for one never sent to a
    // calendar). Written by hand: no writer of these layouts is left.
    QString olderFile(const QString& name, const QByteArray& version, const QList<QByteArray>& notes,
                      const QList<QByteArray>& calendarUIDs) {
        const double v = version.toDouble();
        QByteArray t = version + "\nBellwickDataFile\n###This file is property of:\nDana Lee\nDL\n";
        if (v >= 13.8)
            t += "1\n";                // team members in the file
        t += "0\n";                    // categories
        t += "0\n";                    // calendars
        t += "1\nDana Site\n";         // projects, the first one's name
        if (v >= 14)
            t += "[EMPTY_LINE]\n";     // its job number
        t += "Acme\nPat Ray\n3855000000\n[EMPTY_LINE]\n"
             "[EMPTY_LINE]\n[EMPTY_LINE]\n[EMPTY_LINE]\n[EMPTY_LINE]\n0\n"
             "[EMPTY_LINE]\nFalse\nFalse\nFalse\n3855000000\n[EMPTY_LINE]\n";
        t += QByteArray::number(notes.size()) + "\n";
        for (qsizetype i = 0; i < notes.size(); ++i) {
            // Start, duration, adjustment, notes, rate, expense, category,
            // done, calendar UID, sequence, calendar update, member,
            // initials, last change.
            const bool expense = notes[i].startsWith('$');
            t += QByteArray(expense ? "EXPENSE\n" : "SESSION\n") + QByteArray::number(3855988800LL + 7200 * i) +
                 (expense ? "\n0\n0\n" : "\n3600\n0\n") + notes[i] + (expense ? "\n0\n25\n" : "\n50\n0\n") +
                 "[EMPTY_LINE]\nFalse\n" +
                 (calendarUIDs[i].isEmpty() ? QByteArray("[EMPTY_LINE]") : calendarUIDs[i]) +
                 "\n0\nFalse\nDana Lee\nDL\n3855900000\n";
            if (v > 14)
                t += "0\nFalse\nx\nFalse\na\nb\nc\nd\n";
        }
        t += "1\nDana Site\n0\n0\n";  // the menu, archived, favourites
        if (v >= 13.8)
            t += "0\n";                // extras
        const QString path = dir->path() + QLatin1Char('/') + name;
        writeText(path, t);
        return path;
    }
    // The notes of Dana's visible sessions, sorted, with their hours and
    // amounts.
    QStringList danasWork() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Employee() && s->Employee()->GetName() == QStringLiteral("Dana Lee"))
                out << s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeDisplay() / 3600.0) +
                           QStringLiteral("h $") + s->GetMoney(true, true).toString();
        out.sort();
        return out;
    }
    struct Version {
        const char* name;
        QByteArray version;
        QList<QByteArray> calendarUIDs;
    };
    static QList<Version> versions() {
        return {
            {"14.5, no UID in its blocks", "14.5", {"CAL-o1", "CAL-o2"}},
            {"14.5, never sent to a calendar", "14.5", {"", ""}},
            {"14, never sent to a calendar", "14", {"", ""}},
            {"13.7, never sent to a calendar", "13.7", {"", ""}},
            // The calendar UID that becomes the UID stays what it was.
            {"14, sent to a calendar", "14", {"CAL-o1", "CAL-o2"}},
        };
    }
};

// M3 with an older format (added after reading the session reader): three
// imports of one unchanged file, the last after a save and a new start.
TEST_F(MergingAnOlderProgramsFile, ComesInOnceHoweverOftenItIsImported) {
    for (const Version& row : versions()) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        const QString file =
            olderFile(QStringLiteral("Dana old.bwd"), row.version, {"o1", "o2", "$taxi"}, row.calendarUIDs + QList<QByteArray>{""});
        const QStringList expected = {"$taxi 0h $25", "o1 1h $50", "o2 1h $50"};
        ASSERT_NO_FATAL_FAILURE(merge(file));
        ASSERT_EQ(danasWork(), expected) << "the file was not read as written";
        ASSERT_NO_FATAL_FAILURE(merge(file));
        EXPECT_EQ(danasWork(), expected) << "imported again";
        ASSERT_NO_FATAL_FAILURE(saveAndStartOn(dataPath()));
        ASSERT_NO_FATAL_FAILURE(merge(file));
        EXPECT_EQ(danasWork(), expected) << "imported again after a new start";
        EXPECT_EQ(visibleNotes().count(QStringLiteral("work")), 1) << "the user's own hour";
        startNewShell();
    }
}

// Two sessions of the file alike in every value are two hours of work, and
// both come in (and stay two on the next import).
TEST_F(MergingAnOlderProgramsFile, TwinSessionsOfTheFileStayTwo) {
    loadNewFile();
    const QString file = olderFile(QStringLiteral("twins.bwd"), "14.5", {"same", "same"}, {"", ""});
    // The second session given the first one's start.
    {
        QByteArray bytes = bytesOf(file);
        bytes.replace(QByteArray::number(3855988800LL + 7200), QByteArray::number(3855988800LL));
        writeText(file, bytes);
    }
    const QStringList expected = {QStringLiteral("same 1h $50"), QStringLiteral("same 1h $50")};
    ASSERT_NO_FATAL_FAILURE(merge(file));
    EXPECT_EQ(danasWork(), expected);
    ASSERT_NO_FATAL_FAILURE(merge(file));
    EXPECT_EQ(danasWork(), expected);
}

// M5 beside it: a session of the older file the user deleted after the
// first import stays deleted on the next one, also after a new start.
TEST_F(MergingAnOlderProgramsFile, ASessionDeletedAfterTheFirstImportStaysDeleted) {
    for (const Version& row : versions()) {
        SCOPED_TRACE(row.name);
        loadNewFile();
        const QString file = olderFile(QStringLiteral("Dana old.bwd"), row.version, {"o1", "o2"}, row.calendarUIDs);
        ASSERT_NO_FATAL_FAILURE(merge(file));
        std::shared_ptr<Session> o1;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() == QStringLiteral("o1"))
                o1 = s;
        ASSERT_TRUE(o1);
        o1->Delete(false, nullptr, false, false);
        o1.reset();
        ASSERT_EQ(danasWork(), QStringList{QStringLiteral("o2 1h $50")});
        ASSERT_NO_FATAL_FAILURE(merge(file));
        EXPECT_EQ(danasWork(), QStringList{QStringLiteral("o2 1h $50")}) << "imported again";
        ASSERT_NO_FATAL_FAILURE(saveAndStartOn(dataPath()));
        ASSERT_NO_FATAL_FAILURE(merge(file));
        EXPECT_EQ(danasWork(), QStringList{QStringLiteral("o2 1h $50")}) << "imported again after a new start";
        startNewShell();
    }
}

}  // namespace
