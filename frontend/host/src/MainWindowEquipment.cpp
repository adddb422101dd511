// The main window's equipment page: the tab beside the measurements, the
// equipment menu, and the test the page shows following the tree.
#include <filesystem>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "EquipmentPage.h"
#include "MainWindow.h"
#include "qtfront/ControlView.h"
#include "qtfront/QtUi.h"

namespace host {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// Makes tab 0 the measurement view and tries to add the equipment page as tab 1; both tab texts
// stay empty until retranslateEquipment runs. The page is bound to the front-end, appPath and
// replica ID. It gets the language only when the captions list languages, and it allows edits
// unless the stored AllowEdits setting is "0". On rt::Error the error is reported, equipment_
// stays null and the tab widget is returned with the measurements alone.
QWidget* MainWindow::addEquipmentPage(const std::string& appPath, const rt::Variant& replica) {
    pages_ = new QTabWidget;
    pages_->setObjectName("pages");
    pages_->setDocumentMode(true);
    pages_->addTab(view_, QString());
    try {
        auto page = std::make_unique<EquipmentPage>(
            *ui_, store_, regional_, (std::filesystem::path(configDir_) / "Betriebsmittel1.properties").string(),
            [this](const rt::Error& e) { report(e); });
        EquipmentPage::Binding b;
        b.frontend = frontend_;
        b.appPath = appPath;
        b.replicaId = replica;
        if (!captions_.languages().empty()) b.language = language_;
        b.allowEdits = store_.getSetting("pruefgrid", "Tabelle", "AllowEdits", "1") != "0";
        page->bind(b);
        // Released only after bind has succeeded, so a page that failed is destroyed by the
        // unique_ptr; addTab then makes the tab widget its parent.
        equipment_ = page.release();
        pages_->addTab(equipment_, QString());
    } catch (const rt::Error& e) {
        // Without its library the program still shows the measurements.
        report(e);
    }
    return pages_;
}

void MainWindow::buildEquipmentMenu() {
    equipmentMenu_ = new QMenu(this);
    standardAction_ = equipmentMenu_->addAction(QString(), this, &MainWindow::saveEquipmentStandard);
    // Enabled only once showTestOf finds the page showing a test.
    standardAction_->setEnabled(false);
    // Before the language menu: File, Table, Equipment, Language, Help.
    menuBar()->insertMenu(languageMenu_ ? languageMenu_->menuAction() : nullptr, equipmentMenu_);
    // Hidden when addEquipmentPage left equipment_ null.
    equipmentMenu_->menuAction()->setVisible(equipment_ != nullptr);
}

void MainWindow::retranslateEquipment() {
    auto t = [this](const char* key) { return q(captions_.text(key)); };
    if (equipmentMenu_) {
        equipmentMenu_->setTitle(t("Betriebs&mittel"));
        standardAction_->setText(t("Als &Standard speichern"));
    }
    if (pages_) {
        pages_->setTabText(0, t("Messungen"));
        if (equipment_) pages_->setTabText(1, t("Betriebsmittel"));
    }
}

void MainWindow::showTestOf(QTreeWidgetItem* item) {
    // A customer keeps the test shown; a test or one of its circuits shows it.
    const int test = item ? item->data(0, kTestRole).toInt() : 0;
    // A null item or an item with no test ID gives 0, which leaves both the page and the command
    // as they are.
    if (!equipment_ || test == 0) return;
    equipment_->showTest(test);
    if (standardAction_) standardAction_->setEnabled(equipment_->test() != 0);
}

void MainWindow::showEquipment() {
    if (equipment_) pages_->setCurrentWidget(equipment_);
}

void MainWindow::saveEquipmentStandard() {
    if (!equipment_) return;
    try {
        equipment_->saveAsStandard();
        // The action's text without its '&' marker serves as a five-second confirmation.
        statusBar()->showMessage(standardAction_->text().remove('&'), 5000);
    } catch (const rt::Error& e) {
        report(e);
    }
}

void MainWindow::saveEquipment() {
    if (!equipment_) return;
    try {
        equipment_->save();
    } catch (const rt::Error& e) {
        // Reported, not rethrown, so the caller goes on with the rest of its saving.
        report(e);
    }
}

std::shared_ptr<hosting::Library> MainWindow::releaseEquipment() {
    return equipment_ ? equipment_->release() : nullptr;
}

} // namespace host
