#pragma once

// The text import's tests: the program of the fixture given, speaking en_US,
// with the messages an import queues caught instead of shown, and the OK
// button of an import window run on a file of given lines.

#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QPushButton>

template <class Base = LifeCycleFixture>
class ImportFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        ModuleMsgBoxThreadSafe::setPresenter([this](const QString& m) { shown << m; });
    }
    void TearDown() override {
        // A message an import queued is shown here, not in the next test.
        EXPECT_TRUE(waitUntil([] { return !ModuleMsgBoxThreadSafe::HasWaitingMessages(); }));
        ModuleMsgBoxThreadSafe::setPresenter({});
        Base::TearDown();
    }
    // Runs the OK button of the window on a file of these lines.
    void importLines(Import& w, const QStringList& lines, const QString& lineEnd = QStringLiteral("\n")) {
        const QString path = this->dir->path() + QStringLiteral("/import.txt");
        this->writeText(path, lines.join(lineEnd).toUtf8());
        w.FileChosen = FolderItem(path);
        w.pbOK->click();
    }

    QStringList shown;
};
