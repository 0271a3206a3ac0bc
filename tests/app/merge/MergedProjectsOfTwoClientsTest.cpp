// Merging a colleague's data file through the merge window: their project of
// the name of one held here joins it only when it is the same client's. Their
// "Website" for Beta poured into the user's "Website" for Acme would put
// Beta's hours on Acme's invoices.
#include "tests/app/journal/JournalFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QCheckBox>

namespace {

class MergedProjectsOfTwoClients : public JournalFixture {
protected:
    void TearDown() override {
        delete win.data();
        JournalFixture::TearDown();
    }
    // The colleague's data file: "Website" (of that client, or of none) with
    // two hours of their work.
    QString colleaguesFile(const QString& clientName) {
        const QString path = dir->path() + QStringLiteral("/Colleague.bwd");
        app->Prefs->UserName = QStringLiteral("Lea Grant");
        app->Prefs->UserInitials = QStringLiteral("LG");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Website"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        if (!clientName.isEmpty())
            site->SetClient(app->ClientKeeper->CreateClient(clientName));
        app->AfterDataCreated();
        addSession(site, 7200, QStringLiteral("theirs"));
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    // Every project named Website, as "client: notes of its sessions", sorted
    // and joined by " ; ".
    std::string websites() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (p->Name() == QStringLiteral("Website"))
                out << (p->Client() ? p->Client()->Name() : QStringLiteral("(none)")) + QStringLiteral(": ") +
                           notesOf(p).join(QLatin1Char(','));
        out.sort();
        return out.join(QStringLiteral(" ; ")).toStdString();
    }
    QPointer<MergeWin> win;
};

// C10 through the program (added after the store's mend): the user's Website
// of Acme with an hour of the user's work.
TEST_F(MergedProjectsOfTwoClients, JoinOnlyWhereTheClientIsTheSame) {
    const struct {
        const char* what;
        const char* colleaguesClient;
        const char* after;
    } rows[] = {
        {"another client: two projects", "Beta", "Acme: mine ; Beta: theirs"},
        {"the colleague's without a client: one project", "", "Acme: mine,theirs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString colleague = colleaguesFile(QString::fromUtf8(row.colleaguesClient));
        loadNewFile();
        auto website = std::make_shared<Project>(QStringLiteral("Website"), QString());
        app->ProjectKeeper->AddNewProject(website, true, false);
        website->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
        addSession(website, 3600, QStringLiteral("mine"));
        ASSERT_TRUE(File::SaveFile());

        win = MergeWin::ShowShared();
        win->DragBox->ReceiveFolder(FolderItem(colleague));
        win->MergeBut_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(websites(), row.after);

        delete win.data();
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(websites(), row.after) << "saved and opened again";

        startNewShell();
        QFile::remove(colleague);
        QFile::remove(dataPath());
        QFile::remove(journalPath());
    }
}

}  // namespace
