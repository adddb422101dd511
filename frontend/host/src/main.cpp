// pruefgrid: the desktop host of the measurement control. See CommandLine.h
// for the command line and docs/desktop.md for the window.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QMessageBox>
#include <QTableWidget>

#include "Activation.h"
#include "ActivationService.h"
#include "CommandLine.h"
#include "LimitsDialog.h"
#include "MainWindow.h"
#include "engine/Engine.h"
#include "runtime/Error.h"

namespace {

int fail(const rt::Error& e, bool window) {
    std::cerr << "pruefgrid: " << e.number() << " " << e.description() << "\n";
    if (window) host::showError(nullptr, e);
    return 1;
}

bool savePng(QWidget& w, const std::string& path) {
    w.adjustSize();
    QApplication::processEvents();
    return w.grab().save(QString::fromStdString(path), "PNG");
}

// The screenshot of the main window (with "equipment" showing the
// equipment page of the circuit's test), the limits dialog of the circuit's
// places (the insulation column), a message box with the error a wrong
// limit gives, or the first page of the circuit's protocol.
int screenshot(host::MainWindow& w, const host::Options& o) {
    w.resize(1280, 760);
    w.show();
    QApplication::processEvents();
    if (o.dialog.empty() || o.dialog == "equipment") {
        if (!o.dialog.empty()) w.showEquipment();
        QApplication::processEvents();
        return w.grab().save(QString::fromStdString(o.screenshot), "PNG") ? 0 : 1;
    }
    if (o.dialog == "protocol") {
        w.exportProtocolImage(o.screenshot);
        return 0;
    }
    const std::vector<std::int32_t> ids = w.shownMessIds();
    std::string criteria;
    for (std::int32_t id : ids) criteria += (criteria.empty() ? "" : " OR ") + ("MessID = " + std::to_string(id));
    if (criteria.empty()) throw rt::Error(3021, "No current record.");
    if (o.dialog == "limits") {
        auto dialog = w.makeLimitsDialog(criteria, 12);
        dialog->show();
        return savePng(*dialog, o.screenshot) ? 0 : 1;
    }
    // The message box: a limit that is no limit, as the dialog reports it.
    auto dialog = w.makeLimitsDialog(criteria, 12);
    rt::Error error(0, "");
    dialog->onError = [&](const rt::Error& e) { error = e; };
    dialog->table()->item(0, 2)->setText("500 kOhm");
    if (dialog->store()) throw rt::Error(5, "Invalid procedure call or argument: the wrong limit was stored");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("pruefgrid"),
                    QString::number(error.number()) + " " + QString::fromStdString(error.description()),
                    QMessageBox::Ok, &w);
    box.show();
    return savePng(box, o.screenshot) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    host::Options o;
    try {
        o = host::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const rt::Error& e) {
        std::cerr << "pruefgrid: " << e.number() << " " << e.description() << "\n" << host::usageText();
        return 2;
    }
    if (o.help) {
        std::cout << host::usageText();
        return 0;
    }
    const bool unattended = !o.screenshot.empty() || !o.pdf.empty();
    if (unattended && std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("pruefgrid");

    std::string frontend = o.frontend;
    try {
        if (frontend.empty()) {
            engine::Engine engine(rt::Regional::german());
            frontend = host::ensureSample(engine, host::sampleFolder(o));
        } else if (!std::filesystem::exists(frontend)) {
            throw rt::Error(3024, "Could not find file '" + frontend + "'.");
        }
        // A window of another process has the file open: to the front with it.
        if (!unattended && host::activateRunning(frontend)) return 0;
        host::MainWindow window(frontend, host::configFolder(o), o.language);
        if (o.circuit != 0 && !window.selectCircuit(o.circuit))
            throw rt::Error(3021, "No current record: circuit " + std::to_string(o.circuit));
        if (!o.pdf.empty()) window.exportPdf(o.pdf);
        if (!o.screenshot.empty()) return screenshot(window, o);
        if (unattended) return 0;
        // While the front-end file is open, a second launchmde start finds
        // this window through the activation protocol and brings it
        // forward. Another host serving the same file (75) is no reason to
        // stop; that start then raises the other window.
        std::unique_ptr<desktop::ActivationService> activation;
        try {
            activation = std::make_unique<desktop::ActivationService>(&window, std::filesystem::absolute(frontend));
        } catch (const rt::Error& e) {
            std::cerr << "pruefgrid: " << e.number() << " " << e.description() << "\n";
        }
        window.show();
        return app.exec();
    } catch (const rt::Error& e) {
        return fail(e, !unattended);
    }
}
