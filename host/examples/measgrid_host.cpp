// measgrid_host: the smallest host of the measurement control. It loads
// libmeasgrid through hosting, binds the control to the host's front-end
// database, chooses a circuit, draws the grid as text (headless UI), saves
// the control's properties and releases it. docs/host-guide.md walks
// through it step by step.
//
//   measgrid_host FOLDER [CIRCUIT]
//   measgrid_host --members
//
// FOLDER holds the sample databases (pgsample FOLDER); CIRCUIT is a
// StromkreisID (default 100010001, the bathroom circuit). --members prints
// the members and events of Messungen from the library's type information.
#include <cstdint>
#include <iostream>
#include <string>

#include "engine/Database.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "hosting/ControlClass.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "hosting/LibraryLoader.h"
#include "hosting/LibraryPath.h"
#include "hosting/PropertyBag.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/UserControl.h"

namespace {

// Events and property-change notices of the control. A real host updates
// its form here; this one prints them.
class Printer : public hosting::IEventSink, public hosting::IPropertyNotify {
public:
    void event(std::string_view control, std::string_view name, std::vector<rt::Variant>&) override {
        std::cout << "event " << control << "." << name << "\n";
    }
    void propertyChanged(std::string_view control, std::string_view property) override {
        std::cout << "changed " << control << "." << property << "\n";
    }
};

// Draws the grid child "fg2" as text: one line per row with content, cells
// separated by " | ", a value the control marks as failing (bold red) in
// [brackets], one it cannot evaluate (bold blue) in {braces}. A desktop
// front-end renders the same model with Qt.
void draw(hosting::IControl& control, int lastCol) {
    tk::UserControl* surface = control.userControl();
    auto& grid = dynamic_cast<grid::FlexGrid&>(surface->control("fg2"));
    constexpr tk::Color red = 0x0000FF, blue = 0xFF0000;   // BGR
    for (int r = 0; r < grid.rows(); ++r) {
        std::string line;
        bool any = false;
        for (int c = 0; c <= lastCol && c < grid.cols(); ++c) {
            std::string text(grid.textView(r, c));
            any = any || !text.empty();
            if (grid.fontBoldAt(r, c) && grid.foreColorAt(r, c) == red) text = "[" + text + "]";
            if (grid.fontBoldAt(r, c) && grid.foreColorAt(r, c) == blue) text = "{" + text + "}";
            line += (c ? " | " : "") + text;
        }
        if (any) std::cout << line << "\n";
    }
}

// The member table as a host sees it: one line per member and event.
int printMembers() {
    auto library = hosting::LibraryLoader::load(hosting::findControlLibrary("measgrid").string());
    const hosting::ControlClass* cls = library->findClass("Messungen");
    for (const hosting::MemberInfo& m : cls->members()) {
        const char* kind = m.kind == hosting::MemberKind::PropertyGet   ? "get"
                           : m.kind == hosting::MemberKind::PropertyLet ? "let"
                           : m.kind == hosting::MemberKind::PropertySet ? "set"
                                                                        : "method";
        std::cout << kind << " " << m.name << "\n";
    }
    for (const hosting::EventInfo& e : cls->events()) std::cout << "event " << e.name << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: measgrid_host FOLDER [CIRCUIT]\n";
        return 1;
    }
    if (std::string(argv[1]) == "--members") {
        try {
            return printMembers();
        } catch (const rt::Error& e) {
            std::cerr << "error " << e.number() << ": " << e.description() << "\n";
            return 1;
        }
    }
    const std::string folder = argv[1];
    const std::int32_t circuit = argc > 2 ? std::stoi(argv[2]) : 100010001;
    try {
        // 1. What the host owns and keeps alive longer than the control: its
        //    engine and databases, the UI services, the settings store and
        //    the event sink.
        const rt::Regional regional = rt::Regional::fromLocaleName("de_DE");
        engine::Engine engine(regional);
        std::shared_ptr<engine::Database> frontend =
            engine.defaultWorkspace().openDatabase(folder + "/Pruefung.mde");
        tk::HeadlessUi ui;                               // message boxes take their default button
        settings::Store store(folder + "/settings");      // where Save keeps the column widths
        Printer printer;

        hosting::HostSite site;
        site.events = &printer;
        site.notify = &printer;
        site.ui = &ui;
        site.settings = &store;
        site.ambient.displayName = "Messungen1";
        site.ambient.regional = regional;

        // 2. Load the control library: next to this program in the build
        //    tree, in /usr/lib/<multiarch>/pruefgrid when installed.
        std::shared_ptr<hosting::Library> library =
            hosting::LibraryLoader::load(hosting::findControlLibrary("measgrid").string());

        {
            // 3. Create the control as a new one and give it a size (twips).
            hosting::ControlPtr grid = library->create("Messungen", site);
            grid->initProperties();
            grid->resize(12000, 5000);

            // 4. Bind it to the front-end database (an object reference),
            //    then set the circuit key: that loads the grid.
            hosting::setProperty(*grid, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend)));
            hosting::letProperty(*grid, "StromkreisID", circuit);
            std::cout << "StromkreisID = " << hosting::getProperty(*grid, "StromkreisID").longValue() << "\n";

            // 5. Draw.
            grid->paint();
            draw(*grid, 9);
            for (const auto& box : ui.boxes()) std::cout << "message box: " << box.prompt << "\n";

            // 6. Save: the control's own settings (Save), then its properties
            //    into the host's property bag, as when the form is saved.
            hosting::callMethod(*grid, "Save");
            hosting::PropertyBag bag;
            grid->writeProperties(bag);
            std::cout << "properties:\n" << bag.toText();

            // 7. Release: the last ControlPtr going away runs Terminate.
        }
        std::cout << "released\n";

        // 8. Unload the library last. The control's cursors on the
        //    front-end were made by the library's code, so the host lets go
        //    of the database before the library (its last reference then goes
        //    with the library's state) and never uses it after the unload.
        frontend.reset();
        library.reset();
        std::cout << "unloaded\n";
        return 0;
    } catch (const rt::Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}
