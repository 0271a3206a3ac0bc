// The project manager open while a colleague's data file is merged in or a
// paired phone's document adds and renames projects: the file's work joins
// the project of its very name, a new project shows as a row of its own, a
// renamed one under its new name, and neither OK nor Cancel of the window,
// written from rows read before, takes a new project out of the store or the
// project menu or gives a project its old name back. Read back after a save
// and reopen.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "core/text/ImportStyle.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "settings/xml/xmlUtils.h"
#include "sync/device/XMLParser.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>

namespace {

class ProjectManagerOpenWhileOthersAddProjects : public ProjectManagerFixture {
protected:
    // A colleague's file: Build with half an hour, New with half an hour.
    QString colleaguesFile() {
        const QString path = dataPath() + QStringLiteral(".colleague.bwd");
        app->Prefs->FilePath = FolderItem(path);
        app->ProjectKeeper->EraseAll();
        addSession(add(QStringLiteral("Build")), 1800, QStringLiteral("their build"));
        addSession(add(QStringLiteral("New")), 1800, QStringLiteral("their new"));
        EXPECT_TRUE(File::SaveFile());
        // Their sessions are theirs: this copy has never held them.
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        app->Prefs->FilePath = FolderItem(dataPath());
        return path;
    }
    // A paired phone's document: a new project "Phone Job", and the project
    // of this UID renamed; true when applied to its end.
    bool phoneSends(const QString& renamedUID, const char* newName) {
        app->Prefs->WinPrefsSyncWifi = true;
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
        // Changed on the phone half a minute ago, after the project was made.
        const QByteArray when = QByteArray::number(qint64(xmlUtils::GetDateForExportOLD(Date::now())) - 30);
        const QByteArray doc =
            "<bellwick-sync changesSince=\"1\" changesUntil=\"" + when + "\"><projects>"
            "<project uid=\"P-phone\"><name>Phone Job</name><lastModified>" + when + "</lastModified></project>"
            "<project uid=\"" + renamedUID.toUtf8() + "\"><name>" + QByteArray(newName) +
            "</name><lastModified>" + when + "</lastModified></project></projects></bellwick-sync>";
        auto reader =
            std::make_shared<XMLParser>(doc, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")), [] {}, 0);
        reader->RunHere();
        return reader->Applied;
    }
};

// C4: Design 3 h, design 1 h, Build 2 h, Ops 1 h; the file merged in while the
// window is open.
TEST_F(ProjectManagerOpenWhileOthersAddProjects, TheMergedProjectStaysAfterOKAndCancel) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString file = colleaguesFile();
        ProjectManager_w* w = managerOverFourProjects();
        ImportStyle merge;
        merge.Style = 2;
        merge.DisableiCalIntegration = true;
        ASSERT_TRUE(File::ReadFile(file, merge, false));
        flush();
        QCoreApplication::processEvents();
        flush();
        EXPECT_EQ(rows(w->ActiveBox).count("New"), 1) << rows(w->ActiveBox).join(",").toStdString();
        EXPECT_EQ(rows(w->ActiveBox).count("Build"), 1);
        (ok ? w->OKBut : w->PushButton2)->click();
        flush();
        closeAndReopen(w);
        EXPECT_EQ(stored(), (QStringList{"Build 2.5h", "Design 3h", "New 0.5h", "Ops 1h", "design 1h"}));
        const QStringList names = menu(ProjectKeeper_o::MenuKind::Regular);
        for (const char* name : {"Design", "design", "Build", "Ops", "New"})
            EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name << " in " << names.join(",").toStdString();
    }
}

// C1, C2: Design 3 h, design 1 h, Build 2 h, Ops 1 h; the phone's document
// applied while the window is open, Ops deleted in the window or not.
TEST_F(ProjectManagerOpenWhileOthersAddProjects, APhonesNewAndRenamedProjectsStayAfterOKAndCancel) {
    struct Case {
        const char* id;
        bool deleteOps;
        bool ok;
        QStringList after;
    } cases[] = {
        {"OK", false, true, {"Build 2 2h", "Design 3h", "Ops 1h", "Phone Job 0h", "design 1h"}},
        {"Cancel", false, false, {"Build 2 2h", "Design 3h", "Ops 1h", "Phone Job 0h", "design 1h"}},
        {"Ops deleted first, then OK", true, true, {"Build 2 2h", "Design 3h", "Phone Job 0h", "design 1h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ProjectManager_w* w = managerOverFourProjects();
        if (c.deleteOps) {
            select(w->ActiveBox, {"Ops"});
            dialogs.answers = {UserDialogs::Answer::Yes};
            w->DeleteButton_Action();
        }
        advance(60);
        ASSERT_TRUE(phoneSends(named("Build")->UID(), "Build 2"));
        flush();
        QCoreApplication::processEvents();
        flush();
        const QStringList shownRows = rows(w->ActiveBox);
        EXPECT_EQ(shownRows.count("Phone Job"), 1) << shownRows.join(",").toStdString();
        EXPECT_EQ(shownRows.count("Build 2"), 1) << shownRows.join(",").toStdString();
        EXPECT_EQ(shownRows.count("Build"), 0) << shownRows.join(",").toStdString();
        dialogs.answers = {UserDialogs::Answer::Yes, UserDialogs::Answer::Yes};
        (c.ok ? w->OKBut : w->PushButton2)->click();
        flush();
        closeAndReopen(w);
        EXPECT_EQ(stored(), c.after);
        QStringList menuNames;  // every project left, in the project menu once
        for (const QString& kept : c.after)
            menuNames << kept.left(kept.lastIndexOf(' '));
        QStringList names = menu(ProjectKeeper_o::MenuKind::Regular);
        names.sort(Qt::CaseSensitive);
        EXPECT_EQ(names, menuNames);
    }
}

}  // namespace
