// A data file holding records its reader refuses (kept as the file holds
// them), a change made, the run killed and the program started again: the
// change comes back from the journal, every refused record is saved back
// unchanged, in the project a merge handed it to, and the user hears of the
// refusals once.
#include "tests/app/journal/JournalFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "tests/integrations/datafile/DataFileLines.h"
#include "tests/support/QtPrinters.h"

#include <QFile>

#include <functional>

namespace {

using namespace DataFileLines;

const QString kDataName = QStringLiteral("Work.bwd");

class RefusedRecordsRecovery : public JournalFixture {
protected:
    // The project whose block holds that line (its name, below its header).
    static QString projectAround(const QStringList& lines, qsizetype at) {
        while (at > 0 && !lines[at].startsWith(QLatin1String("###Project ")))
            --at;
        return at + 1 < lines.size() ? lines[at + 1] : QString();
    }
    static qsizetype indexOfLines(const QStringList& lines, const QStringList& part) {
        for (qsizetype i = 0; i + part.size() <= lines.size(); ++i)
            if (lines.mid(i, part.size()) == part)
                return i;
        return -1;
    }
    QStringList fileLines() const { return QString::fromUtf8(bytesOf(dataPath())).split(u'\n'); }

    // "Web" with an hour of work and a colleague's rate, "Office" with two
    // sessions, "Old Shop" with one, and a category "Design": saved, and the
    // run ended cleanly.
    QStringList makeGoodFile() {
        auto web = loadNewFile();
        auto office = std::make_shared<Project>(QStringLiteral("Office"), QString());
        auto oldShop = std::make_shared<Project>(QStringLiteral("Old Shop"), QString());
        app->ProjectKeeper->AddNewProject(office, false, false);
        app->ProjectKeeper->AddNewProject(oldShop, false, false);
        oldShop->SetHourlyRate(Currency::fromRaw(1234500));
        const Date ninth = Date::fromLocalFields(2026, 3, 9, 9, 0, 0);
        office->AddSession(ninth, 4321, QStringLiteral("to be refused"), nullptr, Currency(), Currency(),
                           QStringLiteral("S-REFUSED"), true, false, nullptr, false, QString(), true, false);
        addSession(office, 900, QStringLiteral("Invoices"));
        addSession(oldShop, 600, QStringLiteral("Stock count"));
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Design"), Currency::fromRaw(876500), 0x3366cc, QString()), true);
        auto bo = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Lund"), QStringLiteral("BL"));
        bo->Email = QStringLiteral("bo@example.com");
        app->EmployeeKeeper->MemberKeysChanged();
        web->SetEmployeeRateByEmail(QStringLiteral("bo@example.com"), Currency::fromUnits(55), false);
        EXPECT_TRUE(File::SaveAndClose(false));
        return fileLines();
    }

    // One record of each kind the reader refuses and keeps, damaged in
    // the lines; what each is told as, and its lines as the damaged file
    // holds them.
    struct Damaged {
        QString what;
        QStringList lines;
    };
    std::vector<Damaged> damageEachKind(QStringList& l) {
        std::vector<Damaged> damaged;
        {
            const qsizetype at = sessionOf(l, QStringLiteral("S-REFUSED"));
            EXPECT_EQ(l[at + 2], QStringLiteral("4321"));
            l[at + 2] = QStringLiteral("99999999999");  // 3,171 years
            damaged.push_back({QStringLiteral("a session of 2026-03-09 09:00:00 in \u201COffice\u201D"),
                               toEndLine(l, at)});
        }
        {
            const qsizetype at = lineOf(l, QStringLiteral("Design"));
            EXPECT_EQ(l[at + 1], QStringLiteral("87.65"));
            l[at + 1] = QStringLiteral("20000000000");
            damaged.push_back({QStringLiteral("the category \u201CDesign\u201D"), toEndLine(l, at)});
        }
        {
            const qsizetype name = lineOf(l, QStringLiteral("Old Shop"));
            l[lineOf(l, QStringLiteral("123.45"), name)] = QStringLiteral("20000000000");
            qsizetype next = name + 1;
            while (next < l.size() && !l[next].startsWith(QLatin1String("###Project ")) &&
                   l[next] != QLatin1String("###Number of Menu Items:"))
                ++next;
            damaged.push_back({QStringLiteral("the project \u201COld Shop\u201D with its sessions"),
                               l.mid(name, next - name)});
        }
        {
            const qsizetype at = lineOf(l, QStringLiteral("bo@example.com"));
            EXPECT_EQ(l[at + 1], QStringLiteral("55"));
            l[at + 1] = QStringLiteral("20000000000");
            damaged.push_back({QStringLiteral("the rate of Bo Lund (bo@example.com) in \u201CWeb\u201D"),
                               l.mid(at - 2, 4)});
        }
        return damaged;
    }
    // Blocks a later version wrote past the last one this program knows.
    static QStringList laterVersionLines() {
        return {QStringLiteral("###Timers of a later version:"), QStringLiteral("1"), QStringLiteral("T-1"),
                QStringLiteral("########"), QStringLiteral("###Another block:"), QStringLiteral("x")};
    }

    // What the data file module told, as the refusal message starts.
    static QString refusalsStart(int n) {
        return QStringLiteral("Bellwick could not read ") +
               (n == 1 ? QStringLiteral("one record") : QString::number(n) + QStringLiteral(" records")) +
               QStringLiteral(" of \u201C") + kDataName + QStringLiteral("\u201D. Everything else is open");
    }
};

TEST_F(RefusedRecordsRecovery, RefusedRecordsSurviveAKillAndTheSaveAfterIt) {
    QStringList damagedFile = makeGoodFile();
    std::vector<Damaged> damaged = damageEachKind(damagedFile);
    ASSERT_EQ(damagedFile.last(), QStringLiteral("########"));
    damagedFile = damagedFile.mid(0, damagedFile.size() - 1) + laterVersionLines() +
                  QStringList{QStringLiteral("########")};
    const QString refusedSession = damaged[0].what.left(damaged[0].what.indexOf(u'\u201C'));

    struct Row {
        const char* name;
        std::function<void(App&)> change;
        std::function<void(const RefusedRecordsRecovery&)> check;
        const char* notice;  // what came back, as the start says it
        // The project the refused session is saved in; none: it went with
        // its project.
        const char* refusedSessionIn;
    };
    const Row rows[] = {
        {"a session added",
         [](App& a) {
             a.ProjectKeeper->FindProject(QStringLiteral("Web"))
                 ->AddSession(Date::now(), 5400, QStringLiteral("Call with Dana"), nullptr, Currency(), Currency(),
                              QString(), true, false, nullptr, false, QString(), true, false);
         },
         [](const RefusedRecordsRecovery& t) {
             EXPECT_EQ(t.notesIn(QStringLiteral("Web")), QStringList({"Call with Dana", "work"}));
         },
         "1 new session", "Office"},
        {"a session's notes typed",
         [](App& a) {
             std::shared_ptr<Session> s;
             for (const auto& each : a.SessionKeeper->GetAllSessions())
                 if (each->Comment() == QLatin1String("Invoices"))
                     s = each;
             ASSERT_NE(s, nullptr);
             s->SetComment(QStringLiteral("Invoices for March"));
             s->Update(false, false, std::nullopt, false);
         },
         [](const RefusedRecordsRecovery& t) {
             EXPECT_EQ(t.notesIn(QStringLiteral("Office")), QStringList({"Invoices for March"}));
         },
         "1 changed session", "Office"},
        {"the refused session's project merged into another",
         [](App& a) {
             a.ProjectKeeper->MergeProjects(a.ProjectKeeper->FindProject(QStringLiteral("Web")),
                                            a.ProjectKeeper->FindProject(QStringLiteral("Office")));
         },
         [](const RefusedRecordsRecovery& t) {
             EXPECT_EQ(t.notesIn(QStringLiteral("Web")), QStringList({"Invoices", "work"}));
             EXPECT_EQ(t.app->ProjectKeeper->FindProject(QStringLiteral("Office"), true), nullptr);
         },
         "1 changed session and changes to projects, categories, clients or the file's settings", "Web"},
        {"the refused session's project deleted",
         [](App& a) { a.ProjectKeeper->Delete(a.ProjectKeeper->FindProject(QStringLiteral("Office"))); },
         [](const RefusedRecordsRecovery& t) {
             EXPECT_EQ(t.app->ProjectKeeper->FindProject(QStringLiteral("Office"), true), nullptr);
             EXPECT_EQ(t.sessionNoted(QStringLiteral("Invoices")), nullptr);
         },
         "1 deleted session and changes to projects, categories, clients or the file's settings", nullptr},
        {"a category made",
         [](App& a) {
             a.CatKeeper->AddNewCategory(
                 Category::make(QStringLiteral("Research"), Currency::fromUnits(95), 0x993399, QString()), true);
         },
         [](const RefusedRecordsRecovery& t) {
             EXPECT_NE(t.app->CatKeeper->FindCategory(QStringLiteral("Research"), true), nullptr);
         },
         "changes to projects, categories, clients or the file's settings", "Office"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        startNewShell();
        writeText(dataPath(), damagedFile.join(u'\n').toUtf8());
        fileMessages.clear();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join('|').toStdString();
        EXPECT_TRUE(fileMessages[0].startsWith(refusalsStart(4))) << fileMessages[0].toStdString();
        row.change(*app);
        fileMessages.clear();
        killAndStart();

        EXPECT_EQ(recoveryNotice(), QStringLiteral("Bellwick did not quit properly last time.\nEverything you did "
                                                   "until 12:00 is back: ") +
                                        QString::fromUtf8(row.notice) + QLatin1Char('.'));
        row.check(*this);
        // Read twice (the file, then the file with the changes), told once.
        const int refusals = row.refusedSessionIn ? 4 : 3;
        ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join('|').toStdString();
        EXPECT_TRUE(fileMessages[0].startsWith(refusalsStart(refusals))) << fileMessages[0].toStdString();
        for (size_t k = 1; k < damaged.size(); ++k)
            EXPECT_TRUE(fileMessages[0].contains(damaged[k].what)) << damaged[k].what.toStdString();
        if (row.refusedSessionIn)
            EXPECT_TRUE(fileMessages[0].contains(refusedSession + QStringLiteral("\u201C") +
                                                 QString::fromUtf8(row.refusedSessionIn) + QStringLiteral("\u201D")))
                << fileMessages[0].toStdString();

        // What came back was saved at once, and again by a clean quit: a
        // start from the file finds it, the refused records as they were.
        for (const char* pass : {"saved after the start", "saved at the quit and opened again"}) {
            SCOPED_TRACE(pass);
            const QStringList saved = fileLines();
            for (size_t k = 1; k < damaged.size(); ++k)
                EXPECT_GE(indexOfLines(saved, damaged[k].lines), 0) << damaged[k].what.toStdString();
            const qsizetype session = indexOfLines(saved, damaged[0].lines);
            if (row.refusedSessionIn) {
                ASSERT_GE(session, 0) << "the refused session is saved back as the file held it";
                EXPECT_EQ(projectAround(saved, session), QString::fromUtf8(row.refusedSessionIn));
            } else {
                EXPECT_LT(session, 0) << "it went with its project";
            }
            ASSERT_GE(saved.size(), laterVersionLines().size() + 1);
            EXPECT_EQ(saved.mid(saved.size() - 1 - laterVersionLines().size(), laterVersionLines().size()),
                      laterVersionLines());
            if (QString::fromUtf8(pass) == QLatin1String("saved after the start")) {
                fileMessages.clear();
                startFromFileOnDisk();
                EXPECT_FALSE(toldOfRecovery());
                row.check(*this);
                ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join('|').toStdString();
                EXPECT_TRUE(fileMessages[0].startsWith(refusalsStart(refusals))) << fileMessages[0].toStdString();
                ASSERT_TRUE(File::SaveAndClose(false));
            }
        }
    }
}

// A session the journal holds that the reader refuses when the file with
// the changes is read (the journal was written by a build whose checks
// differ, or its record was mended by hand): refused alone and kept, told
// once with the file's own refusals, and the journal's other changes apply.
TEST_F(RefusedRecordsRecovery, AJournaledSessionTheReaderRefusesIsKeptAndToldOnce) {
    QStringList damagedFile = makeGoodFile();
    const std::vector<Damaged> damaged = damageEachKind(damagedFile);
    startNewShell();
    writeText(dataPath(), damagedFile.join(u'\n').toUtf8());
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    auto web = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
    web->AddSession(Date::fromLocalFields(2026, 3, 10, 8, 0, 0), 60, QStringLiteral("journaled, then refused"),
                    nullptr, Currency(), Currency(), QStringLiteral("S-JOURNALED"), true, false, nullptr, false,
                    QString(), true, false);
    addSession(web, 120, QStringLiteral("journaled"));
    flush();

    // The journal's block of that session holds a time no session has.
    JournalFormat::Contents contents = journalNow();
    QByteArray bytes = JournalFormat::EncodeHeader(contents.header);
    QStringList refusedBlock;
    for (JournalFormat::Batch& batch : contents.batches) {
        for (JournalFormat::SessionEntry& s : batch.sessions) {
            if (s.uid != QLatin1String("S-JOURNALED"))
                continue;
            QStringList lines = s.text.split(u'\n');
            const qsizetype at = lines.indexOf(QStringLiteral("SESSION"));
            ASSERT_GE(at, 0);
            ASSERT_EQ(lines[at + 2], QStringLiteral("60"));
            lines[at + 2] = QStringLiteral("99999999999");
            s.text = lines.join(u'\n');
            refusedBlock = toEndLine(lines, at);
        }
        bytes += JournalFormat::EncodeBatch(batch);
    }
    ASSERT_FALSE(refusedBlock.isEmpty());
    startNewShell();
    TestFiles::writeFile(journalPath(), bytes);
    dialogs.asked.clear();
    fileMessages.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    EXPECT_TRUE(toldOfRecovery());
    EXPECT_EQ(notesIn(QStringLiteral("Web")), QStringList({"journaled", "work"}));
    EXPECT_EQ(app->SessionKeeper->GetSession(QStringLiteral("S-JOURNALED")), nullptr);
    ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join('|').toStdString();
    EXPECT_TRUE(fileMessages[0].startsWith(refusalsStart(5))) << fileMessages[0].toStdString();
    EXPECT_TRUE(fileMessages[0].contains(QStringLiteral("a session of 2026-03-10 08:00:00 in \u201CWeb\u201D")))
        << fileMessages[0].toStdString();
    const QStringList saved = fileLines();
    const qsizetype at = indexOfLines(saved, refusedBlock);
    ASSERT_GE(at, 0) << "saved back as the journal held it";
    EXPECT_EQ(projectAround(saved, at), QStringLiteral("Web"));
    for (const Damaged& d : damaged)
        EXPECT_GE(indexOfLines(saved, d.lines), 0) << d.what.toStdString();
}

// A journal whose changes make a file that fails to read (its frame
// damaged): the data file opens as it was saved and the start says so; the
// file with the changes is no damaged data file to tell of, and the refusals
// of the file read three times are told once.
TEST_F(RefusedRecordsRecovery, ChangesThatFailToReadLeaveTheFileAsSavedAndItsRefusalsToldOnce) {
    QStringList damagedFile = makeGoodFile();
    damageEachKind(damagedFile);
    startNewShell();
    writeText(dataPath(), damagedFile.join(u'\n').toUtf8());
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    app->CatKeeper->AddNewCategory(
        Category::make(QStringLiteral("Research"), Currency::fromUnits(95), 0x993399, QString()), true);
    flush();

    JournalFormat::Contents contents = journalNow();
    QByteArray bytes = JournalFormat::EncodeHeader(contents.header);
    bool mangled = false;
    for (JournalFormat::Batch& batch : contents.batches) {
        if (batch.frame) {
            QStringList lines = batch.frame->pieces[0].split(u'\n');
            const qsizetype at = lines.indexOf(QStringLiteral("###Categories:"));
            ASSERT_GE(at, 0);
            lines[at + 1] = QStringLiteral("many");
            batch.frame->pieces[0] = lines.join(u'\n');
            mangled = true;
        }
        bytes += JournalFormat::EncodeBatch(batch);
    }
    ASSERT_TRUE(mangled);
    startNewShell();
    TestFiles::writeFile(journalPath(), bytes);
    dialogs.asked.clear();
    fileMessages.clear();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));

    EXPECT_TRUE(recoveryNotice().startsWith(QStringLiteral(
        "Bellwick did not quit properly last time, and the changes it kept could not be brought back.\nYour data "
        "file is open as it was last saved.")))
        << recoveryNotice().toStdString();
    EXPECT_EQ(app->CatKeeper->FindCategory(QStringLiteral("Research"), true), nullptr);
    ASSERT_EQ(fileMessages.size(), 1) << fileMessages.join('|').toStdString();
    EXPECT_TRUE(fileMessages[0].startsWith(refusalsStart(4))) << fileMessages[0].toStdString();
}

}  // namespace
