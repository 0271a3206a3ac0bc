// Notes of a written session edited by another calendar program: the session
// takes the notes as they were typed there, whatever the project has been
// called since its event was written, and whatever characters they hold.
// The events are changed with python-icalendar, as another program would.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class NotesEditedInTheCalendar : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    void readAgain() {
        advance(60);
        auto l = work();
        ASSERT_NE(l, nullptr);
        l->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    // The other program gives the event these notes (and, unless empty, this
    // title), and marks it changed after the program's write.
    void notesThere(const QString& uid, const QString& notes, const QString& summary = QString()) {
        const QString path = pathOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, notes, summary = sys.argv[1], sys.argv[2], sys.argv[3]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "if 'description' in ev: del ev['description']\n"
                                "ev.add('description', notes)\n"
                                "if summary != '-':\n"
                                "    del ev['summary']\n"
                                "    ev.add('summary', summary)\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2030, 1, 1, 12, 0, "
                                "tzinfo=datetime.timezone.utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, notes, summary.isEmpty() ? QStringLiteral("-") : summary});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// N1-N6: the notes typed in the calendar are the session's notes, as typed,
// with the project as it was when the event was written (N1) and renamed
// since (N2-N6): a new name beginning with the old one, one in other letter
// case, one quite other; the old name's words in the notes belong to them.
TEST_F(NotesEditedInTheCalendar, NotesTypedThereAreTheSessionsWhateverTheProjectIsCalledNow) {
    const struct Row {
        const char* id;
        const char* renamedTo;  // nullptr: not renamed
        QString notes;          // typed in the calendar program
    } rows[] = {
        {"N1 not renamed", nullptr, QStringLiteral("roof and walls")},
        {"N2 renamed to a longer name", "Garden Shed North", QStringLiteral("roof and walls")},
        {"N3 renamed to another name", "Barn", QStringLiteral("roof and walls")},
        {"N4 renamed in letter case", "GARDEN SHED", QStringLiteral("roof and walls")},
        {"N5 notes naming the old name", "Barn", QStringLiteral("Garden Shed: moved the roof")},
        {"N6 odd characters", "Barn", QStringLiteral("a\ttab \u00A0nbsp \u2028sep \U0001F600 & <b>x</b>")},
    };
    const Shed made = makeShed();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        made.shed->SetName(QStringLiteral("Garden Shed"));
        auto s = made.shed->AddSession(utc(2026, 3, 9, 8 + n++, 0), 1800, QStringLiteral("roof"), made.design,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                       true, false);
        written(s);
        flushed(s);
        const QString uid = s->iCalUID();
        ASSERT_FALSE(uid.isEmpty());
        if (row.renamedTo) {
            made.shed->SetName(QString::fromUtf8(row.renamedTo));
            flushed(s);
        }
        notesThere(uid, row.notes);
        readAgain();
        flushed(s);
        EXPECT_EQ(s->Comment().toStdString(), row.notes.toStdString());
        EXPECT_EQ(python(pathOf(uid)).value("description").toString().toStdString(), row.notes.toStdString())
            << "the event keeps them";
    }
}

// N7: renamed, saved and quit; the notes edited there while the program was
// closed come in as typed at the next start.
TEST_F(NotesEditedInTheCalendar, NotesTypedThereWhileClosedAfterARenameComeInAsTyped) {
    const Shed made = makeShed();
    auto s = made.shed->AddSession(utc(2026, 3, 9, 8, 0), 1800, QStringLiteral("roof"), made.design, Currency(),
                                   Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    written(s);
    flushed(s);
    const QString uid = s->iCalUID();
    ASSERT_FALSE(uid.isEmpty());
    made.shed->SetName(QStringLiteral("Barn"));
    flushed(s);
    ASSERT_TRUE(File::SaveFile());
    EXPECT_FALSE(app->Event_CancelClose());

    notesThere(uid, QStringLiteral("roof and walls"));
    startAgain();
    quiet();
    readAgain();
    const auto again = app->SessionKeeper->GetSessionbyCalUID(uid);
    ASSERT_NE(again, nullptr);
    flushed(again);
    EXPECT_EQ(again->Comment().toStdString(), "roof and walls");
    EXPECT_EQ(again->myProject()->Name().toStdString(), "Barn");
    EXPECT_EQ(python(pathOf(uid)).value("description").toString().toStdString(), "roof and walls");
}

}  // namespace
