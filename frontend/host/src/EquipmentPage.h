#pragma once
// The equipment page of the main window: the control Betriebsmittel of
// libequipgrid, the free-form table of the equipment used in the test
// chosen in the tree. The page loads the library, creates the control from
// its saved property bag (an empty bag for a first start, which lays the
// grid out), binds it in the control's order of use (trelvanDB, AppPath,
// trelvanReplicaID, Sprache, AllowEdits; PrüfungID last, per test) and
// calls Save before it shows another test or closes. It talks to the
// control only through its members; input goes through the view.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "engine/Database.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "hosting/LibraryLoader.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "runtime/Variant.h"
#include "settings/Store.h"

namespace qtfront {
class QtUi;
class ControlView;
}

namespace host {

class EquipmentPage : public QWidget, public hosting::IPropertyNotify, public hosting::IInputErrorSink {
    Q_OBJECT
public:
    struct Binding {
        std::shared_ptr<engine::Database> frontend;
        std::string appPath;
        rt::Variant replicaId;     // quoted, as the engine reads it after "ReplicaID = "
        std::string language;      // "" when there is no language database
        bool allowEdits = true;
    };

    // Loads the library and creates the control from propertiesFile (a
    // missing or damaged file: an empty bag). report shows the errors the
    // page does not raise. Errors of loading and creating reach the caller.
    EquipmentPage(qtfront::QtUi& ui, settings::Store& store, const rt::Regional& regional, std::string propertiesFile,
                  std::function<void(const rt::Error&)> report, QWidget* parent = nullptr);
    ~EquipmentPage() override;

    // The order of use up to AllowEdits; the test comes with showTest.
    void bind(const Binding& binding);
    // Saves the test shown and loads test id (0: none). The same test again
    // loads nothing. Errors go to report.
    void showTest(std::int32_t id);
    std::int32_t test() const { return test_; }
    void setLanguage(const std::string& language);
    void setAllowEdits(bool on);
    // The control's Save (the open edit into the database). Errors go to report.
    void commit();
    // commit, then the property bag into the properties file; raises
    // rt::Error 75 when the file cannot be written.
    void save();
    // The keyboard to the table: the view takes the focus and the grid
    // gets the control's focus (its current cell stays).
    void focusTable();
    // The standard layout of the control's language from the test shown
    // (SpeicherAlsStandard, after a commit). Raises rt::Error; 3021 when no
    // test is shown, since the control would then delete the language's
    // standard and store none.
    void saveAsStandard();

    // Releases the view and the control. The library is handed back: the
    // caller lets go of the database first, then of the library.
    std::shared_ptr<hosting::Library> release();

    hosting::IControl& control() { return *control_; }
    qtfront::ControlView* view() const { return view_; }

    // IPropertyNotify, IInputErrorSink
    void propertyChanged(std::string_view control, std::string_view property) override;
    void inputError(std::string_view control, std::string_view child, const rt::Error& error) override;

private:
    std::string propertiesFile_;
    std::function<void(const rt::Error&)> report_;
    hosting::HostSite site_;
    std::shared_ptr<hosting::Library> library_;
    hosting::ControlPtr control_;
    qtfront::ControlView* view_ = nullptr;
    std::int32_t test_ = 0;
};

} // namespace host
