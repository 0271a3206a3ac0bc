// A category archived here and brought back, as the phone's next document
// carries it: archived, the phone is neither sent it nor told to drop it
// (its sessions there keep their category); brought back, the phone is sent
// it again, whichever window archived it or brought it back and whether the
// data file was opened again in between.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "sync/device/XMLParser.h"
#include "sync/device/myXMLDocSync.h"
#include "tests/windows/categories/CategoryFixture.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/EditCategoryDialog.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QXmlStreamReader>

namespace {

// The categories a document sends ("uid name rate") and the UIDs it tells
// the phone to drop, as an XML reader other than the program's reads them.
struct Sent {
    QStringList categories, dropped;
};
Sent readSent(const QByteArray& xml) {
    Sent sent;
    QXmlStreamReader r(xml);
    QString uid, name, rate, in;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            in = r.name().toString();
            if (in == QLatin1String("category")) {
                uid = r.attributes().value(QLatin1String("uid")).toString();
                name.clear();
                rate.clear();
            } else if (in == QLatin1String("o")) {
                sent.dropped << r.attributes().value(QLatin1String("uid")).toString();
            }
        } else if (r.isCharacters() && in == QLatin1String("name")) {
            name += r.text();
        } else if (r.isCharacters() && in == QLatin1String("rate")) {
            rate += r.text();
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("category"))
                sent.categories << uid + QLatin1Char(' ') + name + QLatin1Char(' ') + QString::number(rate.toDouble());
            in.clear();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return sent;
}

class PhoneCategoriesAcrossTheArchive : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        loadNewFile();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = false;
    }
    std::shared_ptr<Category> travel() { return app->CatKeeper->FindCategory(QStringLiteral("Travel"), true); }
    Sent sentSince(const Date& since) {
        return readSent(myXMLDocSync(since, QStringLiteral("Ann's phone")).ToXML());
    }
    void advance(qint64 seconds) { clock->advanceMSecs(seconds * 1000); }

    // The category manager: the named row of one list moved to the other, then OK.
    void moveInManager(bool fromArchive) {
        CategoryManager_w w;
        ManagerBoxCat* list = fromArchive ? w.ArchiveBox : w.CatBox;
        giveFocus(list);
        list->clearSelection();
        bool found = false;
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->RowText(i) == QLatin1String("Travel")) {
                list->setCurrentItem(list->topLevelItem(i));
                list->topLevelItem(i)->setSelected(true);
                found = true;
            }
        ASSERT_TRUE(found) << rowTexts(list).join(", ").toStdString();
        w.MoveBut->click();
        w.OKBut->click();
    }
};

}  // namespace

// A1-A4: "Travel", 40.00/h, with half an hour of work.
// Archived by the manager or by the edit dialog's "reports only" tick, with
// or without the file saved and opened again: the next document holds no
// Travel and no deletion of it. Brought back by the manager or by typing its
// name into the new category dialog: the document asked since just before
// holds Travel at 40. (An archived category read from the data file, or one
// ticked for reports only, kept the older "reports only" flag after it came
// back, and the phone was never sent the category its menus offered again.)
TEST_F(PhoneCategoriesAcrossTheArchive, ArchivedIsKeptBackAndBroughtBackIsSentAgain) {
    enum class Archive { Manager, ReportsTick };
    enum class Back { Manager, NewCategoryDialog };
    const struct {
        const char* name;
        Archive archive;
        bool reopen;
        Back back;
    } rows[] = {
        {"manager, no reopen, manager", Archive::Manager, false, Back::Manager},
        {"manager, reopened, manager", Archive::Manager, true, Back::Manager},
        {"manager, reopened, new category dialog", Archive::Manager, true, Back::NewCategoryDialog},
        {"reports tick, no reopen, manager", Archive::ReportsTick, false, Back::Manager},
        {"reports tick, reopened, new category dialog", Archive::ReportsTick, true, Back::NewCategoryDialog},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString uid = QStringLiteral("C-travel-") + QString::number(++n);
        auto made = Category::make(QStringLiteral("Travel"), Currency::fromUnits(40), 0x336699, uid);
        app->CatKeeper->AddNewCategory(made, true);
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(web);
        web->AddSession(Date::now(), 1800, QStringLiteral("train"), made, Currency(), Currency(), QString(), true,
                        false, nullptr, false, QString(), true, false);
        advance(60);
        const Date beforeArchive = Date::now();
        advance(1);

        if (row.archive == Archive::Manager) {
            ASSERT_NO_FATAL_FAILURE(moveInManager(false));
        } else {
            EditCategoryDialog_old box;
            box.Init(nullptr, made);
            box.ShowinReports->setChecked(true);
            ASSERT_TRUE(box.ChangeCategory());
        }
        ASSERT_TRUE(travel() && travel()->Archived());
        if (row.reopen) {
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            app->Prefs->WinPrefsSyncWifi = true;
            ASSERT_TRUE(travel() && travel()->Archived());
        }
        const Sent archived = sentSince(beforeArchive);
        EXPECT_FALSE(archived.categories.join('|').contains(uid)) << archived.categories.join('|').toStdString();
        EXPECT_FALSE(archived.dropped.contains(uid)) << "the phone keeps its work on the category";

        advance(60);
        const Date beforeBack = Date::now();
        advance(1);
        if (row.back == Back::Manager) {
            ASSERT_NO_FATAL_FAILURE(moveInManager(true));
        } else {
            dialogs.answers = {UserDialogs::Answer::Ok};
            NewCategoryDialog* d = NewCategoryDialog::Shared();
            d->Init(nullptr);
            d->show();
            d->Name_f->setText(QStringLiteral("Travel"));
            d->Rate_f->setText(QString());
            d->CreateCategory();
            d->close();
        }
        ASSERT_TRUE(travel());
        ASSERT_FALSE(travel()->Archived());
        const Sent back = sentSince(beforeBack);
        EXPECT_EQ(back.categories, QStringList{uid + QStringLiteral(" Travel 40")});
        EXPECT_FALSE(back.dropped.contains(uid));

        // Out of the way of the next row.
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(travel(), app->CatKeeper->GetNoCategory()));
        advance(60);
    }
}

// A5: the phone, sent "Travel" (40.00/h) before it was
// archived here, times an hour on it. The hour is filed under Travel at 40,
// Travel stays archived, the next document sends the hour under Travel's
// UID without sending Travel, and after a save and an open the hour is
// still Travel's.
TEST_F(PhoneCategoriesAcrossTheArchive, ThePhonesWorkOnAnArchivedCategoryStaysOnIt) {
    auto made = Category::make(QStringLiteral("Travel"), Currency::fromUnits(40), 0x336699, QStringLiteral("C-travel"));
    app->CatKeeper->AddNewCategory(made, true);
    ASSERT_NO_FATAL_FAILURE(moveInManager(false));
    ASSERT_TRUE(made->Archived());
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    ASSERT_TRUE(web);
    advance(60);
    const Date beforePhone = Date::now();
    advance(1);
    const QByteArray now = QByteArray::number(qint64(Date::now().UnixSeconds()));
    const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" + now +
                           "\"><categories/><projects/><sessions><s uid=\"S-phone\"><notes>taxi ride</notes>"
                           "<projectUID>" + web->UID().toUtf8() +
                           "</projectUID><categoryUID>C-travel</categoryUID><rate>40</rate><date>" + now +
                           "</date><duration>3600</duration><lastModified>" + now +
                           "</lastModified></s></sessions><expenses/><deleted-objects/></bellwick-sync>";
    std::make_shared<XMLParser>(xml, nullptr, nullptr, 0)->RunHere();

    auto s = app->SessionKeeper->GetSession(QStringLiteral("S-phone"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->TheCategory(), made);
    EXPECT_EQ(s->Rate(), Currency::fromUnits(40));
    EXPECT_EQ(s->GetTimeUnrounded(), 3600);
    EXPECT_TRUE(made->Archived());
    advance(1);
    const QByteArray next = myXMLDocSync(beforePhone, QStringLiteral("Ann's phone")).ToXML();
    EXPECT_TRUE(next.contains("<s uid=\"S-phone\">")) << next.toStdString();
    EXPECT_TRUE(next.contains("<categoryUID>C-travel</categoryUID>")) << next.toStdString();
    EXPECT_TRUE(readSent(next).categories.isEmpty()) << next.toStdString();

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    auto back = app->SessionKeeper->GetSession(QStringLiteral("S-phone"));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->TheCategory());
    EXPECT_EQ(back->TheCategory()->UID(), QStringLiteral("C-travel"));
    EXPECT_TRUE(back->TheCategory()->Archived());
    EXPECT_EQ(back->Rate(), Currency::fromUnits(40));
}
