// Two main windows on one data file, each with an entry typed into its add
// area and not committed, when the user opens another file: the close of
// the first file keeps both entries in it, and no window goes on working in
// a project of the file that was closed.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/app/MainWindows.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"

#include "ui/main/MainDurationEditing.h"

#include <algorithm>

namespace {

class TypedEntriesOfTwoWindows : public MainWindowProgram {
protected:
    // A saved data file at that path holding one project "Audit"; nothing
    // open after.
    void otherFileWithAudit(const QString& path) {
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Audit"), QString()), true, false);
        app->AfterDataCreated();
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Prefs->FilePath = FolderItem(dataPath());
    }
    static void typeEntry(MainWindow* w, const char* duration) {
        ASSERT_TRUE(w->FileNewSession_Action());
        auto* field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
        RetypeText(field, QString::fromLatin1(duration));
        SendFocus(field, false);
    }
    // The visible sessions' lengths in seconds of the project of that name
    // in the open file, sorted.
    QList<int64_t> lengthsIn(const QString& name) const {
        QList<int64_t> out;
        if (const auto p = app->ProjectKeeper->FindProject(name))
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Deleted() && !s->Invisible())
                    out << s->GetTimeUnrounded();
        std::sort(out.begin(), out.end());
        return out;
    }
};

// c13
TEST_F(TypedEntriesOfTwoWindows, TheClosedFileKeepsThemAndNoWindowStaysInIt) {
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    ASSERT_NO_FATAL_FAILURE(otherFileWithAudit(other));
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* first = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(first));
    ASSERT_TRUE(first->FileNewWindow_Action());
    ASSERT_TRUE(waitUntil([] { return mainWindows().size() == 2; }));
    MainWindow* second = mainWindows().front() == first ? mainWindows().back() : mainWindows().front();
    ASSERT_TRUE(
        waitUntil([&] { return second->TheUIState() && second->TheUIState()->MainAreaShowingNothingTiming(); }));
    ASSERT_TRUE(second->MainProjectsMenu()->Choose(QStringLiteral("Design")));
    ASSERT_NO_FATAL_FAILURE(typeEntry(first, "0:45"));
    ASSERT_NO_FATAL_FAILURE(typeEntry(second, "1:15"));

    ASSERT_TRUE(app->mFileOpen(FolderItem(other)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(lengthsIn(QStringLiteral("Audit")), QList<int64_t>{});
    EXPECT_EQ(lengthsIn(QStringLiteral("Design")), QList<int64_t>{});
    // A window still shown (this run opens none for the new file itself)
    // works in the file now open.
    for (MainWindow* w : mainWindows()) {
        if (!w->isVisible())
            continue;
        const auto project = w->CurrentProject;
        ASSERT_TRUE(project);
        EXPECT_TRUE(LiveRecord::IsLive(project)) << project->Name().toStdString();
        EXPECT_NE(project->Name(), QStringLiteral("Design"));
        EXPECT_FALSE(w->GetTitle().contains(QStringLiteral("Design"))) << w->GetTitle().toStdString();
        if (const auto s = w->GetCurrentSession())
            EXPECT_EQ(s->myProject(), project);
    }

    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    EXPECT_EQ(lengthsIn(QStringLiteral("Design")), (QList<int64_t>{2700, 4500}));
}

}  // namespace
