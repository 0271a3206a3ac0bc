// "Other people's sessions become mine": every merged session and expense is
// the user's own member afterwards, the very member the user records as,
// even where a colleague of the user's exact name is a member too. And a
// merged file's expenses come in once with their amounts, however often the
// file is merged, whichever option is chosen.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"

#include <QCheckBox>

namespace {

class MergedSessionsBecomeTheUsers : public OtherPersonsFilesFixture {
protected:
    // Dana's file: "Dana Site" with one session "on her site" and one
    // expense "Taxi" of $12.34.
    QString danasFileWithAnExpense() {
        const QString path = danasFile(QStringLiteral("Dana.bwd"), {"on her site"});
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(path)));
        auto site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
        EXPECT_TRUE(site);
        if (site)
            site->AddExpense(Date::now(), 0, QStringLiteral("Taxi"), nullptr, Currency::fromCents(1234), Currency(),
                             QString(), true, false, nullptr, false, QString(), true);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    void merge(const QString& file, bool reassign, bool noSessions) {
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(file));
        w.Reassign->setChecked(reassign);
        w.NoSessions->setChecked(noSessions);
        w.MergeBut_Action();
        delete win.data();
    }
    // The visible sessions with these notes.
    std::vector<std::shared_ptr<Session>> noted(const QString& notes) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes)
                out.push_back(s);
        return out;
    }
};

// E33-R9-A1 (added after the first cases ran, from reading how a merged
// session is given the user): a colleague who is also called "Ann Smith"
// sent a file, merged as it is, so two members bear the user's exact name
// (two UIDs). Dana's file merged next with "Other people's sessions become
// mine": her session and expense are the user's own member, not the
// colleague's, not a new "Ann Smith", and not left out; after a save and a
// new start too.
TEST_F(MergedSessionsBecomeTheUsers, EvenBesideAColleagueOfTheUsersName) {
    const QString dana = danasFileWithAnExpense();
    const QString colleague = dir->path() + QStringLiteral("/Colleague.bwd");
    {
        // The colleague's own program, on the colleague's computer.
        app->Prefs->FilePath = FolderItem(colleague);
        app->CreateDefaultData();
        auto theirs = std::make_shared<Project>(QStringLiteral("Their Site"), QString());
        app->ProjectKeeper->AddNewProject(theirs, true, false);
        app->AfterDataCreated();
        addSession(theirs, 1800, QStringLiteral("the colleague's"));
        ASSERT_TRUE(File::SaveFile());
        startNewShell();
    }
    loadNewFile();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto me = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(me);
    const QString myUID = me->UID;
    merge(colleague, false, false);
    const auto theirs = noted(QStringLiteral("the colleague's"));
    ASSERT_EQ(theirs.size(), 1u);
    ASSERT_TRUE(theirs[0]->Employee());
    const QString theirUID = theirs[0]->Employee()->UID;
    ASSERT_NE(theirUID, myUID) << "the colleague is a member of their own";
    const int members = app->EmployeeKeeper->GetNumberOfEmployees();
    dialogs.asked.clear();

    merge(dana, true, false);
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");

    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "saved and opened again" : "at once");
        if (reopened) {
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        }
        for (const char* notes : {"on her site", "Taxi"}) {
            SCOPED_TRACE(notes);
            const auto found = noted(QString::fromLatin1(notes));
            ASSERT_EQ(found.size(), 1u) << "the merged record came in once";
            ASSERT_TRUE(found[0]->Employee());
            // Whole UIDs compared: neither can be found inside the other.
            EXPECT_EQ(found[0]->Employee()->UID.toStdString(), myUID.toStdString())
                << "the colleague's UID is " << theirUID.toStdString();
        }
        EXPECT_EQ(app->EmployeeKeeper->GetNumberOfEmployees(), members) << "no member made";
        EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true));
    }
}

// E33-R9-A2 (added after the first cases ran: the merge suites hold no
// expense): Dana's $12.34 taxi merged twice comes in once at $12.34, hers
// as it is or the user's with sessions made the user's; with names and
// categories only it stays out. After a save and a new start too.
TEST_F(MergedSessionsBecomeTheUsers, AnExpenseComesInOnceWithItsAmount) {
    const struct {
        const char* name;
        bool reassign;
        bool noSessions;
        int expenses;       // how many "Taxi" expenses the user holds after both merges
        const char* whose;  // whose they are
    } rows[] = {
        {"as they are", false, false, 1, "Dana Lee"},
        {"other people's sessions become mine", true, false, 1, "Ann Smith"},
        {"project names and categories only", false, true, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString dana = danasFileWithAnExpense();
        loadNewFile();
        merge(dana, row.reassign, row.noSessions);
        merge(dana, row.reassign, row.noSessions);
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "saved and opened again" : "at once");
            if (reopened) {
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
            }
            const auto taxis = noted(QStringLiteral("Taxi"));
            ASSERT_EQ(int(taxis.size()), row.expenses);
            for (const auto& taxi : taxis) {
                EXPECT_TRUE(taxi->IsExpense());
                EXPECT_EQ(taxi->GetMoney(true, true), Currency::fromCents(1234));
                ASSERT_TRUE(taxi->Employee());
                EXPECT_EQ(taxi->Employee()->GetName().toStdString(), row.whose);
            }
        }
        startNewShell();
        QFile::remove(dana);
        QFile::remove(dataPath());
        QFile::remove(journalPath());
    }
}

}  // namespace

