// A phone's deletion of a session timed here, or of its project, is refused:
// the timed work is the later change. The phone has dropped the record all
// the same, so the next document it gets must carry the record back, or the
// phone goes on without the project and the hours the user stopped here.
#include "tests/sync/device/DeviceSyncFixture.h"

class DeletionsRefusedForTimedWorkGoBack : public DeviceSyncFixture {};

// Case D1: the timer runs (or is paused) on a session of
// "Design" when the phone deletes the session or the project; the user
// stops it a minute later, and the phone asks for what changed since its
// sync.
TEST_F(DeletionsRefusedForTimedWorkGoBack, TheNextDocumentCarriesTheRecordBack) {
    const struct {
        const char* what;
        bool ofTheProject;
        bool paused;
    } rows[] = {
        {"the project, timing", true, false},
        {"the project, paused", true, true},
        {"the session, timing", false, false},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto p = newProject(QStringLiteral("Design %1").arg(++n));
        auto s = newSession(p, 1800, QStringLiteral("timed %1").arg(n));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
        p->LastModified = Date::fromUnixSeconds(nowUnix(-7200), 0);
        s->StartTiming(false);
        advance(600);
        if (row.paused)
            s->Pause(true, true);
        flush();
        const QString uid = row.ofTheProject ? p->UID() : s->UID;
        const Date synced = Date::now();
        auto reader = apply(doc({}, {}, {}, {}, "<o uid=\"" + uid.toUtf8() + "\" date=\"" +
                                                    QByteArray::number(nowUnix(500)) + "\"/>"));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        ASSERT_TRUE(app->ProjectKeeper->FindProjectByUID(p->UID()));
        ASSERT_FALSE(s->Deleted());

        advance(60);
        s->StopTiming(true, true);
        flush();
        const auto timed = s->GetTimeUnrounded();
        EXPECT_GT(timed, 1800) << "the timed minutes are kept";

        const QByteArray sent = myXMLDocSync(synced, QStringLiteral("phone")).ToXML();
        if (row.ofTheProject)
            EXPECT_TRUE(sent.contains("<project uid=\"" + p->UID().toUtf8() + "\"")) << sent.toStdString();
        EXPECT_TRUE(sent.contains("<s uid=\"" + s->UID.toUtf8() + "\"")) << sent.toStdString();
        EXPECT_FALSE(sent.contains("<o uid=\"" + p->UID().toUtf8() + "\"")) << sent.toStdString();
        EXPECT_FALSE(sent.contains("<o uid=\"" + s->UID.toUtf8() + "\"")) << sent.toStdString();
    }
}
