#include "Activation.h"

#include <QSocketNotifier>
#include <QWidget>

#include "runtime/Error.h"

namespace host {

namespace {
// The classic ShowWindow commands and show states.
constexpr int kHide = 0, kNormal = 1, kMinimized = 2, kMaximized = 3, kRestore = 9;
} // namespace

WindowActivation::WindowActivation(QWidget& window, const std::string& databaseFile)
    : QObject(&window), window_(window), server_(std::make_unique<sys::ActivationServer>(databaseFile, *this)) {
    notifier_ = new QSocketNotifier(server_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { server_->serve(0); });
}

WindowActivation::~WindowActivation() = default;

int WindowActivation::showState(sys::HWND) {
    if (window_.isMinimized()) return kMinimized;
    if (window_.isMaximized()) return kMaximized;
    return window_.isVisible() ? kNormal : kHide;
}

void WindowActivation::show(sys::HWND, int command) {
    switch (command) {
    case kHide: window_.hide(); break;
    case kMinimized: window_.showMinimized(); break;
    case kMaximized: window_.showMaximized(); break;
    case kRestore:
    default: window_.showNormal(); break;
    }
}

void WindowActivation::setForeground(sys::HWND) {
    window_.raise();
    window_.activateWindow();
}

bool activateRunning(const std::string& databaseFile) {
    try {
        const sys::RemoteApplication app = sys::RemoteApplication::bind(databaseFile);
        const sys::HWND w = app.hWndAccessApp();
        sys::WINDOWPLACEMENT p;
        if (sys::GetWindowPlacement(w, &p) && p.showCmd != kMaximized) sys::ShowWindow(w, kNormal);
        sys::SetForegroundWindow(w);
        return true;
    } catch (const rt::Error&) {
        return false;
    }
}

} // namespace host
