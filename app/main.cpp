#include <QApplication>
#include <QLabel>
#include <QTimer>

// Temporary entry point until the application shell exists: shows one plain
// window that says what is running.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Bellwick");

    QLabel window("Bellwick is starting up. Its windows are still being built.");
    window.setWindowTitle("Bellwick");
    window.setMargin(24);
    window.show();

    // BELLWICK_QUIT_AFTER_MS lets a smoke test start the program and have it quit by itself.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("BELLWICK_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QCoreApplication::quit);
    return app.exec();
}
