// The document of the desktop's changes, byte for byte against golden files.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/support/TestFiles.h"

#include "model/client/Contact.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

namespace {

// An unreadable file gives an empty array, so a missing golden file shows up as a mismatch against
// any document that has content.
QByteArray golden(const QString& name) {
    QFile f(TestFiles::fixtures(QStringLiteral("devicesync/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// BELLWICK_UPDATE_GOLDEN=1 rewrites the files instead of comparing.
void compareWithGolden(const QByteArray& text, const QString& name) {
    // Only the presence of the variable counts, so even a value of 0 rewrites the files. Nothing
    // is compared in that mode, and the tests pass on whatever was built.
    if (qEnvironmentVariableIsSet("BELLWICK_UPDATE_GOLDEN")) {
        QFile f(TestFiles::fixtures(QStringLiteral("devicesync/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return;
    }
    EXPECT_EQ(text.toStdString(), golden(name).toStdString()) << name.toStdString();
}

}  // namespace

// Builds one set of records that the tests share, with a record on either side of most choices the
// document makes: archived or not, billed or not, changed before or after the moment asked for.
// UIDs are fixed by hand because the output is compared byte for byte. SetUp moves the clock by 30
// and then 90 seconds, so "now" in each test is nowUnix(120), which is also the changesUntil the
// tests expect.
class DocumentBuilder : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        // The window opens one day back and "old" lies ten days back, so a record stamped with it
        // falls outside unless no start is given.
        const Date old = Date::fromUnixSeconds(nowUnix(-86400 * 10), 0);
        since = Date::fromUnixSeconds(nowUnix(-86400), 0);

        noCategory = app->CatKeeper->GetNoCategory();
        // The built-in category gets a fixed UID for the golden files, and the dictionary gets an
        // entry under that UID to go with it.
        noCategory->SetUID(QStringLiteral("C-none"));
        app->CatKeeper->GlobalCatsDict.insert(QStringLiteral("C-none"), noCategory);
        design = Category::make(QStringLiteral("Design"), Currency::fromRaw(855000), 0x336699, QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        design->SetMenuOrder(2);
        auto divider = Category::make(QStringLiteral("---"), Currency(), 0, QStringLiteral("C-divider"));
        app->CatKeeper->AddNewCategory(divider, true);
        // Only the older "reports only" flag set, which no menu follows:
        // the menus offer the category, and so does the document.
        auto hidden = Category::make(QStringLiteral("Hidden"), Currency(), 0, QStringLiteral("C-hidden"));
        hidden->OnRegularMenu = false;
        app->CatKeeper->AddNewCategory(hidden, true);
        auto archived = Category::make(QStringLiteral("Old"), Currency(), 0, QStringLiteral("C-old"));
        app->CatKeeper->AddNewCategory(archived, true);
        archived->SetArchived(true);
        auto stale = Category::make(QStringLiteral("Stale"), Currency(), 0, QStringLiteral("C-stale"));
        app->CatKeeper->AddNewCategory(stale, true);
        stale->SetLastModified(old);

        noProject = app->ProjectKeeper->GetNoProject();
        app->ProjectKeeper->ChangeProjectUID(noProject, QStringLiteral("P-none"));
        app->Prefs->StopOthers = 0;  // one session runs while another is paused
        acme = project(QStringLiteral("Acme"), QStringLiteral("P-acme"));
        acme->SetNotes(QStringLiteral("Zeile 1\nÜber <alles> & \"mehr\""));
        acme->SetdividerFollows(true);
        acme->Contact->TaxRate = 8.25;
        acme->SetBudgetedHours(2.5);
        acme->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Globex")));
        archivedProject = project(QStringLiteral("Shelved"), QStringLiteral("P-shelved"));
        archivedProject->SetArchived(true);
        nonFavourite = project(QStringLiteral("Side"), QStringLiteral("P-side"));
        nonFavourite->SetMenuFavorite(false);

        // Angle brackets, an ampersand, quotes, a line break and non-ASCII letters in one note, to
        // put the XML escaping and the UTF-8 encoding to the test.
        session(acme, QStringLiteral("S-plain"), QStringLiteral("<b>&\"quoted\"\nZoë €"), 3600, design);
        session(acme, QStringLiteral("S-billed"), QStringLiteral("billed"), 1800, design)->SetTicked(true);
        auto running = session(acme, QStringLiteral("S-running"), QStringLiteral("running"), 600, design);
        running->StartTiming(false);
        auto paused = session(acme, QStringLiteral("S-paused"), QStringLiteral("paused"), 300, design);
        paused->StartTiming(false);
        // Both sessions run through these 30 seconds. The pause then stops one of them, while the
        // other goes on for the 90 seconds at the end: 30 + 90 = 120.
        advance(30);
        paused->Pause(true, true);
        session(noProject, QStringLiteral("S-none"), QStringLiteral("no project"), 60, noCategory);
        session(nonFavourite, QStringLiteral("S-side"), QStringLiteral("side"), 120, design);
        session(archivedProject, QStringLiteral("S-shelved"), QStringLiteral("shelved"), 120, design);
        auto billedShelved = session(archivedProject, QStringLiteral("S-shelved-billed"), QStringLiteral("shelved billed"), 120, design);
        billedShelved->SetTicked(true);
        // This session of another employee, the invisible one and the old one below are all
        // missing from the lines the sync log test expects.
        auto other = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob"), QStringLiteral("BB"));
        session(acme, QStringLiteral("S-bob"), QStringLiteral("bob's"), 100, design)->SetEmployee(other);
        session(acme, QStringLiteral("S-hidden"), QString(), 0, design)->SetInvisible(true);
        auto oldSession = session(acme, QStringLiteral("S-oldie"), QStringLiteral("old"), 100, design);
        // Moves the last change to before the window. The test without a start date relies on this
        // session to show that older records then come through.
        oldSession->Update(false, false, old, true);
        auto expense = acme->AddExpense(Date::fromUnixSeconds(nowUnix(-7200), 0), 0, QStringLiteral("taxi"), design,
                                        Currency::fromRaw(125000), Currency(), QStringLiteral("E-taxi"), true, false,
                                        nullptr, false, QString(), true);
        expense->SetExpenseIncludesTax(true);
        noProject->AddExpense(Date::fromUnixSeconds(nowUnix(-3600), 0), 0, QStringLiteral("stamps"), noCategory,
                              Currency::fromRaw(5000), Currency(), QStringLiteral("E-stamps"), true, false, nullptr,
                              false, QString(), true);
        // One deletion inside the window and one before it; the sync log test expects a line for
        // S-young alone.
        app->DeletedItems->AddItem(QStringLiteral("S-young"), Date::fromUnixSeconds(nowUnix(-60), 0));
        app->DeletedItems->AddItem(QStringLiteral("S-ancient"), old);
        advance(90);  // the running session has run 120 s now
    }
    // Uses the design category, so SetUp has to create that before the first project.
    std::shared_ptr<Project> project(const QString& name, const QString& uid) {
        auto p = std::make_shared<Project>(name, uid);
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetDefaultCategory(design);
        return p;
    }
    // Every session starts at the same moment, which leaves the UID to decide the order: S-billed,
    // S-none, S-paused, S-plain, S-running, S-side.
    std::shared_ptr<Session> session(const std::shared_ptr<Project>& p, const QString& uid, const QString& notes,
                                     int64_t seconds, const std::shared_ptr<Category>& cat) {
        return p->AddSession(Date::fromUnixSeconds(nowUnix(-20000), 0), seconds, notes, cat, Currency(),
                             Currency::fromRaw(400000), uid, true, false, nullptr, false, QString(), true, false);
    }
    // The client's UID is made at random; the golden files name it {client}.
    QByteArray build() {
        return myXMLDocSync(since, QStringLiteral("Ann's phone"))
            .ToXML()
            .replace(acme->Client()->UID().toUtf8(), "{client}");
    }

    Date since;
    std::shared_ptr<Category> noCategory, design;
    std::shared_ptr<Project> noProject, acme, archivedProject, nonFavourite;
};

// All four combinations run over the same records without a new SetUp, so a build that altered a
// record could spoil the rows after it.
TEST_F(DocumentBuilder, GoldenDocumentPerSetting) {
    const struct {
        bool favouritesOnly, includeBilled;
        const char* file;
    } rows[] = {
        {false, true, "all-with-billed.xml"},
        {false, false, "all-without-billed.xml"},
        {true, true, "favourites-with-billed.xml"},
        {true, false, "favourites-without-billed.xml"},
    };
    for (const auto& row : rows) {
        app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = row.favouritesOnly;
        app->Prefs->WinPrefiPhoneIncludeInvoiced = row.includeBilled;
        compareWithGolden(build(), QString::fromLatin1(row.file));
    }
    // The records are as they were: withdrawing sends deletions only.
    EXPECT_TRUE(app->SessionKeeper->GetSession(QStringLiteral("S-billed")) != nullptr);
    // The shelved project is sent to the phone as a deletion, yet must still be found here
    // afterwards.
    EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-shelved")) != nullptr);
}

// German writes a decimal comma, so a tax rate of 8.25 formatted through the default locale would
// become 8,25 and differ from the golden file. The fixture's settings, every project and billed
// work included, are those of the file compared with.
TEST_F(DocumentBuilder, CommaLocaleChangesNothing) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray text = build();
    // The default locale belongs to the whole process, so it is put back before the comparison and
    // later tests do not inherit the German one.
    QLocale::setDefault(QLocale::system());
    compareWithGolden(text, QStringLiteral("all-with-billed.xml"));
}

TEST_F(DocumentBuilder, SyncOffGivesNoRootAndNoSinceGivesEverything) {
    app->Prefs->WinPrefsSyncWifi = false;
    EXPECT_EQ(build(), QByteArray());
    // Needed again from here on, since with sync off the document is empty and there would be no
    // root to read.
    app->Prefs->WinPrefsSyncWifi = true;
    LogCapture log;
    const auto everything = myXMLDocument::Parse(myXMLDocSync(std::nullopt, QStringLiteral("x")).ToXML());
    EXPECT_EQ(everything.Attribute(everything.Root(), QStringLiteral("changesSince")), QStringLiteral("0"));
    const auto sessions = *xmlUtils::GetAllNodesNamed(everything, QStringLiteral("s"), QString());
    QStringList uids;
    for (const auto s : sessions)
        uids << everything.Attribute(s, QStringLiteral("uid"));
    EXPECT_TRUE(uids.contains(QStringLiteral("S-oldie")));
    EXPECT_TRUE(log.debugLog().join(QString()).contains(QStringLiteral("myXMLDocSync.Constructor(Date) got nil date.")));
    // Later than every change: the header and five empty containers.
    const myXMLDocSync nothing(Date::fromUnixSeconds(nowUnix(3600), 0), QStringLiteral("x"));
    // The start lies at 3600 and the end at 120 seconds past the fixture's start, and the header
    // carries both as they are, unordered. The shelved project's deletion is absent too, so it
    // depends on the window like the other records.
    EXPECT_EQ(QString::fromUtf8(nothing.ToXML()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><bellwick-sync version=\"1\" master=\"yes\" "
                             "changesSince=\"%1\" changesUntil=\"%2\"><categories/><projects/><sessions/>"
                             "<expenses/><deleted-objects/></bellwick-sync>\n")
                  .arg(nowUnix(3600))
                  .arg(nowUnix(120)));
}

// Compares the whole list, so an extra, missing or misplaced line fails. The archived project's
// two sessions get no lines of their own; the project has a single line at the end.
TEST_F(DocumentBuilder, TheSyncLogHasALinePerRecordInTheDocumentsOrder) {
    LogCapture log;
    build();
    const QString start = Date::fromUnixSeconds(nowUnix(-20000), 0).SQLDateTime();
    const QString now = Date::fromUnixSeconds(nowUnix(120), 0).SQLDateTime();
    // The divider, archived and stale categories have no line here, while Hidden does. Side and
    // the billed session appear because the fixture leaves both filters open.
    QStringList expected{now + " =====> Sending to Ann's phone. From " + since.SQLDateTime() + " to " + now + " ======",
                         "Sending Category Design C-design",
                         "Sending Category Hidden C-hidden",
                         "Sending Project Acme P-acme",
                         "Sending Project Side P-side"};
    // Sessions by start, then UID (all start at once here).
    for (const char* notes : {"billed", "no project", "paused", "<b>&\"quoted\"\nZoë €", "running", "side"})
        expected << "Wifi: Sending session starting " + start + " " + QString::fromUtf8(notes);
    expected << "Sending expense taxi"
             << "Sending expense stamps"
             << "Sending deletion S-young deleted " + Date::fromUnixSeconds(nowUnix(-60), 0).SQLDateTime()
             << "Archiving project and sending deletion of it Shelved";
    EXPECT_EQ(log.systemLog(SystemLog::kSyncLine), expected);
}

// Checks the log's date writer against Date::SQLDateTime() as the reference. Values below zero
// matter because rounding toward zero would put -0.5 on the same day as 0, though it belongs to
// the day before; NaN and the far ends only have to read the same both ways.
TEST(SyncDocumentDates, LogDatesReadAsDateReadsThem) {
    // In this order, so that runs of one day and changes of day both occur.
    const double seconds[] = {0,        0.5,       86399.999,  86400,      -0.5,      -1,
                              -86400,   -86401,    3.0e9,      3.0e9 + 59, 3.0e9 + 86400,
                              -6.0e10,  9.9e12,    -9.9e12,    2e13,       std::nan("")};
    // One object serves all the dates, so anything it keeps from one call to the next is tested
    // against a change of day or offset.
    myXMLDocSync::SQLDateTimes dates;
    for (const double s : seconds) {
        for (const double offset : {0.0, 5.5}) {
            const Date d = Date::fromTotalSeconds(s, offset);
            // The leading "x" shows that AppendTo adds to the text and does not replace it.
            QString text = QStringLiteral("x");
            dates.AppendTo(text, d);
            EXPECT_EQ(text, "x" + d.SQLDateTime()) << s << " " << offset;
        }
    }
}
