#include "model/session/BilledPart.h"

#include "model/project/Project.h"
#include "model/session/Session.h"

std::shared_ptr<Session> SplitOffBilledTime(const std::shared_ptr<Session>& timing, int64_t billedSeconds) {
    if (!timing || billedSeconds <= 0 || timing->Deleted() || timing->IsExpense())
        return nullptr;
    const auto project = timing->myProject();
    const int64_t sofar = timing->GetTimeUnrounded();
    if (!project || billedSeconds > sofar)
        return nullptr;
    auto part = project->AddSession(timing->TheDate(), billedSeconds, timing->Comment(), timing->TheCategory(),
                                    Currency(), timing->StoredRate(), QString(), true, false, timing->Employee(),
                                    false, QString(), true, false);
    if (!part)
        return nullptr;
    // The rate the minutes were billed at, whatever the rules would give a
    // new session now.
    part->SetRate(timing->StoredRate());
    timing->ResetActiveTimer(false);
    timing->SetTime(sofar - billedSeconds);
    timing->AdjustDate(billedSeconds);
    return part;
}
