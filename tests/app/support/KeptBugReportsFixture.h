#pragma once

// The bug report in the real program: a quit it asks for is recorded, not
// made, and the reports it keeps in the application support folder are
// removed before and after each test.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "platform/UserFolders.h"
#include "windows/support/BugReporter.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

class KeptBugReports : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        BugReporter::QuitHook() = [this](bool dontSave) { quits << dontSave; };
        removeKept();
    }
    void TearDown() override {
        delete BugReporter::Shared();
        BugReporter::QuitHook() = [](bool dontSave) { File::QuitNow(dontSave); };
        app->BuginProgress = false;
        removeKept();
        LifeCycleFixture::TearDown();
    }
    // The names of the reports kept, sorted.
    static QStringList kept() {
        return QDir(UserFolders::applicationSupport())
            .entryList({QStringLiteral("Bug Report *.txt")}, QDir::Files, QDir::Name);
    }
    static void removeKept() {
        for (const QString& name : kept())
            QFile::remove(UserFolders::applicationSupport() + "/" + name);
    }

    // The quits the report asked for, each with its "don't save".
    QList<bool> quits;
};
