// Notes of any length this program holds travel to the phone and come back:
// a phone's document that carries them (its own, or the echo of ours) is
// applied whole, with the other records in it. A document under the size
// the reader takes is never refused for one long text in it, or a single
// pasted log in one session's notes would stop every later document of
// that phone from being applied.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"

namespace {

class LongTextsInAPhonesDocument : public DeviceSyncFixture {
protected:
    static QByteArray element(const QString& uid, const QString& projectUid, const QString& notes, qint64 stamp) {
        // A carriage return goes escaped, as XML keeps it only so.
        QString escaped = notes.toHtmlEscaped();
        escaped.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + escaped.toUtf8() + "</notes><projectUID>" +
               projectUid.toUtf8() + "</projectUID><date>" + QByteArray::number(stamp - 7200) +
               "</date><duration>600</duration><lastModified>" + QByteArray::number(stamp) + "</lastModified></s>";
    }
    static qint64 clockNow() { return qint64(Date::now().UnixSeconds()); }
};

}  // namespace

// Case C1 at its limits.
TEST_F(LongTextsInAPhonesDocument, AreAppliedWithTheRestOfTheDocument) {
    auto acme = newProject(QStringLiteral("Acme"));
    const struct {
        const char* id;
        QString notes;
    } rows[] = {
        {"C1 20,000 characters ending in an emoji", QString(19998, QLatin1Char('n')) + QStringLiteral("\U0001F600")},
        {"C1 a pasted log of 600,000 characters", QString(599998, QLatin1Char('l')) + QStringLiteral("\U0001F600")},
        {"C1 1,500,000 characters of CR LF lines",
         QStringLiteral("line of a log\r\n").repeated(100000)},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString longUid = QStringLiteral("S-long-%1").arg(++n);
        const QString otherUid = QStringLiteral("S-other-%1").arg(n);
        const qint64 t = clockNow();
        const QByteArray sessions = element(longUid, acme->UID(), row.notes, t) +
                                    element(otherUid, acme->UID(), QStringLiteral("beside it"), t);
        // The phone's own document.
        auto reader = apply(doc({}, {}, sessions));
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        const auto longOne = app->SessionKeeper->GetSession(longUid);
        const auto other = app->SessionKeeper->GetSession(otherUid);
        ASSERT_TRUE(longOne);
        ASSERT_TRUE(other);
        EXPECT_TRUE(longOne->Comment() == row.notes) << "notes of " << longOne->Comment().size() << " characters";
        EXPECT_EQ(other->Comment(), QStringLiteral("beside it"));

        // Ours sent to a phone and echoed back a minute later, one of them
        // changed there meanwhile.
        advance(120);
        QByteArray echo = myXMLDocSync(Date::fromUnixSeconds(double(t - 1), 0), QStringLiteral("phone")).ToXML();
        ASSERT_TRUE(echo.contains(longUid.toUtf8())) << "sent to the phone";
        ASSERT_TRUE(echo.contains(otherUid.toUtf8())) << "sent to the phone";
        echo.replace("beside it", "beside it, changed on the phone");
        echo.replace("<lastModified>" + QByteArray::number(t) + "</lastModified>",
                     "<lastModified>" + QByteArray::number(t + 60) + "</lastModified>");
        reader = apply(echo);
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        EXPECT_EQ(other->Comment(), QStringLiteral("beside it, changed on the phone"));
        EXPECT_TRUE(longOne->Comment() == row.notes);
    }
}
