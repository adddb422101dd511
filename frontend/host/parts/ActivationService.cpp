#include "ActivationService.h"

#include <QSocketNotifier>

namespace desktop {

ActivationService::ActivationService(QWidget* window, const std::filesystem::path& databaseFile, QObject* parent)
    : QObject(parent), window_(window) {
    server_ = std::make_unique<sys::ActivationServer>(databaseFile, static_cast<sys::ActivationTarget&>(*this));
    notifier_ = new QSocketNotifier(server_->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        // The socket is non-blocking: serve(0) answers the waiting client
        // or returns at once when it has gone.
        if (server_->serve(0)) emit requestServed();
    });
}

ActivationService::~ActivationService() = default;

sys::HWND ActivationService::handle() const {
    if (!window_) return 0;
    // X11 window ids fit into 32 bits; other platforms' ids are cut to a
    // positive number, which is only ever compared with itself.
    const auto id = static_cast<std::uint64_t>(window_->winId());
    const auto h = static_cast<sys::HWND>(id & 0x7fffffff);
    return h != 0 ? h : 1;
}

bool ActivationService::mine(sys::HWND window) const { return window_ && window == handle(); }

sys::HWND ActivationService::mainWindow() { return handle(); }

int ActivationService::showState(sys::HWND window) {
    if (!mine(window)) return 0;
    if (!window_->isVisible()) return 0;       // SW_HIDE
    if (window_->isMinimized()) return 2;      // SW_SHOWMINIMIZED
    if (window_->isMaximized()) return 3;      // SW_SHOWMAXIMIZED
    return 1;                                  // SW_SHOWNORMAL
}

void ActivationService::show(sys::HWND window, int command) {
    if (!mine(window)) return;
    switch (command) {
    case 0: window_->hide(); break;
    case 2: case 6: case 7: window_->showMinimized(); break;
    case 3: window_->showMaximized(); break;
    case 1: case 9: window_->showNormal(); break;
    default: window_->show(); break;           // 4, 5, 8, 10: shown, state kept
    }
}

void ActivationService::setForeground(sys::HWND window) {
    if (!mine(window)) return;
    // Brought back from the task bar in the state it had (a maximised
    // window stays maximised).
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    if (!window_->isVisible()) window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace desktop
