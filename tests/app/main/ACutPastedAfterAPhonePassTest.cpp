// Sessions cut in the main window, a paired phone's document applied before
// they are pasted on another project's list: the phone edits one of them
// (written after the cut) and deletes another. The paste brings each cut
// session back once, under its own UID, in the project it was pasted on;
// nothing is left twice in the store or the data file.
#include "tests/app/main/HandWorkedList.h"
#include "tests/app/main/PhonePass.h"

#include "settings/Preferences_o.h"

#include <QApplication>
#include <QClipboard>

namespace {

class ACutPastedAfterAPhonePass : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        app->Prefs->WinPrefsSyncWifi = true;
    }
    // The sessions of that UID in the store: "project: notes", deleted ones
    // marked so.
    QStringList withUID(const QString& uid) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && s->UID == uid)
                out << (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") +
                           s->Comment() + (s->Deleted() ? QStringLiteral(" (deleted)") : QString());
        return out;
    }
};

// C30, C31: s1 cut and edited by the phone a minute later; s2 cut and
// deleted by the phone; both pasted on Web's list afterwards.
TEST_F(ACutPastedAfterAPhonePass, EachCutSessionComesBackOnceWhereItWasPasted) {
    const auto s1 = noted(QStringLiteral("s1"));
    const auto s2 = noted(QStringLiteral("s2"));
    ASSERT_TRUE(s1 && s2);
    const QString uid1 = s1->UID, uid2 = s2->UID;
    QApplication::clipboard()->clear();
    ASSERT_TRUE(selectSessions(list, {s1, s2})) << text(shown(list));
    ASSERT_TRUE(choose("EditCut"));
    deliver();
    ASSERT_FALSE(noted(QStringLiteral("s1")));

    const QByteArray edited = PhoneMoment(60);
    const QByteArray design = named(QStringLiteral("Design"))->UID().toUtf8();
    const QByteArray element = "<s uid=\"" + uid1.toUtf8() + "\"><notes>s1 from the phone</notes><projectUID>" +
                               design + "</projectUID><categoryUID></categoryUID><date>" +
                               QByteArray::number(qint64(s1->TheDate().UnixSeconds())) +
                               "</date><duration>3000</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" +
                               edited + "</lastModified></s>";
    const QByteArray deletion = "<o uid=\"" + uid2.toUtf8() + "\" date=\"" + edited + "\"/>";
    ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited, element, deletion));
    deliver();

    showOnly(ui, {named(QStringLiteral("Web"))});
    ASSERT_TRUE(choose("EditPaste"));
    deliver();
    // Design held s1 and s2; Web s4 and the taxi. Each cut session once,
    // in Web, s1 with the phone's notes.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(notesOf(named(QStringLiteral("Design"))), QStringList());
        EXPECT_EQ(notesOf(named(QStringLiteral("Web"))), (QStringList{"s1 from the phone", "s2", "s4", "taxi"}));
        for (const QString& uid : {uid1, uid2}) {
            QStringList live;
            for (const QString& line : withUID(uid))
                if (!line.endsWith(QLatin1String("(deleted)")))
                    live << line;
            EXPECT_EQ(live.size(), 1) << withUID(uid).join(" / ").toStdString();
        }
    };
    check("after the paste");
    ASSERT_NO_FATAL_FAILURE(reopen());
    check("after a save and reopen");
}

}  // namespace
