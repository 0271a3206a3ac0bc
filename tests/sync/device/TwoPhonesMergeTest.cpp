// Two paired phones bring records this computer holds under other UIDs or
// in other letter cases: the later change of each record stands, a new name
// lands on the record of exactly that name, and a record that took a
// phone's UID is still found under its earlier one by the other phone.
#include "tests/sync/device/PeerFixture.h"
#include "tests/support/QtPrinters.h"

namespace {

const QString kFirst = QStringLiteral("HelloBWv1");
const QString kAgain = QStringLiteral("HelloAgainBWv1");
constexpr qint64 kTwoWeeks = 14 * 86400;

QString category(const QString& uid, const QString& name, const char* rate, qint64 lastModified) {
    return QStringLiteral("<category uid=\"%1\"><name>%2</name><rate>%3</rate><lastModified>%4</lastModified>"
                          "<menuOrder>1</menuOrder><color>&amp;h00336699</color></category>")
        .arg(uid, name.toHtmlEscaped(), QString::fromLatin1(rate))
        .arg(lastModified);
}

QString project(const QString& uid, const QString& name, qint64 lastModified) {
    return QStringLiteral("<project uid=\"%1\"><name>%2</name><defaultCategoryUID></defaultCategoryUID>"
                          "<lastModified>%3</lastModified><notes></notes><menuOrder>1</menuOrder></project>")
        .arg(uid, name.toHtmlEscaped())
        .arg(lastModified);
}

QString session(const QString& uid, const QString& projectUID, const QString& categoryUID, qint64 lastModified) {
    return QStringLiteral("<s uid=\"%1\"><notes>%1</notes><projectUID>%2</projectUID><categoryUID>%3</categoryUID>"
                          "<rate>40</rate><date>%4</date><duration>600</duration><lastModified>%4</lastModified></s>")
        .arg(uid, projectUID, categoryUID)
        .arg(lastModified);
}

QString document(const QString& categories, const QString& projects, const QString& sessions, qint64 since,
                 qint64 until) {
    return QStringLiteral("<bellwick-sync version=\"1\" master=\"no\" changesSince=\"%1\" changesUntil=\"%2\">"
                          "<categories>%3</categories><projects>%4</projects><sessions>%5</sessions><expenses/>"
                          "<deleted-objects/></bellwick-sync>")
        .arg(since)
        .arg(until)
        .arg(categories, projects, sessions);
}

}  // namespace

class TwoPhonesMerge : public PeerFixture {
protected:
    void SetUp() override {
        PeerFixture::SetUp();
        pair(QStringLiteral("K-1"), QStringLiteral("Phone One"), SyncDevice::Yes);
        pair(QStringLiteral("K-2"), QStringLiteral("Phone Two"), SyncDevice::Yes);
        startServer();
    }
    // One phone's sync: it sends the document; what it received.
    QByteArray sync(const char* key, const char* name, qint64 since, const QString& doc) {
        using namespace step;
        QJsonArray script{hello(kAgain, key, name), expect(kFirst), tellClock(), ask(since)};
        if (!doc.isEmpty())
            script.append(with(send(), "document", doc));
        script.append(goodbye());
        const PeerRun run = runPeer(script);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return run.received;
    }
    std::shared_ptr<Category> categoryAt(const QString& uid) { return app->CatKeeper->FindCategoryByUID(uid); }
    std::shared_ptr<Category> madeCategory(const QString& name, qint64 cents, qint64 changedAt) {
        auto c = newCategory(name, Currency::fromCents(cents));
        c->SetLastModified(Date::fromUnixSeconds(changedAt, 0));
        return c;
    }
    std::shared_ptr<Project> madeProject(const QString& name, qint64 changedAt) {
        auto p = newProject(name);
        p->LastModified = Date::fromUnixSeconds(changedAt, 0);
        return p;
    }
    // "name rate" of a category, "gone" for none.
    static std::string describe(const std::shared_ptr<Category>& c) {
        return c ? (c->Name() + " " + QString::number(c->Rate().toCentsRounded())).toStdString() : "gone";
    }
};

TEST_F(TwoPhonesMerge, EachRecordEndsWithItsLaterChangeUnderOneUID) {
    const qint64 now = nowUnix();
    QString one[3];  // phone one's categories, projects, sessions
    QString two[3];  // phone two's
    struct Check {
        const char* name;
        std::function<void()> check;
    };
    std::vector<Check> checks;

    // An older phone copy of a category under its own UID, named in
    // another letter case: ours, set a minute ago, stands under the
    // phone's UID.
    madeCategory("design A", 8550, now - 60);
    one[0] += category("C-A", "Design A", "10", now - kTwoWeeks);
    checks.push_back({"an older phone copy under a new UID",
                      [&] { EXPECT_EQ(describe(categoryAt("C-A")), "design A 8550"); }});
    // The same, the phone's copy the later one: it stands.
    madeCategory("design B", 8550, now - 60);
    one[0] += category("C-B", "Design B", "10", now - 30);
    checks.push_back({"a newer phone copy under a new UID",
                      [&] { EXPECT_EQ(describe(categoryAt("C-B")), "Design B 1000"); }});
    // An older copy under our UID: ours stands.
    auto held = madeCategory("held C", 8550, now - 60);
    one[0] += category(held->UID(), "Held C", "10", now - kTwoWeeks);
    checks.push_back({"an older phone copy under our UID", [&, uid = held->UID()] {
                          EXPECT_EQ(describe(categoryAt(uid)), "held C 8550");
                      }});
    // The same for a project found by name: our later rename stands.
    auto site = madeProject("site D", now - 60);
    one[1] += project("P-D", "Site D", now - kTwoWeeks);
    checks.push_back({"an older phone copy of a project under a new UID", [&, site] {
                          EXPECT_EQ(site->UID(), "P-D");
                          EXPECT_EQ(site->Name(), "site D");
                      }});

    // A new name both "Work" and "work" answer: the exact one takes it,
    // with the phone's session.
    auto workE = madeProject("Work E", now - 60);
    auto lowerE = madeProject("work E", now - 60);
    const QString lowerEUID = lowerE->UID();
    one[1] += project("P-E", "Work E", now - 30);
    one[2] += session("S-E", "P-E", "", now - 30);
    checks.push_back({"a phone's new project of a name two hold in other cases", [&, workE, lowerE, lowerEUID] {
                          EXPECT_EQ(workE->UID(), "P-E");
                          EXPECT_EQ(lowerE->UID(), lowerEUID);
                          EXPECT_EQ(lowerE->Name(), "work E");
                          const auto s = app->SessionKeeper->GetSession("S-E");
                          ASSERT_TRUE(s);
                          EXPECT_EQ(s->myProject(), workE);
                      }});
    auto designF = madeCategory("Design F", 5000, now - 60);
    auto lowerF = madeCategory("design F", 6000, now - 60);
    const QString lowerFUID = lowerF->UID();
    one[0] += category("C-F", "Design F", "50", now - 30);
    checks.push_back({"a phone's new category of a name two hold in other cases", [&, designF, lowerF, lowerFUID] {
                          EXPECT_EQ(designF->UID(), "C-F");
                          EXPECT_EQ(lowerF->UID(), lowerFUID);
                          EXPECT_EQ(describe(lowerF), "design F 6000");
                      }});

    // Phone one's new category takes ours over by name; phone two still
    // names it by our UID, in a session and in a change of its own.
    auto designG = madeCategory("design G", 5000, now - 60);
    const QString ourG = designG->UID();
    one[0] += category("C-G", "design G", "50", now - 30);
    two[2] += session("S-G", "P-shared", ourG, now - 20);
    auto designH = madeCategory("design H", 5000, now - 60);
    const QString ourH = designH->UID();
    one[0] += category("C-H", "design H", "50", now - 30);
    two[0] += category(ourH, "design H", "70", now - 20);
    auto acmeI = madeProject("Acme I", now - 60);
    const QString ourI = acmeI->UID();
    one[1] += project("P-I", "Acme I", now - 30);
    two[2] += session("S-I", ourI, "", now - 20);
    checks.push_back({"phone two's session in a category phone one took over", [&, designG] {
                          EXPECT_EQ(designG->UID(), "C-G");
                          const auto s = app->SessionKeeper->GetSession("S-G");
                          ASSERT_TRUE(s);
                          EXPECT_EQ(s->CategoryField(), designG);
                      }});
    checks.push_back({"phone two's change of a category phone one took over", [&, designH, ourH] {
                          EXPECT_EQ(designH->UID(), "C-H") << "the UID stays the one it took";
                          EXPECT_EQ(describe(designH), "design H 7000");
                          EXPECT_FALSE(categoryAt(ourH));
                      }});
    checks.push_back({"phone two's session in a project phone one took over", [&, acmeI] {
                          EXPECT_EQ(acmeI->UID(), "P-I");
                          const auto s = app->SessionKeeper->GetSession("S-I");
                          ASSERT_TRUE(s);
                          EXPECT_EQ(s->myProject(), acmeI);
                      }});
    auto shared = std::make_shared<Project>(QStringLiteral("Shared"), QStringLiteral("P-shared"));
    app->ProjectKeeper->AddNewProject(shared, true, false);
    const int categories = app->CatKeeper->CountCats();

    sync("K-1", "Phone One", now - 100, document(one[0], one[1], one[2], now - 100, now));
    sync("K-2", "Phone Two", now - 100, document(two[0], two[1], two[2], now - 100, now));
    ASSERT_TRUE(waitUntil([&] { return app->SessionKeeper->GetSession("S-G") && app->SessionKeeper->GetSession("S-I"); },
                          20000));
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        c.check();
    }
    EXPECT_EQ(app->CatKeeper->CountCats(), categories) << "no category was added";

    // Phone one's next sync brings ours back under its UIDs where ours stood.
    const QString back = QString::fromUtf8(sync("K-1", "Phone One", now, QString()));
    for (const QString& element :
         {QStringLiteral("<category uid=\"C-A\"><name>design A</name><rate>85.5</rate>"),
          QStringLiteral("<project uid=\"P-D\"><name>site D</name>")})
        EXPECT_TRUE(back.contains(element)) << element.toStdString() << "\n" << back.toStdString();
}
