/*
 * Adapts a session to the calendar's receiver interface: each call that reads or stores a date
 * locks the weak pointer first, so a session that is gone or marked deleted takes no date and
 * reports none.
 */
#include "ui/controls/CalendarMaker.h"

#include "core/utils/FieldRanges.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"

CalendarMaker::~CalendarMaker() = default;

namespace {
class SessionCalendarMaker : public CalendarMaker {
public:
    explicit SessionCalendarMaker(const std::shared_ptr<Session>& session) : mSession(session) {}
    void CalendarWindowWasClosed(bool) override {}
    void SetDate(const std::optional<Date>& date) override {
        const std::shared_ptr<Session> session = mSession.lock();
        if (!session || session->Deleted())
            return;
        // The cloud's rows carry moments from 1970 on: a day before that
        // would reach every other copy of the account as 1 January 1970.
        if (date && !FieldRanges::kUnixSeconds.contains(date->UnixSeconds())) {
            UserDialogs::instance().Beep();
            return;
        }
        // An empty date skips the range check above and is passed on as it is.
        session->SetDate(date);
    }
    std::optional<Date> HeldDate() override {
        if (const std::shared_ptr<Session> session = mSession.lock(); session && !session->Deleted())
            return session->TheDate();
        return std::nullopt;
    }

private:
    // A strong pointer here would keep the session alive for as long as a calendar holds the
    // maker.
    std::weak_ptr<Session> mSession;
};
}  // namespace

std::shared_ptr<CalendarMaker> CalendarMakerForSession(const std::shared_ptr<Session>& session) {
    return std::make_shared<SessionCalendarMaker>(session);
}
