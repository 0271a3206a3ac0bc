// The project the away window offers first for Move when the project last
// moved to has been archived (here, or by the other computer while the user
// was away): the window offers a project it can book, and Move books the
// minutes there; nothing is lost to a beep on an empty row.
#include "tests/app/away/AwayFixture.h"

#include <QComboBox>
#include <QRadioButton>

namespace {

class AwayMoveOfferOfAnArchivedProject : public AwayFixture {
public:
    // The project's visible sessions other than `besides`, as their seconds.
    static std::vector<int64_t> sessionsIn(const std::shared_ptr<Project>& p,
                                           const std::shared_ptr<Session>& besides = nullptr) {
        std::vector<int64_t> out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && !s->Deleted() && s != besides && s->Comment() != QStringLiteral("work"))
                out.push_back(s->GetTimeUnrounded());
        return out;
    }
};

// A1, A2: Print was the last moved to and is archived now; Support is the
// default project (A1) or there is no default, Web timing (A2).
TEST_F(AwayMoveOfferOfAnArchivedProject, TheOfferIsAProjectMoveCanBook) {
    const struct {
        const char* name;
        bool supportIsDefault;
    } rows[] = {
        {"A1 Support the default project", true},
        {"A2 no default project", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        auto print = project(QStringLiteral("Print"));
        auto support = project(QStringLiteral("Support"));
        app->Prefs->AwayWindowLastMoveToProjectGUID = print->UID();
        if (row.supportIsDefault)
            app->Prefs->SetDefaultProject(support);
        print->SetArchived(true);
        deliver();
        auto s = timedThenAway(3600, 1200);
        Away_win* w = onlyWindow();
        ASSERT_TRUE(w);
        const auto offered = w->ProjectPop->currentData().value<std::shared_ptr<Project>>();
        EXPECT_NE(offered, print) << "an archived project offered";
        if (row.supportIsDefault)
            EXPECT_EQ(offered, support);
        ASSERT_GE(w->ProjectPop->currentIndex(), 0) << "Move offers an empty row";
        EXPECT_FALSE(w->ProjectPop->currentText().isEmpty());
        w->PutRadio->click();
        ASSERT_TRUE(w->PutRadio->isChecked());
        w->OK_Action();
        deliver();
        EXPECT_TRUE(awayWindows().isEmpty()) << "Move refused";
        ASSERT_TRUE(offered);
        EXPECT_EQ(sessionsIn(offered, s), std::vector<int64_t>{1200}) << offered->Name().toStdString();
        EXPECT_TRUE(sessionsIn(print).empty());
        for (auto* open : awayWindows())
            open->pbKeep_Action();
        if (s->IsTiming())
            s->StopTiming(true, true);
    }
}

}  // namespace
