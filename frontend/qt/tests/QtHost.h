#pragma once
// A host for the front-end's tests: the desktop UI services with
// answerers, a log of the controls' events, notices and input errors, and
// the control libraries of the build.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "hosting/HostSite.h"
#include "hosting/LibraryLoader.h"
#include "hosting/VariantLiteral.h"
#include "qtfront/QtUi.h"
#include "settings/Store.h"

struct QtHost : hosting::IEventSink, hosting::IPropertyNotify, hosting::IInputErrorSink {
    qtfront::QtUi ui;
    std::vector<std::string> log;
    std::deque<int> answers;            // next message boxes (0: the default button)
    std::deque<std::string> choices;    // next popup menus ("": none)
    std::vector<std::string> boxes;     // prompts of the boxes shown

    QtHost() {
        ui.setAutoAnswer([this](QMessageBox& box) {
            boxes.push_back(box.text().toStdString());
            int a = answers.empty() ? 0 : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a ? a : qtfront::QtUi::answerOf(box, box.defaultButton());
        });
        ui.setMenuAutoAnswer([this](QMenu& menu) -> QAction* {
            std::string want = choices.empty() ? std::string() : choices.front();
            if (!choices.empty()) choices.pop_front();
            return want.empty() ? nullptr : qtfront::QtUi::findAction(menu, want);
        });
    }
    void event(std::string_view control, std::string_view name, std::vector<rt::Variant>& args) override {
        std::string line = std::string(control) + "." + std::string(name) + "(";
        for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + hosting::formatLiteral(args[i]);
        log.push_back(line + ")");
    }
    void propertyChanged(std::string_view, std::string_view) override {}
    void inputError(std::string_view control, std::string_view child, const rt::Error& e) override {
        log.push_back("error " + std::string(control) + "." + std::string(child) + " " +
                      std::to_string(e.number()) + ": " + e.description());
    }
    hosting::HostSite site(std::string name, const rt::Regional& regional = rt::Regional::english(),
                           settings::Store* store = nullptr) {
        hosting::HostSite s;
        s.settings = store;
        s.events = this;
        s.notify = this;
        s.inputErrors = this;
        s.ui = &ui;
        s.ambient.displayName = std::move(name);
        s.ambient.regional = regional;
        return s;
    }
    static std::shared_ptr<hosting::Library> load(const std::string& name) {
        return hosting::LibraryLoader::load(std::string(PG_CONTROL_DIR) + "/lib" + name + ".so");
    }
};

// Types text as a keyboard would: one key press and release per
// character, the character as the event's text (QTest's key clicks take
// ASCII only).
inline void typeInto(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        int key = Qt::Key_unknown;
        if (ch.isLetter() && ch.unicode() < 128)
            key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
        else if (ch.unicode() < 128)
            key = ch.unicode();
        const Qt::KeyboardModifiers mods = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(ch));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}
