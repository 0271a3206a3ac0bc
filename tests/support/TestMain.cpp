#include "tests/support/TestLayer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

#include <time.h>

// Sanitizer settings of every test process, whoever starts it (ctest, a
// debugger, a developer running one binary). The environment still wins.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" BELLWICK_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

namespace {

// Each test starts from the state a process of its own would give it,
// whether the tests run one to a process, as under ctest, or many in one: an
// empty home of its own below the process's, so that none sees what an
// earlier one left there (a local sync database, preferences, a data file),
// the default locale the process began with, no modifier key taken as held,
// and what the executable's layer puts back (TestLayer).
class StatePerTest : public ::testing::EmptyTestEventListener {
public:
    StatePerTest(QString root, TestLayer& layer) : m_root(std::move(root)), m_layer(layer) {}
    void OnTestStart(const ::testing::TestInfo&) override {
        m_home.emplace(m_root + "/test-XXXXXX");
        qputenv("BELLWICK_HOME", m_home->path().toUtf8());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        qputenv("BELLWICK_HOME", m_root.toUtf8());
        m_home.reset();
        QLocale::setDefault(m_locale);
        m_layer.AfterEachTest();
        // Qt Test lets go of a modifier with the modifier still set, so after
        // a Shift+key click the application goes on taking Shift as held.
        if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
            QWidget nobody;
            QTest::keyRelease(&nobody, Qt::Key_Shift, Qt::NoModifier);
        }
    }

private:
    const QString m_root;
    std::optional<QTemporaryDir> m_home;
    TestLayer& m_layer;
    const QLocale m_locale;
};

}  // namespace

// Every desktop test process runs headless with its own empty home folder, so
// no test can touch the user's real files.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The test clocks take their offsets from the zone: one the machine was
    // set to would make a test's dates depend on where it runs. A zone is
    // asked for by setting TZ (the clock matrix runs the date tests again
    // under several).
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", "UTC");
        tzset();
        SystemClock::zoneChanged();
    }

    QTemporaryDir home(QDir::tempPath() + "/bellwick-test-XXXXXX");
    if (!home.isValid())
        return 2;
    qputenv("BELLWICK_HOME", home.path().toUtf8());

    // Properties run on one seed, so that a run is repeated exactly; a
    // developer may set RC_PARAMS to search with others.
    if (qEnvironmentVariableIsEmpty("RC_PARAMS"))
        qputenv("RC_PARAMS", "seed=1136");

    QApplication app(argc, argv);
    QApplication::setApplicationName("Bellwick");
    const std::unique_ptr<TestLayer> layer = MakeTestLayer();
    layer->BeforeTests();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StatePerTest(home.path(), *layer));
    const int result = RUN_ALL_TESTS();
    layer->AfterTests();
    return result;
}
