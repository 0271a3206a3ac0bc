#pragma once

// The real program over a throwaway home and a calendar folder holding the
// calendar "Work", for the end-to-end runs of calendar sync (tests/app and
// tests/integrations/calendar share it).
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "integrations/calendar/ALCalendarKit.h"
#include "integrations/calendar/CalMac.h"
#include "integrations/calendar/CalendarKeeper.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "model/category/Category.h"
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>

class CalendarProgramFixture : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        root = dir->path() + QStringLiteral("/calendars");
        QDir().mkpath(root + QStringLiteral("/work"));
        writeText(root + QStringLiteral("/work/displayname"), "Work");
        ALCalendarKit::detail::UseStoreForTests(FolderCalendarStore::Open(root));
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void TearDown() override {
        ModuleMsgBoxThreadSafe::setPresenter(nullptr);
        ALCalendarKit::detail::UseStoreForTests(nullptr);
        LifeCycleFixture::TearDown();
        // The quit stopped the worker threads; the next test starts them.
        ThreadKeeper::RestartThreads();
    }
    // The event files of the calendar: path to text.
    QMap<QString, QString> eventFiles() const {
        QMap<QString, QString> files;
        QDirIterator it(root + QStringLiteral("/work"), {QStringLiteral("*.ics")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            files.insert(path, QString::fromUtf8(bytesOf(path)));
        }
        return files;
    }
    // The one event file whose text holds the uid.
    QString eventOf(const QString& uid) const {
        for (const QString& text : eventFiles()) {
            if (text.contains(QStringLiteral("UID:") + uid))
                return text;
        }
        return QString();
    }
    QString pathOf(const QString& uid) const {
        const auto files = eventFiles();
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it.value().contains(QStringLiteral("UID:") + uid))
                return it.key();
        return QString();
    }
    // The event of that file as python-icalendar reads it: summary,
    // description, start and end (ISO texts in GMT).
    static QJsonObject python(const QString& path, const QString& change = QString()) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, json, datetime, icalendar\n"
                                "path = sys.argv[1]\n"
                                "cal = icalendar.Calendar.from_ical(open(path, 'rb').read())\n"
                                "ev = next(iter(cal.walk('VEVENT')))\n"
                                "utc = datetime.timezone.utc\n"
                                "if sys.argv[2] == 'later':\n"
                                "    for key in ('dtstart', 'dtend'):\n"
                                "        t = ev.decoded(key) + datetime.timedelta(hours=2)\n"
                                "        del ev[key]\n"
                                "        ev.add(key, t.astimezone(utc))\n"
                                "    if 'last-modified' in ev: del ev['last-modified']\n"
                                "    ev.add('last-modified', datetime.datetime(2026, 3, 10, 12, 30, tzinfo=utc))\n"
                                "    open(path, 'wb').write(cal.to_ical())\n"
                                "print(json.dumps({'summary': str(ev.get('summary', '')),\n"
                                "    'description': str(ev.get('description', '')),\n"
                                "    'start': ev.decoded('dtstart').astimezone(utc).strftime('%Y-%m-%d %H:%M'),\n"
                                "    'end': ev.decoded('dtend').astimezone(utc).strftime('%Y-%m-%d %H:%M')}))\n"),
                 path, change.isEmpty() ? QStringLiteral("-") : change});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "python-icalendar: " << p.readAllStandardError().toStdString();
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    // The session written to its own event, once that event's file is there.
    std::shared_ptr<Session> written(const std::shared_ptr<Session>& s) {
        s->UpdateCalendar(true);
        EXPECT_TRUE(waitUntil([&] { return !s->iCalUID().isEmpty() && !pathOf(s->iCalUID()).isEmpty(); }, 20000))
            << s->Comment().toStdString();
        return s;
    }
    // The session the read of the calendar made from the event of that uid;
    // null when none came within the wait.
    std::shared_ptr<Session> importedAs(const QString& uid) const {
        std::shared_ptr<Session> s;
        waitUntil([&] { return (s = app->SessionKeeper->GetSessionbyCalUID(uid)) != nullptr; }, 30000);
        return s;
    }
    // An event file written as another program writes one.
    void writeEvent(const QString& uid, const QByteArray& lines) {
        writeText(root + QStringLiteral("/work/") + uid + QStringLiteral(".ics"),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//EN\r\nBEGIN:VEVENT\r\nUID:" + uid.toUtf8() +
                      "\r\nDTSTAMP:20260310T080000Z\r\n" + lines + "END:VEVENT\r\nEND:VCALENDAR\r\n");
    }
    // Lets the links' read threads finish and their batches arrive.
    void settle() {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        for (const auto& link : keeper->Calendars()) {
            if (auto* t = link->ReadThread())
                t->wait(10000);
        }
        waitUntil([] { return false; }, 300);
    }
    // Every link's reads and writes have ended and been applied.
    void quiet() {
        settle();
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        ASSERT_TRUE(waitUntil([&] {
            for (const auto& l : keeper->Calendars())
                if (l->WritesRunning() != 0 || l->ImportsRunning() != 0)
                    return false;
            return true;
        }, 20000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The session's calendar changes written (its delayed write let run),
    // and the links quiet.
    void flushed(const std::shared_ptr<Session>& s) {
        for (int i = 0; i < 3 && s->CalendarChangesQueued; ++i) {
            advance(5);
            waitUntil([&] { return !s->CalendarChangesQueued; }, 5000);
        }
        quiet();
    }
    // The main windows' start after a quit: a new App over the same home and
    // calendar folder, opening the data file.
    void startAgain() {
        // The records hold one another; the stores let go of them as the
        // fixture's own end does.
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    static QStringList calendarBlock(const QByteArray& file) {
        const QStringList lines = QString::fromUtf8(file).split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QStringLiteral("###Number of calendars used:"));
        if (at < 0)
            return {};
        const qsizetype n = lines.value(at + 1).toInt();
        return lines.mid(at, 2 + 2 * n);
    }

    // Data set up as the user would: category "Design" and project "Garden
    // Shed" (job number GS-12) reading from and writing to Work, saved once.
    struct Shed {
        std::shared_ptr<Category> design;
        std::shared_ptr<Project> shed;
    };
    Shed makeShed() {
        app->CreateDefaultData();
        Shed made;
        made.design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(made.design, true);
        made.shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
        app->ProjectKeeper->AddNewProject(made.shed, true, false);
        made.shed->SetJobNumber(QStringLiteral("GS-12"));
        made.shed->SetCalendar(QStringLiteral("Work"), QString(), true, true, false, Date::now());
        app->AfterDataCreated();
        EXPECT_TRUE(File::SaveFile());
        return made;
    }

    QString root;
    QStringList shown;
};
