/*
 * Implements the measurement grid control, which builds its child controls and popup menu in the
 * constructor, places them at fixed design positions and routes every toolkit event to one of its
 * handlers. Setting trelvanDB binds the front-end database and opens the back-end named in the
 * linked table's connect string, and both are kept in a MeasState shared by the library. Setting
 * StromkreisID loads the grid through the module routines, which get the control's state, UI,
 * settings and regional context as a ModuleContext. Cell edits go through a hidden text box whose
 * single commit point is txtEdit_LostFocus, guarded by committing_, menueOffen_ and commitFailed_.
 * geaendert_ marks grid text that UserControl_ExitFocus still has to write back with
 * MessungenSpeichern.
 */
#include "Messungen.h"

#include "ColumnCatalog.h"
#include "Compaction.h"
#include "Editing.h"
#include "Rows.h"
#include "Limits.h"
#include "Loading.h"
#include "MeasErrors.h"
#include "MeasLibrary.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/TableDef.h"
#include "grid/FlexGrid.h"
#include "hosting/PropertyBag.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "services/ColumnWidths.h"
#include "services/NeueID.h"
#include "services/Sprachbindung.h"
#include "services/Sprachen.h"
#include "settings/Store.h"
#include "toolkit/Keys.h"
#include "toolkit/UiServices.h"

#include <algorithm>

namespace measgrid {

namespace {

// The front-end table whose connect string setTrelvanDB reads to find the back-end's path.
constexpr const char* kLinkedTable = "Kunde";
constexpr const char* kDatabaseMarker = "DATABASE=";

// Design values of the child controls (twips).
struct Placement {
    // Twip position and size of a child control, plus its place in the tab order.
    int left, top, width, height, tabIndex;
};
constexpr Placement kLabel10{180, 120, 1815, 315, 6};
constexpr Placement kCheSpalten{2100, 60, 1755, 375, 0};
constexpr Placement kComKomprimieren{3960, 60, 1755, 315, 1};
constexpr Placement kComLoeschen{5880, 60, 1755, 315, 2};
constexpr Placement kComZeileEinfuegen{7800, 60, 1755, 315, 3};
constexpr Placement kFg2{120, 480, 9435, 3075, 4};
constexpr Placement kTxtEdit{3720, 2460, 1395, 315, 5};
// The surface's size at design time; the constructor sets it before any child is placed, and
// layout later stretches the grid from its design offset.
constexpr int kDesignWidth = 9645, kDesignHeight = 3630;

void place(tk::Control& c, const Placement& p) {
    c.move(p.left, p.top, p.width, p.height);
    c.setTabIndex(p.tabIndex);
}

// Maps a variant's truth to -1 or 0, the values the permission flags and limitSupport hold;
// setAllowEdits tests for exactly -1, so true must give -1.
std::int16_t flag(const rt::Variant& v) { return v.boolValue() ? -1 : 0; }

} // namespace

// surface_ is declared before the child references, so it exists when the initializer list adds
// the children to it.
Messungen::Messungen(const hosting::CreateContext& ctx)
    : ControlBase(ctx),
      label10_(surface_.add<tk::Label>("Label10")),
      cheSpalten_(surface_.add<tk::CheckBox>("CheSpalten")),
      comKomprimieren_(surface_.add<tk::CommandButton>("ComKomprimieren")),
      comLoeschen_(surface_.add<tk::CommandButton>("ComLöschen")),
      comZeileEinfuegen_(surface_.add<tk::CommandButton>("ComZeileEinfügen")),
      fg2_(surface_.add<grid::FlexGrid>("fg2")),
      txtEdit_(surface_.add<tk::TextBox>("txtEdit")) {
    surface_.resize(kDesignWidth, kDesignHeight);

    // Label10 is drawn in "MS Sans Serif" 12 point bold; the toolkit model
    // carries no fonts, the front-end chooses them.
    label10_.setCaption("Messungen");
    place(label10_, kLabel10);
    cheSpalten_.setCaption("Leere Spalten ausblenden");
    place(cheSpalten_, kCheSpalten);
    comKomprimieren_.setCaption("Komprimieren");
    place(comKomprimieren_, kComKomprimieren);
    comLoeschen_.setCaption("Zeile Löschen");
    place(comLoeschen_, kComLoeschen);
    comZeileEinfuegen_.setCaption("Zeile Einfügen");
    place(comZeileEinfuegen_, kComZeileEinfuegen);

    place(fg2_, kFg2);
    // Four fixed header rows and two fixed columns out of five rows leave a single scrollable row
    // until a circuit is loaded.
    fg2_.setRows(5);
    fg2_.setCols(20);
    fg2_.setFixedRows(4);
    fg2_.setFixedCols(2);
    fg2_.setWordWrap(true);
    fg2_.setAllowUserResizing(grid::resize::Both);
    fg2_.setForeColor(tk::kButtonText);

    txtEdit_.setText("Text1");
    place(txtEdit_, kTxtEdit);
    txtEdit_.setVisible(false);   // shown only while a cell is edited

    // The popup menu; shown only as a popup, so the top item stays hidden.
    tk::MenuItem& tabelle = surface_.addMenu("mnuTabelle", "&Tabelle");
    tabelle.setVisible(false);
    struct Item {
        const char* name;
        const char* caption;
        bool visible;
    };
    // The clipboard items and the first separator start hidden; txtEdit_MouseDown shows them only
    // while the edit box's menu is open.
    const Item items[] = {
        {"mnuAusschneiden", "&Ausschneiden", false}, {"mnuKopieren", "&Kopieren", false},
        {"mnuEinfügen", "&Einfügen", false},         {"mnuTabTrennung0", "-", false},
        {"mnuZeileEinfügen", "Zeile E&infügen", true}, {"mnuTabTrennung1", "-", true},
        {"mnuKomprimieren", "&Komprimieren", true},  {"mnuGrenzwerte", "&Grenzwerte...", true},
        {"mnuTabTrennung2", "-", true},              {"mnuInhalteLöschen", "&Inhalte Löschen", true},
        {"mnuZeileLöschen", "Zeile &Löschen", true},
    };
    for (const Item& i : items) surface_.addMenu(i.name, i.caption, &tabelle).setVisible(i.visible);
    // fg2_KeyDown also handles Delete on its own, so the key works whether or not the menu's
    // shortcut is active.
    surface_.menu("mnuInhalteLöschen").setShortcut(tk::key::Delete);

    cheSpalten_.onClick = [this] { CheSpalten_Click(); };
    fg2_.onLostFocus = [this] { fg2_LostFocus(); };
    surface_.onExitFocus = [this] { UserControl_ExitFocus(); };

    // A new keystroke in the box marks the grid as changed and ends the failed-commit state, so
    // the grid's events may try the commit again.
    txtEdit_.onChange = [this] {
        geaendert_ = -1;
        commitFailed_ = false;
    };
    txtEdit_.onGotFocus = [this] { txtEdit_GotFocus(); };
    txtEdit_.onKeyDown = [this](int& keyCode, int&) { EditorTaste(fg2_, txtEdit_, keyCode, moduleContext()); };
    txtEdit_.onLostFocus = [this] { txtEdit_LostFocus(); };
    txtEdit_.onMouseDown = [this](int button, int shift, int x, int y) { txtEdit_MouseDown(button, shift, x, y); };
    fg2_.onClick = [this] { fg2_Click(); };
    fg2_.onDblClick = [this] { fg2_DblClick(); };
    // The focus rectangle is turned off on mouse down; txtEdit_GotFocus turns it back on.
    fg2_.onMouseDown = [this](int&, int&, int&, int&) { fg2_.setFocusRect(0); };
    fg2_.onMouseUp = [this](int& button, int& shift, int& x, int& y) { fg2_MouseUp(button, shift, x, y); };
    // Typing into the grid opens the editor with the typed character, but only while edits are
    // allowed.
    fg2_.onKeyPress = [this](int& keyAscii) {
        if (allowEdits_ != 0) openEditor(keyAscii);
    };
    fg2_.onKeyDown = [this](int& keyCode, int& shift) { fg2_KeyDown(keyCode, shift); };
    fg2_.onGotFocus = [this] { fg2_GotFocus(); };
    // Leaving a cell and scrolling both commit the open edit through commitFromGrid, which skips
    // the commit after a failure.
    fg2_.onLeaveCell = [this] { commitFromGrid(); };
    fg2_.onScroll = [this] { commitFromGrid(); };
    fg2_.onSelChange = [this] { fg2_SelChange(); };
    surface_.menu("mnuGrenzwerte").onClick = [this] { mnuGrenzwerte_Click(); };
    surface_.menu("mnuAusschneiden").onClick = [this] { mnuAusschneiden_Click(); };
    surface_.menu("mnuKopieren").onClick = [this] { mnuKopieren_Click(); };
    surface_.menu("mnuEinfügen").onClick = [this] { mnuEinfuegen_Click(); };
    surface_.menu("mnuInhalteLöschen").onClick = [this] { inhalteLoeschen(); };
    comZeileEinfuegen_.onClick = [this] { ComZeileEinfuegen_Click(); };
    surface_.menu("mnuZeileEinfügen").onClick = [this] { ComZeileEinfuegen_Click(); };
    comLoeschen_.onClick = [this] { ComLoeschen_Click(); };
    surface_.menu("mnuZeileLöschen").onClick = [this] { ComLoeschen_Click(); };
    comKomprimieren_.onClick = [this] { ComKomprimieren_Click(); };
    surface_.menu("mnuKomprimieren").onClick = [this] { ComKomprimieren_Click(); };
}

Messungen::~Messungen() = default;

// The state lives in the library object rather than in the control, so every control of the thread
// sees the same front-end, back-end and translation object.
MeasState& Messungen::state() const { return static_cast<MeasLibrary&>(library()).state.get(); }

ModuleContext Messungen::moduleContext() const { return {state(), ui(), settings(), regional()}; }

// ---- lifecycle -------------------------------------------------------------------

void Messungen::onInitialize() {
    surface_.initialize();
    bindTranslation();
    SpaltenAufbauen(fg2_, state().objSpra());
    // Every control starts with editing, additions and deletions allowed; the host's setters may
    // then narrow them.
    allowEdits_ = allowAdditions_ = allowDeletions_ = -1;
    state().limitSupport = -1;
}

void Messungen::onReadProperties(const hosting::PropertyBag& bag) {
    (void)bag.read("trelvanDB", rt::Variant(std::shared_ptr<rt::Object>()));
    // Only the header text of cell (0,0) and the width of column 0 are restored, matching what
    // onWriteProperties stores.
    fg2_.setTextMatrix(0, 0, rt::textOf(bag.read("TextMatrix0", ""), regional()));
    fg2_.setColWidth(0, rt::toLong(bag.read("ColWidth0", std::int32_t(0)), regional()));
}

void Messungen::onWriteProperties(hosting::PropertyBag& bag) {
    // The third argument is the default that the matching read in onReadProperties falls back to.
    bag.write("trelvanDB", rt::Variant(), rt::Variant());
    bag.write("TextMatrix0", fg2_.textMatrix(0, 0), "");
    bag.write("ColWidth0", std::int32_t(fg2_.colWidth(0)), std::int32_t(0));
}

void Messungen::onResize() { layout(); }

// Painting also reruns layout, so the grid follows the control's size even when no resize event
// arrives.
void Messungen::onPaint() { layout(); }

// Each step has its own handler, so an error in one of them does not skip the ones after it. The
// grid keeps its design offset and fills the rest: a width of 9645 gives a grid 9645 - 120 = 9525
// wide.
void Messungen::layout() {
    try {
        surface_.resize(width(), height());
    } catch (const rt::Error&) {
    }
    try {
        fg2_.setHeight(height() - fg2_.top());
    } catch (const rt::Error&) {
    }
    try {
        fg2_.setWidth(width() - fg2_.left());
    } catch (const rt::Error&) {
    }
}

void Messungen::onTerminate() {
    // The back-end is library-wide: its release ends it for every control
    // of this thread until trelvanDB is set again.
    // The allocator's counter cursor goes with it (NeueID with two empty
    // arguments).
    if (MeasState* s = static_cast<MeasLibrary&>(library()).state.find()) {
        services::NeueIDZuruecksetzen(*s);
        s->backend.reset();
    }
    surface_.terminate();
}

// ---- binding -------------------------------------------------------------------

rt::Variant Messungen::trelvanReplicaID() const { return state().replicaId; }

// The replica ID is stored in the shared state, so it applies to every control of the thread.
void Messungen::setTrelvanReplicaID(const rt::Variant& v) {
    state().replicaId = v;
    propertyChanged("trelvanReplicaID");
}

rt::Variant Messungen::trelvanDB() const {
    // Returns the front-end as an object variant, which holds a null object while nothing is
    // bound.
    return rt::Variant(std::shared_ptr<rt::Object>(state().frontend));
}

void Messungen::setTrelvanDB(const rt::Variant& v) {
    MeasState& s = state();
    // An object that is no database is refused as the call's argument:
    // nothing is bound, the previous front-end stays.
    auto database = v.objectAs<engine::Database>();
    // The type check comes before the assignment, so a wrong object leaves the old front-end in
    // place. A null argument passes the check, clears the front-end and then raises error 91.
    if (v.objectValue() && !database) throw rt::typeMismatchError();
    s.frontend = std::move(database);
    if (!s.frontend) throw err::notSet();

    const std::string connect = s.frontend->tableDef(kLinkedTable)->connect();
    // The path is everything behind "DATABASE=" (searched ignoring case);
    // without the marker, the connect string less its first eight characters.
    const std::size_t p = rt::text::instrNoCase(1, connect, kDatabaseMarker);
    // instrNoCase returns a 1-based position, or 0 when the marker is absent. For a 30-character
    // connect string with "DATABASE=" at position 2, keep = 30 - 10 = 20, which is the text after
    // the marker's ninth character. Without the marker, keep = 30 - 8 = 22.
    const long keep = static_cast<long>(rt::text::len(connect)) - static_cast<long>(p + 8);
    // A connect string shorter than eight characters with no marker would give a negative length.
    if (keep < 0) throw rt::invalidCallError();
    const std::string path = rt::text::right(connect, static_cast<std::size_t>(keep));

    // The new back-end replaces the shared one, so every control of the thread now uses it. An
    // error here leaves the front-end bound.
    s.backend = s.engine(regional()).defaultWorkspace().openDatabase(path, engine::OpenOptions{});
    propertyChanged("trelvanDB");
}

std::string Messungen::appPath() const { return rt::textOf(state().appPath, regional()); }

void Messungen::setAppPath(const rt::Variant& v) {
    state().appPath = rt::Variant(v.stringValue());
    propertyChanged("AppPath");
}

// ---- circuit -------------------------------------------------------------------

void Messungen::loadCircuit() {
    bindTranslation();   // the rotation check looks up "Rechts" and "Links"
    // The query name is empty here; compaction passes a named, sorted query instead.
    MessungenLaden(cheSpalten_.value(), "", fg2_, stromkreisID_, moduleContext());
}

void Messungen::setStromkreisID(const rt::Variant& v) {
    stromkreisID_ = v;
    // The stored "CheSpalten" value decides the check box's state for every circuit; the string
    // "0" is the fallback when nothing is stored yet.
    const std::string stored = settings().getSetting(kSettingsApp, kSettingsSection, "CheSpalten", "0");
    const double setting = rt::toDouble(rt::Variant(stored), regional());
    if (setting != cheSpalten_.value())
        cheSpalten_.setValue(rt::roundToInteger(setting));   // its Click writes the setting and loads
    else
        loadCircuit();
}

void Messungen::CheSpalten_Click() {
    // Writing the value keeps the setting and the box equal, so the next setStromkreisID loads
    // directly.
    settings().saveSetting(kSettingsApp, kSettingsSection, "CheSpalten", std::to_string(cheSpalten_.value()));
    loadCircuit();
}

// ---- language ------------------------------------------------------------------

// objSpra is shared by the controls of the thread; its questions and
// messages go to the UI services of the control that is using it.
void Messungen::bindTranslation() {
    // The shared translation object is rebound only when this control's site offers UI services;
    // otherwise it keeps its previous binding.
    if (site().ui) state().objSpra().setUi(site().ui);
}

void Messungen::setSprache(const rt::Variant& v) {
    sprache_ = v.stringValue();
    MeasState& s = state();
    // Order matters here: the translation object is bound before the language is set, the columns
    // are rebuilt and the captions translated, and the grid is reloaded last.
    bindTranslation();
    services::SpracheEinstellen(sprache_, s, ui(), regional());
    SpaltenAufbauen(fg2_, s.objSpra());
    services::BeschriftungenUebersetzen(surface_.controls(), s.objSpra());
    // The reload goes through setStromkreisID, so the stored check-box setting is applied again;
    // without a circuit ID nothing is loaded.
    if (!rt::textOf(stromkreisID_, regional()).empty()) setStromkreisID(stromkreisID_);
    propertyChanged("Sprache");
}

// ---- leaving the control -----------------------------------------------------------

void Messungen::save() { UserControl_ExitFocus(); }

void Messungen::UserControl_ExitFocus() {
    // Column widths are saved on every exit, whether or not any text changed.
    fg2_LostFocus();
    // If MessungenSpeichern raises, geaendert_ keeps its -1, so the next exit tries to write the
    // rows again.
    if (geaendert_ != 0) {
        txtEdit_LostFocus();
        MessungenSpeichern(stromkreisID_, fg2_, txtEdit_, moduleContext());
        geaendert_ = 0;
    }
}

// ---- editing -----------------------------------------------------------------------

void Messungen::openEditor(int charCode) {
    EditorOeffnen(fg2_, txtEdit_, charCode);
    // The editor may leave the box hidden; the cell is recorded only when the box is actually
    // shown.
    if (txtEdit_.visible()) {
        editRow_ = fg2_.row();
        editCol_ = fg2_.col();
    }
}

void Messungen::txtEdit_GotFocus() {
    fg2_.setFocusRect(1);
    // Clearing menueOffen_ here is why txtEdit_MouseDown sets it again after giving the box the
    // focus.
    menueOffen_ = 0;
    commitFailed_ = false;
    // A cell recorded by openEditor is kept; the current cell is taken only when none was
    // recorded.
    if (editRow_ < 0) {
        editRow_ = fg2_.row();
        editCol_ = fg2_.col();
    }
}

// The one commit point of an edit. Focus changes, pending events and the
// grid's events run it again while it works; it acts only while the box is
// shown and hides the box when done, so a cell is written once.
void Messungen::txtEdit_LostFocus() {
    if (menueOffen_ != 0 || committing_) return;
    if (!txtEdit_.visible()) {
        editRow_ = editCol_ = -1;
        return;
    }
    // When no cell was recorded, the grid's current cell is the target.
    const int row = editRow_ >= 0 ? editRow_ : fg2_.row();
    const int col = editRow_ >= 0 ? editCol_ : fg2_.col();
    const std::string t = txtEdit_.text();
    committing_ = true;
    try {
        if (col == 1) {
            // The place number is stored with the other fields on leaving
            // the control.
            fg2_.setTextMatrix(row, col, PlatzNummer(t));
        } else {
            fg2_.setTextMatrix(row, col, t);
            ZelleSpeichern(fg2_, row, col, stromkreisID_, moduleContext());
        }
        // committing_ is reset in both the success path and the error path, so a later focus
        // change can commit again.
        committing_ = false;
    } catch (const rt::Error& e) {
        // The box stays with the user's text: correct it, or Escape.
        committing_ = false;
        // editRow_ and editCol_ are kept after a failure, so the retry writes to the original cell
        // even if the current cell has moved since.
        commitFailed_ = true;
        reportError(moduleContext(), e);
        return;
    }
    editRow_ = editCol_ = -1;
    commitFailed_ = false;
    txtEdit_.setVisible(false);
}

void Messungen::txtEdit_MouseDown(int button, int, int x, int y) {
    if (button != tk::button::Right) return;
    const char* clipboardItems[] = {"mnuAusschneiden", "mnuKopieren", "mnuEinfügen", "mnuTabTrennung0"};
    for (const char* n : clipboardItems) surface_.menu(n).setVisible(true);
    // Cut and copy need selected text; paste needs text on the clipboard.
    const bool selected = txtEdit_.selLength() > 0;
    enable("mnuAusschneiden", selected);
    enable("mnuKopieren", selected);
    enable("mnuEinfügen", ui().clipboardHasText());
    // Disabling and enabling the box keeps its own context menu away; the
    // focus changes on the way must not commit the edit.
    menueOffen_ = -1;
    txtEdit_.setEnabled(false);
    txtEdit_.setEnabled(true);
    txtEdit_.setFocus();
    menueOffen_ = -1;   // the box's GotFocus above cleared it
    // The box's mouse coordinates are offset by its own position to give the menu's place on the
    // surface.
    ui().popupMenu(surface_.menu("mnuTabelle"), txtEdit_.left() + x, txtEdit_.top() + y, tk::kPopupRightButton);
    // Once popupMenu returns, edits commit normally again and the clipboard items are hidden
    // again.
    menueOffen_ = 0;
    for (const char* n : clipboardItems) surface_.menu(n).setVisible(false);
}

// ---- grid events -------------------------------------------------------------------

void Messungen::fg2_Click() {
    // A single click on a single cell in a data row, from the last fixed column onward (column 1
    // with two fixed columns), opens the editor just as a double click does.
    if (fg2_.col() >= fg2_.fixedCols() - 1 && fg2_.rowSel() == fg2_.row() && fg2_.row() >= fg2_.fixedRows() &&
        fg2_.colSel() == fg2_.col())
        fg2_DblClick();
}

void Messungen::fg2_DblClick() {
    // Column 0 is never edited. A click in column 1 makes that fixed column the current cell
    // before the editor opens.
    if (fg2_.mouseCol() == 0) return;
    if (fg2_.mouseCol() == 1) fg2_.setCol(1);
    openEditor(32);
}

void Messungen::fg2_GotFocus() {
    // A pending edit is committed only when the grid gets the focus with a single cell selected.
    if (fg2_.colSel() == fg2_.col() && fg2_.rowSel() == fg2_.row()) commitFromGrid();
}

void Messungen::commitFromGrid() {
    if (!commitFailed_) txtEdit_LostFocus();
}

void Messungen::fg2_SelChange() {
    // A click in column 1 on a single row narrows the selection to that column alone.
    if (fg2_.row() == fg2_.rowSel() && fg2_.mouseCol() == 1) {
        fg2_.setCol(1);
        fg2_.setColSel(1);
    }
    bool rows = false;
    if (fg2_.colSel() != fg2_.col()) {
        const int last = fg2_.cols() - 1;
        // Deletion is offered only for a selection across the whole row width. With 20 columns,
        // column 2 or 5 to column 19 qualifies, and so does 19 back to 2; 3 to 19 does not.
        rows = ((fg2_.col() == 2 || fg2_.col() == 5) && fg2_.colSel() == last) ||
               (fg2_.col() == last && fg2_.colSel() == 2);
    }
    const bool on = rows && allowDeletions_ != 0;
    enable("ComLöschen", on);
    enable("mnuZeileLöschen", on);
}

void Messungen::fg2_KeyDown(int& keyCode, int) {
    if (keyCode == tk::key::Delete) {
        inhalteLoeschen();
    } else if (keyCode == tk::key::Apps) {
        // The menu opens at the lower right corner of the current cell: the grid's left edge plus
        // the column's position and width, and the same for rows.
        popupTabelle(fg2_.left() + fg2_.colPos(fg2_.col()) + fg2_.colWidth(fg2_.col()),
                     fg2_.top() + fg2_.rowPos(fg2_.row()) + fg2_.rowHeight(fg2_.row()));
    }
}

void Messungen::popupTabelle(int x, int y) {
    ui().popupMenu(surface_.menu("mnuTabelle"), x, y, tk::kPopupRightButton);
}

void Messungen::inhalteLoeschen() {
    services::Sprachen& spra = state().objSpra();
    // DefaultButton2 makes No the default, so pressing Enter keeps the contents.
    const int answer = ui().msgBox(spra.xText("Sicher Löschen"), tk::mb::YesNo | tk::mb::DefaultButton2,
                                   spra.xText("Inhalte Löschen"));
    if (answer == tk::mb::No) return;
    // min and max let the selection run in either direction: row 6 with rowSel 4 clears rows 4
    // through 6.
    const int r0 = std::min(fg2_.row(), fg2_.rowSel()), r1 = std::max(fg2_.row(), fg2_.rowSel());
    const int c0 = std::min(fg2_.col(), fg2_.colSel()), c1 = std::max(fg2_.col(), fg2_.colSel());
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) fg2_.setTextMatrix(r, c, "");
    // Only the grid text is cleared here; the database is written when the control is left.
    geaendert_ = -1;
}

void Messungen::fg2_MouseUp(int button, int, int x, int y) {
    if (button != tk::button::Right) return;
    fg2_.setFocus();
    // Taking the focus and draining pending events first lets the focus handlers, including the
    // commit, finish before the selection changes.
    ui().doEvents();
    const int r = fg2_.mouseRow(), m = fg2_.mouseCol();
    const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    // A right click inside the current selection keeps it. Otherwise a data cell selects just that
    // cell, a fixed column selects the whole row, a header row selects the whole column, and the
    // corner selects everything.
    if (!(between(r, fg2_.row(), fg2_.rowSel()) && between(m, fg2_.col(), fg2_.colSel()))) {
        const int fr = fg2_.fixedRows(), fc = fg2_.fixedCols();
        if (r >= fr && m >= fc) {
            fg2_.setCol(m);
            fg2_.setRow(r);
        } else if (r >= fr) {
            fg2_.setRow(r);
            fg2_.setCol(fc);
            fg2_.setColSel(fg2_.cols() - 1);
        } else if (m >= fc) {
            fg2_.setCol(m);
            fg2_.setRow(fr);
            fg2_.setRowSel(fg2_.rows() - 1);
        } else {
            fg2_.setCol(fc);
            fg2_.setRow(fr);
            fg2_.setColSel(fg2_.cols() - 1);
            fg2_.setRowSel(fg2_.rows() - 1);
        }
        // Called directly so that the delete button and menu item follow the selection set here.
        fg2_SelChange();
    }
    // Limits are offered only when the row at kFirstDataRow is shown, the grid has more than one
    // row from that row on, and limit support is on.
    enable("mnuGrenzwerte", fg2_.rowHeight(kFirstDataRow) != 0 && fg2_.rows() > kFirstDataRow + 1 &&
                                state().limitSupport != 0);
    popupTabelle(fg2_.left() + x, fg2_.top() + y);
}

// ---- limits request ----------------------------------------------------------------

void Messungen::mnuGrenzwerte_Click() {
    try {
        // Saving first means the event's handler sees stored values.
        save();
        const int r0 = fg2_.rowSel(), r1 = fg2_.row(), c0 = fg2_.colSel();
        std::int32_t k = fg2_.col();
        fg2_.setCol(2);
        fg2_.setColSel(col::LastEvaluated);
        fg2_.setRowSel(r0);
        const int first = std::min(fg2_.row(), fg2_.rowSel()), last = std::max(fg2_.row(), fg2_.rowSel());
        std::string criteria;
        // Rows with rowData 12 and 13 give "MessID = 12 OR MessID = 13 OR ", and the next line
        // removes the trailing four characters.
        for (int i = first; i <= last; ++i) criteria += "MessID = " + std::to_string(fg2_.rowData(i)) + " OR ";
        criteria = rt::text::left(criteria, rt::text::len(criteria) >= 4 ? rt::text::len(criteria) - 4 : 0);
        std::vector<rt::Variant> args{rt::Variant(criteria), rt::Variant(k)};
        // args is passed to the handler, which may change args[1]; the grid's column is then taken
        // from it.
        raiseEvent("Grenzwert", args);
        k = rt::toLong(args[1], regional());
        fg2_.setCol(k);
        // Restores the row selection and the column selection that were recorded before the event.
        fg2_.setRow(r1);
        fg2_.setRowSel(r0);
        fg2_.setColSel(c0);
        fg2_.setFocus();
    } catch (const rt::Error& e) {
        reportError(moduleContext(), e);
    }
}

// ---- row insertion and deletion ----------------------------------------------------

void Messungen::ComZeileEinfuegen_Click() {
    try {
        const ModuleContext ctx = moduleContext();
        const std::optional<std::int32_t> messId = PlatzAnlegen(stromkreisID_, ctx);
        if (!messId) return;   // NeueID failed and said so; nothing stored
        const int top = fg2_.topRow();
        int target;
        // EinfuegenVor chooses, from the selected columns, whether the new place goes before the
        // current row or is appended at the end.
        if (EinfuegenVor(fg2_.col(), fg2_.colSel(), fg2_.cols())) {
            target = fg2_.row();
            einfuegenVor(target, *messId);
        } else {
            fg2_.addItem("", fg2_.rows());
            fg2_.refresh();
            target = fg2_.rows() - 1;
            fg2_.setRowData(target, *messId);
            geaendert_ = -1;
            // An appended row gets its MessID as rowData and is written at once by the exit
            // handler.
            UserControl_ExitFocus();
        }
        // Empty columns are shown; a change of the check box loads through
        // its Click.
        if (cheSpalten_.value() != 0)
            cheSpalten_.setValue(0);
        else
            loadCircuit();
        // The view scrolls only if the new row lies more than ten rows below the old top: top 4
        // and target 30 give a top row of 20.
        fg2_.setTopRow(target - top > 10 ? target - 10 : top);
        // A grid with kEmptyGridRows rows after the reload puts the cursor on the first data row
        // instead of on target.
        fg2_.setRow(fg2_.rows() != kEmptyGridRows ? target : kFirstDataRow);
        fg2_.setCol(1);
        fg2_.setFocus();
    } catch (const rt::Error& e) {
        reportError(moduleContext(), e);
    }
}

// Before row r: the limit rows move down and the values are written back
// moved down in one transaction of the front-end's workspace, so that
// values and limits never part. A write-back that fails rolls both back
// (before its message is shown); the new place then stays empty at the end.
void Messungen::einfuegenVor(int r, std::int32_t messId) {
    if (!state().frontend) throw err::notSet();
    // This runs before beginTrans, so a pending edit is stored outside the transaction and is not
    // rolled back with it.
    txtEdit_LostFocus();   // a pending edit is stored on its own first
    engine::Workspace& ws = state().frontend->workspace();
    ws.beginTrans();
    bool open = true;
    // The open flag makes the rollback run at most once. Errors from the rollback itself are
    // swallowed so that the original error reaches the caller.
    const auto rollback = [&] {
        if (!open) return;
        open = false;
        try {
            ws.rollback();
        } catch (const rt::Error&) {
        }
    };
    try {
        ModuleContext ctx = moduleContext();
        // The module routines call beforeMessage before they show a message, so the transaction is
        // already undone when the user sees it.
        ctx.beforeMessage = rollback;
        GrenzwerteVerschieben(fg2_, r, messId, stromkreisID_, *state().frontend, ctx);
        fg2_.addItem("", r);
        fg2_.refresh();
        ZeilennummernVerschieben(fg2_, r, messId);
        geaendert_ = -1;
        fg2_LostFocus();
        MessungenSpeichern(stromkreisID_, fg2_, txtEdit_, ctx);
        geaendert_ = 0;
        // If a routine rolled back through beforeMessage without raising, open is already false
        // and nothing is committed.
        if (open) {
            open = false;
            ws.commitTrans();
        }
    } catch (...) {
        rollback();
        throw;
    }
}

void Messungen::ComLoeschen_Click() {
    services::Sprachen& spra = state().objSpra();
    const int answer = ui().msgBox(spra.xText("Sicher Löschen"), tk::mb::YesNo | tk::mb::DefaultButton2,
                                   spra.xText("Löschen von ") + " " + spra.xText("Zeile"));
    if (answer == tk::mb::No) return;
    // The busy pointers are reset on both the error path and the normal exit below.
    ui().setMousePointer(11);
    fg2_.setMousePointer(11);
    try {
        // Pending changes are written before any row is deleted.
        UserControl_ExitFocus();
        const int top = fg2_.topRow();
        const int first = std::min(fg2_.row(), fg2_.rowSel()), last = std::max(fg2_.row(), fg2_.rowSel());
        const ModuleContext ctx = moduleContext();
        // PlatzLoeschen is called once per selected row, each time at the first row: rows 5 to 7
        // give three calls at row 5.
        for (int pass = 0; pass <= last - first; ++pass) PlatzLoeschen(fg2_, first, ctx);
        loadCircuit();
        // The old scroll position is kept only if the reloaded grid still has that many rows.
        if (top < fg2_.rows()) fg2_.setTopRow(top);
        fg2_.setRow(fg2_.row());
        enable("ComLöschen", false);
    } catch (const rt::Error& e) {
        // Reported like the module's errors; the grid shows what is stored.
        ui().setMousePointer(0);
        fg2_.setMousePointer(0);
        reportError(moduleContext(), e);
        // After an error the grid is reloaded, so it shows what was actually stored.
        loadCircuit();
        return;
    }
    ui().setMousePointer(0);
    fg2_.setMousePointer(0);
}

// ---- compaction ------------------------------------------------------------------------

void Messungen::ComKomprimieren_Click() {
    services::Sprachen& spra = state().objSpra();
    const int answer = ui().msgBox(spra.xText("Sicher Komprimieren"), tk::mb::YesNo | tk::mb::DefaultButton2,
                                   spra.xText("Komprimieren von Messungen"));
    if (answer == tk::mb::No) return;
    ui().setMousePointer(11);
    fg2_.setMousePointer(11);
    // The left column is recorded so the horizontal scroll position survives the reloads.
    const int left = fg2_.leftCol();
    try {
        UserControl_ExitFocus();
        bindTranslation();
        // Loading through the sorted query, marking the grid changed and leaving the control
        // writes the rows back in that order before PlaetzeKomprimieren runs.
        MessungenLaden(cheSpalten_.value(), "A_MessVonStromSortiert", fg2_, stromkreisID_, moduleContext());
        geaendert_ = -1;
        UserControl_ExitFocus();
        PlaetzeKomprimieren(stromkreisID_, moduleContext());
        ui().setMousePointer(0);
        loadCircuit();
        fg2_.setLeftCol(left);
    } catch (const rt::Error& e) {
        // The busy pointers do not outlast the message.
        ui().setMousePointer(0);
        fg2_.setMousePointer(0);
        reportError(moduleContext(), e);
        return;
    }
    ui().setMousePointer(0);
    fg2_.setMousePointer(0);
}

// ---- clipboard ---------------------------------------------------------------------

void Messungen::mnuAusschneiden_Click() {
    ui().setClipboardText(txtEdit_.selText());
    // Cut is a copy followed by replacing the selection with empty text; paste replaces the
    // selection the same way.
    txtEdit_.setSelText("");
}

void Messungen::mnuKopieren_Click() { ui().setClipboardText(txtEdit_.selText()); }

void Messungen::mnuEinfuegen_Click() { txtEdit_.setSelText(ui().clipboardText()); }

void Messungen::fg2_LostFocus() {
    // Column widths are saved only for a selected circuit: an ID that is empty, null or equal to 0
    // saves nothing.
    if (stromkreisID_.isEmpty() || stromkreisID_.isNull()) return;
    if (rt::equals(stromkreisID_, rt::Variant(std::int32_t(0)), regional())) return;
    services::saveColumnWidths(fg2_, settings(), kSettingsApp, kSettingsSection);
}

// ---- grid access ---------------------------------------------------------------------

std::string Messungen::textMatrix(std::int32_t row, std::int32_t col) const { return fg2_.textMatrix(row, col); }

void Messungen::setTextMatrix(std::int32_t row, std::int32_t col, const std::string& text) {
    fg2_.setTextMatrix(row, col, text);
    propertyChanged("TextMatrix");
}

std::int32_t Messungen::colWidth(std::int32_t index) const { return fg2_.colWidth(index); }

void Messungen::setColWidth(std::int32_t index, std::int32_t width) {
    fg2_.setColWidth(index, width);
    propertyChanged("ColWidth");
}

// ---- permission flags ----------------------------------------------------------------

void Messungen::enable(const char* name, bool on) { surface_.control(name).setEnabled(on); }

void Messungen::setAllowEdits(const rt::Variant& v) {
    allowEdits_ = flag(v);
    propertyChanged("AllowEdits");
    // An editable grid uses the window background and an unlocked box; otherwise both take the
    // surface's colour and the box is locked.
    if (allowEdits_ == -1) {
        fg2_.setBackColor(tk::kWindowBackground);
        txtEdit_.setBackColor(fg2_.backColor());
        txtEdit_.setLocked(false);
    } else {
        fg2_.setBackColor(surface_.backColor());
        txtEdit_.setBackColor(surface_.backColor());
        txtEdit_.setLocked(true);
    }
    // Compaction rewrites the rows, so it follows AllowEdits and not AllowDeletions.
    enable("mnuKomprimieren", allowEdits_ != 0);
    enable("ComKomprimieren", allowEdits_ != 0);
}

void Messungen::setAllowAdditions(const rt::Variant& v) {
    allowAdditions_ = flag(v);
    propertyChanged("AllowAdditions");
    enable("ComZeileEinfügen", allowAdditions_ != 0);
    enable("mnuZeileEinfügen", allowAdditions_ != 0);
}

void Messungen::setAllowDeletions(const rt::Variant& v) {
    allowDeletions_ = flag(v);
    propertyChanged("AllowDeletions");
    enable("ComLöschen", allowDeletions_ != 0);
    enable("mnuZeileLöschen", allowDeletions_ != 0);
    enable("mnuInhalteLöschen", allowDeletions_ != 0);
}

bool Messungen::limitSupport() const { return state().limitSupport != 0; }

void Messungen::setLimitSupport(const rt::Variant& v) {
    // The flag lives in the shared state, so it applies to every control of the thread, and each
    // control's onInitialize sets it back to -1.
    state().limitSupport = flag(v);
    enable("mnuGrenzwerte", state().limitSupport != 0);
    propertyChanged("LimitSupport");
}

} // namespace measgrid
