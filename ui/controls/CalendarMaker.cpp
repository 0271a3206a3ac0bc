#include "ui/controls/CalendarMaker.h"

#include "model/session/Session.h"

CalendarMaker::~CalendarMaker() = default;

namespace {
class SessionCalendarMaker : public CalendarMaker {
public:
    explicit SessionCalendarMaker(const std::shared_ptr<Session>& session) : mSession(session) {}
    void CalendarWindowWasClosed(bool) override {}
    void SetDate(const std::optional<Date>& date) override {
        if (const std::shared_ptr<Session> session = mSession.lock(); session && !session->Deleted())
            session->SetDate(date);
    }
    std::optional<Date> HeldDate() override {
        if (const std::shared_ptr<Session> session = mSession.lock(); session && !session->Deleted())
            return session->TheDate();
        return std::nullopt;
    }

private:
    std::weak_ptr<Session> mSession;
};
}  // namespace

std::shared_ptr<CalendarMaker> CalendarMakerForSession(const std::shared_ptr<Session>& session) {
    return std::make_shared<SessionCalendarMaker>(session);
}
