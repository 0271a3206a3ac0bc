#include "model/RecordsCloud.h"

namespace {

std::function<RecordsCloud*(const App*)>& finder() {
    static std::function<RecordsCloud*(const App*)> installed;
    return installed;
}

}  // namespace

RecordsCloud* RecordsCloud::OfApp(const App* app) {
    const auto& find = finder();
    return app && find ? find(app) : nullptr;
}

std::shared_ptr<Broadcaster> RecordsCloud::IncomingRowsOf(const App* app) {
    const RecordsCloud* cloud = OfApp(app);
    return cloud ? cloud->IncomingRowsBus() : nullptr;
}

void RecordsCloud::SetFinder(std::function<RecordsCloud*(const App*)> find) {
    finder() = std::move(find);
}
