/*
 * Gives tests of the folder calendar store a scratch copy of the fixture calendars to read and
 * change, so the originals stay as they are. The members come first (clock, app, temporary
 * folder); then the constructor copies the tree and opens the store over the copy.
 */
#pragma once

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "integrations/calendar/FolderCalendarStore.h"
#include "platform/Clock.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A calendar root copied from tests/fixtures/calendars into a throwaway
// folder, a store over it and a test clock (1 March 2026, local offset +1 h).
class CalendarFolderTest : public ::testing::Test {
protected:
    static constexpr qint64 kNowMs = 1772323200000LL;  // 2026-03-01 00:00:00 UTC

    CalendarFolderTest() {
        root = tmp.path() + "/calendars";
        copyTree(TestFiles::fixtures(QStringLiteral("calendars")), root);
        store = FolderCalendarStore::Open(root);
    }

    static void copyTree(const QString& from, const QString& to) {
        QDir().mkpath(to);
        QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = to + path.mid(from.size());
            if (it.fileInfo().isDir())
                QDir().mkpath(target);
            else
                QFile::copy(path, target);
        }
    }

    // The history is one growing list, so what lies past the remembered length was logged since.
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }
    void forgetWarnings() { historyBefore = Debug::WarningHistory(); }

    static Date utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Date::fromFields(y, mo, d, h, mi, s, 0);
    }
    static QString text(const std::optional<Date>& d) {
        if (!d)
            return "none";
        // Works on a copy at offset 0, so dates held at different offsets compare as UTC text.
        Date copy = *d;
        copy.SetGMTOffset(0);
        return copy.SQLDateTime();
    }

    // The order of the members counts: the clock is installed before App is made, and at the end
    // the fixture lets go of the store before the temporary folder is removed.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kNowMs, 3600);
    ScopedClock scopedClock{clock};
    App app;
    QString historyBefore = Debug::WarningHistory();
    QTemporaryDir tmp{TestHome::path() + "/calendars-XXXXXX"};
    QString root;
    std::shared_ptr<FolderCalendarStore> store;
};
