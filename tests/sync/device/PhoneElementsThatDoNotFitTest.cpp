// A phone's element that does not fit the record it names or the field it
// fills: a session element naming one of our expenses (or the other way
// round), a deletion of the placeholder project, numbers that are no amount,
// a rounding larger than the length it rounded, one new UID sent twice.
// None of them may change a record into another kind, lose hours or store a
// value no sum can use.
#include "tests/sync/device/DeviceSyncFixture.h"

#include <algorithm>

class PhoneElementsThatDoNotFit : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        acme = newProject(QStringLiteral("Acme"));
    }
    QByteArray stamp(qint64 plus = 0) const { return QByteArray::number(nowUnix(plus)); }
    QByteArray sessionElement(const QString& uid, const QByteArray& fields, qint64 edited = 0) const {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><date>1773100000</date>" + fields + "<lastModified>" + stamp(edited) +
               "</lastModified></s>";
    }
    QByteArray expenseElement(const QString& uid, const QByteArray& amount) const {
        return "<e uid=\"" + uid.toUtf8() + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
               "</projectUID><date>1773100000</date><amount>" + amount + "</amount><lastModified>" + stamp() +
               "</lastModified></e>";
    }
    int timesHeld(const std::shared_ptr<Project>& p, const std::shared_ptr<Session>& s) const {
        return int(std::count(p->Sessions.begin(), p->Sessions.end(), s));
    }
    std::shared_ptr<Project> acme;
};

// F1, F2: an element of one kind whose UID names our record of the other
// kind leaves that record as it was: an expense never becomes hours, hours
// never become an expense.
TEST_F(PhoneElementsThatDoNotFit, AnElementOfTheOtherKindLeavesOurRecordAsItWas) {
    // Our expense of 19.99, made by the phone earlier.
    apply(doc({}, {}, {}, expenseElement(QStringLiteral("E-ours"), "19.99")));
    auto expense = app->SessionKeeper->GetSession(QStringLiteral("E-ours"));
    ASSERT_TRUE(expense && expense->IsExpense());
    auto session = newSession(acme, 3600, QStringLiteral("ours"));
    session->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
    const QString sessionUid = session->UID;
    advance(60);

    const struct {
        const char* id;
        QByteArray sessions, expenses;
    } rows[] = {
        {"F1 a session element naming our expense",
         sessionElement(QStringLiteral("E-ours"), "<duration>3600</duration><rate>80</rate>", 60), {}},
        {"F2 an expense element naming our session", {}, expenseElement(sessionUid, "50")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        apply(doc({}, {}, row.sessions, row.expenses));
        flush();
        const auto e = app->SessionKeeper->GetSession(QStringLiteral("E-ours"));
        ASSERT_EQ(e, expense);
        EXPECT_TRUE(e->IsExpense());
        EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(1999));
        EXPECT_EQ(e->DurationNotIncludingRunningTimer(), 0);
        const auto s = app->SessionKeeper->GetSession(sessionUid);
        ASSERT_EQ(s, session);
        EXPECT_FALSE(s->IsExpense());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 3600);
        EXPECT_EQ(s->ExpenseAmount(), Currency());
        EXPECT_EQ(s->Comment(), QStringLiteral("ours"));
    }
}

// Beside F1: an element whose UID is held here by a record of another kind
// (a category, a project, a session) makes no second record under that UID
// and changes none: a later deletion of the UID would reach only one of them.
TEST_F(PhoneElementsThatDoNotFit, AUidHeldByAnotherKindMakesNoSecondRecord) {
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(40));
    auto session = newSession(acme, 3600, QStringLiteral("ours"));
    const QString projectUid = acme->UID(), categoryUid = design->UID(), sessionUid = session->UID;
    advance(60);
    const QByteArray category = "<category uid=\"%1\"><name>Phone category</name><rate>99</rate><lastModified>" +
                                stamp() + "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>";
    const QByteArray project = "<project uid=\"%1\"><name>Phone project</name><lastModified>" + stamp() +
                               "</lastModified><notes>phone</notes><menuOrder>1</menuOrder></project>";
    auto with = [](QByteArray element, const QString& uid) { return element.replace("%1", uid.toUtf8()); };
    const struct {
        const char* id;
        QByteArray categories, projects, sessions;
    } rows[] = {
        {"a category element with our project's UID", with(category, projectUid), {}, {}},
        {"a category element with our session's UID", with(category, sessionUid), {}, {}},
        {"a project element with our category's UID", {}, with(project, categoryUid), {}},
        {"a project element with our session's UID", {}, with(project, sessionUid), {}},
        {"a session element with our project's UID", {}, {}, sessionElement(projectUid, "<duration>60</duration>")},
        {"a session element with our category's UID", {}, {}, sessionElement(categoryUid, "<duration>60</duration>")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        apply(doc(row.categories, row.projects, row.sessions));
        flush();
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(projectUid), acme);
        EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(categoryUid), design);
        EXPECT_EQ(design->Name(), QStringLiteral("Design"));
        EXPECT_EQ(design->Rate(), Currency::fromUnits(40));
        EXPECT_EQ(app->SessionKeeper->GetSession(sessionUid), session);
        EXPECT_EQ(session->Comment(), QStringLiteral("ours"));
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(projectUid));
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(sessionUid));
        EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(categoryUid));
        EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(sessionUid));
        EXPECT_FALSE(app->SessionKeeper->GetSession(projectUid));
        EXPECT_FALSE(app->SessionKeeper->GetSession(categoryUid));
    }
}

// F3: "No Project" is the placeholder that holds the hours filed under no
// project; a phone's deletion of it costs none of them.
TEST_F(PhoneElementsThatDoNotFit, ADeletionOfTheNoProjectPlaceholderKeepsItsHours) {
    auto none = app->ProjectKeeper->GetNoProject();
    ASSERT_TRUE(none);
    auto s = newSession(none, 7200, QStringLiteral("filed under no project"));
    const QString uid = s->UID;
    const QString noneUid = none->UID();
    apply(doc({}, {}, {}, {}, "<o uid=\"" + noneUid.toUtf8() + "\" date=\"" + stamp() + "\"/>"));
    flush();
    const auto still = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->Deleted());
    EXPECT_EQ(still->DurationNotIncludingRunningTimer(), 7200);
    const auto placeholder = app->ProjectKeeper->FindProjectByUID(noneUid);
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->Deleted());
    EXPECT_EQ(timesHeld(placeholder, still), 1);
}

// F4, F5, F6, A4, A5, E2: numbers that are no amount or length, texts read
// as the number or flag they begin with, and one new UID twice.
TEST_F(PhoneElementsThatDoNotFit, NumbersThatAreNoAmountNeverReachASum) {
    const struct {
        const char* id;
        const char* uid;
        QByteArray fields;
        bool taken;        // whether the session may be made at all
        int64_t duration;  // when made
        qint64 rateRaw;    // ten-thousandths, when made
        bool doNotRound = false;
    } rows[] = {
        // Texts that begin with no number read 0.
        {"F4 rate inf", "S-inf", "<duration>60</duration><rate>inf</rate>", true, 60, 0},
        {"F4 rate -inf", "S-minus-inf", "<duration>60</duration><rate>-inf</rate>", true, 60, 0},
        {"F4 rate Infinity", "S-infinity", "<duration>60</duration><rate>Infinity</rate>", true, 60, 0},
        {"F4 rate nan", "S-nan", "<duration>60</duration><rate>nan</rate>", true, 60, 0},
        {"F4 duration inf", "S-dur-inf", "<duration>inf</duration><rate>1</rate>", true, 0, 10000},
        {"F5 last round of all of it", "S-round-all", "<duration>600</duration><lastRound>600</lastRound>", true, 0,
         0},
        {"F5 last round beyond the length", "S-round-more", "<duration>600</duration><lastRound>900</lastRound>",
         false, 0, 0},
        // A rounding taken off that would lengthen the session past the
        // longest length the data file opens (a hundred years) stops there.
        {"F5 a negative last round past the longest length", "S-round-past",
         "<duration>3155760000</duration><lastRound>-1</lastRound>", true, 3155760000, 0},
        // Texts read as the number or flag they begin with.
        {"A4 a rate to five places", "S-five", "<duration>60</duration><rate>12.34567</rate>", true, 60, 123457},
        {"A4 a rate followed by letters", "S-letters", "<duration>60</duration><rate>12.5abc</rate>", true, 60,
         125000},
        {"A5 a duration followed by a word", "S-word", "<duration>90 minutes</duration><rate>1</rate>", true, 90,
         10000},
        {"E2 TRUE in capitals", "S-caps", "<duration>60</duration><doNotRound>TRUE</doNotRound>", true, 60, 0, true},
        {"E2 yes is no flag", "S-yes", "<duration>60</duration><doNotRound>yes</doNotRound>", true, 60, 0},
        {"E2 an empty flag", "S-empty", "<duration>60</duration><doNotRound></doNotRound>", true, 60, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        apply(doc({}, {}, sessionElement(QString::fromLatin1(row.uid), row.fields)));
        const auto s = app->SessionKeeper->GetSession(QString::fromLatin1(row.uid));
        if (!s) {
            EXPECT_FALSE(row.taken) << "a session this element may make";
            continue;
        }
        // Made where it may be refused: at no length, never a negative one.
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.duration);
        EXPECT_EQ(s->StoredRate(), Currency::fromRaw(row.rateRaw));
        EXPECT_EQ(s->DoNotRound(), row.doNotRound);
    }

    // A category's rate of "inf" is no rate either.
    apply(doc("<category uid=\"C-inf\"><name>Endless</name><rate>inf</rate><lastModified>" + stamp() +
              "</lastModified><menuOrder>1</menuOrder><color>&amp;h00112233</color></category>"));
    const auto endless = app->CatKeeper->FindCategoryByUID(QStringLiteral("C-inf"));
    EXPECT_TRUE(!endless || endless->Rate() == Currency()) << endless->Rate().toDouble();

    // F6: a new UID twice in one document makes one session, with the later
    // copy's notes, held once by its project.
    apply(doc({}, {},
              sessionElement(QStringLiteral("S-twice"), "<duration>60</duration>", -60) +
                  "<s uid=\"S-twice\"><notes>second</notes><projectUID>" + acme->UID().toUtf8() +
                  "</projectUID><date>1773100000</date><duration>120</duration><lastModified>" + stamp() +
                  "</lastModified></s>"));
    flush();
    const auto twice = app->SessionKeeper->GetSession(QStringLiteral("S-twice"));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->Comment(), QStringLiteral("second"));
    EXPECT_EQ(twice->DurationNotIncludingRunningTimer(), 120);
    EXPECT_EQ(timesHeld(acme, twice), 1);
}

// D2: the phone's copy edited at the same second as ours stands.
TEST_F(PhoneElementsThatDoNotFit, ACopyAsNewAsOursIsApplied) {
    auto s = newSession(acme, 3600, QStringLiteral("ours"));
    s->Update(false, false, Date::fromUnixSeconds(nowUnix(-600), 0), true);
    apply(doc({}, {}, sessionElement(s->UID, "<duration>1800</duration>", -600)));
    EXPECT_EQ(s->Comment(), QStringLiteral("phone"));
    EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1800);
}
