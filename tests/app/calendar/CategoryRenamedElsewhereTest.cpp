// A category renamed on the user's other computer (its row comes in from the
// cloud) or on the paired phone, while sessions of it have events here: this
// computer's events then name the category by its new name, as after a rename
// made here, and an event moved in the calendar afterwards leaves the session
// in its category. The events are read with python-icalendar.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "tests/app/SessionListListing.h"
#include "tests/app/device/PairedPhoneSends.h"
#include "tests/support/QtPrinters.h"

#include <QTimeZone>

namespace {

class CategoryRenamedElsewhere : public CalendarProgramFixture {
protected:
    static Date utc(int y, int mo, int d, int h, int mi) {
        return Date::fromUnixSeconds(
            double(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()).toSecsSinceEpoch()), 0);
    }
    QString titleOf(const std::shared_ptr<Session>& s) const {
        return python(pathOf(s->iCalUID())).value("summary").toString();
    }
    static QByteArray stamp(qint64 later) {
        return QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + later);
    }
    // The other computer's row of the category under its new name, changed
    // after everything here.
    void renamedInTheCloud(const std::shared_ptr<Category>& c, const QString& name) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        row->AddDataPublic(QStringLiteral("guid"), c->UID());
        row->AddDataPublic(QStringLiteral("name"), name);
        row->AddDataPublic(QStringLiteral("last_modified"), QString::fromLatin1(stamp(60)));
        ASSERT_TRUE(app->CatKeeper->ReceiveBC(QVariant::fromValue(row)));
        deliverPosts(*app);
    }
    void renamedOnThePhone(const std::shared_ptr<Category>& c, const QString& name) {
        ASSERT_TRUE(PairedPhoneSends(*app, stamp(120),
                                     "<category uid=\"" + c->UID().toUtf8() + "\"><name>" + name.toUtf8() +
                                         "</name><lastModified>" + stamp(60) + "</lastModified></category>",
                                     {}));
        deliverPosts(*app);
    }
    // Another program gives the event these notes, marking it changed after
    // the program's write.
    void notesThere(const QString& uid, const QString& notes) {
        const QString path = pathOf(uid);
        ASSERT_FALSE(path.isEmpty()) << uid.toStdString();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, datetime, icalendar\n"
                                "path, notes = sys.argv[1], sys.argv[2]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "if 'description' in ev: del ev['description']\n"
                                "ev.add('description', notes)\n"
                                "if 'last-modified' in ev: del ev['last-modified']\n"
                                "ev.add('last-modified', datetime.datetime(2030, 1, 1, 12, 0, "
                                "tzinfo=datetime.timezone.utc))\n"
                                "open(path, 'wb').write(cal.to_ical())\n"),
                 path, notes});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// C4: the category of a written session renamed from the cloud and from the
// phone; the event is written again under the new name, and a move of the
// event there keeps the session's category.
TEST_F(CategoryRenamedElsewhere, TheEventNamesTheCategorysNewName) {
    const Shed made = makeShed();
    const struct Row {
        const char* id;
        bool phone;
        const char* name;
        const char* title;  // the event's afterwards
    } rows[] = {
        // An event written again keeps one blank after the category, as
        // every rewrite of an event does.
        {"C4a renamed on the other computer", false, "Drafting", "Garden Shed \u2014 [Drafting] roof"},
        {"C4b renamed on the phone", true, "Sketching", "Garden Shed \u2014 [Sketching] roof"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto design = n == 0 ? made.design
                             : Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        if (n > 0)
            app->CatKeeper->AddNewCategory(design, true);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 8 + n++, 0), 3600, QStringLiteral("roof"), design, Currency(),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        written(s);
        flushed(s);
        ASSERT_EQ(titleOf(s).toStdString(), "Garden Shed \u2014 [Design]  roof");

        if (row.phone)
            renamedOnThePhone(design, QString::fromUtf8(row.name));
        else
            renamedInTheCloud(design, QString::fromUtf8(row.name));
        ASSERT_EQ(design->Name().toStdString(), row.name);
        advance(5);
        flushed(s);
        EXPECT_EQ(titleOf(s).toStdString(), row.title) << "the calendar names the category by its name now";

        // Moved two hours later there; read here.
        python(pathOf(s->iCalUID()), QStringLiteral("later"));
        advance(60);
        dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get())
            ->GetiCal(QStringLiteral("Work"))
            ->ReadCalUpdateProjectsForced(Date());
        quiet();
        flushed(s);
        ASSERT_NE(s->TheCategory(), nullptr);
        EXPECT_EQ(s->TheCategory(), design);
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    }
}

// C18: notes edited in the calendar and not yet read here when the category
// is renamed (here, or from the cloud) and the event is written again: the
// notes typed there stand, in the session and in the event, and the event
// names the new category.
TEST_F(CategoryRenamedElsewhere, NotesTypedThereSurviveTheRewriteOfARename) {
    const Shed made = makeShed();
    const struct Row {
        const char* id;
        bool cloud;
        const char* name;
    } rows[] = {
        {"C18a renamed here", false, "Drafting"},
        {"C18b renamed on the other computer", true, "Sketching"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto design = n == 0 ? made.design
                             : Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        if (n > 0)
            app->CatKeeper->AddNewCategory(design, true);
        auto s = made.shed->AddSession(utc(2026, 3, 9, 8 + n++, 0), 3600, QStringLiteral("roof"), design, Currency(),
                                       Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        written(s);
        flushed(s);
        const QString uid = s->iCalUID();
        notesThere(uid, QStringLiteral("roof and walls"));

        if (row.cloud)
            renamedInTheCloud(design, QString::fromUtf8(row.name));
        else
            design->SetName(QString::fromUtf8(row.name));
        advance(5);
        flushed(s);
        advance(60);
        dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get())
            ->GetiCal(QStringLiteral("Work"))
            ->ReadCalUpdateProjectsForced(Date());
        quiet();
        flushed(s);
        EXPECT_EQ(s->Comment().toStdString(), "roof and walls");
        const QJsonObject event = python(pathOf(uid));
        EXPECT_EQ(event.value("description").toString().toStdString(), "roof and walls") << "the event keeps them";
        EXPECT_TRUE(event.value("summary").toString().contains(QStringLiteral("[") + QString::fromUtf8(row.name) +
                                                               QStringLiteral("]")))
            << event.value("summary").toString().toStdString();
        EXPECT_EQ(s->TheCategory(), design);
    }
}

}  // namespace
