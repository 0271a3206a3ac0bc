// The month calendar of the main window's day field still open when the
// field's entry or window goes: the entry cancelled with Esc, the window
// closed, another session made the window's. A day picked afterwards moves
// no session there, and picking touches nothing that went with the window.
#include "tests/app/main/EntryFieldsFixture.h"

#include "model/stores/cSessionKeeper.h"

namespace {

class DayPickedAfterItsFieldWent : public EntryFields {
protected:
    // The visible sessions that start on 3 December, as notes or UIDs.
    QStringList onTheThird() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible() && s->TheDate().Month() == 12 && s->TheDate().Day() == 3)
                out << s->UID;
        return out;
    }
};

// K1, K2, K3: an entry of 15 December 09:00 for an hour; the calendar opened
// from its day field; then the entry, the window or the session shown goes,
// and the 3rd is picked.
TEST_F(DayPickedAfterItsFieldWent, APickAfterwardsMovesNoSession) {
    const char* const ways[] = {"K1 entry cancelled", "K2 window closed", "K3 another session shown"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        closeWindows();
        startNewShell();
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->NewDayTimer->stop();
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-12-15 14:07:33 +01:00", "2026-12-15 09:00:00 +01:00", 3600));
        // A session of the 10th already in the file, which the window may show.
        auto kept = design->AddSession(localDate(QStringLiteral("2026-12-10 11:00:00 +01:00")), 1800, "kept",
                                       nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                       QString(), true, false);
        ASSERT_TRUE(kept);
        day->ShowCalendar();
        QPointer<CalendarPicker> picker = day->myCalendar;
        ASSERT_TRUE(picker);
        const std::string what(way);
        if (what.rfind("K1", 0) == 0) {
            w->CloseMainEditingAreaWithoutSaving();
        } else if (what.rfind("K2", 0) == 0) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        } else {
            w->CloseMainEditingAreaWithoutSaving();
            w->SetCurrentSession(kept);
        }
        QCoreApplication::processEvents();
        if (picker)
            picker->DayButton_Action(3 + picker->offset - 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(onTheThird().isEmpty()) << onTheThird().join(' ').toStdString();
        EXPECT_EQ(localText(kept->TheDate()), QStringLiteral("2026-12-10 11:00:00 +01:00"));
        EXPECT_EQ(kept->GetTimeUnrounded(), 1800);
        delete picker.data();
        entry.reset();
    }
}

}  // namespace
