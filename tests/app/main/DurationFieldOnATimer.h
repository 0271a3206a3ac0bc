#pragma once

// The real program's front main window timing a new Design session, its
// duration field shown and focused as a Tab into it does, for cases where
// something else happens to the timer while the field edits it.
#include "tests/app/MainWindowProgramFixture.h"

#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"

#include <QLineEdit>
#include <QTest>

#include <algorithm>

class DurationFieldOnATimer : public MainWindowProgram {
public:
    // The timer has run `seconds` when the field takes the focus; `notes`,
    // when given, are set on it as it starts.
    void timingWithFieldFocused(int64_t seconds, const QString& notes = {}) {
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        w->StartTiming(std::shared_ptr<Session>());
        timer = w->CurrentSession();
        ASSERT_TRUE(timer && timer->IsTiming());
        uid = timer->UID;
        if (!notes.isEmpty())
            timer->SetComment(notes);
        advance(seconds);
        field = w->ControlAs<MainDurationEditing>(QStringLiteral("tfDurationEditing"));
        auto* display = w->ControlAs<MainDuration>(QStringLiteral("SessionTotal"));
        ASSERT_TRUE(field && display);
        ASSERT_TRUE(waitUntil([&] { return display->isVisible(); }));
        display->TabInto();
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    }
    void type(const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // The focus moves on, as a click elsewhere in the window moves it.
    void leaveField() {
        auto* elsewhere = new QLineEdit(w);
        elsewhere->show();
        elsewhere->setFocus();
        QCoreApplication::processEvents();
    }
    // The seconds of the visible Design sessions the next run reads from the
    // saved file, smallest first.
    std::vector<int64_t> savedSeconds() {
        std::vector<std::shared_ptr<Session>> visible;
        reopenDesignSessions(visible);
        std::vector<int64_t> out;
        for (const auto& s : visible)
            out.push_back(s->GetTimeUnrounded());
        std::sort(out.begin(), out.end());
        return out;
    }

    MainWindow* w = nullptr;
    MainDurationEditing* field = nullptr;
    std::shared_ptr<Session> timer;
    QString uid;
};
