#pragma once

// Another person's data file for the suites that open it with "Open": Bob's
// file, whose projects sync with calendars of his.

#include "tests/app/datafile/LifeCycleFixture.h"

class BobsFileFixture : public LifeCycleFixture {
protected:
    // Bob's file: the project "Web" reads and writes his calendar "Bob's
    // Work", "Site" writes to "Bob's Site" only and holds a session of his.
    QString makeBobsFile() {
        auto web = loadNewFile();
        web->SetiCalName(QStringLiteral("Bob's Work"));
        web->SetiCalRead(true);
        web->SetiCalWrite(true);
        auto site = std::make_shared<Project>(QStringLiteral("Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        site->SetiCalName(QStringLiteral("Bob's Site"));
        site->SetiCalWrite(true);
        addSession(site, 1200, QStringLiteral("Bob's site work"));
        const QString path = dir->path() + QStringLiteral("/Bob.bwd");
        File::SetCurrentEmployee(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        app->Prefs->FilePath = FolderItem(path);
        EXPECT_TRUE(File::SaveFile());
        File::EraseAllData();
        File::SetCurrentEmployee(QString(), QString());
        app->Prefs->FilePath = FolderItem(dataPath());
        return path;
    }
    // "name: calendar read write" of each project of the open data.
    QStringList calendars() const {
        QStringList out;
        for (const char* name : {"Web", "Site"}) {
            const auto p = app->ProjectKeeper->FindProject(QString::fromLatin1(name), true);
            out << (p ? QString::fromLatin1(name) + QStringLiteral(": ") + p->iCalName() +
                            (p->iCalRead() ? QStringLiteral(" read") : QString()) +
                            (p->iCalWrite() ? QStringLiteral(" write") : QString())
                      : QString::fromLatin1(name) + QStringLiteral(": missing"));
        }
        return out;
    }
    // Bob's next start, on his own file.
    bool bobOpens(const QString& path) {
        startNewShell();
        app->Prefs->UserName = QStringLiteral("Bob Jones");
        app->Prefs->UserInitials = QStringLiteral("BJ");
        return File::OpenThisDocument(FolderItem(path));
    }
};
