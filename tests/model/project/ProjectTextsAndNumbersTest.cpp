// What the user typed into a project comes back as typed: from the data file
// after a save and a new start, and as the numbers and texts of its cloud row.
#include "tests/model/datafile/DataFileFixture.h"
#include "core/changes/DataToFromSync.h"
#include "model/client/Contact.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

namespace {

class ProjectTexts : public DataFileFixture {
protected:
    struct Read {
        QString name, notes, company, city;
        Currency rate;
        QList<int64_t> durations;
    };
    // One project with the given texts, a rate and one hour's session, saved
    // and read back into emptied stores.
    std::optional<Read> roundTrip(const QString& name, const QString& notes, const QString& company) {
        auto design = Category::make(QStringLiteral("Design"), Currency::fromUnits(50), 0x336699,
                                     QStringLiteral("C-design"));
        app->CatKeeper->AddNewCategory(design, true);
        auto p = std::make_shared<Project>(name, QStringLiteral("P-odd"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetNotes(notes);
        p->Contact->NameOfCompany = company;
        p->Contact->City = QStringLiteral("Berlin");
        p->SetHourlyRate(Currency::fromUnits(80));
        p->AddSession(Date::now(), 3600, QStringLiteral("work"), design, Currency(), Currency(),
                      QStringLiteral("S-odd"), true, false, nullptr, false, QString(), true, false);
        const QStringList lines = writeBlocks();
        eraseStores();
        if (!readBlocks(lines, 24, 1))
            return std::nullopt;
        const auto all = app->ProjectKeeper->GetAllProjects();
        if (all.size() != 1)
            return std::nullopt;
        const auto& back = all.front();
        Read r{back->Name(), back->Notes(), back->Contact->NameOfCompany, back->Contact->City,
               back->HourlyRate(), {}};
        for (const auto& s : back->GetAllSessions())
            if (!s->Invisible())  // the store's placeholder of a project read without sessions yet
                r.durations << s->GetTimeUnrounded();
        return r;
    }
};

struct TextCase {
    const char* id;
    QString name, notes, company;
};

TEST_F(ProjectTexts, TypedTextsAndEverythingAfterThemSurviveASaveAndReopen) {
    const QString big = QString(20000, QChar(u'x')) + QStringLiteral("😀");
    const std::vector<TextCase> cases = {
        {"A1", "Web", "one\ntwo\nthree", "Acme"},
        {"A2", "Web", "C:\\new\\notes.txt", "Acme"},
        {"A3", "Web", "a^rb", "Acme"},
        {"A4", "Web", "### todo", "Acme"},
        {"A5", "Web", "plain", "###Acme"},
        {"A6", "Web", "[EMPTY_LINE]", "Acme"},
        {"A7", "Ops\\nightly", "plain", "Acme"},
        {"A7", "Ops ^r night", "plain", "Acme"},
        {"A8", "Web", QStringLiteral("tab\there\u00A0nbsp\u2028sep 😀 =SUM(A1) <b>&amp; -1 @x"), "Acme"},
        {"A8", "Web", big, "Acme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto r = roundTrip(c.name, c.notes, c.company);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->name, c.name);
        EXPECT_EQ(r->notes, c.notes);
        EXPECT_EQ(r->company, c.company);
        EXPECT_EQ(r->city, QStringLiteral("Berlin"));
        EXPECT_EQ(r->rate, Currency::fromUnits(80));
        EXPECT_EQ(r->durations, QList<int64_t>{3600});
        eraseStores();
    }
}

// B1-B4
// The notes a merge brought along, edited in a window of the merged project,
// take the place of the paragraph they were, wherever it stands; only a
// whole paragraph counts.
TEST_F(ProjectTexts, MergedNotesEditedLaterReplaceTheirParagraph) {
    const struct {
        const char* notes;
        const char* was;
        const char* text;
        const char* after;
    } rows[] = {
        {"Own\n\nBeta's", "Beta's", "Beta's, typed", "Own\n\nBeta's, typed"},
        {"Own\n\nBeta's\n\nGamma's", "Beta's", "Beta's, typed", "Own\n\nBeta's, typed\n\nGamma's"},
        {"Beta's", "Beta's", "Beta's, typed", "Beta's, typed"},
        {"Own\n\nBeta's\n\nGamma's", "Beta's", "", "Own\n\nGamma's"},
        {"Beta's\n\nOwn", "Beta's", "", "Own"},
        {"Own\n\nBeta's", "Beta's", "", "Own"},
        {"Own Beta's", "Beta's", "typed", "Own Beta's\n\ntyped"},
        {"Own\n\nBeta's more", "Beta's", "typed", "Own\n\nBeta's more\n\ntyped"},
        {"Own", "", "typed", "Own\n\ntyped"},
        {"Own\n\ntyped", "Beta's", "typed", "Own\n\ntyped"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notes);
        auto p = std::make_shared<Project>(QStringLiteral("Alpha"), QString());
        p->SetNotes(QString::fromUtf8(row.notes));
        p->ReplaceNotesParagraph(QString::fromUtf8(row.was), QString::fromUtf8(row.text));
        EXPECT_EQ(p->Notes(), QString::fromUtf8(row.after)) << row.was << " -> " << row.text;
    }
}

TEST_F(ProjectTexts, NameWithoutJobNumberDropsOnlyTheFirstBracketedPart) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"[1042] Website", "Website"},
        {"Website [1042]", "Website"},
        {"[A] Site [B]", "Site [B]"},
        {"  Site  ", "Site"},
    };
    for (const auto& [name, expected] : cases) {
        Project p(name, QString());
        EXPECT_EQ(p.GetNameWithoutJobNumber(), expected) << name.toStdString();
    }
}

using CloudRow = ProjectTexts;

// The cloud keeps these values as whole numbers of hundredths (hours, money)
// and ten-thousandths (tax rates): what the user typed must arrive whole,
// though the binary double of 0.29 is 0.28999...
TEST_F(CloudRow, NumbersTypedWithDecimalsArriveAsTyped) {
    struct Case {
        const char* id;
        double hours;
        Currency money;
        double tax;
        qlonglong hundredthsOfHours, cents, taxTenThousandths;
    };
    const std::vector<Case> cases = {
        {"C1 C2 C3", 2.5, Currency::fromCents(1234), 8.25, 250, 1234, 82500},
        {"C1", 1.999, Currency::fromCents(29), 0.57, 199, 29, 5700},
        {"C1 C2", 0.29, Currency::fromCents(1), 1.13, 29, 1, 11300},
        {"C1", 0.57, Currency(), 0.07, 57, 0, 700},
        {"C1", 1.15, Currency(), 4.35, 115, 0, 43500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto p = newProject(QStringLiteral("Budget"));
        p->SetBudgetedHours(c.hours);
        p->SetBudgetedMoney(c.money);
        p->Contact->TaxRate = c.tax;
        const auto row = p->SyncExport();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("budget_hours")).toLongLong(), c.hundredthsOfHours);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("budget_money")).toLongLong(), c.cents);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("billing_taxrate")).toLongLong(), c.taxTenThousandths);
    }
}

// C4, C5: the row's name is cut to the 100 characters the cloud column holds,
// counted as characters (a non-BMP one is one), never inside one.
TEST_F(CloudRow, ALongNameIsCutWholeCharactersOnly) {
    const QString emoji = QStringLiteral("😀");
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(120, u'n'), QString(100, u'n')},
        {QString(99, u'a') + emoji + QStringLiteral("b"), QString(99, u'a') + emoji},
        {QString(100, u'a') + emoji, QString(100, u'a')},
        {QString(98, u'a') + emoji + QStringLiteral("b"), QString(98, u'a') + emoji + QStringLiteral("b")},
    };
    for (const auto& [name, expected] : cases) {
        auto p = newProject(name);
        const auto row = p->SyncExport();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetPublicDataElement(QStringLiteral("name")).toString().toStdString(),
                  expected.toStdString());
    }
}

}  // namespace

namespace {

// F1-F3: two team members of one name (or names equal but for letter case),
// each with a rate of her own: after a save and reopen each keeps her own
// e-mail address and her own rate.
TEST_F(ProjectTexts, RateEntriesOfNameTwinsFindTheirOwnTeamMember) {
    const std::vector<std::tuple<const char*, QString, QString>> cases = {
        {"F1", "Dana Lee", "Dana Lee"},
        {"F2", "Dana Lee", "dana lee"},
    };
    for (const auto& [id, firstName, secondName] : cases) {
        SCOPED_TRACE(id);
        auto a = app->EmployeeKeeper->CreateNewEmployeeLocal(firstName, QStringLiteral("DL"));
        a->Email = QStringLiteral("dana@a.org");
        // Two people of one name come from the team's cloud; locally the second
        // one is renamed into the twin.
        auto b = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Other"),
                                                             QStringLiteral("DO"));
        ASSERT_TRUE(b);
        b->Rename(secondName, QStringLiteral("DL"), true);
        b->Email = QStringLiteral("dana@b.org");
        ASSERT_NE(a, b);
        auto p = std::make_shared<Project>(QStringLiteral("Rates"), QStringLiteral("P-rates"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetEmployeeRateByEmail(QStringLiteral("dana@a.org"), Currency::fromUnits(50), false);
        p->SetEmployeeRateByEmail(QStringLiteral("dana@b.org"), Currency::fromUnits(70), false);
        const QStringList lines = writeBlocks();
        flush();
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        ASSERT_TRUE(readBlocks(lines, 24, 1));
        const auto back = app->ProjectKeeper->GetAllProjects().front();
        EXPECT_EQ(a->Email, QStringLiteral("dana@a.org"));
        EXPECT_EQ(b->Email, QStringLiteral("dana@b.org"));
        EXPECT_EQ(back->GetEmployeeRate(a), Currency::fromUnits(50));
        EXPECT_EQ(back->GetEmployeeRate(b), Currency::fromUnits(70));
        eraseStores();
    }
}

}  // namespace

namespace {

// H2, H3: a project made and changed in either pass of the autumn night's
// repeated hour, or at a day's edge, reads back at that very moment, read in
// winter or in summer.
TEST_F(ProjectTexts, MomentsOfTheAutumnNightsPassesAndTheYearsEdgesReadBackExactly) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const std::vector<std::pair<const char*, QString>> cases = {
        {"H2 first pass", "2026-10-25 02:30:00 +02:00"},
        {"H2 second pass", "2026-10-25 02:30:00 +01:00"},
        {"H3", "2027-01-01 00:00:30 +01:00"},
        {"H3", "2028-02-29 23:59:59 +01:00"},
    };
    // Read in winter and in summer, after every moment: a last change more
    // than a week ahead of the clock that reads it is taken for a wrong clock.
    const QString readAt[] = {QStringLiteral("2028-12-10 12:00:00 +01:00"), QStringLiteral("2029-07-10 12:00:00 +02:00")};
    for (const auto& [id, moment] : cases) {
        for (const QString& read : readAt) {
            SCOPED_TRACE(std::string(id) + ", read " + read.toStdString());
            clock->setNow(localTextMs(moment));
            auto p = std::make_shared<Project>(QStringLiteral("Night"), QStringLiteral("P-night"));
            app->ProjectKeeper->AddNewProject(p, true, false);
            p->SetHourlyRate(Currency::fromUnits(80));
            ASSERT_EQ(localText(p->Created), moment);
            ASSERT_EQ(localText(p->GetLastModified()), moment);
            const QStringList lines = writeBlocks();
            eraseStores();
            clock->setNow(localTextMs(read));
            ASSERT_TRUE(readBlocks(lines, 24, 1));
            const auto back = app->ProjectKeeper->GetAllProjects().front();
            EXPECT_EQ(localText(back->Created).toStdString(), moment.toStdString());
            EXPECT_EQ(localText(back->GetLastModified()).toStdString(), moment.toStdString());
            eraseStores();
        }
    }
}

// H2: the spare lines that note a pass of the repeated hour come from the
// file, which another program or a damaged copy may have written: a line
// that is no offset, one past any zone's, or one the zone never shows at
// that wall clock leaves the wall clock alone, read as a file without it.
TEST_F(ProjectTexts, AnOffsetLineThatNamesNoPassIsLeftAside) {
    const ScopedTZ zone("Europe/Berlin");
    clock->followSystemZone();
    const QString firstPass = QStringLiteral("2026-10-25 02:30:00 +02:00");
    for (const char* line : {"abc", "99999", "-18000", "7200.5x", ""}) {
        SCOPED_TRACE(line);
        clock->setNow(localTextMs(firstPass));
        auto p = std::make_shared<Project>(QStringLiteral("Night"), QStringLiteral("P-night"));
        app->ProjectKeeper->AddNewProject(p, true, false);
        QStringList lines = writeBlocks();
        // Both moments of the project, made in the first pass, note +02:00
        // in its entry (the categories before it may note theirs too).
        const qsizetype entry = lines.indexOf(QStringLiteral("###Project 1"));
        ASSERT_GE(entry, 0);
        int replaced = 0;
        for (qsizetype i = entry; i < lines.size(); ++i)
            if (lines[i] == QStringLiteral("7200")) {
                lines[i] = QString::fromLatin1(line);
                ++replaced;
            }
        ASSERT_EQ(replaced, 2);
        eraseStores();
        clock->setNow(localTextMs(QStringLiteral("2026-12-10 12:00:00 +01:00")));
        ASSERT_TRUE(readBlocks(lines, 24, 1));
        const auto back = app->ProjectKeeper->GetAllProjects().front();
        // Each moment's line holds its own offset, whatever the zone it was
        // written in: New York's is taken as the moment it names (02:30
        // there is 07:30 UTC), the others name none.
        const QString expected = QString::fromLatin1(line) == QStringLiteral("-18000")
                                     ? QStringLiteral("2026-10-25 08:30:00 +01:00")
                                     : QStringLiteral("2026-10-25 02:30:00 +01:00");
        EXPECT_EQ(localText(back->Created), expected);
        EXPECT_EQ(localText(back->GetLastModified()), expected);
        EXPECT_EQ(back->Name(), QStringLiteral("Night"));
        eraseStores();
    }
}

}  // namespace
