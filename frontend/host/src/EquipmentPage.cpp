/*
 * Hosts the equipgrid control inside a QWidget. The constructor fills the HostSite with this page
 * as property and input-error sink, loads the library, creates the control from its saved property
 * bag, and wraps it in a ControlView. Later calls set the control's properties or call its methods
 * through the hosting helpers. Their rt::Errors go to report_, except in save and saveAsStandard,
 * which raise. release tears down the view, then the control, then the library reference, and the
 * destructor calls it.
 */
#include "EquipmentPage.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <QVBoxLayout>

#include "hosting/LibraryPath.h"
#include "hosting/PropertyBag.h"
#include "qtfront/ControlView.h"
#include "qtfront/QtUi.h"
#include "toolkit/Input.h"
#include "toolkit/UserControl.h"

namespace host {

namespace fs = std::filesystem;

EquipmentPage::EquipmentPage(qtfront::QtUi& ui, settings::Store& store, const rt::Regional& regional,
                             std::string propertiesFile, std::function<void(const rt::Error&)> report, QWidget* parent)
    : QWidget(parent), propertiesFile_(std::move(propertiesFile)), report_(std::move(report)) {
    // The site must be complete before create receives it below.
    site_.notify = this;
    site_.inputErrors = this;
    site_.ui = &ui;
    site_.settings = &store;
    site_.ambient.displayName = "Betriebsmittel1";
    site_.ambient.regional = regional;

    // Errors from loading or creating are not caught, so they leave the constructor.
    library_ = hosting::LibraryLoader::load(hosting::findControlLibrary("equipgrid").string());
    control_ = library_->create("Betriebsmittel", site_);

    // The form's saved properties; the form saved empty is an empty bag,
    // which lays the grid out as well (49 x 59).
    hosting::PropertyBag bag;
    // A missing file leaves the empty bag, just as a damaged one does.
    if (std::ifstream in(propertiesFile_); in) {
        std::stringstream text;
        text << in.rdbuf();
        try {
            bag = hosting::PropertyBag::fromText(text.str());
        } catch (const rt::Error&) {
            bag = hosting::PropertyBag();   // damaged: as a new form
        }
    }
    try {
        // A failure to read the properties is only reported; the page is still built around the
        // control.
        control_->readProperties(bag);
    } catch (const rt::Error& e) {
        report_(e);
    }

    view_ = new qtfront::ControlView(*control_, ui, this);
    view_->setObjectName("betriebsmittel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

// Drops the library reference that release hands back.
EquipmentPage::~EquipmentPage() { release(); }

void EquipmentPage::bind(const Binding& b) {
    // trelvanDB is set as a shared object, so the control holds a reference to the database. The
    // other members are let as values.
    hosting::setProperty(*control_, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(b.frontend)));
    hosting::letProperty(*control_, "AppPath", rt::Variant(b.appPath));
    hosting::letProperty(*control_, "trelvanReplicaID", b.replicaId);
    if (!b.language.empty()) {
        try {
            hosting::letProperty(*control_, "Sprache", rt::Variant(b.language));
        } catch (const rt::Error& e) {
            report_(e);   // the menu stays German; the table is data anyway
        }
    }
    // AllowEdits comes last in bind, in the control's order of use; PrüfungID follows later
    // through showTest.
    setAllowEdits(b.allowEdits);
}

void EquipmentPage::showTest(std::int32_t id) {
    // After release there is no control. Asking for the shown id again neither commits nor
    // reloads.
    if (!control_ || id == test_) return;
    commit();   // the open edit belongs to the test shown so far
    // test_ changes even if the control then rejects the id, so asking for the same id again does
    // nothing.
    test_ = id;
    try {
        hosting::letProperty(*control_, "PrüfungID", rt::Variant(id));
    } catch (const rt::Error& e) {
        report_(e);
    }
    if (view_) view_->update();
}

void EquipmentPage::setLanguage(const std::string& language) {
    if (!control_) return;
    try {
        hosting::letProperty(*control_, "Sprache", rt::Variant(language));
    } catch (const rt::Error& e) {
        report_(e);
    }
    if (view_) view_->update();
}

void EquipmentPage::setAllowEdits(bool on) {
    if (!control_) return;
    try {
        hosting::letProperty(*control_, "AllowEdits", rt::Variant(on));
    } catch (const rt::Error& e) {
        report_(e);
    }
    if (view_) view_->update();
}

void EquipmentPage::focusTable() {
    tk::UserControl* surface = control_ ? control_->userControl() : nullptr;
    if (!view_ || !surface) return;
    view_->setFocus(Qt::OtherFocusReason);
    // The Focus input names the grid child, so the control moves its own focus there while the
    // view holds Qt's focus.
    view_->send(tk::Input::of(tk::InputKind::Focus, &surface->control("GridBetrieb")));
}

void EquipmentPage::commit() {
    if (!control_) return;
    try {
        hosting::callMethod(*control_, "Save");
    } catch (const rt::Error& e) {
        report_(e);
    }
}

void EquipmentPage::save() {
    if (!control_) return;
    commit();
    hosting::PropertyBag bag;
    control_->writeProperties(bag);
    const fs::path file(propertiesFile_);
    std::error_code ec;
    // An error from create_directories is ignored; a folder that cannot exist then fails at the
    // flush below with error 75.
    fs::create_directories(file.parent_path(), ec);
    const std::string temp = propertiesFile_ + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << bag.toText();
        if (!out.flush()) throw rt::Error(75, "Path/File access error: " + temp);
    }
    fs::rename(temp, file, ec);
    if (ec) throw rt::Error(75, "Path/File access error: " + propertiesFile_);
}

void EquipmentPage::saveAsStandard() {
    // A commit alone cannot stand in here, because with test_ 0 there is no layout to take as the
    // standard.
    if (!control_ || test_ == 0) throw rt::Error(3021, "No current record.");
    commit();
    hosting::callMethod(*control_, "SpeicherAlsStandard");
}

std::shared_ptr<hosting::Library> EquipmentPage::release() {
    // The view draws the control: it goes first.
    delete view_;
    view_ = nullptr;
    control_.reset();
    // The member is emptied as it is returned, so a second release returns null and deletes
    // nothing twice.
    return std::exchange(library_, nullptr);
}

void EquipmentPage::propertyChanged(std::string_view, std::string_view) {
    // The bag is written whole by save.
}

// Each input error of the control's children goes straight to report_; the names are not used.
void EquipmentPage::inputError(std::string_view, std::string_view, const rt::Error& error) { report_(error); }

} // namespace host
