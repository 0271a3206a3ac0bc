// What each kind of change reaches: the session bus (posts and deletions), the
// change keeper's listeners (auto-save and cloud), and LastModified.

#include "tests/model/RecordsFixture.h"

#include <functional>

// Puts one record at a time through one kind of change and checks who heard of it and what
// LastModified holds afterwards. A table row builds its record with arrange and changes it with
// act; both work through the fixture's shared members, and the Subject reads the record back. One
// loop rebuilds the fixture for each row, empties the recorders, moves the clock, acts, flushes
// the queues and compares. Two further tests cover a burst of edits heard once per bus, and the
// LastModified setter given a past moment and nothing.
class ChangePropagation;

namespace {

// Unchanged is compared with the moment read just before the act, Now with the clock after it was
// moved on, Given with the fixture's given. ClampedToNow expects the same moment as Now and a log
// line besides, so that a cut-back stamp can be told from an ordinary one.
enum class Stamp { Unchanged, Now, Given, ClampedToNow };

// One record under test: its UID, LastModified and cloud flag, read after the act.
struct Subject {
    QString uid;
    // Functions rather than values, because the loop reads the moment both before and after the
    // act. They also hide that a session answers through methods where a project or category has a
    // plain UpdateForCloud field.
    std::function<Date()> lastModified;
    std::function<bool()> updateForCloud;
};

struct Row {
    const char* name;
    // Runs before the recorders are emptied and the starting moment is read, so preparation
    // belongs here and the change under test in act.
    std::function<Subject(ChangePropagation&)> arrange;
    std::function<void(ChangePropagation&, Subject&)> act;
    bool posted;           // a post of the record reached the session bus
    bool deletionPosted;   // a deletion reached the session bus
    bool recorded;         // the change reached the change keeper's listeners
    Stamp stamp;
    // When empty, the flag is not checked.
    std::optional<bool> updateForCloudAfter;
};

}  // namespace

class ChangePropagation : public RecordsFixture {
public:
    std::shared_ptr<Project> project;
    std::shared_ptr<Session> session;
    std::shared_ptr<Project> noProject;
    std::shared_ptr<Category> noCategory;
    // Has to be set in arrange by a row that expects Stamp::Given, since the check dereferences
    // it. The loop empties it before each arrange, so no moment leaks from one row to the next.
    std::optional<Date> given;

    // The lambdas hold their own shared pointer, so the record can still be read after a delete.
    Subject sessionSubject(const std::shared_ptr<Session>& s) {
        return {s->UID, [s] { return s->GetLastModified(); }, [s] { return s->UpdateForCloud(); }};
    }
    Subject plainSession() {
        project = newProject(QStringLiteral("Acme"));
        session = newSession(project, 600);
        return sessionSubject(session);
    }
};

TEST_F(ChangePropagation, EachKindOfChangeReachesWhatItShould) {
    const Row rows[] = {
        {"edit of the notes", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) { t.session->SetComment(QStringLiteral("other")); },
         true, false, true, Stamp::Now, true},
        {"edit of the notes in letter case only",
         [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) { t.session->SetComment(QStringLiteral("WORK")); },
         true, false, true, Stamp::Now, true},
        {"edit to the same value", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) { t.session->SetComment(QStringLiteral("work")); },
         false, false, false, Stamp::Unchanged, true},
        {"delete", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) { t.session->Delete(true, nullptr, true, false); },
         false, true, true, Stamp::Unchanged, true},
        {"delete not meant for the cloud", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) { t.session->Delete(true, nullptr, false, false); },
         false, true, false, Stamp::Unchanged, false},
        {"undelete",
         [](ChangePropagation& t) {
             auto s = t.plainSession();
             t.session->Delete(true, nullptr, true, false);
             // The starting moment is read after this delete, so Unchanged here speaks of UnDelete
             // alone.
             return s;
         },
         [](ChangePropagation& t, Subject&) { t.session->UnDelete(); },
         false, false, false, Stamp::Unchanged, true},
        {"timing tick",
         [](ChangePropagation& t) {
             auto s = t.plainSession();
             t.session->StartTiming(false);
             return s;
         },
         // A redraw only: the moment of the last change stays.
         [](ChangePropagation& t, Subject&) { t.session->PerformAction(); },
         true, false, false, Stamp::Unchanged, true},
        {"change that came from the cloud",
         [](ChangePropagation& t) {
             // Three days, 259200 seconds, before the fixture's start: a past moment, which is
             // expected to be kept exactly.
             t.given = Date::fromUnixSeconds(RecordsFixture::kStartMs / 1000 - 3 * 86400, 0);
             return t.plainSession();
         },
         [](ChangePropagation& t, Subject&) {
             // As the cloud import applies a row: not sent back, stamped with
             // the row's own moment.
             t.session->SetUpdateForCloud(false);
             t.session->Update(true, false, t.given, false);
             // Switched back before the loop flushes, yet the keeper's listeners are expected to
             // hear nothing: what counts is the flag at the time of Update, not at delivery.
             t.session->SetUpdateForCloud(true);
         },
         true, false, false, Stamp::Given, true},
        {"change from the cloud stamped 40 days ahead",
         [](ChangePropagation& t) {
             // 40 days, 3456000 seconds, after the start, so still far ahead once the clock has
             // moved on.
             t.given = Date::fromUnixSeconds(RecordsFixture::kStartMs / 1000 + 40 * 86400, 0);
             return t.plainSession();
         },
         [](ChangePropagation& t, Subject&) {
             t.session->SetUpdateForCloud(false);
             t.session->Update(true, false, t.given, false);
             t.session->SetUpdateForCloud(true);
         },
         true, false, false, Stamp::ClampedToNow, true},
        {"edit while frozen", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) {
             t.session->Freeze = true;
             t.session->SetComment(QStringLiteral("quiet"));
             // Thawed before the flush, so a post merely held back during the freeze would still
             // show up and fail the row.
             t.session->Freeze = false;
         },
         false, false, false, Stamp::Unchanged, true},
        {"forced update while frozen and not for the cloud",
         [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) {
             t.session->Freeze = true;
             t.session->SetUpdateForCloud(false);
             // The last argument, true here and false in the cloud rows, lets the change through
             // to the keeper's listeners and stamps it despite the freeze and the cleared cloud
             // flag. The session bus still hears nothing.
             t.session->Update(false, false, std::nullopt, true);
             t.session->Freeze = false;
         },
         false, false, true, Stamp::Now, false},
        {"edit with no data file loaded", [](ChangePropagation& t) { return t.plainSession(); },
         [](ChangePropagation& t, Subject&) {
             File::FileLoaded = false;
             t.session->SetComment(QStringLiteral("between files"));
             // Restored before the flush, so the row shows that a missing file matters when the
             // edit is made. Unlike a frozen edit, this one still moves LastModified.
             File::FileLoaded = true;
         },
         false, false, false, Stamp::Now, true},
        {"edit of an invisible session",
         [](ChangePropagation& t) {
             t.project = t.newProject(QStringLiteral("Acme"));
             t.session = t.project->CreateInvisibleEmptySession();
             return t.sessionSubject(t.session);
         },
         [](ChangePropagation& t, Subject&) { t.session->SetComment(QStringLiteral("draft")); },
         true, false, false, Stamp::Now, true},
        {"delete of an invisible session",
         [](ChangePropagation& t) {
             t.project = t.newProject(QStringLiteral("Acme"));
             t.session = t.project->CreateInvisibleEmptySession();
             return t.sessionSubject(t.session);
         },
         [](ChangePropagation& t, Subject&) { t.session->Delete(true, nullptr, true, false); },
         false, true, false, Stamp::Unchanged, true},
        {"edit of the placeholder project",
         [](ChangePropagation& t) {
             t.noProject = t.app->ProjectKeeper->GetNoProject();
             auto p = t.noProject;
             return Subject{p->UID(), [p] { return p->GetLastModified(); },
                            [p] { return p->UpdateForCloud; }};
         },
         // Recorded for the data file and the recovery journal like any
         // project; the cloud writer alone leaves the placeholder out.
         [](ChangePropagation& t, Subject&) { t.noProject->SetNotes(QStringLiteral("n")); },
         false, false, true, Stamp::Now, true},
        {"edit of the placeholder category",
         [](ChangePropagation& t) {
             t.noCategory = t.app->CatKeeper->GetNoCategory();
             auto c = t.noCategory;
             return Subject{c->UID(), [c] { return c->GetLastModified(); },
                            [c] { return c->UpdateForCloud; }};
         },
         [](ChangePropagation& t, Subject&) { t.noCategory->SetRate(Currency::fromUnits(5)); },
         false, false, true, Stamp::Now, true},
        {"edit of an ordinary project",
         [](ChangePropagation& t) {
             // The bus watched here is the session bus, so a project's edit is expected to reach
             // the keeper's listeners without a post.
             t.project = t.newProject(QStringLiteral("Acme"));
             auto p = t.project;
             return Subject{p->UID(), [p] { return p->GetLastModified(); },
                            [p] { return p->UpdateForCloud; }};
         },
         [](ChangePropagation& t, Subject&) { t.project->SetNotes(QStringLiteral("n")); },
         false, false, true, Stamp::Now, true},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework calls SetUp once per test, not per row. Tearing down first pairs with that
        // call, and the last row's SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        given.reset();
        Subject subject = row.arrange(*this);
        clearRecorders();
        const Date before = subject.lastModified();
        // Without this step, before and now would be equal and Unchanged could not be told from
        // Now.
        advance(100);
        const Date now = Date::now();

        // Created after arrange, so messages from the preparation cannot satisfy the clamp check.
        LogCapture log;
        row.act(*this, subject);
        flush();

        EXPECT_EQ(onBus.posted.contains(subject.uid), row.posted);
        EXPECT_EQ(onBus.deleted.contains(subject.uid), row.deletionPosted);
        EXPECT_EQ(recorded.posted.contains(subject.uid), row.recorded);
        // The checks above ask only whether the record was heard of; this one catches duplicates.
        EXPECT_LE(onBus.posted.count(subject.uid), 1) << "posts of one record collapse";
        switch (row.stamp) {
        case Stamp::Unchanged:
            EXPECT_EQ(subject.lastModified(), before);
            break;
        case Stamp::Now:
            EXPECT_EQ(subject.lastModified(), now);
            break;
        case Stamp::Given:
            EXPECT_EQ(subject.lastModified(), *given);
            break;
        case Stamp::ClampedToNow:
            EXPECT_EQ(subject.lastModified(), now);
            EXPECT_TRUE(log.debugLog().join('\n').contains(
                "Session.LastModified.Set Last modified was attempted to be set to "));
            break;
        }
        if (row.updateForCloudAfter) {
            EXPECT_EQ(subject.updateForCloud(), *row.updateForCloudAfter);
        }
    }
}

TEST_F(ChangePropagation, ManyEditsInOneEventReachEachBusOnce) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60);
    int ownBus = 0;
    auto own = std::make_shared<FunctionListener>([&](const QVariant&) { return ++ownBus, true; });
    s->Subscribe(own);
    s->Subscribe(own);  // registered once
    clearRecorders();
    // clearRecorders does not know this local counter, so it is reset by hand.
    ownBus = 0;
    // Five different texts, because setting the same text again counts as no change.
    for (int i = 0; i < 5; ++i)
        s->SetComment(QStringLiteral("edit %1").arg(i));
    flush();
    s->Bus()->ProcessQueue(true);
    EXPECT_EQ(onBus.posted.count(s->UID), 1);
    EXPECT_EQ(recorded.posted.count(s->UID), 1);
    // Five would mean the edits did not collapse, two that the listener was registered twice.
    EXPECT_EQ(ownBus, 1);
    EXPECT_EQ(s->Comment(), "edit 4");
}

TEST_F(ChangePropagation, LastModifiedSetterRefusesNilAndKeepsPastMoments) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 60);
    const Date old = Date::fromFields(1999, 1, 2, 3, 4, 5, 0);
    s->SetLastModified(old);
    EXPECT_EQ(s->GetLastModified(), old) << "moments in the past are taken as they are";
    EXPECT_THROW(s->SetLastModified(std::nullopt), NilObjectException);
    // The refused call must leave the earlier moment in place, not clear it or stamp the present.
    EXPECT_EQ(s->GetLastModified(), old);
}
