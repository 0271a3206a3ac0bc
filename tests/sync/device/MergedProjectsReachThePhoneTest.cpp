// A project merged into another here reaches the phone as a merge: the
// merged project's UID among the deletions and every session it held sent
// again under the project it went to. Sent as a deletion alone, the phone
// drops the project with its sessions while this copy keeps them, and the
// hours are gone from the phone for good: nothing here changed them since.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QRegularExpression>

namespace {

class MergedProjectsReachThePhone : public DeviceSyncFixture {
protected:
    // The project UID an "s" element of the document carries, or "" when the
    // session is not in it.
    static QString sentUnder(const QByteArray& document, const QString& sessionUid) {
        const qsizetype at = document.indexOf("<s uid=\"" + sessionUid.toUtf8() + "\"");
        if (at < 0)
            return QString();
        const QByteArray element = document.mid(at, document.indexOf("</s>", at) - at);
        const auto m = QRegularExpression(QStringLiteral("<projectUID>([^<]*)</projectUID>"))
                           .match(QString::fromUtf8(element));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(no projectUID)");
    }
    static QStringList deletedUids(const QByteArray& document) {
        const qsizetype from = document.indexOf("<deleted-objects>");
        QStringList uids;
        if (from < 0)
            return uids;
        auto it = QRegularExpression(QStringLiteral("<o uid=\"([^\"]*)\""))
                      .globalMatch(QString::fromUtf8(document.mid(from)));
        while (it.hasNext())
            uids << it.next().captured(1);
        return uids;
    }
};

}  // namespace

// Case H1: merged once, and merged on again (A into B, B into C),
// each after the phone's last sync; the sessions were last changed before it.
TEST_F(MergedProjectsReachThePhone, TheMergedSessionsGoWithTheDeletion) {
    const struct {
        const char* id;
        int merges;  // 1: Design into Build; 2: then Build into Ship
    } rows[] = {{"H1 merged once", 1}, {"H1 merged twice", 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto design = newProject(QStringLiteral("Design ") + QString::fromLatin1(row.id));
        auto build = newProject(QStringLiteral("Build ") + QString::fromLatin1(row.id));
        auto ship = newProject(QStringLiteral("Ship ") + QString::fromLatin1(row.id));
        auto a = newSession(design, 3600, QStringLiteral("design one"));
        auto b = newSession(design, 1800, QStringLiteral("design two"));
        auto c = newSession(build, 900, QStringLiteral("build one"));
        const QString taxiUid = QStringLiteral("E-taxi ") + QString::fromLatin1(row.id);
        std::shared_ptr<Session> taxi =
            design->AddExpense(Date::fromUnixSeconds(double(nowUnix(-9000)), 0), 0, QStringLiteral("taxi"), nullptr,
                               Currency::fromUnits(12), Currency(), taxiUid, true, false, nullptr, false, QString(), true);
        ASSERT_TRUE(taxi);
        const Date before = Date::fromUnixSeconds(double(nowUnix(-7200)), 0);
        for (const auto& s : {a, b, c, taxi})
            s->Update(false, false, before, true);
        for (const auto& p : {design, build, ship})
            p->LastModified = before;
        flush();

        // The phone last synced an hour ago; the merges come after.
        const Date lastSync = Date::fromUnixSeconds(double(nowUnix(-3600)), 0);
        app->ProjectKeeper->MergeProjects(build, design);
        std::shared_ptr<Project> target = build;
        if (row.merges == 2) {
            app->ProjectKeeper->MergeProjects(ship, build);
            target = ship;
        }
        flush();
        advance(5);

        const QByteArray sent = myXMLDocSync(lastSync, QStringLiteral("phone")).ToXML();
        const QStringList deleted = deletedUids(sent);
        EXPECT_TRUE(deleted.contains(design->UID())) << sent.toStdString();
        if (row.merges == 2)
            EXPECT_TRUE(deleted.contains(build->UID())) << sent.toStdString();
        // The sessions that moved: Design's, and Build's too when Build went
        // on into Ship. Build's own session of the first row did not move and
        // need not be sent.
        for (const auto& s : {a, b, c}) {
            SCOPED_TRACE(s->Comment().toStdString());
            const bool moved = s != c || row.merges == 2;
            if (moved)
                EXPECT_EQ(sentUnder(sent, s->UID).toStdString(), target->UID().toStdString()) << sent.toStdString();
            EXPECT_FALSE(deleted.contains(s->UID));
        }
        // The expense too, in the expenses.
        const qsizetype e = sent.indexOf("<e uid=\"" + taxiUid.toUtf8() + "\"");
        EXPECT_GE(e, 0) << sent.toStdString();
        if (e >= 0)
            EXPECT_TRUE(sent.mid(e, sent.indexOf("</e>", e) - e)
                            .contains("<projectUID>" + target->UID().toUtf8() + "</projectUID>"));
        // A merge moves hours, it does not change them.
        EXPECT_EQ(a->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(b->DurationNotIncludingRunningTimer(), 1800);
    }
}
