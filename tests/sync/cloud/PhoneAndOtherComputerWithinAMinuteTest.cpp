// One account on two computers, B with a paired phone. Within one minute A's
// user edits a session's notes and B's phone edits them too, the phone's
// document reaching B before or after B's sync brings A's edit. Whichever
// lands first, the later edit stands on both computers: an older phone edit
// arriving after A's row must not overwrite it, and A's older row must not
// overwrite the phone's later edit.
#include "tests/sync/cloud/TwoComputers.h"

#include "core/utils/UtilsDates.h"

namespace {

class PhoneAndOtherComputerWithinAMinute : public TwoComputers {
protected:
    QString notesOf(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        return s ? s->Comment() : QStringLiteral("none");
    }
};

TEST_F(PhoneAndOtherComputerWithinAMinute, OtherComputer) {
    if (!isOther())
        GTEST_SKIP() << "started by PhoneAndOtherComputerWithinAMinute.TheLaterEditStandsInEitherOrder";
    // "phone|<uid>|<notes>|<seconds before now>": the paired phone's edit of
    // the session's notes, made that long ago, reaches B now.
    // "notes-of|<uid>": the session's notes.
    serveAsOther([this](const QString& line) -> QStringList {
        const QStringList f = line.split('|');
        if (f[0] == "phone") {
            const auto s = app->SessionKeeper->GetSession(f.value(1));
            if (!s || !s->myProject())
                return {"no session " + f.value(1)};
            const qint64 now = qint64(Utils::GetUnixTimeFromDate(Date::now()));
            const QByteArray xml =
                QStringLiteral("<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"%1\" changesUntil=\"%2\">"
                               "<categories/><projects/><sessions><s uid=\"%3\"><notes>%4</notes>"
                               "<projectUID>%5</projectUID><date>%6</date><duration>%7</duration>"
                               "<lastModified>%8</lastModified></s></sessions><expenses/><deleted-objects/>"
                               "</bellwick-sync>")
                    .arg(now - 3600)
                    .arg(now)
                    .arg(s->UID, f.value(2), s->myProject()->UID())
                    .arg(qint64(Utils::GetUnixTimeFromDate(s->TheDate())))
                    .arg(s->DurationNotIncludingRunningTimer())
                    .arg(now - f.value(3).toLongLong())
                    .toUtf8();
            return fromPhone(xml);
        }
        if (f[0] == "notes-of")
            return {notesOf(f.value(1))};
        return carryOut(line);
    });
}

// Cases D1 to D3: four sessions, one a row. A edits at 220
// or 240 s; the phone's edit is stamped 220 or 240 s and reaches B at 250 s,
// before B's sync at 255 s, or at 260 s, after it.
TEST_F(PhoneAndOtherComputerWithinAMinute, TheLaterEditStandsInEitherOrder) {
    if (isOther())
        GTEST_SKIP();
    const struct {
        const char* id;
        const char* notes;
        qint64 editedOnA;
        qint64 phoneStamp;
        qint64 phoneReachesB;
        const char* stands;
    } rows[] = {
        {"D1 phone's older edit lands first", "one", 240, 220, 250, "A's one"},
        {"D2 phone's older edit lands after A's row", "two", 240, 220, 260, "A's two"},
        {"D3 phone's later edit lands first", "three", 220, 240, 250, "phone's three"},
        {"D3 phone's later edit lands after A's row", "four", 220, 240, 260, "phone's four"},
    };
    startServersAndSignIn(600);
    at(100);
    const auto p = newProject(QStringLiteral("Shared"));
    QStringList uids;
    for (const auto& row : rows)
        uids << newSession(p, 1800, QString::fromLatin1(row.notes))->UID;
    flush();
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();
    startOther(QStringLiteral("PhoneAndOtherComputerWithinAMinute.OtherComputer"));
    ASSERT_EQ(onOther({"sync"}), QStringList{"synced"});

    for (const qint64 t : {220, 240}) {
        at(t);
        for (const auto& row : rows)
            if (row.editedOnA == t)
                ASSERT_EQ(carryOut(QStringLiteral("notes|%1|A's %1").arg(QLatin1String(row.notes))), QStringList());
        flush();
    }
    at(245);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList onB;
    for (const qint64 t : {250, 260}) {
        onB << QStringLiteral("at|%1").arg(t);
        for (size_t i = 0; i < std::size(rows); ++i)
            if (rows[i].phoneReachesB == t)
                onB << QStringLiteral("phone|%1|phone's %2|%3")
                           .arg(uids[i], QLatin1String(rows[i].notes))
                           .arg(t - rows[i].phoneStamp);
        onB << QStringLiteral("at|%1").arg(t + 5) << QStringLiteral("sync");
    }
    const QStringList answered = onOther(onB);
    EXPECT_EQ(answered.count(QStringLiteral("synced")), 2) << answered.join('\n').toStdString();
    at(270);
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    QStringList ask;
    for (const QString& uid : uids)
        ask << "notes-of|" + uid;
    const QStringList onBNow = onOther(ask);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(onBNow.value(int(i)).toStdString(), rows[i].stands) << "on B";
        EXPECT_EQ(notesOf(uids[i]).toStdString(), rows[i].stands) << "on A";
    }
    stopOther();
}

}  // namespace
