// What the settings hold when a record or a place they name is gone: a
// default category deleted beside another of its name but for letter case,
// and files and folders on a drive that is away at one start.

#include "model/category/Category.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>

namespace {

class RecordsAndPlacesGone : public SettingsFixture {
public:
    Preferences_o& nextStart() {
        EXPECT_TRUE(app->Prefs->Write());
        return readPrefs();
    }
};

// H5: "design" (60 an hour) is the default and is deleted without a category
// to take its sessions; "Design" (100 an hour) stays. The default is no
// category from then on, in this run and after a start: finding the deleted
// one's name again would bill new sessions at the other's rate.
TEST_F(RecordsAndPlacesGone, ADeletedDefaultCategoryIsNotFoundAgainInItsCaseTwin) {
    const struct {
        const char* name;
        bool restart;
    } rows[] = {{"records loaded again in this run", false}, {"next start", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto upper = Category::make("Design", Currency::fromUnits(100), 0x112233, QString());
        auto lower = Category::make("design", Currency::fromUnits(60), 0x445566, QString());
        app->CatKeeper->AddNewCategory(upper, false);
        app->CatKeeper->AddNewCategory(lower, false);
        readPrefs().SetDefaultCat(lower);
        app->CatKeeper->DeleteCategory(lower, nullptr);
        Preferences_o& p = row.restart ? nextStart() : *app->Prefs;
        p.Recalc();
        const auto cat = p.GetDefaultCat();
        ASSERT_TRUE(cat);
        EXPECT_EQ(cat->Name().toStdString(), "No Category");
        EXPECT_NE(cat, upper);
        app->CatKeeper->EraseAll();
    }
}

// H1 to H4: the invoice template, the last invoice's place, the export
// folder and the backup folder sit on a drive that is away at this start.
// Each place is kept through this start's write, for the start at which the
// drive is back; meanwhile backups go beside the data file.
TEST_F(RecordsAndPlacesGone, PlacesOnADriveThatIsAwayAreKept) {
    const QString away = supportFolder() + "/Unplugged/Office";
    const QString dataFile = supportFolder() + "/Here/Work.bwd";
    writeFile(dataFile, "data");
    const struct {
        const char* name;
        QString place;
        std::function<void(Preferences_o&, const QString&)> set;
        std::function<QString(Preferences_o&)> get;
    } rows[] = {
        {"invoice template", away + "/Letterhead.rtf",
         [](Preferences_o& p, const QString& at) { p.FilePathInvoiceTemplate = FolderItem(at); },
         [](Preferences_o& p) { return p.FilePathInvoiceTemplate.nativePath(); }},
        {"last invoice", away + "/Invoices/1042.rtf",
         [](Preferences_o& p, const QString& at) { p.FilePathInvoiceSave = FolderItem(at); },
         [](Preferences_o& p) { return p.FilePathInvoiceSave.nativePath(); }},
        {"export folder", away + "/Exports",
         [](Preferences_o& p, const QString& at) { p.ExportDefaultFolder = FolderItem(at); },
         [](Preferences_o& p) { return p.ExportDefaultFolder.nativePath(); }},
        {"backup folder", away + "/Backups",
         [](Preferences_o& p, const QString& at) {
             ASSERT_TRUE(QDir().mkpath(at));
             p.SetBackupPath(FolderItem(at));
             ASSERT_TRUE(QDir(at).removeRecursively());
         },
         [](Preferences_o& p) { return QString::fromUtf8(p.BackupPath); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Preferences_o& p = readPrefs();
        p.FilePath = FolderItem(dataFile);
        row.set(p, row.place);
        ASSERT_FALSE(QFileInfo::exists(row.place));
        Preferences_o& once = nextStart();
        EXPECT_EQ(row.get(once).toStdString(), row.place.toStdString());
        if (row.place.endsWith("/Backups"))
            EXPECT_EQ(once.GetBackupPath().nativePath().toStdString(), (supportFolder() + "/Here").toStdString());
        Preferences_o& twice = nextStart();
        EXPECT_EQ(row.get(twice).toStdString(), row.place.toStdString());
        QFile::remove(currentFile());
    }
    // The drive is back: backups go to the chosen folder again.
    Preferences_o& p = readPrefs();
    p.FilePath = FolderItem(dataFile);
    ASSERT_TRUE(QDir().mkpath(away + "/Backups"));
    p.SetBackupPath(FolderItem(away + "/Backups"));
    ASSERT_TRUE(QDir(away + "/Backups").removeRecursively());
    nextStart();
    ASSERT_TRUE(QDir().mkpath(away + "/Backups"));
    EXPECT_EQ(nextStart().GetBackupPath().nativePath().toStdString(), (away + "/Backups").toStdString());
}

}  // namespace
