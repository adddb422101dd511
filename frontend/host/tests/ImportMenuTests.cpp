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
