// equipgrid_host: the smallest host of the equipment control. It loads
// libequipgrid through hosting, creates the control from the form's saved
// properties, binds it to the host's database, shows the equipment table of
// a test as text, types one entry as a user would (through the control's
// guarded input), saves and releases it. docs/equipgrid.md describes the
// steps.
//
//   equipgrid_host FOLDER [TEST]
//
// FOLDER holds the sample databases (pgsample FOLDER); TEST is a PrüfungID
// (default 100010000, the first test, which has an equipment table).
#include <cstdint>
#include <iostream>
#include <string>

#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "hosting/LibraryLoader.h"
#include "hosting/LibraryPath.h"
#include "hosting/PropertyBag.h"
#include "runtime/Error.h"
#include "runtime/Regional.h"
#include "settings/Store.h"
#include "toolkit/HeadlessUi.h"
#include "toolkit/Input.h"
#include "toolkit/Keys.h"
#include "toolkit/UserControl.h"

namespace {

class Printer : public hosting::IInputErrorSink, public hosting::IPropertyNotify {
public:
    void inputError(std::string_view control, std::string_view child, const rt::Error& e) override {
        std::cout << "input error " << control << "." << child << ": " << e.number() << " " << e.description() << "\n";
    }
    void propertyChanged(std::string_view control, std::string_view property) override {
        std::cout << "changed " << control << "." << property << "\n";
    }
};

// The table as text: one line per row with content, up to lastCol.
void draw(grid::FlexGrid& grid, int lastCol) {
    for (int r = 0; r < grid.rows(); ++r) {
        std::string line;
        bool any = false;
        for (int c = 0; c <= lastCol && c < grid.cols(); ++c) {
            const std::string text(grid.textView(r, c));
            any = any || !text.empty();
            line += (c ? " | " : "") + text;
        }
        if (any) std::cout << line << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: equipgrid_host FOLDER [TEST]\n";
        return 1;
    }
    const std::string folder = argv[1];
    const std::int32_t test = argc > 2 ? std::stoi(argv[2]) : 100010000;
    try {
        // What the host owns and keeps alive longer than the control.
        const rt::Regional regional = rt::Regional::fromLocaleName("de_DE");
        engine::Engine engine(regional);
        std::shared_ptr<engine::Database> frontend =
            engine.defaultWorkspace().openDatabase(folder + "/Pruefung.mde");
        tk::HeadlessUi ui;
        settings::Store store(folder + "/settings");
        Printer printer;
        hosting::HostSite site;
        site.notify = &printer;
        site.inputErrors = &printer;
        site.ui = &ui;
        site.settings = &store;
        site.ambient.displayName = "Betriebsmittel1";
        site.ambient.regional = regional;

        std::shared_ptr<hosting::Library> library =
            hosting::LibraryLoader::load(hosting::findControlLibrary("equipgrid").string());
        {
            // Created from the form's saved properties, which lays the grid
            // out (49 x 59); a form saved empty is an empty bag.
            hosting::ControlPtr table = library->create("Betriebsmittel", site);
            hosting::PropertyBag saved;
            table->readProperties(saved);
            table->resize(12000, 5000);

            // Bind, allow editing, then choose the test: that loads it.
            hosting::setProperty(*table, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend)));
            hosting::letProperty(*table, "trelvanReplicaID", rt::Variant("'{6C0D3A1E-5B2F-4E7A-9C41-2D8E7F3B1A05}'"));
            hosting::letProperty(*table, "AllowEdits", rt::Variant(true));
            hosting::letProperty(*table, "PrüfungID", rt::Variant(test));

            auto& grid = dynamic_cast<grid::FlexGrid&>(table->userControl()->control("GridBetrieb"));
            table->paint();
            draw(grid, 4);

            // On the cell of row 4, column 1 the user types: the first key
            // opens the text editor, which has the focus from then on and
            // takes the other keys; Enter stores the cell at once. (A
            // front-end sends each key to the child that has the focus.)
            grid.setRow(4);
            grid.setCol(1);
            tk::Control& editor = table->userControl()->control("txtEdit");
            table->input(tk::Input::type(grid, "P"));
            table->input(tk::Input::type(editor, "rüfkoffer"));
            table->input(tk::Input::key(editor, tk::key::Return));
            hosting::callMethod(*table, "Save");
            for (const auto& box : ui.boxes()) std::cout << "message box: " << box.prompt << "\n";

            auto rs = frontend->openRecordset("SELECT BetriebsmittelID, Inhalt FROM 0100_Betriebsmittel WHERE "
                                              "PrüfungID = " + std::to_string(test) +
                                              " AND Zeile = 4 AND Spalte = 1");
            if (!rs->eof())
                std::cout << "stored " << rs->value("BetriebsmittelID").longValue() << ": "
                          << rs->value("Inhalt").stringValue() << "\n";
            rs->close();

            hosting::PropertyBag bag;
            table->writeProperties(bag);
            std::cout << "properties:\n" << bag.toText();
        }
        std::cout << "released\n";
        // The library's cursors on the database were made by its code: let
        // go of the database before the library.
        frontend.reset();
        library.reset();
        std::cout << "unloaded\n";
        return 0;
    } catch (const rt::Error& e) {
        std::cerr << "error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}
