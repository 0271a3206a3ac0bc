// Applying received documents: the steps, their edge cases and the mended
// rules, each through the real reader.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "core/utils/UtilsDates.h"
#include "platform/Clock.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimeZone>

namespace {

QByteArray cat(const QString& uid, const QString& name, qint64 lastModified, const char* extra = "") {
    return ("<category uid=\"" + uid + "\"><name>" + name.toHtmlEscaped() + "</name><rate>12.5</rate><lastModified>" +
            QString::number(lastModified) + "</lastModified><menuOrder>3</menuOrder><dividerFollows>true</dividerFollows>"
            "<color>&amp;h00FF8000</color>" + QString::fromUtf8(extra) + "</category>")
        .toUtf8();
}

QByteArray proj(const QString& uid, const QString& name, qint64 lastModified, const QString& categoryUID = {},
                const char* menuOrder = "5") {
    return ("<project uid=\"" + uid + "\"><name>" + name.toHtmlEscaped() + "</name><defaultCategoryUID>" +
            categoryUID + "</defaultCategoryUID><lastModified>" + QString::number(lastModified) +
            "</lastModified><notes>received notes</notes><menuOrder>" + QString::fromLatin1(menuOrder) +
            "</menuOrder></project>")
        .toUtf8();
}

QByteArray sess(const QString& uid, const QString& projectUID, const QString& lastModified,
                const char* more = "<duration>3600</duration><rate>12.5</rate>") {
    return ("<s uid=\"" + uid + "\"><notes>from phone</notes><projectUID>" + projectUID +
            "</projectUID><date>1773100000</date>" + QString::fromUtf8(more) + lastModified + "</s>")
        .toUtf8();
}

QString lm(qint64 secs) {
    return QStringLiteral("<lastModified>%1</lastModified>").arg(secs);
}

QByteArray del(const QString& uid, const char* date = " date=\"1773000000\"") {
    return ("<o uid=\"" + uid + "\"" + QString::fromLatin1(date) + "/>").toUtf8();
}

}  // namespace

class ReaderSteps : public DeviceSyncFixture {
protected:
    QString log() const { return syncLogText(); }
    // The records as last changed before the phone deleted them (its
    // deletions here are of 1773000000): a change made here later would
    // keep them.
    static void changedBeforeTheDeletions(const std::vector<std::shared_ptr<Session>>& sessions,
                                          const std::vector<std::shared_ptr<Category>>& categories = {},
                                          const std::vector<std::shared_ptr<Project>>& projects = {}) {
        const Date before = Date::fromUnixSeconds(1772990000, 0);
        for (const auto& s : sessions)
            s->Update(false, false, before, true);
        for (const auto& c : categories)
            c->SetLastModified(before);
        for (const auto& p : projects)
            p->LastModified = before;
    }
};

TEST_F(ReaderSteps, Categories) {
    auto travel = newCategory(QStringLiteral("Travel"), Currency());
    travel->SetLastModified(Date::fromUnixSeconds(nowUnix(), 0));
    const QString travelUID = travel->UID();
    // The same date keeps ours, one second newer is applied.
    apply(doc(cat(travelUID, QStringLiteral("Tie"), nowUnix())));
    EXPECT_EQ(travel->Name(), QStringLiteral("Travel"));
    EXPECT_TRUE(log().contains(QStringLiteral("Category. Ignored update. Our category was newer: Travel")));
    apply(doc(cat(travelUID, QStringLiteral("Trips"), nowUnix(1))));
    EXPECT_EQ(travel->Name(), QStringLiteral("Trips"));
    EXPECT_EQ(travel->Rate(), Currency::fromRaw(125000));
    EXPECT_EQ(travel->MenuOrder(), 3);
    EXPECT_EQ(travel->theColor(), 0xFF8000u);
    EXPECT_FALSE(travel->DividerFollows());  // read, not applied
    EXPECT_DOUBLE_EQ(travel->LastModified().UnixSeconds(), double(nowUnix(1)));

    // Another UID, a name in another case: takes ours over under the
    // phone's UID, and the later of the two copies stands.
    auto design = newCategory(QStringLiteral("Design"), Currency());
    apply(doc(cat(QStringLiteral("C-phone"), QStringLiteral("design"), 5)));
    EXPECT_EQ(design->UID(), QStringLiteral("C-phone"));
    EXPECT_EQ(design->Name(), QStringLiteral("Design")) << "ours is the later change";
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-phone")), design);
    EXPECT_TRUE(log().contains(QStringLiteral("Modified Category: Design C-phone")));
    EXPECT_TRUE(log().contains(QStringLiteral("Category. Took the device's UID; our category was newer: Design")));
    auto drawing = newCategory(QStringLiteral("Drawing"), Currency());
    drawing->SetLastModified(Date::fromUnixSeconds(nowUnix(-60), 0));
    apply(doc(cat(QStringLiteral("C-phone2"), QStringLiteral("drawing"), nowUnix())));
    EXPECT_EQ(drawing->UID(), QStringLiteral("C-phone2"));
    EXPECT_EQ(drawing->Name(), QStringLiteral("drawing")) << "the phone's is the later change";
    EXPECT_EQ(drawing->Rate(), Currency::fromRaw(125000));
    // A leading blank makes another name: a new category.
    apply(doc(cat(QStringLiteral("C-blank"), QStringLiteral(" design"), 5)));
    ASSERT_TRUE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-blank")));
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-blank"))->Name(), QStringLiteral(" design"));
    // A deleted UID is not re-created.
    app->DeletedItems->AddItem(QStringLiteral("C-gone"));
    apply(doc(cat(QStringLiteral("C-gone"), QStringLiteral("Gone"), nowUnix())));
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-gone")));
    EXPECT_TRUE(log().contains(QStringLiteral("Received category that was already deleted Gone C-gone")));
}

TEST_F(ReaderSteps, FreezeFromTwelveElementsAndLiftedAfterwards) {
    for (const int count : {11, 12}) {
        QByteArray cats;
        for (int i = 0; i < count; ++i)
            cats += cat(QStringLiteral("C-%1-%2").arg(count).arg(i), QStringLiteral("N%1-%2").arg(count).arg(i), nowUnix());
        apply(doc(cats));
        // The freeze is lifted 200 ms after the step, by a timer that has not
        // had its turn yet.
        EXPECT_EQ(app->Freeze.load(), count == 12) << count;
        EXPECT_TRUE(waitUntil([&] { return !app->Freeze.load(); }, 5000)) << count;
    }
    LogCapture msgs;
    apply(doc({}));
    EXPECT_TRUE(msgs.msgs().contains(QStringLiteral("No category nodes detected")));
}

TEST_F(ReaderSteps, Deletions) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto work = newSession(acme, 100);
    auto shared = newSession(acme, 100);
    auto clash = Category::make(QStringLiteral("Clash"), Currency(), 0, shared->UID);
    app->CatKeeper->AddNewCategory(clash, true);
    const QString noCat = app->CatKeeper->GetNoCategory()->UID();
    changedBeforeTheDeletions({work, shared}, {clash});
    LogCapture warnings;
    apply(doc({}, {}, {}, {},
              del(work->UID) + del(noCat) + del(QStringLiteral("S-unknown")) + del(shared->UID) +
                  "<o date=\"5\"/>"));
    EXPECT_TRUE(work->Deleted());
    EXPECT_DOUBLE_EQ(app->DeletedItems->GetDateChanged(work->UID)->UnixSeconds(), 1773000000.0);
    EXPECT_TRUE(log().contains(QStringLiteral("Deleted session: work")));
    // Our "No Category" is refused and stays.
    EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(noCat));
    EXPECT_TRUE(warnings.debugLog().join(QString()).contains(QStringLiteral("Failed to delete category")));
    // A session UID shared with a category deletes the session only.
    EXPECT_TRUE(shared->Deleted());
    EXPECT_EQ(app->CatKeeper->FindCategoryByUID(shared->UID), clash);
    EXPECT_TRUE(warnings.debugLog().join(QString()).contains(QStringLiteral("Got deleted object but ID was nil")));
    // An unknown UID is remembered and refused when it arrives later, last
    // changed before the deletion (a copy changed after it is the later
    // change, and stands).
    EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("S-unknown")));
    apply(doc({}, {}, sess(QStringLiteral("S-unknown"), acme->UID(), lm(1772990000))));
    EXPECT_FALSE(app->SessionKeeper->GetSession(QStringLiteral("S-unknown")));
    // Already deleted: nothing more, no line.
    const QString before = log();
    apply(doc({}, {}, {}, {}, del(work->UID)));
    EXPECT_FALSE(log().mid(before.size()).contains(QStringLiteral("Deleted session")));
}

// A deletion without a usable date is filed at the time it is applied, for
// every kind of record and for a UID we do not have, so that the next
// document for another device carries it; a dated one keeps its date, in
// the attribute a device writes or the child element a desktop writes.
TEST_F(ReaderSteps, DeletionsWithoutAUsableDateAreFiledWhenApplied) {
    const struct {
        const char* name;
        const char* rest;  // the element after its uid attribute
        qint64 filedAt;    // 0: the time of applying
    } forms[] = {
        {"no date", "/>", 0},
        {"an empty date", " date=\"\"/>", 0},
        {"zero", " date=\"0\"/>", 0},
        {"before 1970", " date=\"-5\"/>", 0},
        {"not a number", " date=\"soon\"/>", 0},
        {"dated", " date=\"1773000000\"/>", 1773000000},
        {"dated in a child element", "><date>1773000000</date></o>", 1773000000},
    };
    auto acme = newProject(QStringLiteral("Acme"));
    int n = 0;
    for (const auto& form : forms) {
        ++n;
        auto session = newSession(acme, 100, QStringLiteral("session %1").arg(n));
        auto category = newCategory(QStringLiteral("Category %1").arg(n), Currency());
        auto project = newProject(QStringLiteral("Project %1").arg(n));
        auto inProject = newSession(project, 100);
        const QString unknown = QStringLiteral("S-unknown-%1").arg(n);
        advance(60);  // the records were made before the deletions arrive
        changedBeforeTheDeletions({session, inProject}, {category}, {project});
        QByteArray deletions;
        for (const QString& uid : {session->UID, category->UID(), project->UID(), unknown})
            deletions += "<o uid=\"" + uid.toUtf8() + "\"" + form.rest;
        apply(doc({}, {}, {}, {}, deletions));
        EXPECT_TRUE(session->Deleted()) << form.name;
        EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(category->UID())) << form.name;
        EXPECT_TRUE(project->Deleted()) << form.name;
        EXPECT_TRUE(inProject->Deleted()) << form.name;
        const double expected = form.filedAt ? double(form.filedAt) : Date::now().UnixSeconds();
        for (const QString& uid : {session->UID, category->UID(), project->UID(), unknown}) {
            const auto filed = app->DeletedItems->GetDateChanged(uid);
            ASSERT_TRUE(filed.has_value()) << form.name << " " << uid.toStdString();
            EXPECT_DOUBLE_EQ(filed->UnixSeconds(), expected) << form.name << " " << uid.toStdString();
        }
    }
}

// A category or project element without a usable last-modified date claims
// nothing against our copy; one it makes or takes over by name is stamped with
// the time of applying, so that it goes on to the other devices.
TEST_F(ReaderSteps, CategoriesAndProjectsWithoutADateAreStampedWhenApplied) {
    const struct {
        const char* name;
        const char* lastModified;  // replaces the element's date
    } forms[] = {
        {"missing", ""},
        {"empty", "<lastModified></lastModified>"},
        {"zero", "<lastModified>0</lastModified>"},
        {"before 1970", "<lastModified>-5</lastModified>"},
    };
    const QByteArray zero = "<lastModified>0</lastModified>";
    int n = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        ++n;
        auto ourCat = newCategory(QStringLiteral("Ours %1").arg(n), Currency());
        auto ourProject = newProject(QStringLiteral("Our project %1").arg(n));
        auto byName = newCategory(QStringLiteral("Named %1").arg(n), Currency());
        auto projectByName = newProject(QStringLiteral("Named project %1").arg(n));
        advance(60);
        const QString newCat = QStringLiteral("C-new-%1").arg(n);
        const QString newProjectUID = QStringLiteral("P-new-%1").arg(n);
        QByteArray cats = cat(ourCat->UID(), QStringLiteral("Theirs"), 0) +
                          cat(QStringLiteral("C-named-%1").arg(n), byName->Name(), 0) +
                          cat(newCat, QStringLiteral("New %1").arg(n), 0);
        QByteArray projects = proj(ourProject->UID(), QStringLiteral("Theirs"), 0) +
                              proj(QStringLiteral("P-named-%1").arg(n), projectByName->Name(), 0) +
                              proj(newProjectUID, QStringLiteral("New project %1").arg(n), 0);
        cats.replace(zero, form.lastModified);
        projects.replace(zero, form.lastModified);
        apply(doc(cats, projects));

        EXPECT_EQ(ourCat->Name(), QStringLiteral("Ours %1").arg(n));
        EXPECT_EQ(ourProject->Name(), QStringLiteral("Our project %1").arg(n));
        EXPECT_EQ(byName->UID(), QStringLiteral("C-named-%1").arg(n));
        EXPECT_EQ(projectByName->UID(), QStringLiteral("P-named-%1").arg(n));
        const auto madeCat = app->CatKeeper->FindCategoryByUID(newCat);
        const auto madeProject = app->ProjectKeeper->FindProjectByUID(newProjectUID);
        ASSERT_TRUE(madeCat && madeProject);
        for (const Date& stamp : {madeCat->LastModified(), byName->LastModified(), madeProject->LastModified,
                                  projectByName->LastModified})
            EXPECT_DOUBLE_EQ(stamp.UnixSeconds(), Date::now().UnixSeconds());

        // The next document for another device, of the changes since half
        // a minute ago, carries each of them.
        const QByteArray next =
            myXMLDocSync(Date::fromUnixSeconds(Date::now().UnixSeconds() - 30, 0), QStringLiteral("Phone Two")).ToXML();
        for (const QString& uid : {newCat, byName->UID(), newProjectUID, projectByName->UID()})
            EXPECT_TRUE(next.contains("uid=\"" + uid.toUtf8() + "\"")) << uid.toStdString();
    }
}

TEST_F(ReaderSteps, ReturnedDeletionsOfWithdrawnRecordsAreNotApplied) {
    auto shelved = newProject(QStringLiteral("Shelved"));
    auto kept = newSession(shelved, 100, QStringLiteral("in shelved"));
    shelved->SetArchived(true);
    auto side = newProject(QStringLiteral("Side"));
    auto sideSession = newSession(side, 100, QStringLiteral("in side"));
    side->SetMenuFavorite(false);
    auto acme = newProject(QStringLiteral("Acme"));
    auto billed = newSession(acme, 100, QStringLiteral("billed work"));
    billed->SetTicked(true);
    auto plain = newSession(acme, 100, QStringLiteral("plain"));
    app->Prefs->WinPrefiPhoneSyncQuickStartProjectsOnly = true;
    app->Prefs->WinPrefiPhoneIncludeInvoiced = false;
    changedBeforeTheDeletions({billed, plain});
    apply(doc({}, {}, {}, {}, del(shelved->UID()) + del(side->UID()) + del(billed->UID) + del(plain->UID)));
    EXPECT_FALSE(shelved->Deleted());
    EXPECT_FALSE(kept->Deleted());
    EXPECT_FALSE(side->Deleted());
    EXPECT_FALSE(sideSession->Deleted());
    EXPECT_FALSE(billed->Deleted());
    EXPECT_TRUE(plain->Deleted());  // every other deletion still wins
    EXPECT_TRUE(log().contains(QStringLiteral("Ignored deletion of withdrawn record Shelved ") + shelved->UID()));
    EXPECT_TRUE(log().contains(QStringLiteral("Ignored deletion of withdrawn record billed work ") + billed->UID));
    // Once the desktop no longer withdraws it, the same deletion applies.
    app->Prefs->WinPrefiPhoneIncludeInvoiced = true;
    apply(doc({}, {}, {}, {}, del(billed->UID)));
    EXPECT_TRUE(billed->Deleted());
}

TEST_F(ReaderSteps, Projects) {
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto acme = newProject(QStringLiteral("Acme"));
    acme->LastModified = Date::fromUnixSeconds(nowUnix(), 0);
    apply(doc({}, proj(acme->UID(), QStringLiteral("Tie"), nowUnix())));
    EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
    EXPECT_TRUE(log().contains(QStringLiteral("Project. Got update but ignored. Our project was newer. Project: Acme")));
    apply(doc({}, proj(acme->UID(), QStringLiteral("Acme Inc"), nowUnix(1), design->UID())));
    EXPECT_EQ(acme->Name(), QStringLiteral("Acme Inc"));
    EXPECT_EQ(acme->Notes(), QStringLiteral("received notes"));
    EXPECT_EQ(acme->DefaultCategoryField(), design);
    EXPECT_DOUBLE_EQ(acme->LastModified.UnixSeconds(), double(nowUnix(1)));
    // A missing default category: "No Category"; an empty one: unchanged.
    apply(doc({}, proj(acme->UID(), QStringLiteral("Acme Inc"), nowUnix(2), QStringLiteral("C-missing"))));
    EXPECT_EQ(acme->DefaultCategoryField(), app->CatKeeper->GetNoCategory());
    acme->SetDefaultCategory(design);
    apply(doc({}, proj(acme->UID(), QStringLiteral("Acme Inc"), nowUnix(3))));
    EXPECT_EQ(acme->DefaultCategoryField(), design);
    // Takeover by trimmed name in another case, whatever the dates.
    auto globex = newProject(QStringLiteral("Globex"));
    apply(doc({}, proj(QStringLiteral("P-phone"), QStringLiteral(" globex "), 5)));
    EXPECT_EQ(globex->UID(), QStringLiteral("P-phone"));
    EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-phone")), globex);
    // Deleted UID: not re-created.
    app->DeletedItems->AddItem(QStringLiteral("P-gone"));
    apply(doc({}, proj(QStringLiteral("P-gone"), QStringLiteral("Gone"), nowUnix())));
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-gone")));
    // Menu orders as whole numbers.
    const struct {
        const char* text;
        int64_t expected;
    } orders[] = {{"7.9", 7}, {"-2.5", -2}, {"x", 0}};
    int i = 0;
    for (const auto& row : orders) {
        const QString uid = QStringLiteral("P-order-%1").arg(i++);
        apply(doc({}, proj(uid, QStringLiteral("Order %1").arg(i), nowUnix(), {}, row.text)));
        ASSERT_TRUE(app->ProjectKeeper->FindProjectByUID(uid)) << row.text;
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid)->MenuOrder(), row.expected) << row.text;
    }
}

TEST_F(ReaderSteps, SessionsAndExpenses) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto other = newProject(QStringLiteral("Other"));
    auto design = newCategory(QStringLiteral("Design"), Currency());
    auto mine = newSession(acme, 100, QStringLiteral("mine"));
    mine->Update(false, false, Date::fromUnixSeconds(nowUnix(), 0), true);

    // Equal dates: applied (the tie rule), moved to the other project.
    apply(doc({}, {}, sess(mine->UID, other->UID(), lm(nowUnix()),
                            "<duration>3600</duration><lastRound>600</lastRound><rate>12.5</rate>"
                            "<categoryUID>" + design->UID().toUtf8() + "</categoryUID>")));
    EXPECT_EQ(mine->myProject(), other);
    EXPECT_FALSE(acme->HaveSession(mine));
    EXPECT_EQ(mine->DurationNotIncludingRunningTimer(), 3000);
    EXPECT_EQ(mine->LastRoundAmount, 0);
    EXPECT_EQ(mine->StoredRate(), Currency::fromRaw(125000));
    EXPECT_EQ(mine->CategoryField(), design);
    EXPECT_EQ(mine->Comment(), QStringLiteral("from phone"));
    EXPECT_DOUBLE_EQ(mine->LastModified()->UnixSeconds(), double(nowUnix()));
    EXPECT_TRUE(log().contains(QStringLiteral("Wifi: Modified session starting : ")));

    // An unknown project UID skips the element, even for a known session.
    LogCapture warnings;
    apply(doc({}, {}, sess(mine->UID, QStringLiteral("P-nowhere"), lm(nowUnix(5)))));
    EXPECT_EQ(mine->myProject(), other);
    EXPECT_TRUE(warnings.debugLog().join(QString()).contains(
        QStringLiteral("Wifi imported Session given unknown project ID. Session ignored... from phone")));
    // An empty project UID: "No Project"; a 2009 date is applied with a warning.
    apply(doc({}, {}, sess(QStringLiteral("S-new"), QString(), lm(1230000000))));
    const auto added = app->SessionKeeper->GetSession(QStringLiteral("S-new"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->myProject(), app->ProjectKeeper->GetNoProject());
    EXPECT_TRUE(warnings.debugLog().join(QString()).contains(QStringLiteral("lastModified was unexpectanly low value")));
    EXPECT_TRUE(log().contains(QStringLiteral("Wifi: Added session starting ")));

    // Expenses: the amount, no rate.
    apply(doc({}, {}, {}, ("<e uid=\"E-1\"><notes>taxi</notes><projectUID>" + acme->UID().toUtf8() +
                           "</projectUID><date>1773100000</date><amount>12.5</amount><rate>99</rate>" +
                           lm(nowUnix()).toUtf8() + "</e>")));
    const auto expense = app->SessionKeeper->GetSession(QStringLiteral("E-1"));
    ASSERT_TRUE(expense);
    EXPECT_TRUE(expense->IsExpense());
    EXPECT_EQ(expense->ExpenseAmount(), Currency::fromRaw(125000));
    EXPECT_EQ(expense->StoredRate(), Currency());
    EXPECT_TRUE(log().contains(QStringLiteral("Wifi: Added expense : ")));
    EXPECT_TRUE(log().contains(QStringLiteral(" 12.5  taxi")));
}

TEST_F(ReaderSteps, ElementWithoutDateDoesNotReplaceANewerCopy) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto mine = newSession(acme, 100, QStringLiteral("mine"));
    mine->Update(false, false, Date::fromUnixSeconds(nowUnix(-60), 0), true);
    for (const QString& missing : {QString(), lm(0), lm(-5)}) {
        apply(doc({}, {}, sess(mine->UID, acme->UID(), missing)));
        EXPECT_EQ(mine->Comment(), QStringLiteral("mine")) << missing.toStdString();
    }
    // A new one is still made, stamped with the time of applying.
    apply(doc({}, {}, sess(QStringLiteral("S-undated"), acme->UID(), QString())));
    const auto undated = app->SessionKeeper->GetSession(QStringLiteral("S-undated"));
    ASSERT_TRUE(undated);
    EXPECT_DOUBLE_EQ(undated->LastModified()->UnixSeconds(), double(nowUnix()));
}

TEST_F(ReaderSteps, ReturnedCopyOfATimingSessionKeepsTheTimeTracked) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto timing = newSession(acme, 600, QStringLiteral("timing"));
    auto stopped = newSession(acme, 600, QStringLiteral("stopped"));
    timing->StartTiming(false);
    const Date stamp = Date::fromUnixSeconds(nowUnix(), 0);
    timing->Update(false, false, stamp, true);
    stopped->Update(false, false, stamp, true);
    // The device returns what it was sent: the duration at building.
    const auto copy = [&](const std::shared_ptr<Session>& s) {
        return sess(s->UID, acme->UID(), lm(nowUnix()), "<duration>600</duration><rate>0</rate>");
    };
    advance(300);
    apply(doc({}, {}, copy(timing) + copy(stopped)));
    EXPECT_TRUE(timing->IsTiming());
    EXPECT_EQ(timing->GetTimeUnrounded(), 900);  // 600 + the 300 s since
    EXPECT_EQ(timing->Comment(), QStringLiteral("timing"));
    EXPECT_EQ(stopped->Comment(), QStringLiteral("from phone"));  // the tie rule for all others
}

TEST_F(ReaderSteps, EachDocumentUsesItsOwnClockOffset) {
    auto acme = newProject(QStringLiteral("Acme"));
    const QByteArray a = doc({}, {}, sess(QStringLiteral("S-a"), acme->UID(), lm(nowUnix())));
    const QByteArray b = doc({}, {}, sess(QStringLiteral("S-b"), acme->UID(), lm(nowUnix())));
    xmlUtils::CurrentDelta = 7200;  // the last exchange measured: not used
    apply(a, 3600);
    apply(b, -60);
    xmlUtils::CurrentDelta = 0;
    EXPECT_DOUBLE_EQ(app->SessionKeeper->GetSession(QStringLiteral("S-a"))->TheDate().UnixSeconds(), 1773100000.0 + 3600);
    EXPECT_DOUBLE_EQ(app->SessionKeeper->GetSession(QStringLiteral("S-b"))->TheDate().UnixSeconds(), 1773100000.0 - 60);
}

TEST_F(ReaderSteps, FailingStepsLeaveTheirMark) {
    for (const char* step : {"Sessions", "Expenses"}) {
        auto reader = apply(doc({}, {}, sess(QStringLiteral("S-x"), QString(), lm(nowUnix())),
                                "<e uid=\"E-x\"><date>1773100000</date></e>"),
                            0, nullptr, [step](const QString& s) {
                                if (s == QLatin1String(step))
                                    throw RuntimeException(QStringLiteral("injected"));
                            });
        EXPECT_EQ(reader->Error, QStringLiteral("Sesssions/Expenses")) << step;
    }
}

namespace {

// Stands still at a set moment and follows Berlin's daylight-saving rules.
class BerlinClock : public Clock {
public:
    explicit BerlinClock(qint64 nowSecs) : mNow(nowSecs) {}
    qint64 nowMSecsSinceEpoch() const override { return mNow * 1000; }
    int localOffsetSecondsAt(qint64 secs) const override {
        return mZone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
    }

private:
    QTimeZone mZone{"Europe/Berlin"};
    qint64 mNow;
};

}  // namespace

// A record changed in winter, held at its own offset (+1) or as the data
// file reads it in summer (its wall clock at +2): the copy a device returns
// carries the number the builder sent, which for the second is an hour away
// as a moment. The comparison goes by the numbers: the returned copy ties,
// one second more is newer.
TEST_F(ReaderSteps, LastModifiedComparedAsSentAcrossTheDaylightSavingChange) {
    const qint64 summer = QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 winter = QDateTime(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    ScopedClock berlin(std::make_shared<BerlinClock>(summer));
    const Date ownOffset = Date::fromUnixSeconds(double(winter), 1);
    const struct {
        const char* name;
        Date changed;
    } forms[] = {
        {"at its own offset", ownOffset},
        {"as read from the data file", Date::fromTotalSeconds(ownOffset.TotalSeconds(), 2)},
    };
    int i = 0;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Date& changed = form.changed;
        const qint64 sent = xmlUtils::xsdDateTime(changed).toLongLong();
        ASSERT_EQ(sent, winter);

        const struct {
            const char* name;
            qint64 received;
            bool categoryApplied, projectApplied, sessionApplied;
        } rows[] = {
            // Categories and projects keep ours on a tie; sessions take theirs.
            {"returned copy", sent, false, false, true},
            {"one second newer", sent + 1, true, true, true},
            {"one second older", sent - 1, false, false, false},
        };
        for (const auto& row : rows) {
            ++i;
            auto c = newCategory(QStringLiteral("Cat %1").arg(i), Currency());
            c->SetLastModified(changed);
            auto p = newProject(QStringLiteral("Proj %1").arg(i));
            p->LastModified = changed;
            auto s = newSession(p, 100, QStringLiteral("ours"));
            s->Update(false, false, changed, true);
            apply(doc(cat(c->UID(), QStringLiteral("Theirs %1").arg(i), row.received),
                      proj(p->UID(), QStringLiteral("Theirs P%1").arg(i), row.received),
                      sess(s->UID, p->UID(), lm(row.received))));
            EXPECT_EQ(c->Name() == QStringLiteral("Theirs %1").arg(i), row.categoryApplied) << row.name;
            EXPECT_EQ(p->Name() == QStringLiteral("Theirs P%1").arg(i), row.projectApplied) << row.name;
            EXPECT_EQ(s->Comment() == QStringLiteral("from phone"), row.sessionApplied) << row.name;
        }
    }
}

// A phone's time stamp of a winter or a summer day, read here in winter or in
// summer, shows its own wall-clock hour whichever half of the year the
// program is in later; the document built for the next device then carries
// the same number, and the moment the calendar and cloud sync read is the
// same. In Berlin, New York, Lord Howe and Kolkata: the zone set with TZ,
// the moment by the fixture's clock.
TEST_F(ReaderSteps, PhoneTimesKeepTheirHourInEitherHalfOfTheYear) {
    auto acme = newProject(QStringLiteral("Acme"));
    const qint64 halves[] = {QDateTime(QDate(2026, 1, 20), QTime(12, 0), Qt::UTC).toSecsSinceEpoch(),
                             QDateTime(QDate(2026, 7, 20), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()};
    const auto fixedAgain = qScopeGuard([&] { clock->setOffsetSeconds(0); });
    int n = 0;
    // Lord Howe moves its clocks by half an hour, Kolkata not at all.
    for (const char* zoneName : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"}) {
        const ScopedTZ tz(zoneName);
        clock->followSystemZone();
        const QTimeZone zone(zoneName);
        for (const QDate day : {QDate(2025, 12, 1), QDate(2025, 7, 1)}) {
            const QByteArray stamp = QByteArray::number(QDateTime(day, QTime(10, 15), zone).toSecsSinceEpoch());
            for (const qint64 readIn : halves) {
                for (const qint64 shownIn : halves) {
                    SCOPED_TRACE(QStringLiteral("%1, %2 read on %3, shown and sent on %4")
                                     .arg(QLatin1String(zoneName), day.toString(Qt::ISODate),
                                          QDateTime::fromSecsSinceEpoch(readIn, Qt::UTC).date().toString(Qt::ISODate),
                                          QDateTime::fromSecsSinceEpoch(shownIn, Qt::UTC).date().toString(Qt::ISODate))
                                     .toStdString());
                    const QByteArray uid = "S-half-" + QByteArray::number(++n);
                    clock->setNow(readIn * 1000);
                    apply(doc({}, {}, "<s uid=\"" + uid + "\"><notes>phone</notes><projectUID>" + acme->UID().toUtf8() +
                                          "</projectUID><date>" + stamp + "</date><duration>3600</duration><lastModified>" +
                                          stamp + "</lastModified></s>"));
                    const auto session = app->SessionKeeper->GetSession(QString::fromLatin1(uid));
                    ASSERT_TRUE(session);

                    clock->setNow(shownIn * 1000);
                    EXPECT_EQ(session->TheDate().SQLDateTime(), day.toString(Qt::ISODate) + QStringLiteral(" 10:15:00"));
                    EXPECT_EQ(Utils::GetUnixTimeFromDate(session->TheDate()), stamp.toULongLong());
                    // Asked for by the next device from a minute before the stamp.
                    const auto since = xmlUtils::CreateDateFromImport(QString::number(stamp.toLongLong() - 60), 0);
                    const QByteArray next = myXMLDocSync(since, QStringLiteral("Phone Two")).ToXML();
                    const qsizetype at = next.indexOf("<s uid=\"" + uid + "\"");
                    EXPECT_GE(at, 0) << "not sent on: " << next.toStdString();
                    if (at < 0)
                        continue;
                    const QByteArray element = next.mid(at, next.indexOf("</s>", at) - at);
                    EXPECT_TRUE(element.contains("<date>" + stamp + "</date>")) << element.toStdString();
                    EXPECT_TRUE(element.contains("<lastModified>" + stamp + "</lastModified>")) << element.toStdString();
                }
            }
        }
    }
}

// A phone's session bills at the rate the phone sent, which the phone took
// from the same rules: a member's project rate, 0 included, or the category's.
TEST_F(ReaderSteps, APhonesSessionBillsAtTheRateItWasSent) {
    auto consulting = newCategory(QStringLiteral("Consulting"), Currency::fromCents(8550));
    me()->Email = QStringLiteral("ann@example.com");
    auto acme = newProject(QStringLiteral("Acme"));
    acme->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency::fromCents(5525), false);
    auto probono = newProject(QStringLiteral("Pro bono"));
    probono->SetEmployeeRateByEmail(QStringLiteral("ann@example.com"), Currency(), false);
    auto plain = newProject(QStringLiteral("Plain"));
    const struct {
        const char* source;
        std::shared_ptr<Project> project;
        const char* sent;
        Currency rate;
        Currency amount;  // of two hours
    } rows[] = {
        {"the member's project rate", acme, "55.25", Currency::fromCents(5525), Currency::fromCents(11050)},
        {"a project rate of 0", probono, "0", Currency(), Currency()},
        {"the category's rate", plain, "85.5", Currency::fromCents(8550), Currency::fromCents(17100)},
        {"a rate of its own", acme, "99.5", Currency::fromCents(9950), Currency::fromCents(19900)},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.source);
        const QString uid = QStringLiteral("S-phone-%1").arg(++n);
        apply(doc({}, {},
                  sess(uid, r.project->UID(), lm(nowUnix()),
                       ("<duration>7200</duration><doNotRound>true</doNotRound><rate>" + QByteArray(r.sent) +
                        "</rate><categoryUID>" + consulting->UID().toUtf8() + "</categoryUID>")
                           .constData())));
        const auto s = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Employee(), me());
        EXPECT_EQ(s->StoredRate(), r.rate);
        EXPECT_EQ(s->GetMoney(true, true), r.amount);
    }
}

// Numbers of a phone's document are read as it writes them (the leading
// number of the text; a text without one is 0). A number outside its
// field's range refuses its element whole, as an element without a usable
// date is refused: nothing of it is applied, and it is logged; the step and
// the pass go on (a failed pass would bring the same document, and the same
// refusal, at every sync).
TEST_F(ReaderSteps, NumbersOutsideTheirFieldsRangeRefuseTheElement) {
    const QByteArray huge = "99999999999999999999";  // 1e20
    const QByteArray hugeBelow = "-99999999999999999999";
    const QByteArray lastModified = lm(nowUnix()).toUtf8();
    const auto session = [&](const QByteArray& uid, const QByteArray& fields) {
        return doc({}, {}, "<s uid=\"" + uid + "\"><notes>n</notes><projectUID></projectUID>" + fields + lastModified + "</s>");
    };
    const struct {
        const char* name;
        QByteArray xml;
        QString uid;                                   // the record the element makes
        const char* refusal;                           // the logged reason; none when taken
        std::function<QString(Session&)> field = {};  // taken: the field as the case reads it
        QString value = {};
    } cases[] = {
        {"duration in range", session("S-1", "<date>1773100000</date><duration> 12 </duration>"), "S-1", nullptr,
         [](Session& s) { return QString::number(s.DurationNotIncludingRunningTimer()); }, "12"},
        {"a duration that is no number reads 0", session("S-2", "<date>1773100000</date><duration>NaN</duration>"),
         "S-2", nullptr, [](Session& s) { return QString::number(s.DurationNotIncludingRunningTimer()); }, "0"},
        {"a duration beyond a hundred years", session("S-3", "<date>1773100000</date><duration>" + huge + "</duration>"),
         "S-3", "duration is out of range: "},
        {"a duration below minus a hundred years",
         session("S-4", "<date>1773100000</date><duration>" + hugeBelow + "</duration>"), "S-4",
         "duration is out of range: "},
        {"a duration below zero, which the data file reads back as none",
         session("S-4b", "<date>1773100000</date><duration>-60</duration>"), "S-4b", "duration is out of range: "},
        {"a last round beyond its range",
         session("S-5", "<date>1773100000</date><lastRound>" + huge + "</lastRound>"), "S-5",
         "lastRound is out of range: "},
        {"a rate in range", session("S-6", "<date>1773100000</date><rate>0.5</rate>"), "S-6", nullptr,
         [](Session& s) { return s.StoredRate().toString(); }, "0.5"},
        {"a rate beyond ten billion", session("S-7", "<date>1773100000</date><rate>" + huge + "</rate>"), "S-7",
         "rate is out of range: "},
        {"a start after the year 9999", session("S-8", "<date>300000000000</date>"), "S-8",
         "Session without a usable date"},
        {"an amount beyond ten billion",
         doc({}, {}, {}, "<e uid=\"E-1\"><notes>n</notes><projectUID></projectUID><date>1773100000</date><amount>" +
                             huge + "</amount>" + lastModified + "</e>"),
         "E-1", "amount is out of range: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture warnings;
        auto reader = apply(c.xml);
        const auto made = app->SessionKeeper->GetSession(c.uid);
        const QString logged = warnings.debugLog().join(QString());
        if (c.refusal) {
            EXPECT_FALSE(made) << "nothing of the element is applied";
            EXPECT_TRUE(reader->Error.isEmpty()) << "the step goes on";
            ASSERT_EQ(reader->Refused.size(), 1);
            EXPECT_TRUE(reader->Refused[0].contains(c.uid)) << reader->Refused[0].toStdString();
            EXPECT_TRUE(logged.contains(QString::fromLatin1(c.refusal))) << logged.toStdString();
        } else {
            ASSERT_TRUE(made);
            EXPECT_EQ(c.field(*made), c.value);
            EXPECT_TRUE(reader->Error.isEmpty());
        }
    }

    // Categories and projects: their rate and menu order.
    auto travel = newCategory(QStringLiteral("Travel"), Currency::fromUnits(5));
    travel->SetLastModified(Date::fromUnixSeconds(nowUnix(), 0));
    auto reader = apply(doc(("<category uid=\"" + travel->UID() + "\"><name>Trips</name><rate>" +
                             QString::fromLatin1(huge) + "</rate><lastModified>" + QString::number(nowUnix(1)) +
                             "</lastModified><menuOrder>3</menuOrder></category>")
                                .toUtf8()));
    EXPECT_EQ(travel->Name(), QStringLiteral("Travel"));
    EXPECT_EQ(travel->Rate(), Currency::fromUnits(5));
    EXPECT_TRUE(reader->Error.isEmpty());
    EXPECT_EQ(reader->Refused.size(), 1);
    auto acme = newProject(QStringLiteral("Acme"));
    acme->LastModified = Date::fromUnixSeconds(nowUnix(), 0);
    reader = apply(doc({}, proj(acme->UID(), QStringLiteral("Renamed"), nowUnix(1), {}, "99999999999999999999")));
    EXPECT_EQ(acme->Name(), QStringLiteral("Acme"));
    EXPECT_TRUE(reader->Error.isEmpty());
    EXPECT_EQ(reader->Refused.size(), 1);
}

// One element of each step that fails its checks costs only itself: every
// element before and after it in its step applies, the pass reaches its end
// and the phone's last sync moves on, so the same document is not sent, and
// refused, again at every sync.
TEST_F(ReaderSteps, ABadElementInEachStepLeavesTheRestOfItsStepApplied) {
    app->SyncKeyKeeper->AddSyncKey(QStringLiteral("KP"), QStringLiteral("Phone"));
    auto phone = app->SyncKeyKeeper->GetDeviceByKey(QStringLiteral("KP"));
    phone->SetLastSynced(Date::fromUnixSeconds(1700000000, 0));
    const QByteArray huge = "99999999999999999999";
    const QString stamp = lm(nowUnix(1));
    const auto session = [&](const char* uid, const QByteArray& fields) {
        return "<s uid=\"" + QByteArray(uid) + "\"><notes>n</notes><projectUID></projectUID>" + fields +
               stamp.toUtf8() + "</s>";
    };
    const auto expense = [&](const char* uid, const QByteArray& amount) {
        return "<e uid=\"" + QByteArray(uid) + "\"><notes>n</notes><projectUID></projectUID><date>1773100000</date>"
               "<amount>" + amount + "</amount>" + stamp.toUtf8() + "</e>";
    };
    const QByteArray categories = cat(QStringLiteral("C-1"), QStringLiteral("First"), nowUnix(1)) +
                                  cat(QStringLiteral("C-bad"), QStringLiteral("Bad"), nowUnix(1), "") .replace("<rate>12.5</rate>", "<rate>" + huge + "</rate>") +
                                  cat(QStringLiteral("C-2"), QStringLiteral("Second"), nowUnix(1));
    const QByteArray projects = proj(QStringLiteral("P-1"), QStringLiteral("First"), nowUnix(1)) +
                                proj(QStringLiteral("P-bad"), QStringLiteral("Bad"), nowUnix(1), {}, huge.constData()) +
                                proj(QStringLiteral("P-2"), QStringLiteral("Second"), nowUnix(1));
    const QByteArray sessions = session("S-1", "<date>1773100000</date><duration>60</duration>") +
                                session("S-date", "<date>" + huge + "</date>") +
                                session("S-negative-date", "<date>-" + huge + "</date>") +
                                session("S-year-1", "<date>-62135596800</date>") +
                                session("S-duration", "<date>1773100000</date><duration>" + huge + "</duration>") +
                                session("S-2", "<date>1773100000</date><duration>120</duration>");
    const QByteArray expenses = expense("E-1", "5") + expense("E-bad", huge) + expense("E-2", "7");
    QByteArray xml = doc(categories, projects, sessions, expenses);
    // A last change no date can hold, on an element of its own.
    xml.replace("</sessions>", session("S-stamp", "<date>1773100000</date>").replace(stamp.toUtf8(), "<lastModified>" + huge + "</lastModified>") + "</sessions>");
    auto reader = apply(xml, 0, phone);

    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    EXPECT_TRUE(reader->Applied);
    EXPECT_DOUBLE_EQ(phone->LastSynced().UnixSeconds(), double(nowUnix())) << "the pass reached its end";
    for (const char* uid : {"C-1", "C-2"})
        EXPECT_TRUE(app->CatKeeper->FindCategoryByUID(QString::fromLatin1(uid))) << uid;
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-bad")));
    for (const char* uid : {"P-1", "P-2"})
        EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(QString::fromLatin1(uid))) << uid;
    EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-bad")));
    for (const char* uid : {"S-1", "S-2", "E-1", "E-2"})
        EXPECT_TRUE(app->SessionKeeper->GetSession(QString::fromLatin1(uid))) << uid;
    const QStringList refused = {"C-bad", "P-bad", "S-date", "S-negative-date", "S-year-1", "S-duration", "S-stamp", "E-bad"};
    for (const QString& uid : refused) {
        EXPECT_FALSE(app->SessionKeeper->GetSession(uid)) << uid.toStdString();
        EXPECT_EQ(reader->Refused.filter(QStringLiteral(" ") + uid + QStringLiteral(" refused")).size(), 1)
            << uid.toStdString() << ": " << reader->Refused.join('|').toStdString();
    }
    EXPECT_EQ(reader->Refused.size(), refused.size());
    EXPECT_TRUE(log().contains(QStringLiteral("Refused Sessions: element S-duration refused: duration is out of range")))
        << log().toStdString();
}

// Texts the desktop sends come back from a phone that echoes them as they
// were: the document carries every character of a session's notes and of a
// project's name and notes, and reading it back changes none of them.
TEST_F(ReaderSteps, TextsSentToAPhoneComeBackAsTheyWere) {
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"CR LF", QStringLiteral("call Ann\r\nsend the offer")},
        {"a lone CR", QStringLiteral("call Ann\rsend the offer")},
        {"tabs and blanks at both ends", QStringLiteral("\t two  words \t ")},
        {"line feeds at both ends", QStringLiteral("\n\nmiddle\n")},
        {"line and paragraph separators", QString::fromUtf16(u"a\u2028b\u2029c")},
        {"no-break spaces", QString::fromUtf16(u"\u00A0x\u00A0")},
        {"markup and entities", QStringLiteral("<b>R&amp;D</b> &lt; \"quoted\" 'single' ]]>")},
        {"beyond the BMP", QString::fromUtf16(u"\U0001F600 smile \U0001D11E")},
        {"20,000 characters ending in one beyond the BMP",
         QString(19998, QLatin1Char('x')) + QString::fromUtf16(u"\U0001F600")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto p = newProject(QStringLiteral("Acme ") + row.name);
        p->SetNotes(row.text);
        auto s = newSession(p, 3600, row.text);
        flush();
        const QByteArray sent = myXMLDocSync(std::nullopt, QStringLiteral("phone")).ToXML();
        s->SetComment(QStringLiteral("changed here"));
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-100), 0), true);
        p->SetNotes(QStringLiteral("changed here"));
        p->LastModified = Date::fromUnixSeconds(nowUnix(-100), 0);
        // The phone sends back what it got, one minute newer.
        const QByteArray back =
            QString::fromUtf8(sent)
                .replace(QRegularExpression(QStringLiteral("<lastModified>[0-9]+</lastModified>")),
                         QStringLiteral("<lastModified>%1</lastModified>").arg(nowUnix(60)))
                .toUtf8();
        apply(back);
        EXPECT_EQ(s->Comment().toStdString(), row.text.toStdString());
        EXPECT_EQ(p->Notes().toStdString(), row.text.toStdString());
    }
}
