#pragma once

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/changes/DeletedItemsKeeper.h"
#include "core/diagnostics/Debug.h"
#include "model/DataFileOwner.h"
#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "settings/Preferences_o.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

// An application with the stores the preferences look names up in, no
// preferences files anywhere, a standing clock, and a recorder of the notice
// that the preferences file was damaged.
class SettingsFixture : public ::testing::Test {
public:
    // 2026-03-10 12:00:00 GMT, seen at the offsets of the zone the test runs
    // in (TZ).
    static constexpr qint64 kNowMs = 1773144000000;

    void SetUp() override {
        clock = std::make_shared<ManualClock>(kNowMs, 0);
        clock->followSystemZone();
        scopedClock.emplace(clock);
        app = std::make_unique<App>();
        app->ChangeKeeper = std::make_shared<ChangeKeeper>();
        app->DeletedItems = std::make_shared<DeletedItemsKeeper>();
        app->SessionBroadcaster = std::make_shared<Broadcaster>();
        addCloud();
        app->EmployeeKeeper = std::make_shared<cEmployeeKeeper>();
        app->CatKeeper = CatKeeper_o::Create();
        app->ProjectKeeper = std::make_shared<ProjectKeeper_o>();
        app->SessionKeeper = std::make_shared<cSessionKeeper>();
        app->RecentProjects = std::make_shared<RecentProjects>();
        QDir(supportFolder()).removeRecursively();
        QDir(configFolder()).removeRecursively();
        Preferences_o::SetDamagedNotice([this](const QString& message) { notices << message; });
        mark = Debug::WarningHistory().size();
    }

    // The cloud sync controller, when the test's layer has one.
    virtual void addCloud() {}

    void TearDown() override {
        Preferences_o::SetDamagedNotice({});
        File::DontSave = false;
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->EmployeeKeeper->EraseAll();
        app.reset();
        scopedClock.reset();
    }

    static QString supportFolder() { return UserFolders::applicationSupport(); }
    static QString configFolder() { return UserFolders::systemPreferences(); }
    static QString currentFile() { return supportFolder() + "/Bellwick Version 2 Preferences.plist"; }

    // Reads the preferences as start-up does, into App.Prefs.
    Preferences_o& readPrefs() {
        app->Prefs = std::make_shared<Preferences_o>();
        app->Prefs->Read();
        return *app->Prefs;
    }

    // Puts a file in place of whatever stood there, making its folder.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Every file of the support folder whose bytes are `bytes`.
    static QStringList filesHolding(const QByteArray& bytes) {
        QStringList found;
        for (const QFileInfo& info : QDir(supportFolder()).entryInfoList(QDir::Files | QDir::Hidden))
            if (TestFiles::readFile(info.absoluteFilePath()) == bytes)
                found << info.fileName();
        return found;
    }

    // Warnings logged since the test began.
    QString warnings() const { return Debug::WarningHistory().mid(mark); }

    // A property list holding the given entries (key/value XML) after the version.
    static QByteArray plist(const QByteArray& entries, int version = 16) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>PreferenceVersion</key><integer>" +
               QByteArray::number(version) + "</integer>" + entries + "</dict></plist>";
    }

    // The text in UTF-16, little end first, after its byte-order mark, as
    // an editor saves "Unicode".
    static QByteArray utf16WithBom(const QByteArray& utf8) {
        const QString text = QString::fromUtf8(utf8);
        QByteArray out("\xFF\xFE", 2);
        out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return out;
    }

    std::shared_ptr<ManualClock> clock;
    std::optional<ScopedClock> scopedClock;
    std::unique_ptr<App> app;
    QStringList notices;
    qsizetype mark = 0;
};
