// The merge window's two options where records of the open file differ only
// in letter case from the merged file's, and where a timer runs here on a
// project the merged file also holds: names only brings no work and changes
// no twin; sessions made the user's land on the record of their very name
// and make no team member; the running timer keeps its session, its project
// and its time.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"

#include <QCheckBox>

namespace {

class MergeOptionsBesideTwinsAndATimer : public OtherPersonsFilesFixture {
protected:
    // Each row: "notes: project / category at rate / member" of the visible
    // sessions, sorted.
    QStringList work() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const auto p = s->myProject();
            const auto c = s->TheCategory();
            out << s->Comment() + QStringLiteral(": ") + (p ? p->Name() : QStringLiteral("?")) + QStringLiteral(" / ") +
                       (c ? c->Name() + QStringLiteral(" at ") + c->Rate().toString() : QStringLiteral("?")) +
                       QStringLiteral(" / ") + (s->Employee() ? s->Employee()->GetName() : QStringLiteral("?"));
        }
        out.sort();
        return out;
    }
    QStringList members() const {
        QStringList out;
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            out << m->GetName();
        out.sort();
        return out;
    }
    QStringList projects() const {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            out << p->Name();
        out.sort();
        return out;
    }
    QStringList categories() const {
        QStringList out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().compare(QStringLiteral("review"), Qt::CaseInsensitive) == 0)
                out << c->Name() + QStringLiteral(" at ") + c->Rate().toString();
        out.sort();
        return out;
    }
    // "notes seconds" of the project's visible sessions, sorted, with
    // " timing" behind one whose timer runs.
    static QStringList sessionsOf(const std::shared_ptr<Project>& p) {
        QStringList got;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                got << s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeDisplay()) +
                           (s->IsTiming() ? QStringLiteral(" timing") : QString());
        got.sort();
        return got;
    }
    // A new data file copied as the laptop's, whose "Web" `onTheLaptop`
    // changes there; saved, and the new file opened again here. The copy's
    // path.
    QString laptopCopy(const std::function<void(const std::shared_ptr<Project>&)>& onTheLaptop) {
        loadNewFile();
        const QString laptop = dir->path() + QStringLiteral("/Laptop.bwd");
        QFile::remove(laptop);
        EXPECT_TRUE(QFile::copy(dataPath(), laptop));
        startNewShell();
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(laptop)));
        const auto there = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        EXPECT_TRUE(there);
        if (there)
            onTheLaptop(there);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        return laptop;
    }
    // With a timer on a new session "timing here" of this file's "Web" for
    // ten minutes, `laptop` is merged with the options given: the timer runs
    // on in "Web" with no second lost; five minutes later it stops. "Web".
    std::shared_ptr<Project> mergeWhileWebTimes(const QString& laptop, bool reassign, bool namesOnly) {
        const auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        EXPECT_TRUE(web);
        if (!web)
            return nullptr;
        const auto timing = addSession(web, 0, QStringLiteral("timing here"));
        timing->StartTiming(false);
        advance(600);
        EXPECT_EQ(timing->GetTimeDisplay(), 600);
        mergeWith(laptop, reassign, namesOnly);
        EXPECT_TRUE(timing->IsTiming()) << "the timer runs on";
        EXPECT_EQ(timing->GetTimeDisplay(), 600) << "no timed second lost";
        EXPECT_EQ(timing->myProject(), web);
        advance(300);
        timing->StopTiming(true, true);
        return web;
    }
    void mergeWith(const QString& file, bool reassign, bool namesOnly) {
        open();
        win->DragBox->ReceiveFolder(FolderItem(file));
        ASSERT_EQ(win->DragBox->count(), 1) << dialogs.asked.join(" | ").toStdString();
        win->Reassign->setChecked(reassign);
        win->NoSessions->setChecked(namesOnly);
        dialogs = ScriptedUserDialogs();
        win->MergeBut_Action();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_TRUE(win.isNull() || !win->isVisible());
        delete win.data();
    }
};

}  // namespace

// B3, B4, B5, B6 with the options: the open file holds "Dana Site" and
// "dana site", categories "Review" at 40 and "review" at 90, and team
// members "Dana Lee" and "dana lee", each with its own session. The file of
// "dana lee" holds her "dana site" and her "review" at 55 (UIDs of her own)
// with a session "theirs" of 30 minutes.
TEST_F(MergeOptionsBesideTwinsAndATimer, TheOptionsLeaveEachCaseTwinItsOwnWork) {
    const QString before[] = {"lower's: dana site / review at 90 / dana lee",
                              "upper's: Dana Site / Review at 40 / Dana Lee", "work: Web / No Category at 0 / Ann Smith"};
    const struct {
        const char* name;
        bool reassign, namesOnly;
        QStringList added;  // sessions beside the three the open file had
    } rows[] = {
        {"names only", false, true, {}},
        {"sessions become mine", true, false, {"theirs: dana site / review at 90 / Ann Smith"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir->path() + QStringLiteral("/Theirs.bwd");
        {
            app->Prefs->UserName = QStringLiteral("dana lee");
            app->Prefs->UserInitials = QStringLiteral("dl");
            app->Prefs->FilePath = FolderItem(path);
            app->CreateDefaultData();
            auto site = std::make_shared<Project>(QStringLiteral("dana site"), QString());
            app->ProjectKeeper->AddNewProject(site, true, false);
            app->AfterDataCreated();
            auto cat = Category::make(QStringLiteral("review"), Currency::fromUnits(55), 0x336699,
                                      QStringLiteral("C-THEIRS"));
            app->CatKeeper->AddNewCategory(cat, true);
            site->AddSession(Date::now(), 1800, QStringLiteral("theirs"), cat, Currency(), Currency(), QString(),
                             true, false, nullptr, false, QString(), true, false);
            ASSERT_TRUE(File::SaveFile());
            startNewShell();
        }
        loadNewFile();
        for (const auto& [name, uid, rate] :
             {std::tuple{"Review", "C-UPPER", 40}, std::tuple{"review", "C-LOWER", 90}})
            app->CatKeeper->AddNewCategory(Category::make(QString::fromLatin1(name), Currency::fromUnits(rate),
                                                          0x112233, QString::fromLatin1(uid)),
                                           true);
        auto upperSite = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        auto lowerSite = std::make_shared<Project>(QStringLiteral("dana site"), QString());
        app->ProjectKeeper->AddNewProject(upperSite, true, false);
        app->ProjectKeeper->AddNewProject(lowerSite, true, false);
        auto upper = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        auto lower = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("dana lee"), QStringLiteral("dl"));
        upperSite->AddSession(Date::now(), 600, QStringLiteral("upper's"), C("C-UPPER"),
                              Currency(), Currency(), QString(), true, false, upper, false, QString(), true, false);
        lowerSite->AddSession(Date::now(), 600, QStringLiteral("lower's"), C("C-LOWER"),
                              Currency(), Currency(), QString(), true, false, lower, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
        const QStringList membersBefore = members();
        const QStringList projectsBefore = projects();

        mergeWith(path, row.reassign, row.namesOnly);
        checkNowAndAfterAReopen(dataPath(), [&] {
            QStringList expected(std::begin(before), std::end(before));
            expected << row.added;
            expected.sort();
            EXPECT_EQ(work(), expected);
            EXPECT_EQ(members(), membersBefore) << "no member made or renamed";
            EXPECT_EQ(projects(), projectsBefore) << "no third Dana Site";
            const QStringList twins = categories();
            EXPECT_TRUE(twins.contains(QStringLiteral("Review at 40"))) << twins.join(", ").toStdString();
            EXPECT_TRUE(twins.contains(QStringLiteral("review at 90"))) << twins.join(", ").toStdString();
        });
        startNewShell();
    }
}

// C1: a timer runs here on a new session of "Web" when the user's own file
// from the laptop, which holds "Web" with a session added there, is merged,
// with each choice of the options. The timer runs on in "Web", its time
// counted; the laptop's session comes in unless names only are taken.
TEST_F(MergeOptionsBesideTwinsAndATimer, ATimerOnAProjectTheFileHoldsRunsOnWithItsTime) {
    const struct {
        const char* name;
        bool reassign, namesOnly;
        QStringList web;
    } rows[] = {
        {"neither", false, false, {"laptop work 1200", "timing here 900", "work 3600"}},
        {"sessions become mine", true, false, {"laptop work 1200", "timing here 900", "work 3600"}},
        {"names only", false, true, {"timing here 900", "work 3600"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString laptop = laptopCopy([&](const std::shared_ptr<Project>& there) {
            addSession(there, 1200, QStringLiteral("laptop work"));
        });
        const auto web = mergeWhileWebTimes(laptop, row.reassign, row.namesOnly);
        ASSERT_TRUE(web);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web"), true), web) << "one Web, the same";
        checkNowAndAfterAReopen(dataPath(), [&] {
            const auto p = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
            ASSERT_TRUE(p);
            EXPECT_EQ(sessionsOf(p), row.web);
        });
        startNewShell();
    }
}

// C3: on the laptop "Web" was shelved (archived) after a session was added
// there; here its timer runs when the laptop's file is merged. "Web" stays
// as the user has it here, active, and its timer runs on with its time.
TEST_F(MergeOptionsBesideTwinsAndATimer, ATimerOnAProjectTheFileHoldsShelvedRunsOn) {
    const QString laptop = laptopCopy([&](const std::shared_ptr<Project>& there) {
        addSession(there, 1200, QStringLiteral("laptop work"));
        advance(60);
        there->SetArchived(true);
    });
    ASSERT_TRUE(mergeWhileWebTimes(laptop, false, false));
    checkNowAndAfterAReopen(dataPath(), [&] {
        const auto p = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->Archived()) << "the project keeps its own flags";
        EXPECT_EQ(sessionsOf(p), (QStringList{"timing here 900", "work 3600"}))
            << "the sessions of a project its file holds shelved are not taken";
    });
}

// C4: on the laptop "Web" was renamed "Website" and a session added there;
// here its timer runs when the laptop's file is merged. One project of that
// UID stays, holding the laptop's session beside the timed one, and the
// timer runs on in it.
TEST_F(MergeOptionsBesideTwinsAndATimer, ATimerOnAProjectRenamedInTheFileRunsOnInTheOneProject) {
    QString uid;
    const QString laptop = laptopCopy([&](const std::shared_ptr<Project>& there) {
        uid = there->UID();
        advance(60);
        there->SetName(QStringLiteral("Website"));
        addSession(there, 1200, QStringLiteral("laptop work"));
    });
    ASSERT_TRUE(mergeWhileWebTimes(laptop, false, false));
    checkNowAndAfterAReopen(dataPath(), [&] {
        int ofUid = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            ofUid += p->UID() == uid ? 1 : 0;
        EXPECT_EQ(ofUid, 1) << projects().join(", ").toStdString();
        const auto p = app->ProjectKeeper->FindProjectByUID(uid);
        ASSERT_TRUE(p);
        EXPECT_EQ(sessionsOf(p), (QStringList{"laptop work 1200", "timing here 900", "work 3600"}));
    });
}
