// A data file of the size years of use reach, made by a generator that keeps
// its own sums: one project past 99,999 sessions beside hundreds of small
// ones, two thousand categories, hundreds of clients and members, expenses
// among the work. Through each copy a user relies on (a save opened by the next run,
// an auto-save, the copy for older versions, a merge made twice) every
// record must come back field for field and every total must match the
// generator's integer arithmetic. Beside it, long notes with characters
// outside the BMP at every cut of a buffer the writer or reader may use.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"

#include <map>
#include <vector>

namespace {

constexpr int kBig = 100001;  // sessions of the one large project at full size
// The large project's sessions in the running test: the full size where the
// test is about the size itself, fewer where a copy's own path is the point.
int gBig = kBig;
constexpr int kSmallWork = 6000;  // sessions over the small projects
constexpr int kExpenses = 300;
constexpr int kSmallProjects = 250;
constexpr int kCategories = 2000;
constexpr int kClients = 300;
constexpr int kMembers = 200;
constexpr int64_t kBase = 3786825600;  // 2024-01-01 00:00 in seconds since 1904

// What the generator made, by record index; the program is never asked.
struct Made {
    QString project, category, client, member, notes;
    int64_t start = 0, seconds = 0, cents = 0;  // cents: money of the record
    bool expense = false, billed = false;
};

int64_t rateUnitsOfCategory(int c) { return c % 97 + 1; }

Made made(int i) {
    Made m;
    const int c = i % kCategories;
    m.category = QStringLiteral("Cat ") + QString::number(c);
    m.member = QStringLiteral("Member ") + QString::number(i % kMembers);
    m.billed = i % 3 == 0;
    m.start = kBase + int64_t(i) * 600;
    if (i < gBig) {
        m.project = QStringLiteral("Big");
        m.client = QStringLiteral("Client 0");
    } else {
        const int p = i % kSmallProjects;
        m.project = QStringLiteral("P ") + QString::number(p);
        m.client = QStringLiteral("Client ") + QString::number(p % kClients);
    }
    if (i >= gBig + kSmallWork) {
        m.expense = true;
        m.cents = 1000 + int64_t(i % 997) * 7 - 500 * (i % 11 == 0);  // a few below 10.00
        m.notes = QStringLiteral("expense ") + QString::number(i);
        return m;
    }
    // Money is billed on whole displayed minutes: 3-minute steps make
    // rate × minutes / 60 exact to the cent (rate × steps × 5 cents).
    m.seconds = 180 * int64_t(i % 500 + 1);
    m.cents = rateUnitsOfCategory(c) * (i % 500 + 1) * 5;
    m.notes = QStringLiteral("n ") + QString::number(i);
    return m;
}

int records() { return gBig + kSmallWork + kExpenses; }

struct Totals {
    std::map<QString, int64_t> seconds, cents;
    void add(const QString& key, int64_t s, int64_t c) {
        seconds[key] += s;
        cents[key] += c;
    }
};
// The generator's sums, by "project:", "category:", "client:", "member:"
// and "all".
Totals madeTotals() {
    Totals t;
    for (int i = 0; i < records(); ++i) {
        const Made m = made(i);
        t.add(QStringLiteral("project:") + m.project, m.seconds, m.cents);
        t.add(QStringLiteral("category:") + m.category, m.seconds, m.cents);
        t.add(QStringLiteral("client:") + m.client, m.seconds, m.cents);
        t.add(QStringLiteral("member:") + m.member, m.seconds, m.cents);
        t.add(QStringLiteral("all"), m.seconds, m.cents);
    }
    return t;
}

class YearsOfRecordsThroughEveryCopy : public LifeCycleFixture {
protected:
    void SetUp() override {
        gBig = kBig;
        LifeCycleFixture::SetUp();
    }
    // The generated file loaded beside the default data and saved.
    void loadGeneratedFile() {
        app->CreateDefaultData();
        std::vector<std::shared_ptr<Category>> cats;
        for (int c = 0; c < kCategories; ++c) {
            cats.push_back(Category::make(QStringLiteral("Cat ") + QString::number(c),
                                          Currency::fromUnits(rateUnitsOfCategory(c)), uint32_t(c * 4099) & 0xffffff,
                                          QString()));
            app->CatKeeper->AddNewCategory(cats.back(), false);
        }
        std::vector<std::shared_ptr<Client>> clients;
        for (int c = 0; c < kClients; ++c)
            clients.push_back(app->ClientKeeper->CreateClient(QStringLiteral("Client ") + QString::number(c)));
        std::vector<std::shared_ptr<cEmployee>> members;
        for (int e = 0; e < kMembers; ++e) {
            members.push_back(cEmployee::makeLocal(QStringLiteral("Member ") + QString::number(e),
                                                   QStringLiteral("M") + QString::number(e)));
            ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(members.back()));
        }
        auto big = std::make_shared<Project>(QStringLiteral("Big"), QString());
        app->ProjectKeeper->AddNewProject(big, false, false);
        big->SetClient(clients[0]);
        std::vector<std::shared_ptr<Project>> small;
        for (int p = 0; p < kSmallProjects; ++p) {
            small.push_back(std::make_shared<Project>(QStringLiteral("P ") + QString::number(p), QString()));
            app->ProjectKeeper->AddNewProject(small.back(), false, false);
            small.back()->SetClient(clients[p % kClients]);
        }
        app->AfterDataCreated();
        for (int i = 0; i < records(); ++i) {
            const Made m = made(i);
            const auto& project = i < gBig ? big : small[i % kSmallProjects];
            const auto& cat = cats[i % kCategories];
            const auto& member = members[i % kMembers];
            Date start = Date::now();
            start.SetTotalSeconds(double(m.start));
            const QString uid = QStringLiteral("gen-") + QString::number(i);
            if (m.expense)
                ASSERT_TRUE(project->AddExpense(start, 0, m.notes, cat, Currency::fromCents(m.cents), Currency(), uid,
                                                false, false, member, m.billed, QString(), true));
            else
                ASSERT_TRUE(project->AddSession(start, m.seconds, m.notes, cat, Currency(),
                                                Currency::fromUnits(rateUnitsOfCategory(i % kCategories)), uid, false,
                                                false, member, m.billed, QString(), true, false));
        }
        ASSERT_TRUE(File::SaveFile()) << fileMessages.join(" | ").toStdString();
    }

    void openAgain(const QString& path) {
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(path))) << fileMessages.join(" | ").toStdString();
    }

    // Every generated record, field by field, exactly once; the records of
    // other UIDs are counted into `others`. Returns the sums of what is held.
    Totals expectEveryRecordAsMade(int others = 0) {
        Totals held;
        std::vector<int> seen(records(), 0);
        int wrong = 0, foreign = 0;
        auto fail = [&](int i, const std::string& what) {
            if (++wrong <= 8)
                ADD_FAILURE() << "record " << i << ": " << what;
        };
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            const QString uid = s->GetUID();
            bool ok = false;
            const int i = uid.startsWith(QStringLiteral("gen-")) ? uid.mid(4).toInt(&ok) : -1;
            if (!ok || i < 0 || i >= records()) {
                ++foreign;
                continue;
            }
            ++seen[i];
            const Made m = made(i);
            const QString project = s->myProject() ? s->myProject()->Name() : QString();
            const QString category = s->CategoryField() ? s->CategoryField()->Name() : QString();
            const QString client =
                s->myProject() && s->myProject()->Client() ? s->myProject()->Client()->Name() : QString();
            const QString member = s->Employee() ? s->Employee()->GetName() : QString();
            const int64_t cents = (m.expense ? s->ExpenseAmount() : s->GetMoney(true, false)).raw() / 100;
            if (project != m.project) fail(i, "project " + project.toStdString());
            if (category != m.category) fail(i, "category " + category.toStdString());
            if (client != m.client) fail(i, "client " + client.toStdString());
            if (member != m.member) fail(i, "member " + member.toStdString());
            if (s->Comment() != m.notes) fail(i, "notes " + s->Comment().left(40).toStdString());
            if (int64_t(s->TheDate().TotalSeconds()) != m.start)
                fail(i, "start " + std::to_string(int64_t(s->TheDate().TotalSeconds())));
            if (s->DurationNotIncludingRunningTimer() != m.seconds)
                fail(i, "seconds " + std::to_string(s->DurationNotIncludingRunningTimer()));
            if (cents != m.cents) fail(i, "cents " + std::to_string(cents));
            if (s->IsExpense() != m.expense) fail(i, "expense kind");
            if (s->Ticked() != m.billed) fail(i, "billed mark");
            held.add(QStringLiteral("project:") + project, s->DurationNotIncludingRunningTimer(), cents);
            held.add(QStringLiteral("category:") + category, s->DurationNotIncludingRunningTimer(), cents);
            held.add(QStringLiteral("client:") + client, s->DurationNotIncludingRunningTimer(), cents);
            held.add(QStringLiteral("member:") + member, s->DurationNotIncludingRunningTimer(), cents);
            held.add(QStringLiteral("all"), s->DurationNotIncludingRunningTimer(), cents);
        }
        for (int i = 0; i < records(); ++i)
            if (seen[i] != 1)
                fail(i, seen[i] ? "held " + std::to_string(seen[i]) + " times" : "missing");
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(foreign, others);
        return held;
    }

    // The stores hold every generated name once, and no record twice.
    void expectStoresWhole() {
        std::map<QString, int> cats, clients, members;
        for (const auto& c : app->CatKeeper->GetAll(true))
            ++cats[c->Name()];
        for (const auto& c : app->ClientKeeper->GetAll())
            ++clients[c->Name()];
        for (const auto& e : app->EmployeeKeeper->GetAllEmployees())
            ++members[e->GetName()];
        int wrong = 0;
        for (int c = 0; c < kCategories; ++c) {
            const QString name = QStringLiteral("Cat ") + QString::number(c);
            if (cats[name] != 1 && ++wrong <= 5)
                ADD_FAILURE() << name.toStdString() << " held " << cats[name];
        }
        for (int c = 0; c < kClients; ++c) {
            const QString name = QStringLiteral("Client ") + QString::number(c);
            if (clients[name] != 1 && ++wrong <= 5)
                ADD_FAILURE() << name.toStdString() << " held " << clients[name];
        }
        for (int e = 0; e < kMembers; ++e) {
            const QString name = QStringLiteral("Member ") + QString::number(e);
            if (members[name] != 1 && ++wrong <= 5)
                ADD_FAILURE() << name.toStdString() << " held " << members[name];
        }
        EXPECT_EQ(wrong, 0);
        auto big = app->ProjectKeeper->FindProject(QStringLiteral("Big"));
        ASSERT_TRUE(big);
        int bigSessions = 0;
        for (const auto& s : big->GetAllSessions())
            bigSessions += s->Invisible() ? 0 : 1;
        EXPECT_EQ(bigSessions, gBig);
    }

    static void expectTotals(const Totals& held, const Totals& want) {
        int wrong = 0;
        for (const auto& [key, seconds] : want.seconds) {
            const auto hs = held.seconds.find(key);
            const auto hc = held.cents.find(key);
            const int64_t gotS = hs == held.seconds.end() ? -1 : hs->second;
            const int64_t gotC = hc == held.cents.end() ? -1 : hc->second;
            if ((gotS != seconds || gotC != want.cents.at(key)) && ++wrong <= 8)
                ADD_FAILURE() << key.toStdString() << ": " << gotS << " s, " << gotC << " cents; want " << seconds
                              << " s, " << want.cents.at(key) << " cents";
        }
        EXPECT_EQ(wrong, 0);
    }
};

// The generator's arithmetic worked by hand for the whole file, so the
// generator itself is checked: Big's 100,001 sessions are 200 runs of
// 1..500 steps of 180 s plus one step: 200 × 125,250 + 1 = 25,050,001 steps.
TEST(YearsOfRecordsGenerator, BigProjectsSecondsWorkedByHand) {
    gBig = kBig;
    const Totals t = madeTotals();
    EXPECT_EQ(t.seconds.at(QStringLiteral("project:Big")), int64_t(25050001) * 180);
}

// A1, A2, C1: the whole file saved, opened by the next run: every record as
// made, the project past 99,999 sessions whole, every name once, every total
// by project, category, client and member as the generator summed it.
TEST_F(YearsOfRecordsThroughEveryCopy, SavedAndOpenedEveryRecordAndTotalKept) {
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectStoresWhole();
    const Totals held = expectEveryRecordAsMade();
    expectTotals(held, madeTotals());
    auto big = app->ProjectKeeper->FindProject(QStringLiteral("Big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(int64_t(big->GetTotal()), int64_t(25050001) * 180) << "the project's own total";
}

// A5: once a run has read the file (and given each session without a
// calendar name one of its own), each further open and save writes the same
// bytes: nothing is cut, moved or added by passing through.
TEST_F(YearsOfRecordsThroughEveryCopy, SavesAfterAnOpenWriteTheSameFile) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray first = bytesOf(dataPath());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    ASSERT_TRUE(File::SaveFile());
    const QByteArray second = bytesOf(dataPath());
    expectEveryRecordAsMade();
    EXPECT_EQ(first.size(), second.size());
    if (first != second) {
        qsizetype at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        ADD_FAILURE() << "the files differ from byte " << at << ": "
                      << first.mid(at - 60, 160).toStdString() << " ||| " << second.mid(at - 60, 160).toStdString();
    }
}

// C2: one session and one expense changed in the opened file, then the
// auto-save's tick: the file on disk holds the changes and the rest as made.
TEST_F(YearsOfRecordsThroughEveryCopy, AnAutoSaveKeepsTheChangesAndEveryOtherRecord) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    auto longer = app->SessionKeeper->GetSession(QStringLiteral("gen-999"));
    auto dearer = app->SessionKeeper->GetSession(QStringLiteral("gen-7300"));
    ASSERT_TRUE(longer && dearer);
    longer->SetDurationNotIncludingRunningTimer(longer->DurationNotIncludingRunningTimer() + 3600);
    dearer->SetExpenseAmount(dearer->ExpenseAmount() + Currency::fromCents(1234));
    app->FileKeeper->SetDirty();
    app->FileKeeper->SaveChangesIfNeeded();
    EXPECT_FALSE(app->FileKeeper->Dirty);
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    // gen-999: Cat 999 (rate 999 % 97 + 1 = 30), 999 % 500 + 1 = 500 steps:
    // 90,000 s and 750.00; an hour more is 93,600 s (26 h) and 780.00.
    auto s = app->SessionKeeper->GetSession(QStringLiteral("gen-999"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 93600);
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(78000));
    // The last record, index 7,300: 1000 + (7300 % 997 = 321) × 7 = 3,247
    // cents, and 7300 % 11 = 7, so no 5.00 off; 12.34 more is 44.81.
    auto e = app->SessionKeeper->GetSession(QStringLiteral("gen-7300"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(4481));
}

// C4, C5: the generated file merged into another person's small file, and
// merged again: every record arrives once, the other file's work stays,
// every total is the generator's plus the hour of "Web".
TEST_F(YearsOfRecordsThroughEveryCopy, MergedTwiceEveryRecordOnceAndTotalsAdded) {
    gBig = 1001;
    const QString generated = dir->path() + QStringLiteral("/Generated.bwd");
    app->Prefs->FilePath = FolderItem(generated);
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    File::EraseAllData();
    startNewShell();
    loadNewFile();  // "Web", one hour of "work"
    ImportStyle merge;
    merge.Style = 2;
    merge.DisableiCalIntegration = true;
    ASSERT_TRUE(File::ReadFile(generated, merge, true)) << fileMessages.join(" | ").toStdString();
    ASSERT_TRUE(File::ReadFile(generated, merge, true)) << fileMessages.join(" | ").toStdString();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectStoresWhole();
    const Totals held = expectEveryRecordAsMade(1);
    expectTotals(held, madeTotals());
    ASSERT_TRUE(byNotes(QStringLiteral("work")));
    EXPECT_EQ(byNotes(QStringLiteral("work"))->DurationNotIncludingRunningTimer(), 3600);
}

// C6, D3: the copy for older versions opened (its upgrade answered OK) and
// saved in the current format again: every record as made each time.
TEST_F(YearsOfRecordsThroughEveryCopy, TheCopyForOlderVersionsAndItsNextSaveKeepEveryRecord) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 22 format."));
    ASSERT_NO_FATAL_FAILURE(openAgain(older));
    expectStoresWhole();
    expectTotals(expectEveryRecordAsMade(), madeTotals());
    ASSERT_TRUE(File::SaveFile());
    ASSERT_TRUE(bytesOf(older).startsWith("###Bellwick Data File stored in file version 24 format."));
    ASSERT_NO_FATAL_FAILURE(openAgain(older));
    expectTotals(expectEveryRecordAsMade(), madeTotals());
}

// C3: Backup Now of the opened generated file (the answer No to "open the
// copy"), the copy opened by the next run: every record and total as made.
TEST_F(YearsOfRecordsThroughEveryCopy, ABackupNowCopyOpensWithEveryRecordAndTotal) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    const QString backup = dir->path() + QStringLiteral("/Backup of Work.bwd");
    dialogs.files = {FolderItem(backup)};
    dialogs.answers = {UserDialogs::Answer::No};
    ASSERT_EQ(app->mBackupNow(), Shell::BackupOutcome::Made);
    ASSERT_NO_FATAL_FAILURE(openAgain(backup));
    expectStoresWhole();
    expectTotals(expectEveryRecordAsMade(), madeTotals());
}

// D1: durations at their edges among the generated work: each comes back as
// saved and the rest of the file with it.
TEST_F(YearsOfRecordsThroughEveryCopy, DurationsAtTheirEdgesAmongManyComeBack) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    const int64_t edges[] = {0, 1, 59, 86399, 86400, 31622400, 3155760000};
    auto p0 = app->ProjectKeeper->FindProject(QStringLiteral("P 0"));
    ASSERT_TRUE(p0);
    for (int64_t d : edges)
        addSession(p0, d, QStringLiteral("edge ") + QString::number(d));
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectEveryRecordAsMade(int(std::size(edges)));
    for (int64_t d : edges) {
        const auto s = byNotes(QStringLiteral("edge ") + QString::number(d));
        ASSERT_TRUE(s) << d;
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), d);
    }
}

// A4: records whose names differ only in letter case, among hundreds or
// thousands of their kind, stay two records with their own rates and initials, and the
// generated ones keep theirs.
TEST_F(YearsOfRecordsThroughEveryCopy, CaseTwinsAmongThousandsStayApart) {
    gBig = 1001;
    ASSERT_NO_FATAL_FAILURE(loadGeneratedFile());
    auto upper = Category::make(QStringLiteral("CAT 7"), Currency::fromUnits(500), 0x112233, QString());
    app->CatKeeper->AddNewCategory(upper, false);
    auto twin = cEmployee::makeLocal(QStringLiteral("member 7"), QStringLiteral("TW"));
    ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(twin));
    auto p0 = app->ProjectKeeper->FindProject(QStringLiteral("P 0"));
    ASSERT_TRUE(p0);
    // 1 h at 500: 500.00, on the upper-case category and the twin member.
    ASSERT_TRUE(p0->AddSession(Date::now(), 3600, QStringLiteral("twin work"), upper, Currency(),
                               Currency::fromUnits(500), QStringLiteral("twin-1"), false, false, twin, false,
                               QString(), true, false));
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openAgain(dataPath()));
    expectEveryRecordAsMade(1);  // Cat 7 and Member 7 still on their own sessions
    const auto s = app->SessionKeeper->GetSession(QStringLiteral("twin-1"));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->CategoryField() && s->Employee());
    EXPECT_EQ(s->CategoryField()->Name(), QStringLiteral("CAT 7"));
    EXPECT_EQ(s->CategoryField()->Rate(), Currency::fromUnits(500));
    EXPECT_EQ(s->Employee()->GetName(), QStringLiteral("member 7"));
    EXPECT_EQ(s->Employee()->Initials(), QStringLiteral("TW"));
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromCents(50000));
    int cat7 = 0;
    for (const auto& c : app->CatKeeper->GetAll(true))
        if (c->Name() == QStringLiteral("Cat 7")) {
            ++cat7;
            EXPECT_EQ(c->Rate(), Currency::fromUnits(8));  // 7 % 97 + 1
        }
    EXPECT_EQ(cat7, 1);
}

// ---- long notes at every cut ----

class LongNotesAtEveryCut : public LifeCycleFixture {
protected:
    // 20,000 UTF-16 units of "a", with "😀" (two units) starting at unit p.
    static QString noteWithPairAt(int p) {
        QString s(20000, QLatin1Char('a'));
        s.replace(p, 2, QString::fromUtf8("\U0001F600"));
        return s;
    }
    // 20,000 units of 1-, 2-, 3- and 4-byte characters in turn, begun `shift`
    // units in, so that the sessions one after another put every byte of
    // every buffer boundary of the file inside a character.
    static QString mixedNote(int shift) {
        static const QString cycle = QString::fromUtf8("a\u00e9\u20ac\U00020BB7") + QString(QChar(0x2028)) +
                                     QStringLiteral("\t") + QString(QChar(0x00a0));
        QString s;
        s.reserve(20000 + cycle.size());
        s += QString(shift % 7, QLatin1Char('x'));
        while (s.size() < 20000)
            s += cycle;
        s.truncate(20000);
        if (s.at(19999).isHighSurrogate())
            s[19999] = QLatin1Char('z');
        return s;
    }
};

// B1: the pair kept whole at each cut a buffer of 1, 4, 8, 16 KiB units may
// make, and at the note's last two units.
TEST_F(LongNotesAtEveryCut, ANonBmpCharacterAtEachCutComesBackWhole) {
    const int cuts[] = {1023, 1024, 2047, 2048, 4095, 4096, 8191, 8192, 16383, 16384, 19998};
    auto web = loadNewFile();
    for (int p : cuts)
        addSession(web, 60, noteWithPairAt(p));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (int p : cuts) {
        SCOPED_TRACE(p);
        const QString want = noteWithPairAt(p);
        ASSERT_EQ(want.size(), 20000);
        const auto s = byNotes(want);
        EXPECT_TRUE(s) << "no session holds the note with its pair at " << p;
    }
    EXPECT_EQ(sessionCount(), qsizetype(std::size(cuts)) + 1);
}

// B2: 300 notes of mixed widths, each shifted; the file's bytes then put a
// multi-byte character across every power-of-two boundary up to 4 MiB.
TEST_F(LongNotesAtEveryCut, MixedWidthNotesAcrossEveryByteBoundaryComeBack) {
    auto web = loadNewFile();
    for (int i = 0; i < 300; ++i)
        addSession(web, 60, QString::number(i) + QLatin1Char(' ') + mixedNote(i));
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        const QString want = QString::number(i) + QLatin1Char(' ') + mixedNote(i);
        if (!byNotes(want) && ++wrong <= 3)
            ADD_FAILURE() << "note " << i << " changed";
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sessionCount(), 301);
}

// B3: long notes with the marks of lines inside them, at their start and
// end, kept as typed by a save, the copy for older versions and a merge.
TEST_F(LongNotesAtEveryCut, LongNotesWithLineMarksKeptThroughEachCopy) {
    const QString filler(19000, QChar(0x05d0));  // right-to-left letters
    const QString notes[] = {
        QStringLiteral("first\r\nsecond\rthird\nfourth") + filler,
        filler + QStringLiteral("\n###not a comment\n[EMPTY_LINE]\nNIL"),
        QString(QChar(0x2028)) + filler + QStringLiteral("\t \u00a0"),
        filler + QString::fromUtf8("\U0001F600\r\n"),
    };
    auto web = loadNewFile();
    for (const QString& n : notes)
        addSession(web, 60, n);
    ASSERT_TRUE(File::SaveFile());
    const QString older = dir->path() + QStringLiteral("/Older.bwd");
    ASSERT_TRUE(File::SaveFileAsVersion1(older));
    struct Copy { const char* name; QString path; };
    for (const Copy& copy : {Copy{"data file", dataPath()}, Copy{"older", older}}) {
        SCOPED_TRACE(copy.name);
        startNewShell();
        File::FileLoaded = false;
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(copy.path)));
        for (const QString& n : notes)
            EXPECT_TRUE(byNotes(n)) << "changed: " << n.left(30).toStdString();
    }
}

}  // namespace
