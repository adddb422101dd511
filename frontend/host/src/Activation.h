#pragma once
// The activation protocol for the database the window has open (see
// platform/system: Activation.h): a second start through the launcher binds
// to this process and brings the window to the front. Requests are answered
// from the Qt event loop (a socket notifier), so a client in the same
// process must not wait for them on the window's thread.
#include <memory>
#include <string>

#include <QObject>

#include "system/Activation.h"

class QSocketNotifier;
class QWidget;

namespace host {

class WindowActivation : public QObject, public sys::ActivationTarget {
public:
    // Raises rt::Error 75 when another process serves the file already.
    WindowActivation(QWidget& window, const std::string& databaseFile);
    ~WindowActivation() override;

    // The window handle this process hands out.
    static constexpr sys::HWND kMainWindow = 1;

private:
    sys::HWND mainWindow() override { return kMainWindow; }
    int showState(sys::HWND window) override;
    void show(sys::HWND window, int command) override;
    void setForeground(sys::HWND window) override;

    QWidget& window_;
    std::unique_ptr<sys::ActivationServer> server_;
    QSocketNotifier* notifier_ = nullptr;
};

// Brings the window of the process serving databaseFile to the front as
// the launcher does (normal unless maximised, then foreground). False when
// no process serves it.
bool activateRunning(const std::string& databaseFile);

} // namespace host
