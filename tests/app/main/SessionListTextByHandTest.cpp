// The text the session list hands other programs, read as a spreadsheet
// reads it (Python's csv), and the notes that Copy and Paste carry, in
// the real program on the hand-worked file.
#include "tests/app/main/HandWorkedList.h"

#include "model/stores/cSessionKeeper.h"
#include "tests/support/ReadBack.h"

#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>

#include <set>

namespace {

// The records a spreadsheet reads from the text, empty lines left out.
QList<QStringList> csvRecords(const QString& text) {
    QList<QStringList> out;
    for (const QJsonValue& record : ReadBack::TabText(text)) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields << field.toString();
        if (!fields.isEmpty())
            out << fields;
    }
    return out;
}

class SessionListTextByHand : public HandWorkedList {};

// T18-17, T18-18, T18-19: the notes of a copied session reach a spreadsheet
// reader and the pasted copy exactly as the session holds them.
TEST_F(SessionListTextByHand, CopiedNotesArriveUnchanged) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    const QString notes[] = {
        QStringLiteral("He said \"stop\"\r\ntab\there"),
        QString::fromUtf8("a\r\nb\tc\u00a0d\u2028e \U0001F600"),
        QString(19999, QLatin1Char('x')) + QString::fromUtf8("\U0001F600"),
        QStringLiteral("\"quoted from the start\""),
    };
    std::set<QString> before;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        before.insert(s->GetUID());
    QStringList pasted;
    for (const QString& n : notes) {
        SCOPED_TRACE(n.left(30).toStdString());
        auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        s1->SetComment(n);
        deliver();
        ASSERT_TRUE(waitUntil([&] { return rowOf(list, s1) >= 0; }));
        ASSERT_TRUE(selectSessions(list, {s1}));
        ASSERT_TRUE(choose("EditCopy"));
        const QList<QStringList> records = csvRecords(QGuiApplication::clipboard()->text());
        ASSERT_EQ(records.size(), 1) << QGuiApplication::clipboard()->text().left(200).toStdString();
        EXPECT_EQ(records[0].value(1), QStringLiteral("Design"));
        EXPECT_EQ(records[0].last(), n);
        ASSERT_TRUE(choose("EditPaste"));
        deliver();
        pasted << n;
        s1->SetComment(QStringLiteral("s1"));
        deliver();
    }
    pasted.sort();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as pasted" : "after a save and reopen");
        QStringList copies;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && !before.contains(s->GetUID()))
                copies << s->Comment();
        copies.sort();
        EXPECT_EQ(copies, pasted);
        if (pass == 0)
            ASSERT_NO_FATAL_FAILURE(reopen());
    }
}

// T18-05, T18-06: a drag of several rows carries them with a grand total
// that adds up their lines, whatever the last notes say.
TEST_F(SessionListTextByHand, DraggedRowsEndWithTheirGrandTotal) {
    ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
    auto s1 = noted(QStringLiteral("s1"));
    auto s2 = noted(QStringLiteral("s2"));
    // Unrounded: 50 min at $90 an hour, $75.00; 20 min 30 s at $60, shown
    // as 0:20 and earning what the 20 minutes shown earn, $20.00.
    s1->SetDoNotRound(true);
    s2->SetDoNotRound(true);
    const char* lastNotes[] = {"s2", "checked the Grand Total", "GRAND TOTAL"};
    for (const char* last : lastNotes) {
        SCOPED_TRACE(last);
        s2->SetComment(QString::fromLatin1(last));
        deliver();
        ASSERT_TRUE(selectSessions(list, {s1, s2}));
        QDrag drag(list);
        ASSERT_TRUE(list->Event_DragRow(&drag, rowOf(list, s1)));
        const QList<QStringList> records = csvRecords(drag.mimeData()->text());
        ASSERT_EQ(records.size(), 4) << drag.mimeData()->text().toStdString();
        QStringList notes;
        for (int i = 1; i < 3; ++i)
            notes << records[i].last();
        QStringList expected{QString::fromLatin1(last), QStringLiteral("s1")};
        expected.sort();
        notes.sort();
        EXPECT_EQ(notes, expected);
        EXPECT_EQ(records[3].join(QLatin1Char('|')), QStringLiteral("Grand Total||||||1:10|$95.00||"))
            << drag.mimeData()->text().toStdString();
    }
}

}  // namespace
