#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/diagnostics/ThreadKeeper.h"
#include "tests/support/TestLayer.h"

#include <optional>

namespace {

// From core up, the application's registry exists for every test, as it
// does in the program, but bare: a test that needs a service or a flag builds
// its own App (or, in app's tests, the Shell), which is current while it
// lives. No window makers remain but the ones a test registers itself.
class CoreTestLayer : public TestLayer {
public:
    void BeforeTests() override {
        m_app.emplace();
        m_makers = WindowMakers::detail::makers();
    }
    void AfterEachTest() override { WindowMakers::detail::makers() = m_makers; }
    void AfterTests() override {
        // A worker a test left behind (a calendar read started by a timer in
        // its last moments, say) ends before the objects it reads go, as at a
        // quit.
        ThreadKeeper::StopThreads();
        ThreadKeeper::WaitForThreads(10000);
        m_app.reset();
    }

private:
    std::optional<App> m_app;
    QHash<QString, WindowMakers::Maker> m_makers;
};

}  // namespace

std::unique_ptr<TestLayer> MakeTestLayer() {
    return std::make_unique<CoreTestLayer>();
}
