// A week's report narrowed to one project, then the user opens another data
// file (or makes a new one): the filter was the file left's record. The
// main window on the file now in use lists none of the file left's work, and
// what its filter shows is what it lists, even when the other file has a
// project of the very name filtered.
#include "tests/app/FilterBarProgram.h"

#include "tests/support/WaitUntil.h"
#include "ui/controls/ccCustomPopup.h"

#include <QApplication>
#include <QDateTime>

#include <functional>

namespace {

class FilterBarAfterAnotherFile : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        // Wednesday 16 December 2026, 10:30.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
    }
    // Projects of these names, each with one hour on 15 December whose
    // notes are `mark` and the name, saved at `path`; nothing open after.
    void fileWith(const QString& path, const QStringList& names, const QString& mark) {
        app->CreateDefaultData();
        for (const QString& name : names)
            projectWithSession(name, mark + u' ' + name);
        app->AfterDataCreated();
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
    static QString face(const ccCustomPopup* popup) { return popup->tfEntryField->text(); }
    static void tick(BottomMenus* bar, ccCustomPopup* popup, const QStringList& ticked) {
        bar->PopupIsAboutToOpen(popup);
        for (const auto& r : popup->PopUpValues)
            if (!r->Tag.toString().startsWith(QStringLiteral("ACTION:")))
                r->Selected = ticked.contains(r->DisplayText);
        popup->ChangeNotification();
    }
    // The main window the program shows now: the one it opened after the
    // command, or a new one on the file in use when it opened none.
    void takeTheMainWindowShown() {
        window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(w); main && main->isVisible())
                window = main;
        if (!window) {
            window = new MainWindow(std::shared_ptr<Project>());
            window->resize(1100, 700);
            window->show();
        }
        subtotals = window->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
        ASSERT_NE(subtotals, nullptr);
        filter = subtotals->Filter;
        ASSERT_NE(filter, nullptr);
    }
};

// B1, B2 on screen.
TEST_F(FilterBarAfterAnotherFile, ListsOnlyTheFileInUseAsItsFilterSays) {
    struct Row {
        const char* what;
        std::function<bool(FilterBarAfterAnotherFile&, const QString& other)> command;
        QStringList all;  // every session of the week in the file now in use, sorted
    };
    const Row rows[] = {
        {"Open of a file with its own Design",
         [](FilterBarAfterAnotherFile& f, const QString& other) { return f.app->mFileOpen(FolderItem(other)); },
         {QStringLiteral("theirs Audit"), QStringLiteral("theirs Design")}},
        {"New",
         [](FilterBarAfterAnotherFile& f, const QString&) {
             f.dialogs.files = {FolderItem(f.dir->path() + QStringLiteral("/Fresh.bwd"))};
             return f.app->mFileNew(true);
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LifeCycleFixture::TearDown();
        FilterBarAfterAnotherFile::SetUp();
        const QString other = dir->path() + QStringLiteral("/Other.bwd");
        ASSERT_NO_FATAL_FAILURE(fileWith(other, {QStringLiteral("Audit"), QStringLiteral("Design")}, QStringLiteral("theirs")));
        ASSERT_NO_FATAL_FAILURE(fileWith(dataPath(), {QStringLiteral("Design"), QStringLiteral("Internal")}, QStringLiteral("mine")));
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
        ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
        tick(filter, filter->Popup2, {"Design"});
        ASSERT_TRUE(waitUntil([&] { return listed() == QStringList{QStringLiteral("mine Design")}; }, 2000))
            << listed().join(", ").toStdString();

        ASSERT_TRUE(row.command(*this, other));
        ASSERT_NO_FATAL_FAILURE(takeTheMainWindowShown());
        ASSERT_TRUE(choose(QStringLiteral("ReportsThisWeek")));
        QApplication::processEvents();
        window->RefreshAll();
        QApplication::processEvents();
        const QStringList shown = sortedListed();
        for (const QString& notes : shown)
            EXPECT_FALSE(notes.startsWith(QStringLiteral("mine"))) << notes.toStdString();
        const QString projectFace = face(filter->Popup2);
        if (projectFace == QStringLiteral("Design"))
            EXPECT_EQ(shown, QStringList{QStringLiteral("theirs Design")}) << "the face says Design";
        else
            EXPECT_EQ(shown, row.all) << "the face says " << projectFace.toStdString();
        closeWindows();
    }
}

}  // namespace
