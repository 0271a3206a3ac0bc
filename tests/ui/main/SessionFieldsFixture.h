#pragma once

// The records of CloudRecordsFixture, a fixed locale (24-hour "en_GB" or 12-hour
// "en_US"), the clock at 15 December 2026 14:07:33 on the wall of the zone the
// test runs in, a shown and active plain window to hold a field, and sessions
// placed by their wall clock.

#include "tests/support/LocalTimeText.h"
#include "tests/sync/CloudRecordsFixture.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <QWidget>

#include <memory>

class SessionFieldsFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        previousLocale = QLocale();
        use24Hour(true);
        clock->setNow(msecs(2026, 12, 15, 14, 7, 33));
        project = newProject(QStringLiteral("Design"));
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
    }
    void TearDown() override {
        window.reset();
        QLocale::setDefault(previousLocale);
        CloudRecordsFixture::TearDown();
    }
    static void use24Hour(bool on) {
        QLocale::setDefault(on ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                               : QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The moment the local clock shows that wall-clock time.
    static qint64 msecs(int y, int mo, int d, int h, int mi, int s = 0) {
        return wallClockMs(QDate(y, mo, d), QTime(h, mi, s));
    }
    // A visible session starting at that wall-clock time, lasting that long.
    std::shared_ptr<Session> sessionAt(int y, int mo, int d, int h, int mi, int64_t seconds,
                                       const QString& notes = QString()) {
        auto s = project->AddSession(wallClockDate(QDate(y, mo, d), QTime(h, mi)), seconds, notes, nullptr, Currency(),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true, false);
        clearRecorders();
        return s;
    }
    // "15 10:00-11:30": day of the start, start and end clock times.
    static QString span(const std::shared_ptr<Session>& s) {
        const Date a = s->TheDate();
        const Date b = s->GetEndTimeUnrounded();
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        return two(a.Day()) + QLatin1Char(' ') + two(a.Hour()) + QLatin1Char(':') + two(a.Minute()) +
               QLatin1Char('-') + two(b.Day()) + QLatin1Char(' ') + two(b.Hour()) + QLatin1Char(':') +
               two(b.Minute());
    }
    // Delivers the session's own posts (its fields listen there) and the
    // shared buses.
    void deliver(const std::shared_ptr<Session>& s) {
        flush();
        if (s && s->BusIfAny())
            s->Bus()->ProcessQueue(true);
    }
    void showActive() {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QLocale previousLocale;
    std::shared_ptr<Project> project;
    std::unique_ptr<QWidget> window;
};
