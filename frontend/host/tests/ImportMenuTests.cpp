// File -> Import... of the host window: the entry sits in the File menu in
// the host's language and opens the import dialog with the same captions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include "ImportDialog.h"
#include "MainWindow.h"
#include "Scratch.h"
#include "engine/Engine.h"

using namespace hosttest;

TEST(ImportMenu, OpensTheImportDialogInTheHostsLanguage) {
    const auto dir = scratch("db");
    host::MainWindow w(sample(dir), (dir / "config").string(), "Deutsch");
    w.show();
    QAction* action = w.importAction();
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(w.fileMenu()->actions().contains(action));
    EXPECT_EQ(action->text(), "&Importieren...");

    w.setLanguage("English");
    EXPECT_EQ(action->text(), "&Import...");
    action->trigger();
    auto* dialog = w.findChild<desktop::ImportDialog*>();
    ASSERT_NE(dialog, nullptr);
    QPointer<desktop::ImportDialog> alive(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal()) << "window-modal over the host";
    EXPECT_EQ(dialog->windowTitle(), "Import database");
    EXPECT_FALSE(dialog->startImport());
    EXPECT_EQ(dialog->statusText(), "Choose the database to import.");

    dialog->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the dialog goes when it is closed";
}

// Captions read the terms as the translation service does: a closing ":"
// or "..." is looked up without and put back.
TEST(ImportMenu, CaptionsKeepAClosingColonOrEllipsis) {
    const auto dir = scratch("db");
    sample(dir);
    engine::Engine engine(rt::Regional::german());
    host::Captions c;
    c.load(engine, dir.string());
    c.setLanguage("English");
    const std::pair<const char*, const char*> cases[] = {
        {"Ziel:", "Target:"},
        {"&Importieren...", "&Import..."},
        {"Importieren", "Import"},
        {"Protokoll als &PDF exportieren...", "Export protocol as &PDF..."},
        {"Unbekannt:", "Unbekannt:"},
        {"...", "..."},
    };
    for (const auto& [key, expected] : cases) EXPECT_EQ(c.text(key), expected) << key;
}
