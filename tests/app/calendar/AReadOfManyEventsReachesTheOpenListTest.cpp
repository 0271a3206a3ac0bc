// A read of the calendar that imports many events at once (the display held
// while it runs) reaches the main window's open session list: every new
// session is a row, and the project's subtotal counts them all.
#include "tests/app/calendar/CalendarProgramFixture.h"
#include "tests/app/SessionListListing.h"

#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QTimeZone>

namespace {

class AReadOfManyEventsReachesTheOpenList : public CalendarProgramFixture {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> ours;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                ours << w;
        for (const QPointer<QWidget>& w : ours)
            delete w.data();
        CalendarProgramFixture::TearDown();
    }
    // The list's session rows of that project.
    static int sessionRows(const QString& listing) {
        int n = 0;
        for (const QString& line : listing.split(QLatin1Char('\n')))
            n += line.startsWith(QLatin1Char('D')) && line.contains(QStringLiteral("Garden Shed")) ? 1 : 0;
        return n;
    }
    // The duration cell of the project's subtotal line.
    static QString subtotal(const QString& listing) {
        for (const QString& line : listing.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1Char('S')) && line.contains(QStringLiteral("Garden Shed")))
                return line.section(QStringLiteral(" | "), 1, 1).trimmed();
        return {};
    }
};

// V1: 1, 6, 7 and 22 events of 30 minutes each, read at once while the list
// is open: 1, 6, 7 and 22 rows and subtotals of 30m, 3h 0m, 3h 30m and 11h 0m.
TEST_F(AReadOfManyEventsReachesTheOpenList, EveryImportedSessionIsARow) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    makeShed();
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    MainWindow* main = nullptr;
    SessionBox_o* list = mainListOfAllSessions(*app, main, {1}, true);
    ASSERT_NE(list, nullptr);
    list->UpdateSessions();
    deliverPosts(*app);
    ASSERT_EQ(sessionRows(listing(*list)), 0);

    const struct {
        int events;
        const char* subtotal;
    } rows[] = {{1, "30m"}, {5, "3h 0m"}, {1, "3h 30m"}, {15, "11h 0m"}};
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(made + row.events);
        for (int i = 0; i < row.events; ++i, ++made) {
            // 2026-03-10 from 00:30 GMT on, half an hour each, before the clock's 12:00.
            const QDateTime start(QDate(2026, 3, 10), QTime(0, 30), QTimeZone::utc());
            const QDateTime from = start.addSecs(1800 * made);
            writeEvent(QStringLiteral("visit-%1").arg(made),
                       "DTSTART:" + from.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() +
                           "\r\nDTEND:" +
                           from.addSecs(1800).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() +
                           "\r\nSUMMARY:GS-12 visit " + QByteArray::number(made) + "\r\n");
        }
        advance(60);
        auto* keeper = dynamic_cast<CalendarKeeper*>(app->CalendarKeeper.get());
        keeper->GetiCal(QStringLiteral("Work"))->ReadCalUpdateProjectsForced(Date());
        ASSERT_NE(importedAs(QStringLiteral("visit-%1").arg(made - 1)), nullptr);
        settle();
        waitUntil([&] { return sessionRows(listing(*list)) == made; }, 5000);
        deliverPosts(*app);
        const QString shown = listing(*list);
        EXPECT_EQ(sessionRows(shown), made) << shown.toStdString();
        EXPECT_EQ(subtotal(shown), QString::fromLatin1(row.subtotal)) << shown.toStdString();
    }
}

} // namespace
