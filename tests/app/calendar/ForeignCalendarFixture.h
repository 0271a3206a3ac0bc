#pragma once

// The real program over a calendar "Work" that other programs share: every
// file of tests/fixtures/foreign-calendars (python-icalendar's test files,
// events made with khal, hand-made Outlook, series and task shapes) copied
// into it as "<source>-<name>". Tests check what Bellwick leaves of them, and
// read them back with khal and python-icalendar where those are installed.
#include "tests/app/calendar/CalendarProgramFixture.h"

#include "integrations/calendar/CalALEvent.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

class ForeignCalendarFixture : public CalendarProgramFixture {
protected:
    void SetUp() override {
        CalendarProgramFixture::SetUp();
        const QString from = TestFiles::fixtures(QStringLiteral("foreign-calendars"));
        for (const QString& source : {QStringLiteral("python-icalendar"), QStringLiteral("khal"), QStringLiteral("hand")}) {
            QDirIterator it(from + QLatin1Char('/') + source, {QStringLiteral("*.ics")}, QDir::Files);
            while (it.hasNext()) {
                it.next();
                const QString name = source + QLatin1Char('-') + it.fileName();
                ASSERT_TRUE(QFile::copy(it.filePath(), root + QStringLiteral("/work/") + name));
                foreign << name;
            }
        }
        foreign.sort();
        ASSERT_GE(foreign.size(), 22);
        before = sums();
    }

    QString path(const QString& name) const { return root + QStringLiteral("/work/") + name; }
    // The sha256 of every foreign file, "gone" for one that is no more.
    QMap<QString, QByteArray> sums() const {
        QMap<QString, QByteArray> out;
        for (const QString& name : foreign) {
            QFile f(path(name));
            out.insert(name, f.open(QIODevice::ReadOnly)
                                 ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                                 : QByteArray("gone"));
        }
        return out;
    }
    // The foreign files whose bytes differ from the copies made at the start.
    QStringList changedFiles() const {
        QStringList changed;
        const auto now = sums();
        for (const QString& name : foreign) {
            if (now.value(name) != before.value(name))
                changed << name;
        }
        return changed;
    }

    // "Garden Shed" (GS-12) bound to Work as asked, then loaded as a new
    // file is (its reading projects read from 60 days back) and saved.
    std::shared_ptr<Project> bindShed(bool read, bool write, bool readAll) {
        app->CreateDefaultData();
        auto shed = std::make_shared<Project>(QStringLiteral("Garden Shed"), QString());
        app->ProjectKeeper->AddNewProject(shed, true, false);
        shed->SetJobNumber(QStringLiteral("GS-12"));
        shed->SetCalendar(QStringLiteral("Work"), QString(), read, write, readAll, Date::now());
        app->AfterDataCreated();
        EXPECT_TRUE(File::SaveFile());
        return shed;
    }
    std::shared_ptr<CalMac> work() const {
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        return keeper ? keeper->GetiCal(QStringLiteral("Work")) : nullptr;
    }
    // Every read, import and write of the link has ended and been applied.
    void quiet() {
        settle();
        const auto link = work();
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(waitUntil([&] { return link->WritesRunning() == 0 && link->ImportsRunning() == 0; }, 20000));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A forced read of everything, as Resync does, waited for.
    void readAgain() {
        work()->ReadCalUpdateProjectsForced(Date());
        quiet();
    }
    std::shared_ptr<Session> sessionOf(const QString& key) const {
        const auto s = app->SessionKeeper->GetSessionbyCalUID(key);
        return s && !s->Deleted() ? s : nullptr;
    }
    static std::string oneLine(const QStringList& list) { return list.join(QStringLiteral(", ")).toStdString(); }

    // ---- the other programs ----
    // The files khal skips (it has limits of its own), and its listing of
    // the calendar's first weeks of March; none when khal is not installed.
    struct KhalView {
        QStringList skipped;
        QString listing;
    };
    std::optional<KhalView> khal() const {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("khal"));
        if (program.isEmpty())
            return std::nullopt;
        // Its own configuration and caches, under the test's folder.
        const QString home = dir->path() + QStringLiteral("/khal-home");
        QDir().mkpath(home);
        writeText(home + QStringLiteral("/config"),
                  "[calendars]\n[[work]]\npath = " + root.toUtf8() +
                      "/work\n[locale]\ntimeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                      "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                      "local_timezone = Europe/Berlin\ndefault_timezone = Europe/Berlin\n");
        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config-home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("-c"), home + QStringLiteral("/config"), QStringLiteral("list"),
                          QStringLiteral("2026-03-01"), QStringLiteral("2026-03-21")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            return KhalView{{QStringLiteral("khal failed: ") + QString::fromUtf8(p.readAllStandardError())}, {}};
        KhalView view;
        view.listing = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression skip(QStringLiteral("Skipping \\S*/([^/\\s:]+):"));
        for (auto it = skip.globalMatch(QString::fromUtf8(p.readAllStandardError())); it.hasNext();)
            view.skipped << it.next().captured(1);
        view.skipped.sort();
        return view;
    }
    // The files Debian's python-icalendar refuses; none when it is not there.
    std::optional<QStringList> pythonRefuses() const {
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/__init__.py")))
            return std::nullopt;
        QProcess p;
        p.setWorkingDirectory(root + QStringLiteral("/work"));
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import glob, icalendar\n"
                                "for f in sorted(glob.glob('*.ics')):\n"
                                "    try:\n"
                                "        icalendar.Calendar.from_ical(open(f, 'rb').read())\n"
                                "    except Exception:\n"
                                "        print(f)\n")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QStringList{QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError())};
        QStringList refused = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        refused.sort();
        return refused;
    }

    // Time goes on until no session waits for its delayed write (a merge
    // queues one of its own), each write applied.
    void everyWriteDone(const std::vector<std::shared_ptr<Session>>& sessions) {
        const auto stuck = [&] {
            std::string uids;
            for (const auto& s : sessions)
                if (s->CalendarChangesQueued)
                    uids += s->GetUID().toStdString() + " ";
            return uids;
        };
        for (int round = 0; round < 5 && !stuck().empty(); ++round) {
            advance(4);
            waitUntil([&] { return stuck().empty(); }, 8000);
            quiet();
        }
        ASSERT_EQ(stuck(), "") << "still waiting for their writes";
        quiet();
    }
    // khal's view with its index made again: it tells of the files it skips
    // only when it indexes them, and would index only those changed since.
    std::optional<KhalView> khalAfresh() const {
        QDir(dir->path() + QStringLiteral("/khal-home/data")).removeRecursively();
        return khal();
    }
    // The other programs still read every file they read at the start; the
    // titles are in khal's listing.
    void otherProgramsReadEverything(const std::optional<KhalView>& khalBefore,
                                     const std::optional<QStringList>& pythonBefore, const QStringList& titles) {
        if (khalBefore) {
            const auto khalAfter = khalAfresh();
            ASSERT_TRUE(khalAfter);
            EXPECT_EQ(oneLine(khalAfter->skipped), oneLine(khalBefore->skipped));
            for (const QString& title : titles)
                EXPECT_TRUE(khalAfter->listing.contains(title)) << title.toStdString() << "\n"
                                                                 << khalAfter->listing.toStdString();
        } else {
            ADD_FAILURE() << "khal is not installed (scripts/install-deps.sh installs it)";
        }
        if (pythonBefore) {
            const auto pythonAfter = pythonRefuses();
            ASSERT_TRUE(pythonAfter);
            EXPECT_EQ(oneLine(*pythonAfter), oneLine(*pythonBefore));
        } else {
            ADD_FAILURE() << "python3-icalendar is not installed (scripts/install-deps.sh installs it)";
        }
    }


    QStringList foreign;
    QMap<QString, QByteArray> before;
};
