/*
 * Free routines behind the equipment grid's editing. They place and fill the text editor over an
 * entry cell and the combo over a heading cell, move between cells on editor keys, complete combo
 * text from its list, and store one cell as a row of 0100_Betriebsmittel. The open routines
 * position the editor from the grid's cell geometry and focus it. EditorTaste hides the editor or
 * moves the grid's cell, then reopens the text editor on the new cell. ZelleSpeichern looks up the
 * row by test, row and column and lets cellWrite decide whether to add, edit or delete it.
 */
#include "Editing.h"

#include <vector>

#include "EquipErrors.h"
#include "EquipRules.h"
#include "Loading.h"
#include "engine/Database.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "services/NeueID.h"
#include "toolkit/ComboBox.h"
#include "services/Zellenwege.h"
#include "toolkit/Keys.h"
#include "toolkit/TextBox.h"
#include "toolkit/UiServices.h"

namespace equipgrid {

namespace {


// Offsets of the editors inside the cell (twips).
constexpr int kBoxLeft = 60, kBoxTop = 70, kBoxNarrower = 25, kBoxLower = 30;
// The combo keeps its own height and takes the full cell width, unlike the text box, which is
// inset on every side.
constexpr int kComboLeft = 40, kComboTop = 30;

} // namespace

void ZelleBearbeiten(grid::FlexGrid& fg, tk::TextBox& box, int key) {
    // A locked editor shows the cell's text: a typed character would replace
    // it from code and be stored by the commit.
    if (startsWithCharacter(key) && !box.locked()) {
        // When startsWithCharacter accepts the key, the typed character becomes the whole text
        // with the caret after it; otherwise the cell's text is shown fully selected, so typing
        // replaces it.
        box.setText(rt::text::chrW(static_cast<std::uint32_t>(key)));
        box.setSelStart(1);
    } else {
        box.setText(fg.text());
        box.setSelStart(0);
        box.setSelLength(static_cast<long>(box.textLength()));
    }
    // Over a cell of zero width or height the box is neither moved, shown nor focused; openText
    // and txtEdit_KeyDown detect this through visible().
    if (fg.cellWidth() > 0 && fg.cellHeight() > 0) {
        box.move(fg.left() + fg.colPos(fg.col()) + kBoxLeft, fg.top() + fg.rowPos(fg.row()) + kBoxTop,
                 fg.cellWidth() - kBoxNarrower, fg.cellHeight() - kBoxLower);
        box.setVisible(true);
        box.setFocus();
    }
}

void KopfzelleBearbeiten(grid::FlexGrid& fg, tk::ComboBox& combo, int key, engine::Database* db) {
    const char* where = nullptr;
    // The list source follows the cell: in row 0 the query reads every distinct Inhalt of rows
    // with Zeile = 0, the column headings; in column 0 those with Spalte = 0, the row headings.
    if (fg.row() == 0) {
        if (fg.col() == 0) return;   // the corner is not edited
        where = "Zeile = 0";
    } else if (fg.col() == 0) {
        where = "Spalte = 0";
    } else {
        return;   // an entry cell has the text editor
    }
    // The database is checked only after the cell test, so the corner and entry cells return
    // without needing one.
    if (!db) throw err::notSet();
    combo.clear();
    auto rs = db->openRecordset(std::string("SELECT Distinct Inhalt FROM 0100_Betriebsmittel where ") + where);
    const engine::Field inhalt = rs->fields()[0];
    for (; !rs->eof(); rs->moveNext()) {
        const rt::Variant v = inhalt.value();
        // The list is rebuilt on every open; a null Inhalt becomes an empty entry.
        combo.addItem(v.isNull() ? std::string() : v.stringValue());
    }
    rs->close();

    if (startsWithCharacter(key) && !combo.locked()) {
        combo.setText(rt::text::chrW(static_cast<std::uint32_t>(key)));
        combo.setSelStart(1);
    } else {
        combo.setText(fg.text());
        // Unlike the text box, the caret goes to the end of the heading text instead of selecting
        // all of it.
        combo.setSelStart(static_cast<long>(combo.textLength()));
    }
    // Only the position depends on the cell's size; the combo is shown and focused even over a
    // zero-size cell.
    if (fg.cellWidth() > 0 && fg.cellHeight() > 0)
        combo.move(fg.left() + fg.colPos(fg.col()) + kComboLeft, fg.top() + fg.rowPos(fg.row()) + kComboTop,
                   fg.cellWidth(), combo.height());
    combo.setVisible(true);
    combo.setFocus();
}

void EditorTaste(grid::FlexGrid& fg, tk::EditControl& editor, tk::TextBox* textEditor, int& keyCode,
                 tk::UiServices& ui) {
    // textEditor tells the editors apart: non-null for the text box, which gets Up, Down and Next
    // moves and is reopened after a move; null for the combo, whose Right and Return step along
    // the heading line.
    const bool isText = textEditor != nullptr;
    enum class Move { None, Next, Previous, Up, Down, Heading };
    Move move = Move::None;
    switch (keyCode) {
    case tk::key::Escape:
        // Hidden first: the focus loss that follows commits nothing.
        editor.setVisible(false);
        fg.setFocus();
        return;
    case tk::key::Left:
        // Left leaves the cell only when the caret is at the start or the whole text is selected;
        // otherwise keyCode is left for the editor.
        if (editor.selStart() == 0 || services::ganzerTextMarkiert(editor)) move = Move::Previous;
        break;
    case tk::key::Up:
        if (isText) move = Move::Up;
        break;
    case tk::key::Down:
        if (isText) move = Move::Down;
        break;
    // For the text box, Right leaves only at the end of the text or over a full selection; for the
    // combo it always steps to the next heading.
    case tk::key::Right:
        if (!isText)
            move = Move::Heading;
        else if (static_cast<std::size_t>(editor.selStart()) == editor.textLength() || services::ganzerTextMarkiert(editor))
            move = Move::Next;
        break;
    case tk::key::Return:
    case 10: move = isText ? Move::Next : Move::Heading; break;
    // Any other key returns with keyCode untouched.
    default: return;
    }
    if (move == Move::None) return;

    // Focusing the grid and running doEvents lets the commit wired to those focus events store the
    // edited cell while it is still the current one; the move follows.
    fg.setFocus();
    ui.doEvents();
    switch (move) {
    case Move::Next: services::naechsteZelle(fg); break;
    case Move::Previous: services::vorherigeZelle(fg); break;
    case Move::Up: services::zeileHoch(fg); break;
    case Move::Down: services::zeileRunter(fg); break;
    case Move::Heading:
        // In column 0 the next row heading is taken, otherwise the next column heading; at the
        // last row or column nothing moves.
        if (fg.col() == 0) {
            if (fg.row() < fg.rows() - 1) fg.setRow(fg.row() + 1);
        } else if (fg.col() < fg.cols() - 1) {
            fg.setCol(fg.col() + 1);
        }
        break;
    case Move::None: break;
    }
    // Key 0 reopens the box with the new cell's text selected; zeroing keyCode consumes the key.
    if (textEditor) ZelleBearbeiten(fg, *textEditor, 0);
    keyCode = 0;
}

void AutoVervollstaendigen(tk::ComboBox& combo, int& code) {
    // Locked combos and negative codes are left alone.
    if (combo.locked() || code < 0) return;
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(combo.listCount()));
    for (long i = 0; i < combo.listCount(); ++i) items.push_back(combo.list(i));
    const auto found =
        complete(items, combo.text(), combo.selStart(), combo.selLength(), static_cast<std::uint32_t>(code));
    // When complete finds a match, text and selection are replaced and the code is zeroed, so the
    // keystroke is consumed.
    if (!found) return;
    combo.setText(found->text);
    combo.setSelStart(found->selStart);
    combo.setSelLength(found->selLength);
    code = 0;
}

// Example: key 7, row 2, col 3 gives a query ending in PrüfungID = 7 AND Zeile = 2 AND Spalte =
// 3; key is inserted as text without quotes.
std::string zellenAbfrage(const std::string& key, int row, int col) {
    return "SELECT * FROM 0100_Betriebsmittel where PrüfungID = " + key + " AND Zeile = " + std::to_string(row) +
           " AND Spalte =  " + std::to_string(col);
}

// Returns true after a store or when cellWrite chose Nothing. Returns false when no identifier was
// counted, or after an rt::Error has been reported through reportError; other exception types pass
// to the caller.
bool ZelleSpeichern(const ModuleContext& ctx, const grid::FlexGrid& fg, const rt::Variant& pruefungId, int row,
                    int col) {
    try {
        engine::Database* db = ctx.state.db.get();
        if (!db) throw err::notSet();
        const std::string key = testKeyText(pruefungId, ctx.regional);
        auto rs = db->openRecordset(zellenAbfrage(key, row, col));
        const std::string text = fg.textMatrix(row, col);
        // cellWrite decides what is written from whether the row exists and from the cell's text;
        // Change and Empty both overwrite Inhalt of the found row.
        const CellWrite what = cellWrite(!rs->eof(), text, row, col);
        try {
            switch (what) {
            case CellWrite::Nothing: break;
            case CellWrite::Add: {
                const services::NeueIdResult id = services::NeueIDGezaehlt(ctx, *db, "", rs->name());
                // NeueID has shown why it failed; a row without an
                // identifier of its own is not stored.
                if (!id.counted) return false;
                rs->addNew();
                rs->field("BetriebsmittelID").setValue(rt::Variant(id.id));
                rs->field("PrüfungID").setValue(rt::Variant(key));
                rs->field("Zeile").setValue(rt::Variant(std::int32_t(row)));
                rs->field("Spalte").setValue(rt::Variant(std::int32_t(col)));
                rs->field("Inhalt").setValue(rt::Variant(text));
                rs->update();
                break;
            }
            case CellWrite::Change:
            case CellWrite::Empty:
                rs->edit();
                rs->field("Inhalt").setValue(rt::Variant(text));
                rs->update();
                break;
            case CellWrite::Delete: rs->deleteRecord(); break;
            }
        } catch (...) {
            // A failed write cancels the pending add or edit before rethrowing, so the outer
            // handler can report it.
            if (rs->isOpen() && rs->editMode() != engine::EditMode::None) rs->cancelUpdate();
            throw;
        }
        rs->close();
        return true;
    } catch (const rt::Error& e) {
        reportError(ctx, e);
        return false;
    }
}

} // namespace equipgrid
