// Long notes with characters outside the Basic Multilingual Plane and
// accented letters, where the calendar file's lines are folded: written to
// the event they read back the same in python-icalendar, and the event moved
// in the calendar and read here again leaves the session's notes as they
// were, character for character (white space at their end included, which
// the event's notes leave out).
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "tests/support/QtPrinters.h"

namespace {

class LongNotesThroughTheCalendar : public CalendarProgramFixture {
protected:
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    static QString oneStyle(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
    // Where two texts part, for the failure message.
    static std::string apart(const QString& got, const QString& want) {
        qsizetype at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at])
            ++at;
        return std::to_string(got.size()) + " against " + std::to_string(want.size()) + " UTF-16 units, apart from " +
               std::to_string(at) + ": \"" + got.mid(at, 12).toStdString() + "\" against \"" +
               want.mid(at, 12).toStdString() + "\"";
    }
};

// C18, C10
TEST_F(LongNotesThroughTheCalendar, C18_NotesComeBackWholeAtEveryFold) {
    const Shed made = makeShed();
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // U+1D11E, four bytes in UTF-8
    const QString e = QString::fromUtf8("\xC3\xA9");               // two bytes
    QList<std::pair<std::string, QString>> rows;
    // Every shift of a four-byte character against the 75-byte lines.
    for (int shift = 0; shift < 4; ++shift)
        rows.append({"clefs after " + std::to_string(shift), QString(shift, QLatin1Char('a')) + clef.repeated(60)});
    rows.append({"accents after one", QStringLiteral("b") + e.repeated(90)});
    rows.append({"mixed with line ends", (clef + e + QStringLiteral("x\r\ny, z; \\ ") + QChar(0x2028)).repeated(30)});
    QString big;
    while (big.size() < 20000)
        big += QStringLiteral("word ") + clef + e + QChar(0x00A0);
    rows.append({"20,000 characters", big});

    const qint64 start = qint64(Date::now().UnixSeconds()) - 6 * 3600;
    int n = 0;
    for (const auto& [name, notes] : rows) {
        SCOPED_TRACE(name);
        auto s = made.shed->AddSession(Date::fromUnixSeconds(double(start + 60 * n++), 0), 600, notes, nullptr,
                                       Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                       false);
        ASSERT_NE(s, nullptr);
        written(s);
        const QString path = pathOf(s->iCalUID());
        ASSERT_FALSE(path.isEmpty());
        const QJsonObject event = python(path);
        // The event's notes leave out white space at the ends, as every event's do.
        const QString read = oneStyle(event.value("description").toString());
        const QString expected = oneStyle(notes).trimmed();
        EXPECT_EQ(read, expected) << "as python-icalendar reads it: " << apart(read, expected);

        // Moved two hours there, read here again.
        python(path, QStringLiteral("later"));
        advance(60);
        work()->ReadCalUpdateProjectsForced(Date());
        settle();
        EXPECT_TRUE(waitUntil([&] { return qint64(s->TheDate().UnixSeconds()) == start + 60 * (n - 1) + 7200; }, 5000))
            << "the move reached the session";
        const QString got = oneStyle(s->Comment());
        EXPECT_EQ(got, oneStyle(notes)) << "the session's notes after the read: " << apart(got, oneStyle(notes));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
    }
    EXPECT_FALSE(app->Event_CancelClose());
}

}  // namespace
