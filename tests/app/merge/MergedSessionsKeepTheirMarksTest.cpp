// A colleague's file merged into the user's: each session comes in with what
// its owner gave it, the billed tick, the exemption from rounding (or not),
// an expense's amount, its tax mark and the duration it stores, and notes of
// every kind, as it is or made the user's own, and keeps them after a save
// and a new start. The user's rounding then bills the sessions not exempt
// from it, and only those.
#include "tests/app/merge/OtherPersonsFilesFixture.h"
#include "tests/support/QtPrinters.h"

#include "model/employee/cEmployee.h"
#include "model/session/Expense.h"

#include <QCheckBox>

namespace {

class MergedSessionsKeepTheirMarks : public OtherPersonsFilesFixture {
protected:
    struct Made {
        const char* key;  // the first word of the notes
        bool expense;
        int64_t seconds;
        bool billed;
        bool doNotRound;
        bool includesTax;
        int64_t amountCents;
    };
    static constexpr Made kMade[] = {
        {"billed", false, 1000, true, false, false, 0},
        {"exempt", false, 1000, false, true, false, 0},
        {"rounded", false, 1000, false, false, false, 0},
        {"taxi", true, 600, true, false, true, 1234},
        {"hotel", true, 0, false, true, false, 9999},
    };
    // The notes of each made session: its key, then text that line-based
    // files and escapes are apt to change.
    static QString notesOf(const Made& m) {
        return QString::fromLatin1(m.key) + QStringLiteral(" ^r C:\\new\r\nsecond\rthird\u2028\u00a0\t&<b> \U0001F600");
    }

    QString danasFileWithMarks() {
        const QString path = danasFile(QStringLiteral("Dana.bwd"), {});
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        EXPECT_TRUE(File::OpenThisDocument(FolderItem(path)));
        auto site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
        EXPECT_TRUE(site);
        if (!site)
            return path;
        for (const Made& m : kMade) {
            std::shared_ptr<Session> s;
            if (m.expense)
                s = site->AddExpense(Date::fromLocalFields(2026, 3, 10, 9), m.seconds, notesOf(m), nullptr,
                                     Currency::fromCents(m.amountCents), Currency(), QString(), true, false, nullptr,
                                     m.billed, QString(), true);
            else
                s = site->AddSession(Date::fromLocalFields(2026, 3, 10, 9), m.seconds, notesOf(m), nullptr,
                                     Currency(), Currency::fromUnits(60), QString(), true, false, nullptr, m.billed,
                                     QString(), true, false);
            EXPECT_TRUE(s) << m.key;
            if (!s)
                continue;
            s->SetDoNotRound(m.doNotRound);
            s->SetExpenseIncludesTax(m.includesTax);
        }
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    void merge(const QString& file, bool reassign) {
        MergeWin& w = open();
        w.DragBox->ReceiveFolder(FolderItem(file));
        w.Reassign->setChecked(reassign);
        w.MergeBut_Action();
        delete win.data();
    }
    std::vector<std::shared_ptr<Session>> noted(const QString& notes) const {
        std::vector<std::shared_ptr<Session>> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s->Comment() == notes)
                out.push_back(s);
        return out;
    }
};

TEST_F(MergedSessionsKeepTheirMarks, AsTheyAreOrMadeTheUsers) {
    // What the user's rounding (up to the quarter hour) shows and bills of
    // each, worked out by hand: 1000 s exempt is 16 min (960 s) at 60.00 an
    // hour, 16.00; not exempt, 30 min, 30.00; expenses show no time and bill
    // their amount.
    const struct {
        const char* key;
        int64_t shown;
        int64_t moneyCents;
    } want[] = {{"billed", 1800, 3000}, {"exempt", 960, 1600}, {"rounded", 1800, 3000}, {"taxi", 0, 1234},
                {"hotel", 0, 9999}};
    for (const bool reassign : {false, true}) {
        SCOPED_TRACE(reassign ? "other people's sessions become mine" : "as they are");
        const QString dana = danasFileWithMarks();
        loadNewFile();
        app->Prefs->Rounding = QStringLiteral("up");
        app->Prefs->RoundIncr = 15;
        app->Prefs->RoundWhenUnder = QStringLiteral("down");
        app->Prefs->FixBounds();
        merge(dana, reassign);
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "saved and opened again" : "at once");
            if (reopened) {
                ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
                app->Prefs->Rounding = QStringLiteral("up");
                app->Prefs->RoundIncr = 15;
                app->Prefs->RoundWhenUnder = QStringLiteral("down");
                app->Prefs->FixBounds();
            }
            for (size_t i = 0; i < std::size(kMade); ++i) {
                const Made& m = kMade[i];
                SCOPED_TRACE(m.key);
                const auto found = noted(notesOf(m));
                ASSERT_EQ(found.size(), 1u) << "the notes as Dana typed them, once";
                const auto& s = found.front();
                EXPECT_EQ(s->IsExpense(), m.expense);
                EXPECT_EQ(s->GetTicked(), m.billed);
                EXPECT_EQ(s->DoNotRound(), m.doNotRound);
                EXPECT_EQ(s->ExpenseIncludesTax(), m.includesTax);
                EXPECT_EQ(s->ExpenseAmount(), Currency::fromCents(m.amountCents));
                EXPECT_EQ(s->DurationNotIncludingRunningTimer(), m.seconds);
                EXPECT_EQ(s->GetTimeDisplay(), want[i].shown);
                EXPECT_EQ(s->GetMoney(true, true), Currency::fromCents(want[i].moneyCents));
                ASSERT_TRUE(s->Employee());
                EXPECT_EQ(s->Employee()->GetName().toStdString(), reassign ? "Ann Smith" : "Dana Lee");
                EXPECT_EQ(s->myProject() ? s->myProject()->Name() : QString(), QStringLiteral("Dana Site"));
            }
        }
        startNewShell();
        QFile::remove(dana);
        QFile::remove(dataPath());
        QFile::remove(journalPath());
    }
}

}  // namespace
