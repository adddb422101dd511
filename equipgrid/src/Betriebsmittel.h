#pragma once
// Betriebsmittel: the equipment grid control. A host form places it, binds
// it to its database (trelvanDB) and selects a test (PrüfungID); the
// control shows the test's free-form equipment table - column headings in
// row 0, row headings in column 0, entries between - and stores every edited
// cell at once as a row of 0100_Betriebsmittel.
//
// Public interface (_Betriebsmittel, in declared order; see
// EquipLibrary.cpp): PrüfungID, trelvanReplicaID, trelvanDB, Save,
// SpeicherAlsStandard, Sprache, AppPath, AllowEdits. No events.
//
// Order of use by the host: trelvanDB, AppPath and trelvanReplicaID first,
// then AllowEdits and Sprache, and PrüfungID last (setting it loads the
// grid). Save commits an open edit.
//
// Failures: setters and methods let every error reach the host (number and
// description): a loading that stops at a bad row, the language lookups,
// storing the standard. Storing a cell reports its own errors in a box.
//
// State: trelvanDB, trelvanReplicaID, AppPath and objSpra are library-wide
// (EquipState, shared by all controls of the thread); PrüfungID, Sprache
// and AllowEdits belong to the control.
#include <cstdint>
#include <string>

#include "EquipState.h"
#include "ModuleContext.h"
#include "hosting/ControlBase.h"
#include "toolkit/ComboBox.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"

namespace grid { class FlexGrid; }

namespace equipgrid {

class Betriebsmittel : public hosting::ControlBase {
public:
    explicit Betriebsmittel(const hosting::CreateContext& ctx);
    ~Betriebsmittel() override;
    tk::UserControl* userControl() override { return &surface_; }

    // ---- interface ----------------------------------------------------------
    rt::Variant pruefungID() const { return pruefungID_; }
    void setPruefungID(const rt::Variant& New_PruefungID);
    rt::Variant trelvanReplicaID() const;
    void setTrelvanReplicaID(const rt::Variant& S_trelvanReplicaID);
    rt::Variant trelvanDB() const;
    void setTrelvanDB(const rt::Variant& New_trelvanDB);
    void save();
    void speicherAlsStandard();
    std::string sprache() const { return sprache_; }
    void setSprache(const rt::Variant& sSprache);
    std::string appPath() const;
    void setAppPath(const rt::Variant& sAppPath);
    // The 16-bit value as set: -1 and 0 come back as Boolean, others as
    // Integer. Only -1 is true.
    rt::Variant allowEdits() const;
    void setAllowEdits(const rt::Variant& sAllowEdits);

    // ---- parts, for the module's routines and tests ----------------------------
    grid::FlexGrid& gridBetrieb() { return grid_; }
    tk::TextBox& txtEdit() { return txtEdit_; }
    tk::ComboBox& comboEdit() { return comboEdit_; }
    EquipState& state() const;
    ModuleContext moduleContext() const;

private:
    void onInitialize() override;
    void onInitProperties() override;
    void onReadProperties(const hosting::PropertyBag& bag) override;
    void onWriteProperties(hosting::PropertyBag& bag) override;
    void onResize() override;
    void onPaint() override;
    void onTerminate() override;

    void layoutGrid();
    void fitGrid();
    void bindTranslation();

    // Events of the grid and the editors.
    void GridBetrieb_Click();
    void GridBetrieb_DblClick();
    void GridBetrieb_KeyPress(int& keyAscii);
    void GridBetrieb_MouseUp(int button, int shift, int x, int y);
    void txtEdit_KeyDown(int& keyCode);
    void ComboEdit_KeyDown(int& keyCode);
    void ComboEdit_KeyPress(int& keyAscii);
    void txtEdit_LostFocus();
    void mnuSpStandard_Click();

    void openText(int key);
    void openHeading(int key);
    // The commit: the open editor's text goes into the cell it was opened
    // over and is stored; the editor is hidden first, so the events that
    // follow one focus change store the cell once.
    void commit();
    void commitEditor(tk::EditControl& editor);

    tk::UserControl surface_{"Betriebsmittel"};
    grid::FlexGrid& grid_;
    tk::TextBox& txtEdit_;
    tk::ComboBox& comboEdit_;

    rt::Variant pruefungID_{std::int16_t(0)};
    std::string sprache_;
    std::int16_t allowEdits_ = 0;
    // The cell the open editor was opened over (-1: none).
    int editRow_ = -1, editCol_ = -1;
    bool committing_ = false;
};

} // namespace equipgrid
