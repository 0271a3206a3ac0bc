// Records merged away or withdrawn here between two syncs of a phone: what
// the phone is sent of them, and what it sends back before it has heard of
// the change (its copy still naming the merged record, or returning the
// withdrawal as a deletion of its own).
#include "tests/sync/device/DeviceSyncFixture.h"

#include <string_view>

class MergesAndWithdrawalsBetweenTwoSyncs : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        alpha = newProject(QStringLiteral("Alpha"));
        beta = newProject(QStringLiteral("Beta"));
        design = newCategory(QStringLiteral("Design"), Currency::fromCents(6000));
        draft = newCategory(QStringLiteral("Draft"), Currency::fromCents(4000));
        s1 = newSession(alpha, 7200, QStringLiteral("alpha work"), design);
        s3 = newSession(beta, 3600, QStringLiteral("beta work"), draft);
        flush();
        // Everything as the phone holds it since its last sync.
        changedAgo(7200, {s1, s3}, {alpha, beta});
    }
    static QByteArray deletion(const QString& uid, qint64 date) {
        return "<o uid=\"" + uid.toUtf8() + "\" date=\"" + QByteArray::number(date) + "\"/>";
    }
    static QByteArray session(const QString& uid, const QString& project, const QString& category,
                              qint64 edited, const QByteArray& notes, int seconds) {
        return "<s uid=\"" + uid.toUtf8() + "\"><notes>" + notes + "</notes><projectUID>" + project.toUtf8() +
               "</projectUID><categoryUID>" + category.toUtf8() + "</categoryUID><rate>0</rate><date>" +
               QByteArray::number(edited - seconds) + "</date><duration>" + QByteArray::number(seconds) +
               "</duration><lastModified>" + QByteArray::number(edited) + "</lastModified></s>";
    }
    // The element the document holds for the record, empty when none.
    static QByteArray elementOf(const QByteArray& xml, const char* tag, const QString& uid) {
        const QByteArray open = "<" + QByteArray(tag) + " uid=\"" + uid.toUtf8() + "\"";
        const qsizetype at = xml.indexOf(open);
        if (at < 0)
            return {};
        const QByteArray close = "</" + QByteArray(tag) + ">";
        const qsizetype end = xml.indexOf(close, at);
        const qsizetype selfClosed = xml.indexOf("/>", at);
        if (end < 0 || (selfClosed >= 0 && selfClosed < xml.indexOf('>', at) + 1))
            return xml.mid(at, selfClosed + 2 - at);
        return xml.mid(at, end + close.size() - at);
    }

    std::shared_ptr<Project> alpha, beta;
    std::shared_ptr<Category> design, draft;
    std::shared_ptr<Session> s1, s3;
};

// D6, D6b: a project or a category merged into another here reaches the
// phone as the deletion of the merged one and its work under the one kept,
// at the rate it now bills at here.
TEST_F(MergesAndWithdrawalsBetweenTwoSyncs, AMergeReachesThePhoneAsItsWorkUnderTheRecordKept) {
    // D6c: a project whose default was the merged category.
    auto gamma = newProject(QStringLiteral("Gamma"));
    gamma->SetDefaultCategory(draft);
    flush();
    gamma->LastModified = Date::fromUnixSeconds(nowUnix(-7200), 0);
    app->ProjectKeeper->MergeProjects(alpha, beta);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(draft, design));
    flush();
    // By hand: an hour of beta work now in Alpha, billed as Design at $60.
    ASSERT_TRUE(alpha->HaveSession(s3));
    EXPECT_EQ(s3->TheCategory(), design);
    EXPECT_EQ(s3->Rate(), Currency::fromCents(6000));

    const QByteArray sent = sentToThePhone();
    const QByteArray element = elementOf(sent, "s", s3->UID);
    ASSERT_FALSE(element.isEmpty()) << sent.toStdString();
    EXPECT_TRUE(element.contains("<projectUID>" + alpha->UID().toUtf8() + "</projectUID>")) << element.toStdString();
    EXPECT_TRUE(element.contains("<categoryUID>" + design->UID().toUtf8() + "</categoryUID>")) << element.toStdString();
    EXPECT_TRUE(element.contains("<rate>60")) << element.toStdString();
    EXPECT_TRUE(element.contains("<duration>3600</duration>")) << element.toStdString();
    for (const QString& gone : {beta->UID(), draft->UID()})
        EXPECT_FALSE(elementOf(sent, "o", gone).isEmpty()) << gone.toStdString() << "\n" << sent.toStdString();
    EXPECT_EQ(gamma->DefaultCategory(), design);
    const QByteArray project = elementOf(sent, "project", gamma->UID());
    EXPECT_TRUE(project.contains("<defaultCategoryUID>" + design->UID().toUtf8() + "</defaultCategoryUID>"))
        << "the phone keeps a default it is told to delete\n"
        << sent.toStdString();
    // The record kept is not withdrawn from the phone.
    for (const QString& kept : {alpha->UID(), design->UID(), s1->UID, s3->UID})
        EXPECT_TRUE(elementOf(sent, "o", kept).isEmpty()) << kept.toStdString() << "\n" << sent.toStdString();
}

// D7b, D8, D8b, D9: the phone, not yet told of the merges,
// deletes the merged records, edits work under them, or logs new work on
// them. The records kept and all their work stay; the phone's work lands
// under them and bills at the kept category's rate.
TEST_F(MergesAndWithdrawalsBetweenTwoSyncs, APhoneNotYetToldOfAMergeChangesOnlyWhatItMeant) {
    const QString betaUID = beta->UID();
    const QString draftUID = draft->UID();
    const struct {
        const char* id;
        const char* name;
        QByteArray sessions;
        QByteArray deletions;
    } rows[] = {
        {"D8", "the phone deletes the merged project", {}, deletion(betaUID, nowUnix(-1800))},
        {"D8b", "the phone deletes the merged category", {}, deletion(draftUID, nowUnix(-1800))},
        {"D9", "new work on the merged project and category",
         session(QStringLiteral("S-new"), betaUID, draftUID, nowUnix(300), "logged on the phone", 1800), {}},
        {"D7b", "an edit of merged work under its old project and category",
         session(s3->UID, betaUID, draftUID, nowUnix(300), "edited on the phone", 5400), {}},
    };
    app->ProjectKeeper->MergeProjects(alpha, beta);
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(draft, design));
    flush();
    // The phone's edits come ten minutes after the merges; its deletions
    // from before them.
    advance(600);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.id) + " " + row.name);
        auto reader = apply(doc({}, {}, row.sessions, {}, row.deletions));
        flush();
        EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
        // Alpha and Design stay with all the work they hold.
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(alpha->UID()), alpha);
        EXPECT_EQ(app->CatKeeper->FindCategoryByUID(design->UID()), design);
        EXPECT_FALSE(alpha->Deleted());
        for (const auto& s : {s1, s3}) {
            EXPECT_EQ(app->SessionKeeper->GetSession(s->UID), s) << s->Comment().toStdString();
            EXPECT_TRUE(alpha->HaveSession(s)) << s->Comment().toStdString();
            EXPECT_EQ(s->TheCategory(), design);
        }
        EXPECT_EQ(s1->GetTimeUnrounded(), 7200);
        if (std::string_view(row.id) == "D7b") {
            EXPECT_EQ(s3->Comment(), QStringLiteral("edited on the phone"));
            EXPECT_EQ(s3->GetTimeUnrounded(), 5400);
        }
        if (std::string_view(row.id) == "D9") {
            const auto made = app->SessionKeeper->GetSession(QStringLiteral("S-new"));
            ASSERT_TRUE(made);
            EXPECT_EQ(made->myProject(), alpha);
            EXPECT_EQ(made->TheCategory(), design);
            EXPECT_EQ(made->GetTimeUnrounded(), 1800);
        }
    }
}

// D1, D1b, D5: billed work while billed work is not synced leaves
// the phone as a deletion; unticked again, it goes back to the phone whole.
TEST_F(MergesAndWithdrawalsBetweenTwoSyncs, BilledWorkLeavesThePhoneAndComesBackWhenUnticked) {
    app->Prefs->WinPrefiPhoneIncludeInvoiced = false;
    auto expense = alpha->AddExpense(Date::now(), 0, QStringLiteral("taxi"), nullptr, Currency::fromCents(2350),
                                     Currency(), QString(), true, false, nullptr, false, QString(), true);
    flush();
    expense->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
    for (const std::shared_ptr<Session>& s : {s1, std::shared_ptr<Session>(expense)}) {
        SCOPED_TRACE(s->Comment().toStdString());
        const bool isExpense = s != s1;
        const char* tag = isExpense ? "e" : "s";
        advance(60);
        s->SetTicked(true);
        QByteArray sent = sentToThePhone();
        EXPECT_FALSE(elementOf(sent, "o", s->UID).isEmpty()) << sent.toStdString();
        EXPECT_TRUE(elementOf(sent, tag, s->UID).isEmpty()) << sent.toStdString();
        EXPECT_TRUE(s->Ticked());

        advance(60);
        s->SetTicked(false);
        flush();
        // The phone's next sync, a second after the untick.
        sent = myXMLDocSync(Date::fromUnixSeconds(Date::now().UnixSeconds() - 1, 0), QStringLiteral("phone")).ToXML();
        const QByteArray element = elementOf(sent, tag, s->UID);
        ASSERT_FALSE(element.isEmpty()) << sent.toStdString();
        EXPECT_TRUE(elementOf(sent, "o", s->UID).isEmpty()) << sent.toStdString();
        if (isExpense)
            EXPECT_TRUE(element.contains("<amount>23.5")) << element.toStdString();
        else
            EXPECT_TRUE(element.contains("<duration>7200</duration>")) << element.toStdString();
    }
}
