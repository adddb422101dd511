#pragma once
// The host's side of the activation protocol (system/Activation.h): while
// the host has a front-end file open, it answers for that file's absolute
// path, so a second launchmde start finds the running host and brings its
// main window forward instead of starting another one.
//
// The listening socket is watched by the Qt event loop; each request is
// answered on the UI thread and acts on the real main window:
//
// | Request    | Main window                                              |
// |------------|----------------------------------------------------------|
// | WINDOW     | its handle (the native window id, 32 bits)               |
// | PLACEMENT  | 0 hidden, 2 minimised, 3 maximised, 1 otherwise          |
// | SHOW cmd   | 0 hide, 2/6/7 showMinimized, 3 showMaximized,            |
// |            | 1/9 showNormal, 5/4/8/10 show (state kept)               |
// | FOREGROUND | raise and activateWindow (a minimised window is restored)|
//
// Requests for another handle are answered but change nothing.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>

#include "system/Activation.h"

class QSocketNotifier;

namespace desktop {

class ActivationService : public QObject, private sys::ActivationTarget {
    Q_OBJECT
public:
    // Serves the protocol for databaseFile on behalf of window. Raises
    // rt::Error 75 when another process serves that file already.
    ActivationService(QWidget* window, const std::filesystem::path& databaseFile, QObject* parent = nullptr);
    ~ActivationService() override;

    // The handle given out for the main window.
    sys::HWND handle() const;

signals:
    // After each answered request (for tests and the status bar).
    void requestServed();

private:
    sys::HWND mainWindow() override;
    int showState(sys::HWND window) override;
    void show(sys::HWND window, int command) override;
    void setForeground(sys::HWND window) override;
    bool mine(sys::HWND window) const;

    QPointer<QWidget> window_;
    std::unique_ptr<sys::ActivationServer> server_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace desktop
