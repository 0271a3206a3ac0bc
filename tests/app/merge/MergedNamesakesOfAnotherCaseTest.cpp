// Another person's file whose category or whose owner has the name of one of
// two records of the open file that differ only in letter case: the merged
// work joins the record of exactly its name, the twin keeps its own name,
// rate and sessions, and so it stays after a save and a new start.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "storage/datafile/FileClosing.h"

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRadioButton>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

namespace {

class MergedNamesakesOfAnotherCase : public OtherPersonsFilesFixture {
protected:
    // A file of `owner`'s program: project "Dana Site" with one session of
    // 30 minutes, "theirs", in a category `category` of her own at $55.
    QString ownersFile(const QString& owner, const QString& category) {
        const QString path = dir->path() + QStringLiteral("/Theirs.bwd");
        app->Prefs->UserName = owner;
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
        app->ProjectKeeper->AddNewProject(site, true, false);
        app->AfterDataCreated();
        auto cat = Category::make(category, Currency::fromUnits(55), 0x336699, QStringLiteral("C-THEIRS"));
        app->CatKeeper->AddNewCategory(cat, true);
        site->AddSession(Date::now(), 1800, QStringLiteral("theirs"), cat, Currency(), Currency(), QString(), true,
                         false, nullptr, false, QString(), true, false);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    // The open file's twins: "Review" at $40 and "review" at $90, and team
    // members "Dana Lee" and "dana lee", each with a session of its own.
    void openFileWithTwins() {
        loadNewFile();
        auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
        for (const auto& [name, uid, rate] : {std::tuple{"Review", "C-UPPER", 40}, std::tuple{"review", "C-LOWER", 90}})
            app->CatKeeper->AddNewCategory(
                Category::make(QString::fromLatin1(name), Currency::fromUnits(rate), 0x112233, QString::fromLatin1(uid)),
                true);
        auto upper = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        auto lower = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("dana lee"), QStringLiteral("dl"));
        web->AddSession(Date::now(), 600, QStringLiteral("upper's"), C("C-UPPER"), Currency(), Currency(), QString(),
                        true, false, upper, false, QString(), true, false);
        web->AddSession(Date::now(), 600, QStringLiteral("lower's"), C("C-LOWER"), Currency(), Currency(), QString(),
                        true, false, lower, false, QString(), true, false);
        ASSERT_TRUE(File::SaveFile());
    }
    // "category name at rate / member name (which twin)" of the session
    // with these notes.
    std::string where(const QString& notes) const {
        const auto s = sessionNoted(notes);
        if (!s)
            return "none";
        const auto member = s->Employee();
        const auto memberOf = [this](const char* n) {
            const auto held = sessionNoted(QString::fromLatin1(n));
            return held ? held->Employee() : nullptr;
        };
        const QString twin = !member                      ? QStringLiteral("?")
                             : member == memberOf("upper's") ? QStringLiteral("upper")
                             : member == memberOf("lower's") ? QStringLiteral("lower")
                                                             : QStringLiteral("new");
        return (s->TheCategory()->Name() + QStringLiteral(" at ") + s->TheCategory()->Rate().toString() +
                QStringLiteral(" / ") + (member ? member->GetName() : QStringLiteral("?")) + QStringLiteral(" (") +
                twin + QLatin1Char(')'))
            .toStdString();
    }
};

}  // namespace

// M2, M4: a category of one name in another case, and an owner of one name
// in another case, find the record of their very name.
TEST_F(MergedNamesakesOfAnotherCase, TheWorkJoinsTheRecordOfItsVeryName) {
    const struct {
        const char* owner;
        const char* category;
        const char* theirs;  // where the merged session stands
    } rows[] = {
        {"Dana Lee", "review", "review at 90 / Dana Lee (upper)"},
        {"dana lee", "Review", "Review at 40 / dana lee (lower)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.owner);
        const QString file = ownersFile(QString::fromLatin1(row.owner), QString::fromLatin1(row.category));
        openFileWithTwins();
        merge(file);
        checkNowAndAfterAReopen(dataPath(), [&] {
            EXPECT_EQ(where(QStringLiteral("theirs")), row.theirs);
            EXPECT_EQ(where(QStringLiteral("upper's")), "Review at 40 / Dana Lee (upper)");
            EXPECT_EQ(where(QStringLiteral("lower's")), "review at 90 / dana lee (lower)");
            int danas = 0;
            for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
                danas += m->GetName().compare(QStringLiteral("dana lee"), Qt::CaseInsensitive) == 0 ? 1 : 0;
            EXPECT_EQ(danas, 2) << "no third Dana";
        });
        startNewShell();
    }
}

// F4: Cancel at each step takes nothing in: the open dialog cancelled adds
// no row, Cancel on the window with a file listed reads nothing and closes
// it, and the window asked for again starts empty with Import off.
TEST_F(MergedNamesakesOfAnotherCase, CancelAtEachStepTakesNothingIn) {
    const QString file = ownersFile(QStringLiteral("Dana Lee"), QStringLiteral("review"));
    loadNewFile();
    const QStringList before = visibleNotes();
    MergeWin& w = open();
    dialogs.files << FolderItem(file);
    w.bAdd->click();
    ASSERT_EQ(w.DragBox->count(), 1);
    EXPECT_TRUE(w.MergeBut->isEnabled());
    w.bAdd->click();  // the open dialog cancelled
    EXPECT_EQ(w.DragBox->count(), 1);
    EXPECT_EQ(w.DragBox->Files.size(), 1);
    w.Cancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull() || !win->isVisible()) << "the window closes";
    EXPECT_EQ(visibleNotes(), before);
    EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true));
    EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));

    MergeWin& again = open();
    EXPECT_EQ(again.DragBox->count(), 0);
    EXPECT_FALSE(again.MergeBut->isEnabled());
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), before);
}

// F6: notes of a merged session come in with every character their program
// wrote, and keep them through a save and a new start.
TEST_F(MergedNamesakesOfAnotherCase, MergedNotesKeepEveryCharacter) {
    const QString notes[] = {
        QStringLiteral("=1+1"),
        QStringLiteral("two\r\nlines\tand a tab"),
        QStringLiteral("lone\rCR and\u2028separator"),
        QStringLiteral("  spaced\u00A0out  "),
        QStringLiteral("😀 at the end 😀"),
        QStringLiteral("[EMPTY_LINE]"),
        QStringLiteral("###not a comment"),
        QStringLiteral("NIL"),
    };
    const QString path = dir->path() + QStringLiteral("/Notes.bwd");
    app->Prefs->UserName = QStringLiteral("Dana Lee");
    app->Prefs->FilePath = FolderItem(path);
    app->CreateDefaultData();
    auto site = std::make_shared<Project>(QStringLiteral("Dana Site"), QString());
    app->ProjectKeeper->AddNewProject(site, true, false);
    app->AfterDataCreated();
    for (const QString& n : notes)
        addSession(site, 600, n);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    loadNewFile();
    merge(path);
    QStringList want(std::begin(notes), std::end(notes));
    want.sort();
    EXPECT_EQ(notesIn(QStringLiteral("Dana Site")), want);
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(notesIn(QStringLiteral("Dana Site")), want);
}

// F9 (added after reading the window's code): the merge window outlives the
// data file it was opened on. Import pressed after that file was closed
// takes nothing into the program, which holds no file, and does not close
// as a merge that succeeded; the file opened again holds none of it.
TEST_F(MergedNamesakesOfAnotherCase, ImportAfterTheDataFileClosedTakesNothing) {
    const QString file = ownersFile(QStringLiteral("Dana Lee"), QStringLiteral("review"));
    loadNewFile();
    const QStringList before = visibleNotes();
    MergeWin& w = open();
    w.DragBox->ReceiveFolder(FolderItem(file));
    ASSERT_EQ(w.DragBox->Files.size(), 1);
    ASSERT_TRUE(File::SaveAndClose(false));
    ASSERT_FALSE(File::FileLoaded);
    dialogs.asked.clear();
    if (!win.isNull()) {
        w.MergeBut_Action();
        EXPECT_FALSE(File::FileLoaded);
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
        EXPECT_EQ(sessionCount(), 0);
        EXPECT_FALSE(dialogs.asked.isEmpty() && !win.isNull() && !win->isVisible())
            << "closed without a word, as after a merge";
    }
    // Opened again in the same run, and after a new start.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "after a new start" : "in the same run");
        if (pass)
            startNewShell();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        EXPECT_EQ(visibleNotes(), before);
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true));
        EXPECT_FALSE(app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Dana Lee"), true));
        if (!pass)
            ASSERT_TRUE(File::SaveAndClose(false));
    }
}

// F10 (added after reading the tests): a colleague's file still holds a
// session of the user's, from a merge the colleague made before the user
// deleted it. Merging that file for a team report does not bring the
// deleted session back into the user's hours, before and after a save and
// a new start, or with the user's own older copy of the data file.
TEST_F(MergedNamesakesOfAnotherCase, ASessionTheUserDeletedStaysDeleted) {
    // Dana's file: her own session and a copy of the user's "mine, deleted".
    const QString danas = dir->path() + QStringLiteral("/Dana.bwd");
    app->Prefs->UserName = QStringLiteral("Dana Lee");
    app->Prefs->FilePath = FolderItem(danas);
    app->CreateDefaultData();
    auto web = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(web, true, false);
    app->AfterDataCreated();
    auto ann = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Ann Smith"), QStringLiteral("AS"));
    web->AddSession(Date::now(), 7200, QStringLiteral("mine, deleted"), nullptr, Currency(), Currency(),
                    QStringLiteral("S-ANN-GONE"), true, false, ann, false, QString(), true, false);
    addSession(web, 1800, QStringLiteral("dana's"));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();

    // The user's file: the session made, saved (an older copy kept), then
    // deleted and saved again.
    web = loadNewFile();
    web->AddSession(Date::now(), 7200, QStringLiteral("mine, deleted"), nullptr, Currency(), Currency(),
                    QStringLiteral("S-ANN-GONE"), true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(File::SaveFile());
    const QString older = dir->path() + QStringLiteral("/Work older copy.bwd");
    ASSERT_TRUE(QFile::copy(dataPath(), older));
    sessionNoted(QStringLiteral("mine, deleted"))->Delete(false, nullptr, false, false);
    ASSERT_TRUE(File::SaveFile());
    ASSERT_FALSE(sessionNoted(QStringLiteral("mine, deleted")));

    for (const QString& file : {danas, older}) {
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        merge(file);
        checkNowAndAfterAReopen(dataPath(), [&] {
            EXPECT_FALSE(sessionNoted(QStringLiteral("mine, deleted")));
            if (file == danas)
                EXPECT_TRUE(sessionNoted(QStringLiteral("dana's"))) << "the rest of the file comes in";
        });
    }

    // A copy changed after the deletion (added by the lead with the mend):
    // that change is the later word, and the session comes back with it.
    const QString later = dir->path() + QStringLiteral("/Work changed later.bwd");
    ASSERT_TRUE(QFile::copy(older, later));
    const QString work = dataPath();
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(later)));
    const auto changed = sessionNoted(QStringLiteral("mine, deleted"));
    ASSERT_TRUE(changed);
    changed->SetComment(QStringLiteral("mine, changed after"));
    changed->SetLastModified(Date::fromTotalSeconds(Date::now().TotalSeconds() + 120, 0));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(work)));
    merge(later);
    checkNowAndAfterAReopen(work, [&] { EXPECT_TRUE(sessionNoted(QStringLiteral("mine, changed after"))); });
}

// F5, with the export window (added after reading the tests): a report of
// "Web" stands open with an export window on its list while Dana's file
// brings half an hour more to "Web". The copy made after the merge holds
// her line and a Grand Total of 1.5 hours (the user's hour and her half).
TEST_F(MergedNamesakesOfAnotherCase, AnExportOpenAcrossAMergeWritesWhatItBrought) {
    const QString danas = ownersFile(QStringLiteral("Dana Lee"), QStringLiteral("review"));
    // Her file's session is in "Dana Site"; one in "Web" as well.
    startNewShell();
    app->Prefs->UserName = QStringLiteral("Dana Lee");
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(danas)));
    auto herWeb = std::make_shared<Project>(QStringLiteral("Web"), QString());
    app->ProjectKeeper->AddNewProject(herWeb, true, false);
    addSession(herWeb, 1800, QStringLiteral("dana's web"));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();

    auto web = loadNewFile();
    QPointer<ReportWin> report = new ReportWin(false, false);
    report->SetCurrentProject(web);
    QCoreApplication::processEvents();
    auto* list = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ASSERT_TRUE(list);
    QPointer<ExportReport> exporter = new ExportReport;
    exporter->Constructor(list);
    exporter->pmFormat->setCurrentIndex(2);
    exporter->ExportAll->setChecked(true);

    merge(danas);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(exporter.isNull());
    exporter->PushButton3->click();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bool hers = false;
    for (const QString& line : lines)
        hers |= line.endsWith(QStringLiteral("\"dana's web\""));
    EXPECT_TRUE(hers) << lines.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(lines.isEmpty());
    QStringList total;
    for (const QString& cell : lines.last().split(QLatin1Char('\t')))
        if (!cell.isEmpty())
            total << cell;
    EXPECT_EQ(total, (QStringList{"Grand Total", "1.5", "0"})) << lines.join(QLatin1Char('|')).toStdString();
    delete exporter.data();
    delete report.data();
}
