// Documents a phone sends that hold one kind of record only (no other
// sections at all), and a large category list in an order of the phone's own.
#include "tests/sync/device/DeviceSyncFixture.h"

#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/WaitUntil.h"

#include <QRegularExpression>

class PhoneDocumentsOfOneKind : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
    }
    // A document whose root holds only the given section.
    static QByteArray only(const QByteArray& section) {
        return "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
               QByteArray::number(nowUnix()) + "\">" + section + "</bellwick-sync>";
    }
};

// C1: a document of expenses only adds the expense with its amount and its
// text exactly as sent, and leaves the project's timed work alone.
TEST_F(PhoneDocumentsOfOneKind, ExpensesOnly) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto work = newSession(acme, 5400, QStringLiteral("ours"));
    const auto reader = apply(only("<expenses><e uid=\"E-only\"><notes>Taxi &amp; &lt;b&gt;</notes><projectUID>" +
                                   acme->UID().toUtf8() +
                                   "</projectUID><date>1773100000</date><amount>12.50</amount>"
                                   "<billed>False</billed><lastModified>" +
                                   QByteArray::number(nowUnix()) + "</lastModified></e></expenses>"));
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    const auto e = app->SessionKeeper->GetSession(QStringLiteral("E-only"));
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->IsExpense());
    EXPECT_EQ(e->ExpenseAmount(), Currency::fromCents(1250));
    EXPECT_EQ(e->Comment(), QStringLiteral("Taxi & <b>"));
    EXPECT_EQ(work->Comment(), QStringLiteral("ours"));
    EXPECT_EQ(work->DurationNotIncludingRunningTimer(), 5400);
}

// B5: a document of deletions only deletes the session it names, remembers
// the UID no record has, and a category later sent under that UID is not
// made; the log names the session deleted. The session was last changed
// here before the phone's deletion, so the deletion stands.
TEST_F(PhoneDocumentsOfOneKind, DeletionsOnly) {
    auto acme = newProject(QStringLiteral("Acme"));
    auto gone = newSession(acme, 600, QStringLiteral("Call Ana"));
    auto kept = newSession(acme, 900, QStringLiteral("kept"));
    flush();
    // Last changed here two hours before the phone deleted it.
    gone->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
    const QByteArray when = QByteArray::number(nowUnix(-60));
    const auto reader = apply(only("<deleted-objects><o uid=\"" + gone->GetUID().toUtf8() + "\" date=\"" + when +
                                   "\"/><o uid=\"C-unknown\" date=\"" + when + "\"/></deleted-objects>"));
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    EXPECT_TRUE(!app->SessionKeeper->GetSession(gone->GetUID()) || gone->Deleted());
    EXPECT_TRUE(app->SessionKeeper->GetSession(kept->GetUID()));
    EXPECT_TRUE(app->DeletedItems->HaveUID(QStringLiteral("C-unknown")));
    EXPECT_TRUE(syncLogText().contains(QStringLiteral("Deleted session: Call Ana")));
    apply(only("<categories><category uid=\"C-unknown\"><name>Came back</name><rate>10</rate><lastModified>" +
               QByteArray::number(nowUnix()) + "</lastModified><menuOrder>1</menuOrder></category></categories>"));
    EXPECT_FALSE(app->CatKeeper->FindCategoryByUID(QStringLiteral("C-unknown")));
    EXPECT_FALSE(app->CatKeeper->FindCategory(QStringLiteral("Came back"), true, nullptr));
}

// B4: a thousand new categories sent in the reverse of their menu order all
// arrive with their names and rates, and the store lists them by menu order.
TEST_F(PhoneDocumentsOfOneKind, AThousandCategoriesInTheirOwnOrder) {
    QByteArray cats;
    const QByteArray stamp = QByteArray::number(nowUnix());
    for (int i = 0; i < 1000; ++i) {
        const QByteArray n = QByteArray::number(i);
        cats += "<category uid=\"C-k" + n + "\"><name>Kind " + n + "</name><rate>" + n + ".25</rate><lastModified>" +
                stamp + "</lastModified><menuOrder>" + QByteArray::number(999 - i) +
                "</menuOrder><color>&amp;h00112233</color></category>";
    }
    const auto reader = apply(only("<categories>" + cats + "</categories>"));
    flush();
    // The freeze of a large batch is lifted a moment after it, not at once.
    EXPECT_TRUE(waitUntil([this] { return !app->Freeze.load(); }, 5000));
    EXPECT_TRUE(reader->Error.isEmpty()) << reader->Error.toStdString();
    std::vector<std::shared_ptr<Category>> ours;
    for (const auto& c : app->CatKeeper->GetAll(true))
        if (c->UID().startsWith(QStringLiteral("C-k"))) ours.push_back(c);
    ASSERT_EQ(ours.size(), 1000u);
    for (int pos = 0; pos < 1000; ++pos) {
        // Menu order pos belongs to the element sent at 999 - pos.
        const int sent = 999 - pos;
        SCOPED_TRACE(pos);
        EXPECT_EQ(ours[pos]->MenuOrder(), pos);
        EXPECT_EQ(ours[pos]->Name(), QStringLiteral("Kind %1").arg(sent));
        EXPECT_EQ(ours[pos]->Rate(), Currency::fromCents(qint64(sent) * 100 + 25));
        if (::testing::Test::HasFailure()) break;
    }
}

// D1: the sync log's line for a session the phone deleted keeps the notes on
// that one line: notes holding line ends make no line of their own that
// reads as another record's deletion.
TEST_F(PhoneDocumentsOfOneKind, ALogLinePerDeletionWhateverTheNotesHold) {
    auto acme = newProject(QStringLiteral("Acme"));
    const QString notes[] = {QStringLiteral("Call Ana\nDeleted project: Acme"),
                             QStringLiteral("Call Ana\r\nDeleted project: Acme"),
                             QStringLiteral("Call Ana\rDeleted project: Acme"),
                             QStringLiteral("Call Ana\u2028Deleted project: Acme")};
    for (const QString& text : notes) {
        SCOPED_TRACE(text.toStdString());
        auto s = newSession(acme, 600, text);
        flush();
        s->Update(false, false, Date::fromUnixSeconds(nowUnix(-7200), 0), true);
        const QString before = syncLogText();
        apply(only("<deleted-objects><o uid=\"" + s->GetUID().toUtf8() + "\" date=\"" +
                   QByteArray::number(nowUnix(-60)) + "\"/></deleted-objects>"));
        const QString added = syncLogText().mid(before.size());
        int deletedSession = 0;
        for (const QString& line : added.split(QRegularExpression(QStringLiteral("\r\n|\n|\r|\u2028")))) {
            EXPECT_FALSE(line.contains(QStringLiteral("Deleted project: Acme")) &&
                         !line.contains(QStringLiteral("Deleted session: ")))
                << line.toStdString();
            deletedSession += line.contains(QStringLiteral("Deleted session: Call Ana"));
        }
        EXPECT_EQ(deletedSession, 1);
        EXPECT_TRUE(app->ProjectKeeper->FindProjectByUID(acme->UID()));
    }
}
