#pragma once
// One QApplication for the test program (offscreen unless the environment
// names a platform) and a wait that keeps the event loop running.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace desktop::test {

inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "desktop_parts_tests";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static QApplication would go after Qt's own
    // statics at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until done() holds or the time is up; done()'s last
// value.
inline bool processUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace desktop::test
