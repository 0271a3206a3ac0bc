// A data file whose list of deleted records names records the same file holds
// live (an older run, another copy or a phone left the entry, in the UID's own
// letter case or another): the next run opens each record, of every kind,
// live with its values, no longer counts it as deleted, and its next save
// lists none of them. A file merged in does the same to what the open data
// holds live.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/session/Expense.h"
#include "tests/support/QtPrinters.h"

namespace {

class DeletionsNamingLiveRecords : public LifeCycleFixture {
protected:
    struct Held {
        QString session, expense, project, category, client;
    };
    // A project "Acme" of client "Lee & Sons" with an hour of work rated by
    // category "Review" (75.50 an hour) and a taxi of 42.50, saved.
    Held makeRecords() {
        auto web = loadNewFile();
        auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QString());
        app->ProjectKeeper->AddNewProject(acme, true, false);
        auto review = Category::make(QStringLiteral("Review"), Currency::fromCents(7550), 0x336699, QString());
        app->CatKeeper->AddNewCategory(review, true);
        auto lee = std::make_shared<Client>(QStringLiteral("Lee & Sons"));
        app->ClientKeeper->AddClient(lee);
        acme->SetClient(lee);
        auto work = addSession(acme, 3600, QStringLiteral("audit"));
        work->SetTheCategory(review);
        auto taxi = acme->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromCents(4250),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
        EXPECT_TRUE(taxi);
        EXPECT_TRUE(File::SaveFile());
        return {work->UID, taxi ? taxi->UID : QString(), acme->UID(), review->UID(), lee->UID()};
    }
    static QStringList all(const Held& h) { return {h.session, h.expense, h.project, h.category, h.client}; }
    // What the open data holds of those records, as a user sees them.
    QStringList seen(const Held& h) const {
        QStringList out;
        const auto work = app->SessionKeeper->GetSession(h.session);
        out << (work && !work->Deleted()
                    ? QStringLiteral("session %1 %2s %3")
                          .arg(work->Comment())
                          .arg(work->GetTimeUnrounded())
                          .arg(work->CategoryField() ? work->CategoryField()->GetName() : QStringLiteral("-"))
                    : QStringLiteral("session gone"));
        const auto taxi = app->SessionKeeper->GetSession(h.expense);
        out << (taxi && !taxi->Deleted() && taxi->IsExpense()
                    ? QStringLiteral("expense %1 %2").arg(taxi->Comment()).arg(taxi->ExpenseAmount().toCentsRounded())
                    : QStringLiteral("expense gone"));
        const auto acme = app->ProjectKeeper->FindProjectByUID(h.project);
        out << (acme && !acme->Deleted()
                    ? QStringLiteral("project %1 of %2")
                          .arg(acme->Name())
                          .arg(acme->Client() ? acme->Client()->Name() : QStringLiteral("-"))
                    : QStringLiteral("project gone"));
        const auto review = app->CatKeeper->FindCategoryByUID(h.category);
        out << (review && !review->Deleted()
                    ? QStringLiteral("category %1 %2").arg(review->GetName()).arg(review->Rate().toCentsRounded())
                    : QStringLiteral("category gone"));
        const auto lee = app->ClientKeeper->Get(h.client);
        out << (lee ? QStringLiteral("client ") + lee->Name() : QStringLiteral("client gone"));
        return out;
    }
    // The count line of the deleted-items block of the file on disk.
    QString deletedCountOnDisk() const {
        const QStringList lines = QString::fromUtf8(bytesOf(dataPath())).split(QLatin1Char('\n'));
        const qsizetype at = lines.indexOf(QStringLiteral("###Recently Deleted Items:"));
        return at < 0 || at + 1 >= lines.size() ? QStringLiteral("no block") : lines[at + 1].trimmed();
    }
    const QStringList kSeen{"session audit 3600s Review", "expense taxi 4250", "project Acme of Lee & Sons",
                            "category Review 7550", "client Lee & Sons"};
};

// R1-R10: the file lists each live record as deleted, ten days ago, under its
// own UID or the UID in lower case.
TEST_F(DeletionsNamingLiveRecords, TheNextRunOpensEachRecordLive) {
    const struct {
        const char* id;
        bool lowerCase;
    } rows[] = {
        {"R1-R5 under the records' own UIDs", false},
        {"R6-R10 under the UIDs in lower case", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        startNewShell();
        File::FileLoaded = false;
        const Held held = makeRecords();
        ASSERT_EQ(seen(held), kSeen);
        const Date tenDaysAgo = Date::fromTotalSeconds(Date::now().TotalSeconds() - 10 * 86400.0,
                                                       Date::now().GMTOffset());
        for (const QString& uid : all(held))
            app->DeletedItems->AddItem(row.lowerCase ? uid.toLower() : uid, tenDaysAgo);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_EQ(deletedCountOnDisk(), QStringLiteral("5"));

        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(seen(held), kSeen);
        for (const QString& uid : all(held)) {
            EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << uid.toStdString();
            EXPECT_FALSE(app->DeletedItems->HaveUID(uid.toLower())) << uid.toStdString();
        }
        ASSERT_TRUE(File::SaveFile());
        EXPECT_EQ(deletedCountOnDisk(), QStringLiteral("0"));
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(seen(held), kSeen);
    }
}

// R11: a file merged in lists as deleted every record the open data holds
// live, and a UID this data never held; none of it is taken: the records
// stay live, nothing is counted as deleted, through a save and the next run.
TEST_F(DeletionsNamingLiveRecords, AMergedFilesDeletionsLeaveTheOpenRecordsLive) {
    const Held held = makeRecords();
    const QString never = QStringLiteral("S-0F0F0F0F-1111-2222-3333-444444444444");
    for (const QString& uid : all(held) + QStringList{never})
        app->DeletedItems->AddItem(uid, Date::now());
    const QString other = dir->path() + QStringLiteral("/Other.bwd");
    app->Prefs->FilePath = FolderItem(other);
    ASSERT_TRUE(File::SaveFile());
    app->Prefs->FilePath = FolderItem(dataPath());
    app->DeletedItems->EraseAll();
    ASSERT_TRUE(File::SaveFile());

    ImportStyle merge;
    merge.Style = 2;
    ASSERT_TRUE(File::ReadFile(other, merge, false)) << fileMessages.join(" | ").toStdString();
    EXPECT_EQ(seen(held), kSeen);
    EXPECT_EQ(app->DeletedItems->Count(), 0);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(seen(held), kSeen);
    EXPECT_EQ(app->DeletedItems->Count(), 0);
    EXPECT_EQ(deletedCountOnDisk(), QStringLiteral("0"));
}

}  // namespace
