// Undo in the main window's notes editor after a paired phone's document
// changed the same notes: Undo takes back what the user typed here, never
// the phone's change, whether the editor kept the focus through the phone's
// pass or was left and entered again; and the next run has the same notes.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"

#include "settings/Preferences_o.h"

namespace {

class UndoInTheNotesAcrossAPhone : public EntryFields {
protected:
    void phoneSendsNotes(const QString& notes) {
        const QByteArray edited = PhoneMoment(60);
        const QByteArray session = "<s uid=\"" + entry->UID.toUtf8() + "\"><notes>" +
                                   notes.toHtmlEscaped().toUtf8() + "</notes><projectUID>" +
                                   design->UID().toUtf8() + "</projectUID><categoryUID></categoryUID><date>" +
                                   QByteArray::number(qint64(entry->TheDate().UnixSeconds())) +
                                   "</date><duration>0</duration><rate>0</rate><lastRound>0</lastRound>"
                                   "<lastModified>" +
                                   edited + "</lastModified></s>";
        ASSERT_NO_FATAL_FAILURE(PhonePass(*app, edited, session));
    }
    void focusNotes() {
        notes->setFocus();
        ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    }
};

}  // namespace

// U1, U5: the user types " today" after "call Ann" (stored as typed), the
// phone's later document makes it "ring Ann today", and the user presses
// Undo, once or until nothing is left to undo. The phone's "ring" stays; at
// most the typing here is taken back. Without the phone, Undo does take the
// typing back, so the keys reach the editor's own Undo.
TEST_F(UndoInTheNotesAcrossAPhone, UndoTakesBackOnlyWhatWasTypedHere) {
    struct Row {
        const char* name;
        bool phone;               // the phone's document comes between typing and Undo
        bool leftBeforeThePhone;  // Tab out after typing, back in after the pass
        int undos;
    };
    const Row rows[] = {{"no phone: Undo takes the typing back", false, false, 1},
                        {"focused throughout, one Undo", true, false, 1},
                        {"focused throughout, Undo to the start", true, false, 30},
                        {"left and entered again, one Undo", true, true, 1},
                        {"left and entered again, Undo to the start", true, true, 30}};
    app->Prefs->WinPrefsSyncWifi = true;
    int hour = 9;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string hh = QStringLiteral("%1").arg(hour++, 2, 10, QLatin1Char('0')).toStdString();
        const std::string start = "2025-12-15 " + hh + ":00:00 +01:00";
        const std::string now = "2025-12-15 " + hh + ":30:00 +01:00";
        ASSERT_NO_FATAL_FAILURE(timerAt(start.c_str(), now.c_str()));
        entry->SetComment(QStringLiteral("call Ann"));
        entry->Update(false, false, std::nullopt, false);
        ASSERT_TRUE(waitUntil([&] { return notes->toPlainText() == QLatin1String("call Ann"); }))
            << notes->toPlainText().toStdString();
        ASSERT_NO_FATAL_FAILURE(focusNotes());
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(notes, QStringLiteral(" today"));
        ASSERT_EQ(entry->Comment(), QStringLiteral("call Ann today")) << entry->Comment().toStdString();
        if (row.phone) {
            if (row.leftBeforeThePhone)
                QTest::keyClick(notes, Qt::Key_Tab);
            ASSERT_NO_FATAL_FAILURE(phoneSendsNotes(QStringLiteral("ring Ann today")));
            ASSERT_EQ(entry->Comment(), QStringLiteral("ring Ann today")) << entry->Comment().toStdString();
            if (row.leftBeforeThePhone) {
                // Back into the notes as the user goes: through their display.
                w->ControlAs<MainComment>(QStringLiteral("taMainComment"))->TabInto();
                ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
            }
            ASSERT_TRUE(waitUntil([&] { return notes->toPlainText() == QLatin1String("ring Ann today"); }))
                << notes->toPlainText().toStdString();
        }
        for (int i = 0; i < row.undos; ++i)
            QTest::keyClick(notes, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(notes, Qt::Key_Tab);
        QCoreApplication::processEvents();

        const QString after = entry->Comment();
        if (row.phone)
            EXPECT_TRUE(after == QLatin1String("ring Ann") || after == QLatin1String("ring Ann today"))
                << after.toStdString();
        else
            EXPECT_EQ(after, QStringLiteral("call Ann")) << after.toStdString();
        EXPECT_EQ(notes->toPlainText(), after) << "the editor shows what is stored";
        const QString uid = entry->UID;
        w->StopTiming(std::shared_ptr<Session>());
        EXPECT_EQ(entry->Comment(), after) << "after the stop";
        if (&row == &rows[std::size(rows) - 1]) {
            const auto back = afterQuitAndNextRun(uid);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Comment(), after) << "in the next run";
        }
    }
}
