/*
 * Tests the settings that Preferences_o works out from others or from the rest of the program: the
 * backup folder, the default category and project, the window attributes, the list font flag and
 * the rounding row sent to the cloud. The tests set fields directly on a newly made object, call
 * the method that derives the value, then check both the result and what was stored on the way.
 * Records come from app's ProjectKeeper and CatKeeper, so those stores must hold them before a
 * default is looked up. The window attribute source and File::FileLoaded outlive a single object,
 * and the tests that set them put them back.
 */
#include "core/changes/DataToFromSync.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/project/Project.h"
#include "tests/model/settings/SettingsFixture.h"

#include <functional>

namespace {

// Fixture whose tests begin with a newly constructed Preferences_o in place of whatever the base
// set-up left in app->Prefs.
class DerivedSettings : public SettingsFixture {
public:
    // The base goes first because the replacement below is made through app.
    void SetUp() override {
        SettingsFixture::SetUp();
        app->Prefs = std::make_shared<Preferences_o>();
    }
    // Looks app->Prefs up at each call, so it follows a replaced object; a reference kept from
    // before a replacement would not.
    Preferences_o& prefs() { return *app->Prefs; }

    // Hands back the same shared pointer that went into the store, so a test can compare a default
    // with the record itself and not only with its name.
    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, false, true);
        return p;
    }
};

}  // namespace

TEST_F(DerivedSettings, BackupFolderFallsBackToTheDataFilesFolder) {
    // Both folders are made on disk because GetBackupPath falls back when the chosen one doesn't
    // exist.
    const QString data = supportFolder() + "/data";
    const QString chosen = supportFolder() + "/chosen";
    QDir().mkpath(data);
    QDir().mkpath(chosen);
    prefs().FilePath = FolderItem(data + "/Bellwick Data.bwd");

    // The chosen folder is not the one holding FilePath, so the flag goes off and the chosen path
    // is used as it stands.
    prefs().SetBackupPath(FolderItem(chosen));
    EXPECT_FALSE(prefs().BackupToSaveFolder.load());
    EXPECT_EQ(prefs().GetBackupPath().nativePath(), chosen);

    // Nothing is set again here: GetBackupPath checks the disk when asked, and with "chosen" gone
    // it answers with the folder of FilePath.
    QDir(chosen).removeRecursively();
    EXPECT_EQ(prefs().GetBackupPath().nativePath(), data) << "a chosen folder that is gone";
    prefs().FilePath = FolderItem();
    EXPECT_TRUE(prefs().GetBackupPath().isNil()) << "no data file in use";

    prefs().FilePath = FolderItem(data + "/Bellwick Data.bwd");
    // Choosing the data file's own folder turns the flag on, and from then on the path is derived
    // from FilePath. "moved" is never created in this test, yet it is returned: the fallback to an
    // existing folder applies to a chosen path only.
    prefs().SetBackupPath(FolderItem(data));
    EXPECT_TRUE(prefs().BackupToSaveFolder.load());
    prefs().FilePath = FolderItem(supportFolder() + "/moved/Bellwick Data.bwd");
    EXPECT_EQ(prefs().GetBackupPath().nativePath(), supportFolder() + "/moved") << "follows the data file";

    prefs().FilePath = FolderItem();
    prefs().BackupToSaveFolder = true;
    // A nil folder with no data file leaves nothing to derive from, so a "Backups" folder under
    // the support folder is stored in BackupPath and created on disk at once.
    prefs().SetBackupPath(FolderItem());
    EXPECT_EQ(QString::fromUtf8(prefs().BackupPath), supportFolder() + "/Backups");
    EXPECT_TRUE(QFileInfo(supportFolder() + "/Backups").isDir());
    EXPECT_TRUE(prefs().BackupToSaveFolder.load()) << "kept without a data file";
}

TEST_F(DerivedSettings, ABackupFolderDifferingOnlyInCaseIsNotTheDataFilesFolder) {
    // On Linux "data" and "Data" are two folders: the chosen one is used.
    const QString data = supportFolder() + "/Data";
    const QString chosen = supportFolder() + "/data";
    QDir().mkpath(data);
    QDir().mkpath(chosen);
    prefs().FilePath = FolderItem(data + "/Bellwick Data.bwd");
    prefs().SetBackupPath(FolderItem(chosen));
    EXPECT_FALSE(prefs().BackupToSaveFolder.load());
    EXPECT_EQ(prefs().GetBackupPath().nativePath(), chosen);
    // The comparison with the data file's folder minds letter case but not a closing slash.
    prefs().SetBackupPath(FolderItem(data + "/"));
    EXPECT_TRUE(prefs().BackupToSaveFolder.load()) << "the same folder written with a trailing slash";
}

TEST_F(DerivedSettings, DefaultCategoryByName) {
    auto design = Category::make(QStringLiteral("Design"), Currency(), 0, QString());
    app->CatKeeper->AddNewCategory(design, false);
    const auto none = prefs().GetDefaultCat();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Name(), "No Category");
    EXPECT_EQ(prefs().DefaultCat, nullptr) << "not stored";

    // Recalc turns the name into a record, and letter case doesn't count when no closer name
    // exists: "DESIGN" finds "Design".
    prefs().DefaultCatName = QStringLiteral("DESIGN");
    prefs().Recalc();
    EXPECT_EQ(prefs().DefaultCat, design);
    // Unlike the getter above, Recalc does store the substitute: DefaultCat becomes "No Category"
    // while DefaultCatName still reads "Gone". The two fields can therefore disagree.
    prefs().DefaultCatName = QStringLiteral("Gone");
    prefs().Recalc();
    EXPECT_EQ(prefs().DefaultCat, none);
    EXPECT_EQ(prefs().DefaultCatName, "Gone") << "the name is kept";

    // Setting a record also replaces the name with the record's own spelling; a null one is turned
    // into "No Category" with a warning, so DefaultCat isn't left null.
    prefs().SetDefaultCat(design);
    EXPECT_EQ(prefs().DefaultCatName, "Design");
    prefs().SetDefaultCat(nullptr);
    EXPECT_EQ(prefs().DefaultCat, none);
    EXPECT_TRUE(warnings().contains("Nil category set for default cat.  Substituted No Category."));
    app->CatKeeper->EraseAll();
}

TEST_F(DerivedSettings, DefaultProjectIsReplacedWhenGone) {
    // The archived project is added first on purpose: a fallback that simply took the first in the
    // list would pick it and fail below.
    const auto archived = addProject(QStringLiteral("Old"));
    archived->SetArchived(true);
    const auto live = addProject(QStringLiteral(" Website "));
    prefs().DefaultProjectName = QStringLiteral("website");
    EXPECT_EQ(prefs().GetDefaultProject(), live) << "found by the trimmed name";
    EXPECT_EQ(prefs().DefaultProjectName, " Website ");

    // The record found above is dropped so that the name is looked up again.
    prefs().DefaultProject.reset();
    prefs().DefaultProjectName = QStringLiteral("Nothing like it");
    EXPECT_EQ(prefs().GetDefaultProject(), live) << "the first neither deleted nor archived";
    EXPECT_EQ(prefs().DefaultProjectName, " Website ");

    // Deleting the last regular project leaves "No Project", which comes
    // before an archived one.
    app->ProjectKeeper->Delete(live);
    EXPECT_EQ(prefs().GetDefaultProject(), app->ProjectKeeper->GetNoProject());
    EXPECT_EQ(prefs().DefaultProjectName, "No Project");
}

TEST_F(DerivedSettings, WindowAttributesAreRebuiltFromTheMainWindows) {
    // A leftover entry for a window 5 that the source doesn't supply, to show that the map is
    // emptied before it is filled.
    prefs().WindowAttributes.insert(QStringLiteral("5left"), 1);
    // The source writes keys made of the window number and the attribute, such as "1left" with 10
    // * 1 = 10; in the file they get the prefix "WindowAttribute". Write_GetXML calls it, so no
    // separate update is needed before a write.
    Preferences_o::SetWindowAttributeSource([](QMap<QString, QVariant>& a) {
        for (int w = 0; w < 2; ++w) {
            a.insert(QString::number(w) + "left", 10 * w);
            a.insert(QString::number(w) + "projectUID", QStringLiteral("P%1").arg(w));
        }
    });
    const QString xml = prefs().Write_GetXML();
    // The source is set on the class, not on this object, so it would reach later tests if left.
    // The checks below still see the map as the write filled it.
    Preferences_o::SetWindowAttributeSource({});
    EXPECT_TRUE(xml.contains("<key>WindowAttribute0left</key><integer>0</integer>"));
    EXPECT_TRUE(xml.contains("<key>WindowAttribute1projectUID</key><string>P1</string>"));
    EXPECT_FALSE(xml.contains("WindowAttribute5")) << "rebuilt, not added to";
    EXPECT_FALSE(prefs().GetWindowAttribute(5, QStringLiteral("left")).isValid());
    EXPECT_EQ(prefs().GetWindowAttribute(1, QStringLiteral("left")).toInt(), 10);

    prefs().UpdateWindowAttributes();
    EXPECT_TRUE(prefs().WindowAttributes.isEmpty()) << "no main window";
}

TEST_F(DerivedSettings, ListFontSizeDecidesWhetherTwoLinesFit) {
    prefs().SetListBoxFontSize(6);
    EXPECT_TRUE(prefs().ListBoxFontSize_DoesMoreThanOneRowFit.load());
    prefs().SetListBoxFontSize(30);
    EXPECT_FALSE(prefs().ListBoxFontSize_DoesMoreThanOneRowFit.load());
    // The flag is set by hand to the opposite of what size 30 measured, so it shows whether the
    // next call measures again.
    prefs().ListBoxFontSize_DoesMoreThanOneRowFit = true;
    prefs().SetListBoxFontSize(30);
    EXPECT_TRUE(prefs().ListBoxFontSize_DoesMoreThanOneRowFit.load()) << "the same size measures nothing";
}

TEST_F(DerivedSettings, CloudRowCarriesTheRoundingSettings) {
    prefs().Rounding = QStringLiteral("up");
    prefs().RoundIncr = 15;
    prefs().RoundIncrMinimum = 5;
    const auto row = prefs().SyncExport();
    EXPECT_EQ(row->Kind, "PREF");
    EXPECT_FALSE(row->Deleted);
    EXPECT_TRUE(row->ForCloud);
    // A comparison of pointers: the row refers to this very object, not to a copy.
    EXPECT_EQ(row->OriginalObject, app->Prefs);
    EXPECT_EQ(row->GetPrivateDataElement("Rounding").toString(), "up");
    EXPECT_EQ(row->GetPrivateDataElement("RoundIncr").toLongLong(), 15);
    EXPECT_EQ(row->GetPrivateDataElement("RoundIncrMinimum").toLongLong(), 5);
    // The exact count makes sure that no setting besides the three rounding ones travels in the
    // row.
    EXPECT_EQ(row->GetPrivateData()->size(), 3);
    EXPECT_EQ(prefs().GetUID(), "PREFERENCES");
}

TEST_F(DerivedSettings, IncomingCloudRows) {
    // Builds an incoming row from key and value pairs; the kind can be changed to make one that
    // isn't meant for the preferences.
    const auto pref = [](QVariantMap values, const QString& kind = QStringLiteral("PREF")) {
        auto row = std::make_shared<DataToFromSync>(kind, false);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row->AddDataPrivate(it.key(), it.value());
        return row;
    };
    prefs().Rounding = QStringLiteral("down");
    prefs().RoundIncr = 1;

    prefs().SyncImport(pref({{"Rounding", "DOWN"}, {"RoundIncr", 1}, {"RoundIncrMinimum", 0}}));
    EXPECT_EQ(prefs().Rounding, "down") << "a change of letter case alone is none";

    // FixBounds clears the flag the import set; the import went through.
    prefs().SyncImport(pref({{"Rounding", "nearest"}, {"RoundIncr", "15"}, {"Colour", "red"}}));
    EXPECT_EQ(prefs().Rounding, "nearest");
    EXPECT_EQ(prefs().RoundIncr.load(), 15) << "digits in a text";
    EXPECT_TRUE(warnings().contains("Preferences_o.SyncImportReadElement unknown key Colour"));
    EXPECT_FALSE(prefs().ChangeRequiresWindowsToUpdate.load());

    EXPECT_FALSE(prefs().ReceiveBC(QVariant::fromValue(pref({{"RoundIncr", 30}}, QStringLiteral("Project")))));
    EXPECT_EQ(prefs().RoundIncr.load(), 15) << "rows of other kinds are not ours";
    // ReceiveBC returns false for a row it takes as well as for one it passes over, so only
    // RoundIncr, 15 before and 30 after, tells them apart.
    EXPECT_FALSE(prefs().ReceiveBC(QVariant::fromValue(pref({{"RoundIncr", 30}}))));
    EXPECT_EQ(prefs().RoundIncr.load(), 30);

    // SyncImport checks the kind itself too: called directly with a "Project" row it warns and
    // leaves 30 in place.
    prefs().SyncImport(pref({{"RoundIncr", 45}}, QStringLiteral("Project")));
    EXPECT_EQ(prefs().RoundIncr.load(), 30);
    EXPECT_TRUE(warnings().contains("Preferences_o.SyncImport got bad data"));
    prefs().SyncImport(pref({{"RoundIncr", "many"}}));
    EXPECT_EQ(prefs().RoundIncr.load(), 30) << "a value that is no number is not taken";
}

TEST_F(DerivedSettings, UpdateAnnouncesOnlyWithAFileLoaded) {
    QStringList announced;
    // Notes the UID of each broadcast that carries a syncable record and passes over other values.
    // The list is captured by reference, so the listener is of use only while this test runs.
    auto listener = std::make_shared<FunctionListener>([&](const QVariant& v) {
        if (auto r = v.value<SyncableDataPtr>())
            announced << r->GetUID();
        return true;
    });
    app->ChangeKeeper->BroadcastToMe(listener);
    prefs().Update();
    // Announcements wait in a queue; without running it here, the empty list would prove nothing.
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    EXPECT_TRUE(announced.isEmpty());
    File::FileLoaded = true;
    prefs().Update();
    prefs().Update();
    app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
    // A static flag, put back so that later tests don't start with a file seemingly loaded.
    File::FileLoaded = false;
    EXPECT_EQ(announced, QStringList{"PREFERENCES"}) << "two announcements waiting are one";
}

namespace {

// The default project and category are held between the moments the user
// chose them and a new session takes them: merged into another (once or
// twice), replaced on a delete, renamed in letter case, or deleted outright
// meanwhile, each default is the record its own goes on as, never one found
// by a name or the first in the list.
TEST_F(DerivedSettings, TheDefaultsFollowTheirRecordsThroughMergesAndDeletes) {
    // One way the records can change after A was made the default; act receives the projects and
    // categories in the order A, B, C, and the expected positions index the same lists.
    struct Row {
        const char* name;
        std::function<void(const std::vector<std::shared_ptr<Project>>&,
                           const std::vector<std::shared_ptr<Category>>&)>
            act;
        int project;   // position of the default project expected afterwards
        int category;  // position of the default category expected, -1 for "No Category"
    };
    // Projects and categories A, B, C; A is the default of each.
    const Row rows[] = {
        {"nothing done", [](auto&, auto&) {}, 0, 0},
        {"A merged into C",
         [&](auto& p, auto& c) {
             // The two calls take their arguments in opposite order: MergeProjects names the
             // surviving project first, DeleteCategory the one that goes, then its successor.
             app->ProjectKeeper->MergeProjects(p[2], p[0]);
             app->CatKeeper->DeleteCategory(c[0], c[2]);
         },
         2, 2},
        {"A merged into B, then B into C",
         [&](auto& p, auto& c) {
             // Two steps in a row: the default must move from A to B and on to C, so position 2 is
             // expected and not the already merged B.
             app->ProjectKeeper->MergeProjects(p[1], p[0]);
             app->ProjectKeeper->MergeProjects(p[2], p[1]);
             app->CatKeeper->DeleteCategory(c[0], c[1]);
             app->CatKeeper->DeleteCategory(c[1], c[2]);
         },
         2, 2},
        {"A renamed in letter case",
         [&](auto& p, auto& c) {
             app->ProjectKeeper->RenameProject(p[0], QStringLiteral("alpha"));
             c[0]->SetName(QStringLiteral("alpha"));
         },
         0, 0},
        {"A deleted without a successor",
         [&](auto& p, auto& c) {
             // With no successor the two defaults part ways: the project becomes the first one
             // still usable, Beta at position 1, while the category becomes "No Category".
             app->ProjectKeeper->Delete(p[0]);
             app->CatKeeper->DeleteCategory(c[0], nullptr);
         },
         1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<std::shared_ptr<Project>> projects;
        std::vector<std::shared_ptr<Category>> categories;
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            projects.push_back(addProject(QString::fromLatin1(name)));
            auto cat = Category::make(QString::fromLatin1(name), Currency(), 0, QString());
            app->CatKeeper->AddNewCategory(cat, false);
            categories.push_back(cat);
        }
        prefs().SetDefaultProject(projects[0]);
        prefs().SetDefaultCat(categories[0]);
        r.act(projects, categories);
        // Written to the preferences file as it stands (a save can come
        // before anything asks for the defaults) and read at the next start.
        const QString xml = prefs().Write_GetXML();
        const auto project = prefs().GetDefaultProject();
        ASSERT_TRUE(project);
        EXPECT_EQ(project->Name().toStdString(), projects[size_t(r.project)]->Name().toStdString());
        // The name alone could match another record; the pointer shows that it is the expected
        // one.
        EXPECT_EQ(project.get(), projects[size_t(r.project)].get());
        const auto category = prefs().GetDefaultCat();
        ASSERT_TRUE(category);
        if (r.category < 0) {
            EXPECT_EQ(category->Name().toStdString(), "No Category");
        } else {
            EXPECT_EQ(category->Name().toStdString(), categories[size_t(r.category)]->Name().toStdString());
            EXPECT_EQ(category.get(), categories[size_t(r.category)].get());
        }
        // A second object reads the text while the stores still hold the records, so this has to
        // come before the EraseAll calls.
        Preferences_o next;
        next.Read_XML(xml);
        EXPECT_EQ(next.GetDefaultProject().get(), projects[size_t(r.project)].get()) << xml.toStdString();
        EXPECT_EQ(next.GetDefaultCat()->Name().toStdString(),
                  r.category < 0 ? "No Category" : categories[size_t(r.category)]->Name().toStdString());
        // Each row adds Alpha, Beta and Gamma anew; leftovers would give double names and another
        // first project.
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
    }
}

}  // namespace
