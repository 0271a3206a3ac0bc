// The figures of a selection of subtotal rows, and the commands on it, in
// the moment after a paired phone's document was applied and before the
// program lets its lists go: the phone moved, deleted or lengthened one of
// Design's sessions (and brought twelve new sessions, enough to hold the
// lists back). The totals of the selection, the text Copy writes and Mark
// Done follow the records as they stand now, never the rows as the lists
// last drew them. Figures worked out by hand on the hand-worked file (see
// HandWorkedList.h).
#include "tests/app/main/HandWorkedList.h"
#include "tests/app/main/PhonePass.h"

#include "model/category/Category.h"
#include "model/stores/cSessionKeeper.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"

#include <QApplication>
#include <QClipboard>

namespace {

enum class Phone { MovesS1ToWeb, DeletesS2, LengthensS1 };

class SelectionFiguresJustAfterAPhonePass : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        app->Prefs->WinPrefsSyncWifi = true;
    }
    // The phone's document, edited a minute after the copies here, applied
    // as a phone's is; back once the pass has ended, the lists still held.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void phone(Phone what) {
        const QByteArray edited = QByteArray::number(qint64(Date::now().UnixSeconds()) + 60);
        const auto s1 = noted(QStringLiteral("s1"));
        const auto s2 = noted(QStringLiteral("s2"));
        ASSERT_TRUE(s1 && s2);
        const QByteArray drafting = s1->TheCategory()->UID().toUtf8();
        const auto element = [&](const QByteArray& uid, const QByteArray& notes, const QString& project, qint64 start,
                                 int seconds) {
            return "<s uid=\"" + uid + "\"><notes>" + notes + "</notes><projectUID>" +
                   named(project)->UID().toUtf8() + "</projectUID><categoryUID>" + drafting +
                   "</categoryUID><date>" + QByteArray::number(start) + "</date><duration>" +
                   QByteArray::number(seconds) + "</duration><rate>90</rate><doNotRound>False</doNotRound>"
                   "<lastModified>" + edited + "</lastModified></s>";
        };
        const qint64 start = qint64(s1->TheDate().UnixSeconds());
        QByteArray sessions, deletions;
        for (int i = 0; i < 12; ++i)
            sessions += element("S-phone-" + QByteArray::number(i), "phone " + QByteArray::number(i),
                                QStringLiteral("Web"), start - 86400 * 400, 0);
        switch (what) {
        case Phone::MovesS1ToWeb:
            sessions += element(s1->UID.toUtf8(), "s1", QStringLiteral("Web"), start, 50 * 60);
            break;
        case Phone::DeletesS2:
            deletions = "<o uid=\"" + s2->UID.toUtf8() + "\"><date>" + edited + "</date></o>";
            break;
        case Phone::LengthensS1:
            sessions += element(s1->UID.toUtf8(), "s1", QStringLiteral("Design"), start, 80 * 60);
            break;
        }
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               edited + "\"><categories/><projects/><sessions>" + sessions +
                               "</sessions><expenses/><deleted-objects>" + deletions +
                               "</deleted-objects></bellwick-sync>";
        bool done = false;
        auto reader = std::make_shared<XMLParser>(xml, nullptr, [&] { done = true; }, 0);
        reader->Run();
        ASSERT_TRUE(waitUntil([&] { return done; }, 20000));
        ASSERT_TRUE(reader->Applied) << reader->Error.toStdString();
        switch (what) {
        case Phone::MovesS1ToWeb:
            ASSERT_EQ(s1->myProject(), named(QStringLiteral("Web")));
            break;
        case Phone::DeletesS2:
            ASSERT_TRUE(s2->Deleted());
            break;
        case Phone::LengthensS1:
            ASSERT_EQ(s1->GetTimeDisplay(), 90 * 60);
            break;
        }
        // The moment this is about: the program still holds its lists.
        ASSERT_TRUE(app->Freeze.load());
    }
    // "project: notes" of every live item, a done one marked, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && !s->Comment().startsWith(QStringLiteral("phone")))
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment() +
                           (s->GetTicked() ? QStringLiteral(" (done)") : QString());
        out.sort();
        return out;
    }
};

// The phone's twelve new sessions last no time and cost nothing, so the
// figures are the hand-worked file's with the one change:
//   moved:      Design 0:30 $30.00 (s2);          all 3:30 $272.50
//   deleted:    Design 1:00 $90.00 (s1);          all 3:00 $242.50
//   lengthened: s1 80 min, shown 1:30 $135.00;
//               Design 2:00 $165.00;              all 4:00 $317.50
struct PassRow {
    const char* id;
    Phone phone;
    int64_t designMinutes, designCents;  // Design's row selected alone
    int64_t allMinutes, allCents;        // nothing selected
    const char* designLine;              // Copy of Design's row
    QStringList afterMarkDone;           // Mark Done on Design's row, also at the next open
};
void PrintTo(const PassRow& r, std::ostream* os) {
    *os << r.id;
}

class FiguresAfterAPhonePass : public SelectionFiguresJustAfterAPhonePass,
                               public ::testing::WithParamInterface<PassRow> {};

// J3 (added after reading): the totals of Design's row selected alone, the
// list's totals of all items, the Copy of Design's row and Mark Done on it.
TEST_P(FiguresAfterAPhonePass, AreThoseOfTheRecordsAsTheyStandNow) {
    const PassRow& r = GetParam();
    ASSERT_NO_FATAL_FAILURE(phone(r.phone));
    list->clearSelection();
    EXPECT_EQ(list->GetTotalTime(true, false), r.allMinutes * 60) << "all items";
    EXPECT_EQ(cents(list->GetTotalMoney(true, true, true, false)), r.allCents) << "all items";

    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0) << text(shown(list));
    selectRows(list, {design});
    EXPECT_EQ(list->GetTotalTime(true, true), r.designMinutes * 60) << "Design's row";
    EXPECT_EQ(cents(list->GetSelectionTotalMoney(true, true, false)), r.designCents) << "Design's row";

    QApplication::clipboard()->clear();
    ASSERT_TRUE(choose("EditCopy"));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromLatin1(r.designLine))) << text(copied);

    selectRows(list, {design});
    ASSERT_TRUE(choose("EditTickSelected"));
    deliver();
    EXPECT_EQ(holdings(), r.afterMarkDone);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), r.afterMarkDone) << "at the next open";
}

const PassRow kPassRows[] = {
    {"J3 s1 moved to Web", Phone::MovesS1ToWeb, 30, 3000, 210, 27250, "\nDesign\t\t\t\t\t\t0:30\t$30.00\t\t\n",
     {"Design: s2 (done)", "Web: s1", "Web: s4 (done)", "Web: taxi", "design: s3"}},
    {"J3 s2 deleted", Phone::DeletesS2, 60, 9000, 180, 24250, "\nDesign\t\t\t\t\t\t1:00\t$90.00\t\t\n",
     {"Design: s1 (done)", "Web: s4 (done)", "Web: taxi", "design: s3"}},
    {"J3 s1 lengthened", Phone::LengthensS1, 120, 16500, 240, 31750, "\nDesign\t\t\t\t\t\t2:00\t$165.00\t\t\n",
     {"Design: s1 (done)", "Design: s2 (done)", "Web: s4 (done)", "Web: taxi", "design: s3"}},
};

INSTANTIATE_TEST_SUITE_P(Rows, FiguresAfterAPhonePass, ::testing::ValuesIn(kPassRows));

// J4 (added after reading): Design's row and s2's line copied after the
// phone deleted s2: Design's group as it is, and no line of s2.
TEST_F(SelectionFiguresJustAfterAPhonePass, CopyOfADeletedSessionsLineWritesNoLineOfIt) {
    const int s2 = rowOf(list, noted(QStringLiteral("s2")));
    ASSERT_GE(s2, 0);
    const auto deleted = list->GetSession(s2);
    ASSERT_NO_FATAL_FAILURE(phone(Phone::DeletesS2));
    const int design = subtotalRow(list, QStringLiteral("Design"));
    ASSERT_GE(design, 0);
    std::vector<int> rows = {design};
    for (int row = 0; row < list->ListCount(); ++row)
        if (!list->IsRowASubtotal(row) && list->GetSession(row) == deleted)
            rows.push_back(row);
    list->clearSelection();
    for (int row : rows)
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    ASSERT_TRUE(choose("EditCopy"));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("\nDesign\t\t\t\t\t\t1:00\t$90.00\t\t\n"))) << text(copied);
    EXPECT_FALSE(copied.contains(QStringLiteral("\"s2\""))) << text(copied);
}

// A8: Delete of s1 and s2 asked, and while the question is open a phone's
// document comes in: s1 with new notes, and a new session of Web. The
// answer OK deletes the two the user chose and nothing else, and neither
// comes back at the next open.
TEST_F(SelectionFiguresJustAfterAPhonePass, ADeleteAnsweredAfterAPhonePassDeletesWhatWasChosen) {
    const auto s1 = noted(QStringLiteral("s1"));
    const QByteArray web = named(QStringLiteral("Web"))->UID().toUtf8();
    const QByteArray design = named(QStringLiteral("Design"))->UID().toUtf8();
    const QByteArray until = PhoneMoment(60);
    const qint64 start = qint64(s1->TheDate().UnixSeconds());
    const auto element = [&](const QByteArray& uid, const QByteArray& notes, const QByteArray& project, int seconds) {
        return "<s uid=\"" + uid + "\"><notes>" + notes + "</notes><projectUID>" + project +
               "</projectUID><categoryUID>" + s1->TheCategory()->UID().toUtf8() + "</categoryUID><date>" +
               QByteArray::number(start) + "</date><duration>" + QByteArray::number(seconds) +
               "</duration><rate>90</rate><lastModified>" + until + "</lastModified></s>";
    };
    const QByteArray sessions =
        element(s1->UID.toUtf8(), "s1 from the phone", design, 50 * 60) + element("S-phone-new", "new", web, 600);
    QStringList asked;
    SessionBoxMessages::setPresenter([&](const SessionBoxMessages::Message& m) {
        asked << m.text;
        PhonePass(*app, until, sessions);
        return true;
    });
    ASSERT_TRUE(selectSessions(list, {s1, noted(QStringLiteral("s2"))}));
    ASSERT_TRUE(choose("EditDelete"));
    deliver();
    EXPECT_EQ(asked, QStringList{"Delete 2 sessions? \n\nThis cannot be undone."});
    const QStringList expected = {"Web: new", "Web: s4 (done)", "Web: taxi", "design: s3"};
    EXPECT_EQ(holdings(), expected);
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), expected) << "at the next open";
}

}  // namespace
