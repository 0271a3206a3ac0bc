#pragma once

// The real program of HandWorkedList with a stand-alone report window on
// one session: that session selected in the window's list, its notes field
// bound to it. The fixture deletes the window at the end.
#include "tests/app/main/HandWorkedList.h"

#include "reports/ReportWin.h"
#include "ui/controls/CommentOldVersion1.h"

#include <QPointer>

class ReportWindowOn : public HandWorkedList {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return HandWorkedList::closesAtEnd(w) || qobject_cast<ReportWin*>(w) != nullptr;
    }
    // Opens the window on the session. Call under ASSERT_NO_FATAL_FAILURE.
    void openReportOn(const std::shared_ptr<Session>& session) {
        report = new ReportWin(false, false);
        report->show();
        deliver();
        box = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        field = report->ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
        ASSERT_TRUE(box && field);
        ASSERT_TRUE(selectSessions(box, {session}));
        deliver();
        ASSERT_EQ(field->CurrentSession(), session);
    }
    QPointer<ReportWin> report;
    SessionBox_o* box = nullptr;
    CommentOldVersion1* field = nullptr;
};
