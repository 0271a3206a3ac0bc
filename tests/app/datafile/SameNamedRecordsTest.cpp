// Records that share a name: projects "Design" and "design" and two named
// "Site", categories "Code" and "code" and two named "Twin", two team members
// named "Dana Lee", each with rates and sessions of its own. Every path that
// takes a record by name or hands one on (imports, merges, the recent timers
// and projects, a phone's new records, calendar titles, saved views, the
// tray's commands, the report's invoice, the defaults, a rename of the user)
// reaches exactly the record chosen, and still does after a save and a start
// of the program on the saved file; a name several records answer alike is
// refused.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "integrations/calendar/CalParser.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/PreferencesLinks.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportWin.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/PreferencesRecords.h"
#include "sync/device/XMLParser.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/TimerKeeper.h"
#include "windows/import/Import.h"
#include "windows/projectwin/ProjectWin.h"

#include <QJsonDocument>
#include <QPointer>

#include <functional>

namespace {

// Each category, project and member has a fixed UID, and the checks look records up by it through
// P, C and M. Names can't tell the twins apart, and a pointer taken before restart() belongs to
// the file that was closed.
class SameNamedRecords : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        // Keeps the machine's own locale out of the results; the import rows write their dates
        // month first, as in 3/14/26.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override {
        // A window destroyed earlier, say by its parent, has left a null QPointer here, and
        // deleting null does nothing. The windows go before the base fixture takes down what they
        // show.
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        LifeCycleFixture::TearDown();
    }

    // The records, saved as the working file and open.
    void build() {
        // The ASSERT at the end returns from build() alone, not from the test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        app->CreateDefaultData();
        // Every category gets a rate of its own, so a session that lands on the wrong twin shows
        // it in the rate as well as in the UID.
        auto category = [this](const char* name, const char* uid, int rate) {
            auto c = Category::make(QString::fromUtf8(name), Currency::fromUnits(rate), 0x336699,
                                    QString::fromUtf8(uid));
            app->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        // The capital one is added first: a lookup that ignored case and took the first hit would
        // answer "code" with C-upper at 10 instead of C-lower at 90.
        auto Code = category("Code", "C-upper", 10), code = category("code", "C-lower", 90);
        auto twin1 = category("Twin", "C-twin1", 20), twin2 = category("Twin", "C-twin2", 30);
        auto project = [this](const char* name, const char* uid, const std::shared_ptr<Category>& cat) {
            auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromUtf8(uid));
            app->ProjectKeeper->AddNewProject(p, true, false);
            // Each project's default category is the twin that belongs to it, so a mix-up of
            // projects also brings the wrong category along.
            p->SetDefaultCategory(cat);
            return p;
        };
        auto Design = project("Design", "P-upper", Code), design = project("design", "P-lower", code);
        auto site1 = project("Site", "P-site1", twin1), site2 = project("Site", "P-site2", twin2);
        auto member = [this](const char* uid) {
            auto m = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
            m->UID = QString::fromUtf8(uid);
            m->UIDMadeHere = false;
            m->Email = QString::fromUtf8(uid).mid(7) + QStringLiteral("@example.org");
            app->EmployeeKeeper->AddEmployee(m);
            return m;
        };
        auto dana1 = member("local.-dana1"), dana2 = member("local.-dana2");
        // Project rates are kept by address. Each Site has a rate for one Dana only, 40 for the
        // first and 50 for the second, so a rate filed under the shared name would show up on the
        // wrong project.
        site1->SetEmployeeRateByEmail(dana1->Email, Currency::fromUnits(40), false);
        site2->SetEmployeeRateByEmail(dana2->Email, Currency::fromUnits(50), false);
        // The notes are the handle by which withNotes() finds a session again, so each must be
        // unique. "Design work" and "design work" count as different, since QString compares case.
        // The first four name no member and are expected to fall to the current user.
        work(Design, Code, "Design work");
        work(design, code, "design work");
        work(site1, twin1, "site one");
        work(site2, twin2, "site two");
        work(site1, twin1, "dana one", dana1);
        work(site2, twin2, "dana two", dana2);
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
    }
    std::shared_ptr<Session> work(const std::shared_ptr<Project>& p, const std::shared_ptr<Category>& c,
                                  const char* notes, const std::shared_ptr<cEmployee>& member = nullptr) {
        auto s = p->AddSession(Date::now(), 3600, QString::fromUtf8(notes), c, Currency(), Currency(), QString(),
                               true, false, member, false, QString(), true, false);
        advance(60);
        return s;
    }
    // Saves, ends the program and starts it again on the saved file.
    void restart() {
        // Order matters here: save, write the timers, drop the windows, close the file, then start
        // the new shell and open the saved file. As in build(), a failed ASSERT leaves this method
        // only, so callers check for it.
        ASSERT_TRUE(File::SaveFile());
        // The recent timers have a write of their own beside the saved file; without it the row on
        // recent timers would find nothing from before the restart.
        if (app->TimerKeeper)
            app->TimerKeeper->Write();
        // The windows must go while the file they show is still open. The list is then emptied, so
        // the new shell starts with none.
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        opened.clear();
        File::CloseWithoutSaving(false);
        startNewShell();
        // Cleared by hand so that the ASSERT after the opening proves this load, not a flag left
        // over from the file before.
        File::FileLoaded = false;
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }

    // The visible session with these notes; null when none or several.
    std::shared_ptr<Session> withNotes(const QString& notes) const {
        std::shared_ptr<Session> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible() || s->Comment() != notes)
                continue;
            // A second match gives null instead of the first one found, so a session doubled by an
            // import or a merge makes the check fail rather than pass by luck.
            if (found)
                return nullptr;
            found = s;
        }
        return found;
    }
    // "project UID / category UID / rate / member UID" of the session with
    // these notes, "none" without one.
    std::string where(const QString& notes) const {
        const auto s = withNotes(notes);
        if (!s)
            return "none";
        // For the session "design work" this gives "P-lower / C-lower / 90 / " and the user's UID.
        // A missing member becomes "?", but project and category are read directly, so the session
        // must have both.
        return (s->myProject()->UID() + QStringLiteral(" / ") + s->TheCategory()->UID() + QStringLiteral(" / ") +
                s->TheCategory()->Rate().toString() + QStringLiteral(" / ") +
                (s->Employee() ? s->Employee()->UID : QStringLiteral("?")))
            .toStdString();
    }
    // The user's UID is asked for at the time of the check, since unlike the Danas' it is not set
    // by build().
    std::string me() const {
        const auto m = app->EmployeeKeeper->GetCurrentEmployee();
        return m ? m->UID.toStdString() : "?";
    }
    // A file of another copy of the program: its own "Design" and "design"
    // (UIDs of its own), with one session in its "design".
    QString otherCopysFile() {
        const QString path = dir->path() + QStringLiteral("/Colleague.bwd");
        // This points the program at the colleague's file; the caller has to set FilePath back to
        // its own file before build() saves.
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        for (const char* name : {"Design", "design"})
            app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QString::fromUtf8(name), QString()), true,
                                              false);
        app->AfterDataCreated();
        // The other copy holds both spellings too, so the exact name must already pick the right
        // project here. The session gets no category, which is why the merge row compares the
        // project alone.
        work(app->ProjectKeeper->FindProject(QStringLiteral("design")), nullptr, "merged");
        EXPECT_TRUE(File::SaveFile());
        // Closing and starting a new shell leaves nothing of the colleague's records in memory;
        // they can reach the test's file only through the merge.
        File::CloseWithoutSaving(false);
        startNewShell();
        return path;
    }
    // A paired phone's document with a new category C-phone and a new
    // project P-phone of these names, applied; true when applied to its end.
    bool phoneSends(const char* category, int rate, const char* project) {
        app->Prefs->WinPrefsSyncWifi = true;
        // The key must be registered first, because the reader is given the device that
        // GetDeviceByKey finds for it.
        app->SyncKeyKeeper->AddSyncKey(QStringLiteral("K-phone"), QStringLiteral("Phone"));
        // Names go into the XML as they are, so callers must pass text without characters such as
        // & or <. The new project names no category of its own.
        const QByteArray doc = "<bellwick-sync changesSince=\"1\" changesUntil=\"1773000000\"><categories>"
                               "<category uid=\"C-phone\"><name>" + QByteArray(category) + "</name><rate>" +
                               QByteArray::number(rate) +
                               "</rate><lastModified>1773000000</lastModified></category></categories>"
                               "<projects><project uid=\"P-phone\"><name>" + QByteArray(project) +
                               "</name><lastModified>1773000000</lastModified></project></projects></bellwick-sync>";
        auto reader =
            std::make_shared<XMLParser>(doc, app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("K-phone")), [] {}, 0);
        reader->RunHere();
        return reader->Applied;
    }
    // QPointer rather than a plain pointer: a window may be destroyed by something else before the
    // cleanup, and deleting it again would crash.
    QList<QPointer<QWidget>> opened;
};

TEST_F(SameNamedRecords, EachPathReachesTheRecordChosen) {
    // `act` and `check` are called without a test, so a row with nothing to do still needs an
    // empty lambda; an empty std::function would throw when called. `before` may be left out, as
    // the loop tests it first.
    struct Row {
        const char* name;
        // What the user (or the phone, the calendar, another file) does; may
        // check what it sees at once.
        std::function<void()> act;
        // What the program holds after a save and a new start on the file.
        std::function<void()> check;
        // Made before the records (a file to merge); its result goes to `act`.
        std::function<QString()> before = {};
    };
    // Carries text from `before` to `act`, or from `act` over the restart to `check`. It is reset
    // for each row. The lambdas hold it by reference, so it must be declared ahead of the rows.
    QString prepared;
    const Row rows[] = {
        {"an imported line names design and code exactly",
         [&] {
             // The fields are split by tabs: project, member, hours, date, category, notes. The
             // member is left empty here, and the session is expected to go to the user.
             const auto out = Import::ParseLines({"design\t\t1.5\t3/14/26\tcode\timported"}, 0);
             EXPECT_EQ(out.errors.toStdString(), "");
             EXPECT_EQ(Import::Commit(out.sessions), 1);
         },
         [&] { EXPECT_EQ(where("imported"), "P-lower / C-lower / 90 / " + me()); }},
        {"an imported line whose names match only ignoring case, and alike, is refused",
         [&] {
             // "DESIGN" equals neither project exactly but both when case is ignored, so there is
             // no single answer. "Site" fails even though it is exact, because two projects bear
             // it. The last two lines try the shared member name and the shared initials.
             const auto out = Import::ParseLines({"DESIGN\t\t1\t3/14/26\tcode\tno",
                                                  "design\t\t1\t3/14/26\tCODE\tno",
                                                  "Site\t\t1\t3/14/26\tcode\tno",
                                                  "design\tDana Lee\t1\t3/14/26\tcode\tno",
                                                  "design\tDL\t1\t3/14/26\tcode\tno"},
                                                 0);
             EXPECT_EQ(out.errors.toStdString(), "Skipped Line: 0 Project named by more than one: DESIGN\n"
                                   "Skipped Line: 1 Category named by more than one: CODE\n"
                                   "Skipped Line: 2 Project named by more than one: Site\n"
                                   "Skipped Line: 3 Team member named by more than one: Dana Lee\n"
                                   "Skipped Line: 4 Team member named by more than one: DL\n");
             EXPECT_TRUE(out.sessions.empty());
         },
         [&] { EXPECT_EQ(where("no"), "none"); }},
        {"a merged file's design sessions join the held design",
         [&] {
             ImportStyle merge;
             merge.Style = 2;
             merge.DisableiCalIntegration = true;
             // `prepared` holds the path that otherCopysFile() returned. An ASSERT in a lambda
             // leaves just that lambda; the loop still goes on to the restart and the check.
             ASSERT_TRUE(File::ReadFile(prepared, merge, false));
         },
         [&] {
             // The first seven characters are the project's UID; the category is left out because
             // the merged session was made without one.
             EXPECT_EQ(where("merged").substr(0, 7), "P-lower");
             ASSERT_TRUE(P("P-upper"));
             // Had the merged session gone to "Design" instead, there would be three.
             EXPECT_EQ(P("P-upper")->GetAllSessions().size(), 2u) << "its own and the invisible one";
         },
         [&] { return otherCopysFile(); }},
        {"the recent timers come back on the twins timed",
         [&] {
             // One twin of each kind: "design", which differs from its twin in case, and the
             // second "Site", which does not differ at all. Neither was the first of its name to
             // be added.
             for (const char* uid : {"P-lower", "P-site2"}) {
                 auto s = P(uid)->AddSession(Date::now(), 0, QStringLiteral("timed"), P(uid)->DefaultCategory(),
                                             Currency(), Currency(), QString(), true, false, nullptr, false,
                                             QString(), true, false);
                 s->StartTiming(false);
                 advance(120);
                 s->StopTiming(true, false);
                 app->TimerKeeper->AddTimer(s);
             }
         },
         [&] {
             // Sorted so that the check is about which project and category came back, not about
             // their order.
             QStringList pairs;
             for (const auto& s : app->TimerKeeper->RecentSessionsInOrder())
                 pairs << s->myProject()->UID() + "/" + s->TheCategory()->UID();
             pairs.sort();
             EXPECT_EQ(pairs, (QStringList{"P-lower/C-lower", "P-site2/C-twin2"}));
         }},
        {"the recent projects keep both twins",
         [&] {
             app->RecentProjects->AddProject(P("P-upper"));
             app->RecentProjects->AddProject(P("P-lower"));
             app->RecentProjects->AddProject(P("P-site2"));
             // Names go on the first line and UIDs on the second, each joined by "|". Both lists
             // are taken before the restart, as the check feeds them back by hand.
             prepared = PreferencesRecords::RecentProjectNames().join('|') + "\n" +
                        PreferencesRecords::RecentProjectUIDs().join('|');
         },
         [&] {
             // What the preferences file keeps, read back by a new start.
             app->RecentProjects->EraseAll();
             app->RecentProjects->ProjectNamesFromAppLaunch.clear();
             app->RecentProjects->ProjectUIDsFromAppLaunch.clear();
             const QStringList kept = prepared.split('\n');
             for (const QString& name : kept[0].split('|'))
                 PreferencesRecords::AddRecentProjectName(name);
             for (const QString& uid : kept[1].split('|'))
                 PreferencesRecords::AddRecentProjectUID(uid);
             QStringList recent;
             for (const auto& p : app->RecentProjects->GetRecent(10))
                 recent << p->UID();
             // Newest first, the reverse of the order in which they were added. A list that knew
             // names alone could not tell which Site was meant.
             EXPECT_EQ(recent, (QStringList{"P-site2", "P-lower", "P-upper"}));
         }},
        {"a phone's new design and code take over the exact design and code",
         [&] { EXPECT_TRUE(phoneSends("code", 90, "design")); },
         [&] {
             // The old session "design work" must now sit under the phone's project and category,
             // while "Design work" stays where it was. The phone sends the rate 90, the same as
             // C-lower had, so here the UIDs carry the proof.
             ASSERT_TRUE(P("P-phone"));
             EXPECT_EQ(P("P-phone")->Name(), "design");
             EXPECT_EQ(where("design work"), "P-phone / C-phone / 90 / " + me());
             EXPECT_EQ(where("Design work"), "P-upper / C-upper / 10 / " + me());
             ASSERT_TRUE(P("P-upper") && C("C-upper"));
             EXPECT_EQ(P("P-upper")->Name(), "Design");
             EXPECT_EQ(C("C-upper")->Name(), "Code");
         }},
        {"a phone's new Site and Twin, which two records answer alike, take over neither",
         [&] { EXPECT_TRUE(phoneSends("Twin", 5, "Site")); },
         [&] {
             // The phone's records must exist beside both twins. Its Twin came with rate 5, so a
             // twin that had been taken over or overwritten would no longer show 20 or 30.
             ASSERT_TRUE(P("P-site1") && P("P-site2") && P("P-phone"));
             ASSERT_TRUE(C("C-twin1") && C("C-twin2") && C("C-phone"));
             EXPECT_EQ(C("C-twin1")->Rate(), Currency::fromUnits(20));
             EXPECT_EQ(C("C-twin2")->Rate(), Currency::fromUnits(30));
         }},
        {"a calendar event titled [code] names code, one titled [CODE] neither",
         [&] {
             // An exact match wins even though another category matches when case is ignored.
             // "[CODE]" has two such loose matches and no exact one, and "[Twin]" has two exact
             // ones, so both give null.
             EXPECT_EQ(CalParser::GetCategory(QStringLiteral("design \u2014 [code] notes")), C("C-lower"));
             EXPECT_EQ(CalParser::GetCategory(QStringLiteral("Design \u2014 [Code] notes")), C("C-upper"));
             EXPECT_EQ(CalParser::GetCategory(QStringLiteral("design \u2014 [CODE] notes")), nullptr);
             EXPECT_EQ(CalParser::GetCategory(QStringLiteral("site \u2014 [Twin] notes")), nullptr);
             // The same rule on a plain list of names: the answer is the matching name, or an
             // empty string when the choice is not clear.
             EXPECT_EQ(CalParser::CategoryNamed(QStringLiteral("a [code]"), {"Code", "code"}), "code");
             EXPECT_EQ(CalParser::CategoryNamed(QStringLiteral("a [CODE]"), {"Code", "code"}), "");
         },
         [&] {
             EXPECT_EQ(CalParser::GetCategory(QStringLiteral("design \u2014 [code] notes")), C("C-lower"));
             // If C-lower were lost, the comparison above could pass with null on both sides; this
             // rules that out before the rate is read.
             ASSERT_TRUE(C("C-lower"));
             EXPECT_EQ(C("C-lower")->Rate(), Currency::fromUnits(90));
         }},
        {"a saved view's second Dana Lee comes back, also once renamed",
         [&] {
             ViewData view(QStringLiteral("{}"), nullptr);
             view.SetEmployees({M("local.-dana2")});
             // Written compact, without spaces, because the pattern in the check below looks for
             // the key and its list in exactly that form.
             prepared = QString::fromUtf8(QJsonDocument(view.SaveToJSON()).toJson(QJsonDocument::Compact));
         },
         [&] {
             ASSERT_TRUE(M("local.-dana2"));
             // After this the name in the saved view belongs to the first Dana alone, so a view
             // that went by name would bring back the wrong member.
             M("local.-dana2")->Rename(QStringLiteral("Dana Lee-Park"), QStringLiteral("DLP"), true);
             ViewData view(prepared, nullptr);
             ASSERT_EQ(view.Employees().size(), 1u);
             EXPECT_EQ(view.Employees().front(), M("local.-dana2"));
             // A view written before the UIDs: the name, which both answer,
             // brings back neither.
             M("local.-dana2")->Rename(QStringLiteral("Dana Lee"), QStringLiteral("DL"), true);
             QString older = prepared;
             // Cuts the key, its list up to the first closing bracket, and the comma behind it, so
             // what is left is still valid JSON.
             older.remove(QRegularExpression(QStringLiteral("\"EmployeeUIDs\":\\[[^\\]]*\\],")));
             EXPECT_TRUE(ViewData(older, nullptr).Employees().empty());
         }},
        {"the tray's Stop reaches the second Site's session",
         [&] {
             // Both sessions have to run at once for this row, so starting the second must not
             // stop the first.
             app->Prefs->StopOthers = 0;
             auto one = work(P("P-site1"), C("C-twin1"), "timing one");
             auto two = work(P("P-site2"), C("C-twin2"), "timing two");
             one->StartTiming(false);
             two->StartTiming(false);
             // A caption alone names two timing projects alike: nothing stops.
             app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Site"), MenuTag::Of(QStringLiteral("STOP")));
             EXPECT_TRUE(one->IsTiming() && two->IsTiming());
             // The caption is as unclear as before, but this tag carries the session, and that
             // decides. The first Site's session must go on untouched through both the pause and
             // the stop.
             app->GlobalMenu->MenuItemAction(QStringLiteral("Pause Site"), MenuTag::Of(QStringLiteral("PAUSE"), two));
             EXPECT_TRUE(two->IsPaused());
             EXPECT_TRUE(one->IsTiming() && !one->IsPaused());
             app->GlobalMenu->MenuItemAction(QStringLiteral("Stop Site"), MenuTag::Of(QStringLiteral("STOP"), two));
             EXPECT_FALSE(two->IsTiming() || two->IsPaused());
             EXPECT_TRUE(one->IsTiming());
             // Stopped so that the file is not saved with a session still running.
             one->StopTiming(true, false);
         },
         [&] {
             EXPECT_EQ(where("timing one").substr(0, 7), "P-site1");
             EXPECT_EQ(where("timing two").substr(0, 7), "P-site2");
         }},
        {"an invoice from the report set to the second Site is for that Site",
         [&] {
             auto* report = new ReportWin(false, false);
             opened << report;
             auto* pop = report->ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
             // The popup is set by the record, not by its caption, since two of its entries read
             // "Site".
             ASSERT_TRUE(pop->SetPopupToThis(P("P-site2")));
             // The cast gives null when the report makes another kind of invoice window, and the
             // ASSERT catches that before it is used.
             auto* invoice = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
             ASSERT_TRUE(invoice);
             opened << invoice;
             EXPECT_EQ(invoice->CurrentProject, P("P-site2"));
         },
         [&] {}},
        {"the default project and category are the second Site and Twin",
         [&] {
             app->Prefs->SetDefaultProject(P("P-site2"));
             app->Prefs->SetDefaultCat(C("C-twin2"));
         },
         [&] {
             EXPECT_EQ(app->Prefs->GetDefaultProject(), P("P-site2"));
             EXPECT_EQ(app->Prefs->GetDefaultCat(), C("C-twin2"));
             // Makes sure that the default project compared above was a real record and not null
             // on both sides.
             ASSERT_TRUE(P("P-site1") && P("P-site2"));
             EXPECT_EQ(P("P-site1")->DefaultCategory(), C("C-twin1"));
             EXPECT_EQ(P("P-site2")->DefaultCategory(), C("C-twin2"));
         }},
        {"nothing done: every session stays with its own records",
         [&] {},
         [&] {
             // The control row: with no action between build() and restart(), it shows that saving
             // and loading alone mix nothing up. If it fails, look there before at the other rows.
             EXPECT_EQ(where("Design work"), "P-upper / C-upper / 10 / " + me());
             EXPECT_EQ(where("design work"), "P-lower / C-lower / 90 / " + me());
             EXPECT_EQ(where("site one"), "P-site1 / C-twin1 / 20 / " + me());
             EXPECT_EQ(where("site two"), "P-site2 / C-twin2 / 30 / " + me());
             EXPECT_EQ(where("dana one"), "P-site1 / C-twin1 / 20 / local.-dana1");
             EXPECT_EQ(where("dana two"), "P-site2 / C-twin2 / 30 / local.-dana2");
             // Each rate under its own member's address; the first keeps hers.
             ASSERT_TRUE(M("local.-dana1") && P("P-site1") && P("P-site2"));
             EXPECT_EQ(M("local.-dana1")->Email, "dana1@example.org");
             ASSERT_TRUE(P("P-site1")->EmployeeRates && P("P-site2")->EmployeeRates);
             EXPECT_EQ(P("P-site1")->EmployeeRates->value("dana1@example.org"), Currency::fromUnits(40));
             EXPECT_EQ(P("P-site2")->EmployeeRates->value("dana2@example.org"), Currency::fromUnits(50));
             // The first Dana's address must not turn up in the second Site's rates, which would
             // happen if the rates had been spread by name.
             EXPECT_FALSE(P("P-site2")->EmployeeRates->contains("dana1@example.org"));
             // The Danas must stay apart from the user, or the four sessions expected under me()
             // would prove less.
             EXPECT_NE(me(), "local.-dana1");
             EXPECT_NE(me(), "local.-dana2");
         }},
        {"the user renamed in letter case only",
         [&] {
             // The new name equals the old one when case is ignored, so a rename that took the two
             // for the same would change nothing.
             app->EmployeeKeeper->Rename(QStringLiteral("ann smith"), QStringLiteral("as"));
             EXPECT_EQ(app->Prefs->GetUserName(), "ann smith");
             EXPECT_EQ(File::CurrentEmployeeName(), "ann smith");
         },
         [&] {
             // Looks at the raw bytes of the saved file, where the name stands on a line of its
             // own. The newlines on both sides keep longer texts that contain the name from
             // matching.
             EXPECT_TRUE(bytesOf(dataPath()).contains("\nann smith\n"));
             EXPECT_FALSE(bytesOf(dataPath()).contains("\nAnn Smith\n"));
             const auto s = withNotes(QStringLiteral("Design work"));
             ASSERT_TRUE(s);
             EXPECT_EQ(s->Employee()->GetName(), "ann smith");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a shell and records of its own, so what one row changes can't reach the
        // next and rows can be added or moved freely.
        startNewShell();
        prepared = row.before ? row.before() : QString();
        // Must come after `before`, which may have pointed FilePath at another file and started
        // yet another shell.
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_NO_FATAL_FAILURE(build());
        // Not wrapped like build() and restart(): a fatal failure in a row's own lambda ends that
        // lambda, and the rows after it still run. One in build() or restart() ends the whole
        // test.
        row.act();
        ASSERT_NO_FATAL_FAILURE(restart());
        row.check();
        File::CloseWithoutSaving(false);
    }
}

// The windows' refresh after a change of the team gives the version-1 window
// the user's own member, not a member of the user's very name listed first.
TEST_F(SameNamedRecords, TheVersion1WindowTimesForTheUserNotANamesake) {
    ASSERT_NO_FATAL_FAILURE(build());
    const auto user = app->EmployeeKeeper->GetCurrentEmployee();
    ASSERT_TRUE(user);
    auto namesake = cEmployee::makeLocal(user->GetName(), QStringLiteral("AS"));
    // Taken out and added again to place the user behind the namesake, so that a search by name
    // from the front would meet the wrong member. The local pointer keeps the user's record alive
    // in between.
    app->EmployeeKeeper->Remove(user);
    app->EmployeeKeeper->AddEmployee(namesake);
    app->EmployeeKeeper->AddEmployee(user);
    app->Prefs->ShowAllEmployeesInProjectWindow = false;
    auto* w = new ProjectWin(P("P-site2"));
    opened << w;
    // The refresh under test; the window is already open by now, so its members are set anew here.
    app->UpdateWindowsWithNewEmployees();
    const auto shown = w->SessionBox()->Employees.values();
    // The list holds shared pointers, which compare by the object they point to, so two members of
    // the same name stay distinct here.
    EXPECT_TRUE(shown.contains(user));
    EXPECT_FALSE(shown.contains(namesake));
}

}  // namespace
