// What a phone leaves for the next run of the program: a deletion of a
// record this computer never had still refuses that record after the data
// file is saved and opened again; a change the phone makes to one of two
// records whose names differ only in letter case lands on the record of its
// UID, in the stores, the project menu and the reopened file; and the names
// and keys phones give in their hellos, whatever characters they hold, are
// read back from the file with every other record.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/app/device/PairedPhoneSends.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/SyncDevice.h"
#include "model/stores/SyncDeviceKeeper.h"

namespace {
class PhoneRecordsAcrossRuns : public LifeCycleFixture {
public:
    // The phone's document with these elements, applied to its end.
    bool phoneSends(const QByteArray& categories, const QByteArray& projects, const QByteArray& sessions = {},
                    const QByteArray& deletions = {}) {
        return PairedPhoneSends(*app, stamp(0), categories, projects, sessions, deletions);
    }
    static QByteArray stamp(qint64 plus) { return QByteArray::number(kStartMs / 1000 + plus); }

    void savedAndReopened() {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    std::shared_ptr<Category> category(const char* name, int64_t units, const char* uid) {
        auto c = Category::make(QString::fromUtf8(name), Currency::fromUnits(units), 0x112233, QString::fromUtf8(uid));
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Project> project(const char* name, const char* uid) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromUtf8(uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    static QByteArray categoryXml(const char* uid, const char* name, const char* rate, const QByteArray& modified) {
        return QByteArray("<category uid=\"") + uid + "\"><name>" + name + "</name><rate>" + rate +
               "</rate><lastModified>" + modified +
               "</lastModified><menuOrder>3</menuOrder><color>&amp;h00112233</color></category>";
    }
    static QByteArray projectXml(const char* uid, const char* name, const QByteArray& modified) {
        return QByteArray("<project uid=\"") + uid + "\"><name>" + name + "</name><lastModified>" + modified +
               "</lastModified><notes>from the phone</notes><menuOrder>2</menuOrder></project>";
    }
    static QByteArray sessionXml(const char* uid, const char* projectUid, const char* notes,
                                 const QByteArray& modified) {
        return QByteArray("<s uid=\"") + uid + "\"><notes>" + notes + "</notes><projectUID>" + projectUid +
               "</projectUID><rate>0</rate><date>" + stamp(-7200) +
               "</date><duration>1800</duration><lastModified>" + modified + "</lastModified></s>";
    }
    // The notes of the visible sessions of the project of that UID, sorted.
    QStringList notesOf(const char* projectUid) const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->myProject() && s->myProject()->UID() == QString::fromUtf8(projectUid))
                out << s->Comment();
        out.sort();
        return out;
    }
    std::shared_ptr<Project> P(const char* uid) const {
        return app->ProjectKeeper->FindProjectByUID(QString::fromUtf8(uid));
    }
    std::shared_ptr<Category> C(const char* uid) const {
        return app->CatKeeper->FindCategoryByUID(QString::fromUtf8(uid));
    }
};
}  // namespace

// Case D1: the phone deletes a record this computer never had (it
// made and deleted it between two syncs, or another copy sent it to a
// second phone). The deletion is kept with the data file, so that when that
// record arrives in the next run from a phone that had not heard of the
// deletion, it is not made here.
TEST_F(PhoneRecordsAcrossRuns, ADeletionOfARecordNotHereRefusesItInTheNextRun) {
    const struct {
        const char* kind;
        QByteArray categories, projects, sessions;
        std::function<bool(PhoneRecordsAcrossRuns&)> arrived;
    } rows[] = {
        {"a category", categoryXml("X-gone", "Gone category", "70", stamp(600)), {}, {},
         [](PhoneRecordsAcrossRuns& t) {
             return t.C("X-gone") || t.app->CatKeeper->FindCategory(QStringLiteral("Gone category"), true, nullptr);
         }},
        {"a project", {}, projectXml("X-gone", "Gone project", stamp(600)), {},
         [](PhoneRecordsAcrossRuns& t) {
             return t.P("X-gone") || t.app->ProjectKeeper->FindProject(QStringLiteral("Gone project"));
         }},
        {"a session", {}, {}, {},
         [](PhoneRecordsAcrossRuns& t) { return bool(t.app->SessionKeeper->GetSession(QStringLiteral("X-gone"))); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        auto web = loadNewFile();
        const QByteArray sessions =
            row.sessions.isEmpty() && QByteArray(row.kind) == "a session"
                ? sessionXml("X-gone", web->UID().toUtf8().constData(), "gone work", stamp(600))
                : row.sessions;
        web.reset();
        ASSERT_TRUE(phoneSends({}, {}, {}, "<o uid=\"X-gone\" date=\"" + stamp(30) + "\"/>"));
        ASSERT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("X-gone")));
        ASSERT_NO_FATAL_FAILURE(savedAndReopened());
        EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("X-gone")));

        phoneSends(row.categories, row.projects, sessions);
        EXPECT_FALSE(row.arrived(*this));
        ASSERT_NO_FATAL_FAILURE(savedAndReopened());
        EXPECT_FALSE(row.arrived(*this));
        startNewShell();
    }
}

// Cases C1, P1, S3: "Acme" and "acme", "Design" and "design". The
// phone renames the lower-case project, raises the lower-case category's
// rate and moves one of "Acme"'s sessions to "acme", each by UID. Each change
// lands on the record of that UID only: the other twin keeps its name, its
// place in the project menu, its rate and its other sessions, also after the
// next run's open.
TEST_F(PhoneRecordsAcrossRuns, AChangeToOneOfTwoCaseTwinsLandsOnItsUIDOnly) {
    loadNewFile();
    auto upper = project("Acme", "P-upper");
    auto lower = project("acme", "P-lower");
    auto designUpper = category("Design", 50, "C-upper");
    auto designLower = category("design", 80, "C-lower");
    for (const auto& p : {upper, lower})
        p->LastModified = Date::fromUnixSeconds(double(kStartMs / 1000 - 3600), 0);
    for (const auto& c : {designUpper, designLower})
        c->SetLastModified(Date::fromUnixSeconds(double(kStartMs / 1000 - 3600), 0));
    auto moved = upper->AddSession(Date::now(), 1800, QStringLiteral("moved"), nullptr, Currency(), Currency(),
                                   QString(), true, false, nullptr, false, QString(), true, false);
    upper->AddSession(Date::now(), 900, QStringLiteral("stays"), nullptr, Currency(), Currency(), QString(), true,
                      false, nullptr, false, QString(), true, false);
    const QByteArray movedUid = moved->UID.toUtf8();
    moved.reset();
    upper.reset();
    lower.reset();
    designUpper.reset();
    designLower.reset();
    ASSERT_TRUE(File::SaveFile());

    ASSERT_TRUE(phoneSends(categoryXml("C-lower", "design", "90", stamp(60)),
                           projectXml("P-lower", "ACME Ltd", stamp(60)),
                           sessionXml(movedUid.constData(), "P-lower", "moved", stamp(60))));
    for (const char* when : {"as applied", "after the next run's open"}) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(P("P-upper") && P("P-lower") && C("C-upper") && C("C-lower"));
        EXPECT_EQ(P("P-upper")->Name(), QStringLiteral("Acme"));
        EXPECT_EQ(P("P-lower")->Name(), QStringLiteral("ACME Ltd"));
        EXPECT_EQ(P("P-upper")->Notes(), QString());
        EXPECT_EQ(P("P-lower")->Notes(), QStringLiteral("from the phone"));
        EXPECT_EQ(notesOf("P-upper"), QStringList{QStringLiteral("stays")});
        EXPECT_EQ(notesOf("P-lower"), QStringList{QStringLiteral("moved")});
        QStringList menu;
        app->ProjectKeeper->GetMenu(menu);
        EXPECT_EQ(menu.count(QStringLiteral("Acme")), 1) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(menu.count(QStringLiteral("ACME Ltd")), 1) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(menu.count(QStringLiteral("acme")), 0) << menu.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Acme")), P("P-upper"));
        EXPECT_EQ(C("C-upper")->Name(), QStringLiteral("Design"));
        EXPECT_EQ(C("C-upper")->Rate(), Currency::fromUnits(50));
        EXPECT_EQ(C("C-lower")->Name(), QStringLiteral("design"));
        EXPECT_EQ(C("C-lower")->Rate(), Currency::fromUnits(90));
        if (QByteArray(when) == "as applied")
            ASSERT_NO_FATAL_FAILURE(savedAndReopened());
    }
}

// Case N6: the name (and key) a phone gives in its hello come
// from outside: line ends, a leading "=", 20,000 characters, a non-BMP
// character at the end. The data file keeps each device with its name, key
// and permission, and the records written after the devices' block still
// open with it.
TEST_F(PhoneRecordsAcrossRuns, PhoneNamesAndKeysOfAnyTextReopenWithTheRest) {
    auto web = loadNewFile();
    const struct {
        QString key, name;
    } devices[] = {
        {QStringLiteral("K-lf"), QStringLiteral("Ann's\nPhone")},
        {QStringLiteral("K-crlf"), QStringLiteral("Pad\r\nmini")},
        {QStringLiteral("K-cr\rkey"), QStringLiteral("=SUM(A1) \U0001F4F1")},
        {QStringLiteral("K-long"), QString(20000, QLatin1Char('n')) + QStringLiteral("\U0001F4F1")},
    };
    for (const auto& d : devices) {
        app->SyncKeyKeeper->AddSyncKey(d.key, d.name);
        app->SyncKeyKeeper->GetDeviceByKey(d.key)->SyncAllowed = SyncDevice::Yes;
    }
    web->AddSession(Date::now(), 2700, QStringLiteral("after the devices"), nullptr, Currency(), Currency(),
                    QString(), true, false, nullptr, false, QString(), true, false);
    const QString webUid = web->UID();
    web.reset();
    ASSERT_NO_FATAL_FAILURE(savedAndReopened());
    EXPECT_EQ(app->SyncKeyKeeper->GetNumberOfDevices(), 4);
    for (const auto& d : devices) {
        SCOPED_TRACE(d.key.toStdString());
        const auto device = app->SyncKeyKeeper->GetDeviceByKey(d.key);
        ASSERT_TRUE(device);
        EXPECT_EQ(device->DisplayName, d.name);
        EXPECT_EQ(device->SyncAllowed, SyncDevice::Yes);
    }
    const auto reopened = app->ProjectKeeper->FindProjectByUID(webUid);
    ASSERT_TRUE(reopened);
    qint64 seconds = 0;
    QStringList notes;
    for (const auto& s : reopened->GetAllSessions())
        if (!s->Invisible()) {
            seconds += s->DurationNotIncludingRunningTimer();
            notes << s->Comment();
        }
    notes.sort();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("after the devices"), QStringLiteral("work")}));
    EXPECT_EQ(seconds, 3600 + 2700);
}
