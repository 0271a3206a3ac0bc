// A phone that last synced long ago names records that are gone here: merged
// (into a record merged on in turn, many times over), or holding another
// phone's UID since. Its work must reach the record that took their place in
// this run and every later one, and the data file's list of such successors
// must not grow with the saves nor pass into another file opened after.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "sync/device/XMLParser.h"

#include <QFile>

namespace {
class PhoneWorkOnRecordsGoneHereAcrossRuns : public LifeCycleFixture {
protected:
    bool phoneSends(const char* key, const QByteArray& categories, const QByteArray& projects,
                    const QByteArray& sessions = {}) {
        app->Prefs->WinPrefsSyncWifi = true;
        const QString k = QString::fromLatin1(key);
        if (!app->SyncKeyKeeper->GetDeviceByKey(k))
            app->SyncKeyKeeper->AddSyncKey(k, k);
        const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"" + stamp(0) + "\"><categories>" +
                               categories + "</categories><projects>" + projects + "</projects><sessions>" +
                               sessions + "</sessions><expenses/><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(doc, app->SyncKeyKeeper->GetDeviceByKey(k), [] {}, 0);
        reader->RunHere();
        return reader->Applied;
    }
    static QByteArray stamp(qint64 plus) { return QByteArray::number(qint64(Date::now().UnixSeconds()) + plus); }
    static QByteArray sessionElement(const QByteArray& uid, const QByteArray& projectUid,
                                     const QByteArray& categoryUid, int seconds) {
        return "<s uid=\"" + uid + "\"><notes>" + uid + "</notes><projectUID>" + projectUid +
               "</projectUID><categoryUID>" + categoryUid + "</categoryUID><rate>10</rate><date>" + stamp(-7200) +
               "</date><duration>" + QByteArray::number(seconds) + "</duration><lastModified>" + stamp(-100) +
               "</lastModified></s>";
    }
    static QByteArray projectElement(const QByteArray& uid, const QByteArray& name, const QByteArray& notes) {
        return "<project uid=\"" + uid + "\"><name>" + name + "</name><notes>" + notes +
               "</notes><menuOrder>1</menuOrder><lastModified>" + stamp(-50) + "</lastModified></project>";
    }
    static QByteArray categoryElement(const QByteArray& uid, const QByteArray& name, int rate) {
        return "<category uid=\"" + uid + "\"><name>" + name + "</name><rate>" + QByteArray::number(rate) +
               "</rate><menuOrder>1</menuOrder><lastModified>" + stamp(-50) + "</lastModified></category>";
    }
    void savedAndReopened() {
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    }
    // The number of successors the data file's block announces; -1 without one.
    qint64 successorsInTheFile(const QString& path = {}) const {
        QFile f(path.isEmpty() ? dataPath() : path);
        if (!f.open(QIODevice::ReadOnly))
            return -2;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].trimmed() == QLatin1String("###Records that took the place of merged or deleted ones:"))
                return lines[i + 1].trimmed().toLongLong();
        return -1;
    }
    int projectsNamed(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += !p->Deleted() && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        return n;
    }
    int categoriesNamed(const QString& name) const {
        int n = 0;
        for (const auto& c : app->CatKeeper->GetAll(true))
            n += c->Name().compare(name, Qt::CaseInsensitive) == 0;
        return n;
    }
};
}  // namespace

// Cases D3, D4 (and D10, added after reading the code): a project and a
// category are merged on and on, each into a new one ("P-0" into "P-1", then
// "P-1" into "P-2", ...), between two syncs of a phone that knew only the
// first. Its new work on the first lands on the last, in every run; the file
// keeps one successor for each merged record, however often it is saved.
TEST_F(PhoneWorkOnRecordsGoneHereAcrossRuns, WorkOnTheFirstOfAChainOfMergesLandsOnTheLast) {
    const struct {
        const char* id;
        int merges;
    } rows[] = {{"D3 merged twice", 2}, {"D10 merged 70 times", 70}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        loadNewFile();
        auto p = std::make_shared<Project>(QStringLiteral("Chain 0"), QStringLiteral("P-0"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        auto c = Category::make(QStringLiteral("Kind 0"), Currency::fromUnits(10), 0x112233, QStringLiteral("C-0"));
        app->CatKeeper->AddNewCategory(c, true);
        ASSERT_TRUE(File::SaveFile());
        advance(300);
        for (int i = 1; i <= row.merges; ++i) {
            auto next = std::make_shared<Project>(QStringLiteral("Chain %1").arg(i), QStringLiteral("P-%1").arg(i));
            app->ProjectKeeper->AddNewProject(next, true, false);
            app->ProjectKeeper->MergeProjects(next, p);
            p = next;
            auto nextCat = Category::make(QStringLiteral("Kind %1").arg(i), Currency::fromUnits(10), 0x112233,
                                          QStringLiteral("C-%1").arg(i));
            app->CatKeeper->AddNewCategory(nextCat, true);
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(c, nextCat, true));
            c = nextCat;
        }
        p.reset();
        c.reset();
        const QString last = QString::number(row.merges);

        // In the run that merged.
        ASSERT_TRUE(phoneSends("K-phone", {}, {}, sessionElement("S-same-run", "P-0", "C-0", 600)));
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            ASSERT_NO_FATAL_FAILURE(savedAndReopened());
            EXPECT_EQ(successorsInTheFile(), 2 * row.merges);
        }
        advance(300);
        // In a later run.
        ASSERT_TRUE(phoneSends("K-phone", {}, {}, sessionElement("S-next-run", "P-0", "C-0", 900)));
        ASSERT_NO_FATAL_FAILURE(savedAndReopened());
        EXPECT_EQ(successorsInTheFile(), 2 * row.merges);
        for (const auto& [uid, seconds] : {std::pair{"S-same-run", 600}, std::pair{"S-next-run", 900}}) {
            SCOPED_TRACE(uid);
            const auto s = app->SessionKeeper->GetSession(QString::fromLatin1(uid));
            ASSERT_TRUE(s);
            ASSERT_TRUE(s->myProject());
            EXPECT_EQ(s->myProject()->UID(), QStringLiteral("P-") + last);
            ASSERT_TRUE(s->TheCategory());
            EXPECT_EQ(s->TheCategory()->UID(), QStringLiteral("C-") + last);
            EXPECT_EQ(s->DurationNotIncludingRunningTimer(), seconds);
        }
        startNewShell();
    }
}

// Cases D8, D9 (added after reading the code): our "Acme" project and
// "Design" category took the UIDs of a first phone's namesakes. A second
// phone that knew them by our UIDs renames them, in the same run and after
// a restart. The rename lands on our one record; no second record is made
// under our old UID, and its work goes there too.
TEST_F(PhoneWorkOnRecordsGoneHereAcrossRuns, ARecordThatTookAnotherPhonesUIDAnswersToItsOldOne) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "D8/D9 after a restart" : "D8/D9 in the same run");
        loadNewFile();
        auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-ours"));
        app->ProjectKeeper->AddNewProject(acme, true, false);
        auto design =
            Category::make(QStringLiteral("Design"), Currency::fromUnits(50), 0x112233, QStringLiteral("C-ours"));
        app->CatKeeper->AddNewCategory(design, true);
        acme.reset();
        design.reset();
        ASSERT_TRUE(File::SaveFile());
        advance(300);
        // The first phone's own "Design" and "Acme", which it never had from us.
        ASSERT_TRUE(phoneSends("K-first", categoryElement("C-first", "Design", 50),
                               projectElement("P-first", "Acme", "from the first phone")));
        ASSERT_TRUE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-first")));
        ASSERT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-first")));
        if (restart)
            ASSERT_NO_FATAL_FAILURE(savedAndReopened());
        advance(300);
        ASSERT_TRUE(phoneSends("K-second", categoryElement("C-ours", "Design Studio", 60),
                               projectElement("P-ours", "Acme Ltd", "renamed on the second phone"),
                               sessionElement("S-second", "P-ours", "C-ours", 1200)));
        ASSERT_NO_FATAL_FAILURE(savedAndReopened());

        EXPECT_EQ(projectsNamed(QStringLiteral("Acme")) + projectsNamed(QStringLiteral("Acme Ltd")), 1);
        EXPECT_EQ(categoriesNamed(QStringLiteral("Design")) + categoriesNamed(QStringLiteral("Design Studio")), 1);
        const auto held = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-first"));
        ASSERT_TRUE(held);
        EXPECT_EQ(held->Name(), QStringLiteral("Acme Ltd"));
        EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-ours")));
        const auto heldCat = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-first"));
        ASSERT_TRUE(heldCat);
        EXPECT_EQ(heldCat->Name(), QStringLiteral("Design Studio"));
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-ours")));
        const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-second"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject(), held);
        EXPECT_EQ(s->TheCategory(), heldCat);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1200);
        startNewShell();
    }
}

// Case D11 (added after reading the code): the user merges "Design" into
// "Build", then opens the copy of the file from before the merge, where
// Design still stands, and deletes Design there. That file never merged:
// the phone's later work on Design goes where the work of a deleted project
// goes here ("No Project"), not to Build, and the file's block names no
// successor it never had.
TEST_F(PhoneWorkOnRecordsGoneHereAcrossRuns, AMergeInOneFileIsNoMergeInTheNextFileOpened) {
    loadNewFile();
    auto design = std::make_shared<Project>(QStringLiteral("Design"), QStringLiteral("P-design"));
    app->ProjectKeeper->AddNewProject(design, true, false);
    auto build = std::make_shared<Project>(QStringLiteral("Build"), QStringLiteral("P-build"));
    app->ProjectKeeper->AddNewProject(build, true, false);
    auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(10), 0x112233, QStringLiteral("C-review"));
    app->CatKeeper->AddNewCategory(review, true);
    auto qa = Category::make(QStringLiteral("QA"), Currency::fromUnits(10), 0x112233, QStringLiteral("C-qa"));
    app->CatKeeper->AddNewCategory(qa, true);
    ASSERT_TRUE(File::SaveFile());
    const QString earlier = dir->path() + QStringLiteral("/Before the merge.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), earlier));
    advance(300);
    app->ProjectKeeper->MergeProjects(build, design);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(review, qa, true));
    design.reset();
    build.reset();
    review.reset();
    qa.reset();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_EQ(successorsInTheFile(), 2);

    File::CloseWithoutSaving(false);
    app->Prefs->FilePath = FolderItem(earlier);
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(earlier)));
    const auto there = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-design"));
    ASSERT_TRUE(there);
    ASSERT_TRUE(app->ProjectKeeper->Delete(there));
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-review")),
                                               app->CatKeeper->GetNoCategory(), true));
    advance(300);
    ASSERT_TRUE(phoneSends("K-phone", {}, {}, sessionElement("S-after", "P-design", "C-review", 600)));
    ASSERT_TRUE(File::SaveFile());
    // Design's deletion into "No Category" is the one successor this file has.
    EXPECT_EQ(successorsInTheFile(earlier), 1);
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("S-after"));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->myProject());
    EXPECT_EQ(s->myProject(), app->ProjectKeeper->GetNoProject()) << s->myProject()->Name().toStdString();
    ASSERT_TRUE(s->TheCategory());
    EXPECT_EQ(s->TheCategory(), app->CatKeeper->GetNoCategory()) << s->TheCategory()->Name().toStdString();
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
}
