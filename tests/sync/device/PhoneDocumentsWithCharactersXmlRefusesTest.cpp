// A phone's writer that puts a control character into its document as it is
// (raw, or as a character reference) writes a text no XML reader accepts.
// One such character in one session's notes must not cost the rest of the
// document: every other record is applied, the notes arrive without the
// character (as the phone is sent notes without it), and the phone's sync
// date moves on, so that its next document is not refused again for it.
#include "tests/sync/device/DeviceSyncFixture.h"

#include <QRegularExpression>

namespace {
class PhoneDocumentsWithCharactersXmlRefuses : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    static QByteArray session(const QByteArray& uid, const QString& projectUid, const QByteArray& notes,
                              qint64 modified) {
        return "<s uid=\"" + uid + "\"><notes>" + notes + "</notes><projectUID>" + projectUid.toUtf8() +
               "</projectUID><rate>0</rate><date>" + QByteArray::number(nowUnix(-7200)) +
               "</date><duration>1800</duration><lastModified>" + QByteArray::number(modified) +
               "</lastModified></s>";
    }
};
}  // namespace

// Case S8 (added after the first cases, kind 10): a control character in a
// phone's notes, beside two sessions and a category that carry none.
TEST_F(PhoneDocumentsWithCharactersXmlRefuses, OneBadCharacterCostsOnlyThatCharacter) {
    const struct {
        const char* name;
        QByteArray sent;  // the notes as the phone's document holds them
        QString kept;     // the notes here afterwards
    } rows[] = {
        {"a raw U+0001", QByteArray("bell\x01 here"), QStringLiteral("bell here")},
        {"a raw escape U+001B", QByteArray("esc\x1b[0m here"), QStringLiteral("esc[0m here")},
        {"a raw vertical tab U+000B", QByteArray("v\x0btab"), QStringLiteral("vtab")},
        {"a raw form feed U+000C, beside a tab", QByteArray("f\x0c\tff"), QStringLiteral("f\tff")},
        {"a decimal reference &#1;", QByteArray("ref&#1; here"), QStringLiteral("ref here")},
        {"a hex reference &#x1F;", QByteArray("hex&#x1F; here"), QStringLiteral("hex here")},
        {"a raw NUL", QByteArray("nul\0 here", 9), QStringLiteral("nul here")},
        {"a reference &#0; and a raw U+FFFF", QByteArray("z&#0;e\xEF\xBF\xBFro"), QStringLiteral("zero")},
        // Bytes that are no UTF-8 (a character cut in half by the phone's
        // own length limit, a Latin-1 byte): the character is lost, shown
        // as the replacement character, and nothing else.
        {"a character cut in half", QByteArray("cut\xF0\x9F\x98 here"), QString::fromUtf16(u"cut\uFFFD here")},
        {"a Latin-1 byte", QByteArray("caf\xE9 au lait"), QString::fromUtf16(u"caf\uFFFD au lait")},
        // What XML holds stays, references and all.
        {"references XML holds", QByteArray("caf&#233; &#x1F600; &#9;&#10;&#13;&amp;#1;"),
         QString::fromUtf16(u"caf\u00E9 \U0001F600 \t\n\r&#1;")},
    };
    int k = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ++k;
        auto acme = newProject(QStringLiteral("Acme %1").arg(k));
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-%1").arg(k), QStringLiteral("Phone"));
        auto device = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-%1").arg(k));
        device->SyncAllowed = SyncDevice::Yes;
        const QByteArray n = QByteArray::number(k);
        const QByteArray categories = "<category uid=\"C-" + n + "\"><name>Phone category " + n +
                                      "</name><rate>25</rate><lastModified>" + QByteArray::number(nowUnix(-60)) +
                                      "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color>"
                                      "</category>";
        const QByteArray sessions = session("S-before-" + n, acme->UID(), "before", nowUnix(-60)) +
                                    session("S-bad-" + n, acme->UID(), row.sent, nowUnix(-60)) +
                                    session("S-after-" + n, acme->UID(), "after", nowUnix(-60));
        auto reader = apply(doc(categories, {}, sessions), 0, device);
        flush();
        EXPECT_TRUE(reader->Applied);
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-") + QString::number(k)));
        const auto before = app->SessionKeeper->GetSession(QStringLiteral("S-before-") + QString::number(k));
        const auto bad = app->SessionKeeper->GetSession(QStringLiteral("S-bad-") + QString::number(k));
        const auto after = app->SessionKeeper->GetSession(QStringLiteral("S-after-") + QString::number(k));
        ASSERT_TRUE(before && bad && after);
        EXPECT_EQ(before->Comment(), QStringLiteral("before"));
        EXPECT_EQ(after->Comment(), QStringLiteral("after"));
        // How many replacement characters stand for one broken sequence is
        // the decoder's choice: a run of them counts as one.
        QString notes = bad->Comment();
        notes.replace(QRegularExpression(QStringLiteral("\uFFFD+")), QString(QChar(0xFFFD)));
        EXPECT_EQ(notes.toStdString(), row.kept.toStdString());
        EXPECT_EQ(bad->DurationNotIncludingRunningTimer(), 1800);
        EXPECT_DOUBLE_EQ(device->LastSynced().UnixSeconds(), double(nowUnix()));
    }
}

// Beside S8: a document that declares another encoding is read in it; only
// a document of the format's UTF-8 has its stray bytes replaced.
TEST_F(PhoneDocumentsWithCharactersXmlRefuses, ADeclaredEncodingIsReadAsDeclared) {
    auto acme = newProject(QStringLiteral("Acme"));
    const QByteArray body = doc({}, {}, session("S-latin", acme->UID(), "caf\xE9 cr\xE8me", nowUnix(-60)));
    auto reader = apply("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body);
    EXPECT_TRUE(reader->Applied);
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-latin"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Comment().toStdString(), QString::fromUtf16(u"caf\u00E9 cr\u00E8me").toStdString());
}
