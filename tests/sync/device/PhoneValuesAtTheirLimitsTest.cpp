// A phone's lengths and starts at and past the edges of what a session
// holds: a negative length is no length (billed, it would take hours and
// money off the project), and a start the phone gives far ahead is kept to
// the second, so the document sent back names the same moment.
#include "tests/sync/device/DeviceSyncFixture.h"

class PhoneValuesAtTheirLimits : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    QByteArray session(const QString& uid, const QByteArray& notes, const QByteArray& date,
                       const QByteArray& duration, qint64 edited) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><date>" + date + "</date><duration>" + duration + "</duration><lastModified>" +
               QByteArray::number(nowUnix(edited)) + "</lastModified></s>";
    }
    std::shared_ptr<Project> acme;
};

// L2: the phone's newer copy of our two-hour session, and new sessions,
// with negative lengths.
TEST_F(PhoneValuesAtTheirLimits, ANegativeLengthTakesNoHoursOff) {
    const struct {
        const char* duration;
    } rows[] = {{"-3600"}, {"-1"}, {"-3155760001"}, {"-7200.5"}};
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.duration);
        auto ours = newSession(acme, 7200, QStringLiteral("ours"));
        ours->Update(false, false, Date::fromUnixSeconds(double(nowUnix(-600)), 0), true);
        flush();
        const QString uid = ours->UID;
        const QString fresh = QStringLiteral("S-new-%1").arg(++n);
        apply(doc({}, {},
                  session(uid, "ours, from the phone", "1773100000", row.duration, 60) +
                      session(fresh, "new on the phone", "1773100000", row.duration, 60)));
        flush();
        EXPECT_EQ(ours->DurationNotIncludingRunningTimer(), 7200);
        const auto made = app->SessionKeeper->GetSession(fresh);
        if (made)
            EXPECT_GE(made->DurationNotIncludingRunningTimer(), 0);
        ours->Delete(true, nullptr, true, false);
        flush();
    }
}

// L6: a new session the phone starts far ahead is either refused or held at
// exactly that second, and goes back to the phone with the same digits.
TEST_F(PhoneValuesAtTheirLimits, AStartFarAheadIsHeldToTheSecondOrRefused) {
    const struct {
        const char* start;
        bool held;  // a moment of this century or the next is work, not noise
    } rows[] = {{"2147483648", true}, {"4294967296", true}, {"99999999999", false}, {"253402300799", false}};
    int n = 0;
    for (const auto& [start, held] : rows) {
        SCOPED_TRACE(start);
        const QString uid = QStringLiteral("S-ahead-%1").arg(++n);
        apply(doc({}, {}, session(uid, "ahead " + QByteArray(start), start, "600", 0)));
        flush();
        const auto made = app->SessionKeeper->GetSession(uid);
        if (!made) {
            EXPECT_FALSE(held);
            continue;
        }
        EXPECT_EQ(made->TheDate().UnixSeconds(), QByteArray(start).toDouble());
        EXPECT_EQ(made->DurationNotIncludingRunningTimer(), 600);
        advance(5);
        const QByteArray xml = myXMLDocSync(Date(), QStringLiteral("Ann's phone")).ToXML();
        const qsizetype at = xml.indexOf("<s uid=\"" + uid.toUtf8() + "\">");
        ASSERT_GE(at, 0) << xml.toStdString();
        const QByteArray element = xml.mid(at, xml.indexOf("</s>", at) - at);
        EXPECT_TRUE(element.contains("<date>" + QByteArray(start) + "</date>")) << element.toStdString();
    }
}
