/*
 * Implements the equipment grid control. The constructor builds a surface with one grid and two
 * hidden editors and wires their events to the handlers here. Lifecycle hooks read, write and
 * reset properties and size the grid to the control. Setters keep the database, replica identifier
 * and AppPath in the library-wide EquipState, and the test, language and edit permission in
 * members; setting the test commits any open edit and reloads the grid. Editing runs through
 * openText and openHeading, which record the cell an editor covers, and through commit, which
 * writes the text back and stores it with ZelleSpeichern while committing_ blocks re-entry from
 * focus events.
 */
#include "Betriebsmittel.h"

#include "Editing.h"
#include "EquipErrors.h"
#include "EquipLibrary.h"
#include "EquipRules.h"
#include "Loading.h"
#include "Standard.h"
#include "engine/Database.h"
#include "grid/FlexGrid.h"
#include "hosting/PropertyBag.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "services/NeueID.h"
#include "services/Sprachbindung.h"
#include "services/Sprachen.h"
#include "toolkit/Keys.h"
#include "toolkit/UiServices.h"

namespace equipgrid {

namespace {

// Design size of the surface and the grid at construction; fitGrid later replaces both with the
// control's own width and height.
constexpr int kDesignWidth = 6000, kDesignHeight = 3600;
constexpr int kCenterCenter = 4;   // the grid's column alignment "centre, centre"

} // namespace

// In the class, surface_ is declared before the three references, so it is constructed first and
// can add the children they bind to; declaring them ahead of it would bind them to an
// unconstructed surface.
Betriebsmittel::Betriebsmittel(const hosting::CreateContext& ctx)
    : ControlBase(ctx),
      grid_(surface_.add<grid::FlexGrid>("GridBetrieb")),
      txtEdit_(surface_.add<tk::TextBox>("txtEdit")),
      comboEdit_(surface_.add<tk::ComboBox>("ComboEdit")) {
    surface_.resize(kDesignWidth, kDesignHeight);
    grid_.move(0, 0, kDesignWidth, kDesignHeight);
    // Tab order: grid 0, text editor 1, combo 2.
    grid_.setTabIndex(0);
    // The widget's design-time shape: 2 x 2, one fixed row and column.
    grid_.setRows(2);
    grid_.setCols(2);
    grid_.setFixedRows(1);
    grid_.setFixedCols(1);

    // Both editors start hidden, locked and in the control's colour, as
    // AllowEdits starts false.
    txtEdit_.setText("");
    txtEdit_.move(120, 120, 1215, 285);
    txtEdit_.setTabIndex(1);
    comboEdit_.setText("Combo1");
    comboEdit_.move(120, 480, 1300, 315);
    comboEdit_.setTabIndex(2);
    for (tk::EditControl* e : {static_cast<tk::EditControl*>(&txtEdit_), static_cast<tk::EditControl*>(&comboEdit_)}) {
        e->setVisible(false);
        e->setLocked(true);
        e->setBackColor(surface_.backColor());
    }

    // The context menu of the headings; shown only as a popup.
    tk::MenuItem& menu = surface_.addMenu("mnuBetriebsmittel", "&Betriebsmittel");
    menu.setVisible(false);
    // The menu's only item; its click, wired below, stores the current grid as the standard for
    // this test and language.
    surface_.addMenu("mnuSpStandard", "Speichern als Standard", &menu);

    // The grid's focus rectangle is set to 0 on any mouse press and to 1 when either editor gains
    // focus.
    grid_.onMouseDown = [this](int&, int&, int&, int&) { grid_.setFocusRect(0); };
    grid_.onClick = [this] { GridBetrieb_Click(); };
    grid_.onDblClick = [this] { GridBetrieb_DblClick(); };
    grid_.onKeyPress = [this](int& keyAscii) { GridBetrieb_KeyPress(keyAscii); };
    grid_.onMouseUp = [this](int& button, int& shift, int& x, int& y) { GridBetrieb_MouseUp(button, shift, x, y); };
    // Focus arriving at the grid, a scroll and leaving a cell each end an open edit, so the text
    // is stored over the cell it was opened on before the current cell changes or the editor stops
    // covering it.
    grid_.onGotFocus = [this] { commit(); };
    grid_.onScroll = [this] { commit(); };
    grid_.onLeaveCell = [this] { commit(); };
    txtEdit_.onGotFocus = [this] { grid_.setFocusRect(1); };
    comboEdit_.onGotFocus = [this] { grid_.setFocusRect(1); };
    txtEdit_.onKeyDown = [this](int& keyCode, int&) { txtEdit_KeyDown(keyCode); };
    comboEdit_.onKeyDown = [this](int& keyCode, int&) { ComboEdit_KeyDown(keyCode); };
    // Return is zeroed here; its move to the next cell is made in KeyDown by EditorTaste.
    txtEdit_.onKeyPress = [](int& keyAscii) {
        if (keyAscii == tk::key::Return) keyAscii = 0;
    };
    comboEdit_.onKeyPress = [this](int& keyAscii) { ComboEdit_KeyPress(keyAscii); };
    // Losing focus commits only the text editor, through txtEdit_LostFocus, whereas the combo's
    // focus loss runs the full commit of whichever editor is open.
    txtEdit_.onLostFocus = [this] { txtEdit_LostFocus(); };
    comboEdit_.onLostFocus = [this] { commit(); };
    surface_.menu("mnuSpStandard").onClick = [this] { mnuSpStandard_Click(); };
}

Betriebsmittel::~Betriebsmittel() = default;

// Every access except onTerminate goes through state.get(); onTerminate uses state.find() and
// skips its release when that yields null.
EquipState& Betriebsmittel::state() const { return static_cast<EquipLibrary&>(library()).state.get(); }

ModuleContext Betriebsmittel::moduleContext() const { return {state(), ui(), settings(), regional()}; }

// ---- lifecycle -------------------------------------------------------------------

void Betriebsmittel::onInitialize() {
    surface_.initialize();
    bindTranslation();
}

void Betriebsmittel::onInitProperties() {
    pruefungID_ = rt::Variant(std::int16_t(0));
    // The database lives in the library-wide state, so resetting it here unbinds every control of
    // the thread that shares that state.
    state().db.reset();
}

void Betriebsmittel::onReadProperties(const hosting::PropertyBag& bag) {
    pruefungID_ = bag.read("PrüfungID", rt::Variant(std::int16_t(0)));
    // A bag holds no object references: what is read is none, and the
    // library-wide database with it, until the host sets trelvanDB.
    state().db = bag.read("trelvanDB", rt::Variant()).objectAs<engine::Database>();
    // Replaces the design-time 2 x 2 shape with kCols x kRows before any test is loaded.
    layoutGrid();
}

void Betriebsmittel::onWriteProperties(hosting::PropertyBag& bag) {
    bag.write("PrüfungID", pruefungID_, rt::Variant(std::int16_t(0)));
    // A database reference cannot be saved; "none" is what every saved
    // control holds.
    bag.write("trelvanDB", rt::Variant(), rt::Variant());
}

void Betriebsmittel::layoutGrid() {
    grid_.setCols(kCols);
    grid_.setRows(kRows);
    grid_.setColWidth(0, kHeadingWidth);
    // Column 0 holds the row headings and keeps kHeadingWidth; each other column gets kColWidth
    // and centred text. cols() is read after setCols, so it is kCols.
    for (int c = 1; c < grid_.cols(); ++c) {
        grid_.setColWidth(c, kColWidth);
        grid_.setColAlignment(c, kCenterCenter);
    }
}

void Betriebsmittel::onResize() { fitGrid(); }

void Betriebsmittel::onPaint() { fitGrid(); }

// Runs on both resize and paint, so the surface and the grid always fill the control's current
// size.
void Betriebsmittel::fitGrid() {
    surface_.resize(width(), height());
    grid_.setHeight(height());
    grid_.setWidth(width());
}

void Betriebsmittel::onTerminate() {
    // The database is library-wide: its release ends it for every control
    // of this thread until trelvanDB is set again; the allocator lets go of
    // its counter cursor (NeueID with two empty arguments).
    if (EquipState* s = static_cast<EquipLibrary&>(library()).state.find()) {
        // Moving out of the state leaves s->db empty, which is the release; the local pointer
        // keeps the database alive for the NeueID call.
        std::shared_ptr<engine::Database> db = std::move(s->db);
        // The ModuleContext needs both the UI and the settings; without them, or without a
        // database, the reset is done directly on the state.
        if (db && site().ui && site().settings) {
            const ModuleContext ctx{*s, ui(), settings(), regional()};
            (void)services::NeueID(ctx, *db, "", "");
        } else {
            services::NeueIDZuruecksetzen(*s);   // the same reset without a database or UI at hand
        }
    }
    // The surface is terminated only after the shared state has been released.
    surface_.terminate();
}

// ---- binding -------------------------------------------------------------------

rt::Variant Betriebsmittel::trelvanReplicaID() const { return state().replicaId; }

void Betriebsmittel::setTrelvanReplicaID(const rt::Variant& v) {
    // Library-wide: every control of the thread sees the new replica identifier.
    state().replicaId = v;
    propertyChanged("trelvanReplicaID");
}

rt::Variant Betriebsmittel::trelvanDB() const { return rt::Variant(std::shared_ptr<rt::Object>(state().db)); }

void Betriebsmittel::setTrelvanDB(const rt::Variant& v) {
    // An object that is no database is refused; the previous one stays.
    auto database = v.objectAs<engine::Database>();
    // Worked cases: a Variant with no object clears the database, since database is null and no
    // error is raised; a non-database object throws, and state().db keeps its old value because
    // the assignment is never reached.
    if (v.objectValue() && !database) throw rt::typeMismatchError();
    state().db = std::move(database);
    propertyChanged("trelvanDB");
}

// setAppPath stores a string Variant whatever type was passed; here it is turned back into text
// with the control's regional settings.
std::string Betriebsmittel::appPath() const { return rt::textOf(state().appPath, regional()); }

void Betriebsmittel::setAppPath(const rt::Variant& v) {
    state().appPath = rt::Variant(v.stringValue());
    propertyChanged("AppPath");
}

// ---- test ----------------------------------------------------------------------

void Betriebsmittel::setPruefungID(const rt::Variant& v) {
    // An edit in progress belongs to the test it was started in.
    commit();
    // Because commit ran first, an open edit is stored under the old test identifier; only then is
    // the new one taken and the grid reloaded from the shared database.
    pruefungID_ = v;
    propertyChanged("PrüfungID");
    BetriebsmittelLaden(state().db.get(), pruefungID_, grid_, regional());
}

// ---- language ------------------------------------------------------------------

// objSpra is shared by the controls of the thread; its questions and
// messages go to the UI services of the control that is using it.
void Betriebsmittel::bindTranslation() {
    // Each call rebinds the shared objSpra to this control's UI, which is why setSprache calls it
    // again before using objSpra.
    if (site().ui) state().objSpra().setUi(site().ui);
}

void Betriebsmittel::setSprache(const rt::Variant& v) {
    sprache_ = v.stringValue();
    EquipState& s = state();
    bindTranslation();
    // The language is set on the shared state first; then the captions of this control's own
    // surface are translated with it.
    services::SpracheEinstellen(sprache_, s, ui(), regional());
    services::BeschriftungenUebersetzen(surface_.controls(), s.objSpra());
    propertyChanged("Sprache");
}

// ---- permission ----------------------------------------------------------------

rt::Variant Betriebsmittel::allowEdits() const {
    // Example: -1 gives Boolean true, 0 gives Boolean false, 1 gives Integer 1.
    if (allowEdits_ == -1 || allowEdits_ == 0) return rt::Variant(allowEdits_ == -1);
    return rt::Variant(allowEdits_);
}

void Betriebsmittel::setAllowEdits(const rt::Variant& v) {
    // A number keeps its 16-bit value (1 stays 1, which is not true);
    // anything else converts as to a Boolean ("True" is -1).
    if (v.type() != rt::VarType::Boolean && v.isNumberKind())
        allowEdits_ = rt::toInteger(v, regional());
    else
        allowEdits_ = rt::toBool(v, regional()) ? -1 : 0;
    propertyChanged("AllowEdits");
    // Only -1 turns editing on here. A stored 1 keeps the editors locked and the grid in the
    // control colour, yet GridBetrieb_KeyPress, which tests only for 0, still opens them on a
    // keystroke.
    const bool on = allowEdits_ == -1;
    grid_.setBackColor(on ? tk::kWindowBackground : surface_.backColor());
    // The editors copy the grid's colour so they match the cell they cover.
    txtEdit_.setBackColor(grid_.backColor());
    comboEdit_.setBackColor(grid_.backColor());
    txtEdit_.setLocked(!on);
    comboEdit_.setLocked(!on);
}

// ---- methods -------------------------------------------------------------------

void Betriebsmittel::save() { commit(); }

// The standard is stored for the current test identifier and language; its errors reach the
// caller.
void Betriebsmittel::speicherAlsStandard() { StandardSpeichern(moduleContext(), pruefungID_, sprache_); }

void Betriebsmittel::mnuSpStandard_Click() { speicherAlsStandard(); }

// ---- editing -------------------------------------------------------------------

void Betriebsmittel::openText(int key) {
    ZelleBearbeiten(grid_, txtEdit_, key);
    // ZelleBearbeiten leaves the box hidden over a cell of zero width or height; only a shown
    // editor records the cell it covers.
    if (txtEdit_.visible()) {
        editRow_ = grid_.row();
        editCol_ = grid_.col();
    }
}

void Betriebsmittel::openHeading(int key) {
    // Shows nothing for the corner or an entry cell, and throws when no database is bound, since
    // the heading list is read from it.
    KopfzelleBearbeiten(grid_, comboEdit_, key, state().db.get());
    if (comboEdit_.visible()) {
        editRow_ = grid_.row();
        editCol_ = grid_.col();
    }
}

void Betriebsmittel::commitEditor(tk::EditControl& editor) {
    // Both fall back to the grid's current cell when no cell was recorded; editRow_ alone marks
    // whether one was.
    const int row = editRow_ >= 0 ? editRow_ : grid_.row();
    const int col = editRow_ >= 0 ? editCol_ : grid_.col();
    // The text goes into the grid first because ZelleSpeichern reads the cell back from the grid.
    // Its false result is not used, as it has already reported its own failure.
    grid_.setTextMatrix(row, col, editor.text());
    editor.setVisible(false);
    editRow_ = editCol_ = -1;
    (void)ZelleSpeichern(moduleContext(), grid_, pruefungID_, row, col);
}

void Betriebsmittel::commit() {
    // Hiding the editor and storing can move focus and fire focus events that call commit again;
    // the flag turns those calls into no-ops. It is cleared on the exception path too, so one
    // failed store does not block later commits.
    if (committing_) return;
    committing_ = true;
    try {
        if (txtEdit_.visible()) commitEditor(txtEdit_);
        if (comboEdit_.visible()) commitEditor(comboEdit_);
    } catch (...) {
        committing_ = false;
        throw;
    }
    committing_ = false;
}

void Betriebsmittel::txtEdit_LostFocus() {
    // Returns when a commit is already running or when Escape has already hidden the box, so such
    // a focus loss stores nothing.
    if (committing_ || !txtEdit_.visible()) return;
    committing_ = true;
    try {
        commitEditor(txtEdit_);
    } catch (...) {
        committing_ = false;
        throw;
    }
    committing_ = false;
}

void Betriebsmittel::GridBetrieb_Click() {
    // A click on a single-cell selection acts as a double-click and opens an editor; a click that
    // ends a range selection does not.
    if (grid_.col() == grid_.colSel() && grid_.row() == grid_.rowSel()) GridBetrieb_DblClick();
}

void Betriebsmittel::GridBetrieb_DblClick() {
    // Column 0 is tested before row 0. The grid's current column or row is moved to the heading
    // under the mouse before the combo opens over it.
    if (grid_.mouseCol() == 0) {
        grid_.setCol(0);
        openHeading(32);
    } else if (grid_.mouseRow() == 0) {
        grid_.setRow(0);
        openHeading(32);
    } else {
        openText(32);
    }
}

void Betriebsmittel::GridBetrieb_KeyPress(int& keyAscii) {
    // Only 0 blocks typing; -1 and any other stored value open an editor, which stays locked
    // unless the value is -1.
    if (allowEdits_ == 0) return;
    if (grid_.col() == 0 || grid_.row() == 0)
        openHeading(keyAscii);
    else
        openText(keyAscii);
}

void Betriebsmittel::GridBetrieb_MouseUp(int button, int, int x, int y) {
    if (button != tk::button::Right) return;
    grid_.setFocus();
    // Right-clicks open the menu only over the heading row or column. doEvents lets pending events
    // run first, and x and y are shifted by the grid's position onto the surface.
    if (grid_.mouseRow() <= 0 || grid_.mouseCol() == 0) {
        ui().doEvents();
        ui().popupMenu(surface_.menu("mnuBetriebsmittel"), grid_.left() + x, grid_.top() + y, tk::kPopupRightButton);
    }
}

void Betriebsmittel::txtEdit_KeyDown(int& keyCode) {
    EditorTaste(grid_, txtEdit_, &txtEdit_, keyCode, ui());
    // EditorTaste may reopen the box on another cell, so the recorded cell is refreshed after
    // every key.
    if (txtEdit_.visible()) {
        editRow_ = grid_.row();
        editCol_ = grid_.col();
    }
}

// No text editor is passed, so a move leaves the combo closed and records no cell.
void Betriebsmittel::ComboEdit_KeyDown(int& keyCode) { EditorTaste(grid_, comboEdit_, nullptr, keyCode, ui()); }

void Betriebsmittel::ComboEdit_KeyPress(int& keyAscii) {
    // Return is zeroed before completion, so it is never completed into the text.
    if (keyAscii == tk::key::Return) keyAscii = 0;
    AutoVervollstaendigen(comboEdit_, keyAscii);
}

} // namespace equipgrid
