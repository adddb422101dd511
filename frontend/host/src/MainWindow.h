#pragma once
// The host's main window: the customers with their tests and circuits in a
// tree on the left, the measurement control Messungen on the right, the
// menu bar, the status bar. The window owns everything it hands the
// control (engine, front-end database, UI services, settings store, the
// event sink) and follows the control's order of use: trelvanDB, AppPath,
// trelvanReplicaID, Sprache, the permission flags, the circuit key last;
// Save and the property bag before the window closes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "Catalog.h"
#include "Protocol.h"
#include "CommandLine.h"
#include "RowCommands.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "hosting/LibraryLoader.h"
#include "settings/Store.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qtfront {
class QtUi;
class ControlView;
}

namespace desktop {
class ImportDialog;
}

namespace host {

class EquipmentPage;
class LimitsDialog;

class MainWindow : public QMainWindow,
                   public hosting::IEventSink,
                   public hosting::IPropertyNotify,
                   public hosting::IInputErrorSink {
    Q_OBJECT
public:
    // Opens the front-end and loads the control; errors (rt::Error) of the
    // opening reach the caller. configDir holds the host's own files.
    MainWindow(const std::string& frontendPath, const std::string& configDir, const std::string& language,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows circuit id (selects it in the tree and sets the control's key);
    // false when the tree has no such circuit.
    bool selectCircuit(std::int32_t id);
    std::int32_t circuit() const { return circuit_; }
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }
    // Exports the protocol of the circuit shown; raises rt::Error.
    void exportPdf(const std::string& path);
    // Its first page as a PNG image.
    void exportProtocolImage(const std::string& path);
    // The limits request as the control raises it: the dialog, modal;
    // returns the column to hand back.
    int requestLimits(const std::string& criteria, int col);
    // The dialog of a request, not shown (raises 5 for a malformed request).
    std::unique_ptr<LimitsDialog> makeLimitsDialog(const std::string& criteria, int col);
    // The MessIDs of the grid's data rows.
    std::vector<std::int32_t> shownMessIds() const;

    QTreeWidget* tree() const { return tree_; }
    QSplitter* splitter() const { return splitter_; }
    hosting::IControl& control() { return *control_; }
    qtfront::QtUi& ui() { return *ui_; }
    const Captions& captions() const { return captions_; }
    engine::Database& frontend() { return *frontend_; }
    QMenu* fileMenu() const { return fileMenu_; }
    // Where another command of the File menu goes (before Quit).
    void insertFileAction(QAction* action);

    // Saves what closing saves: the control's Save, its property bag, the
    // window's geometry, splitter, language and circuit. Errors go to a
    // message box; the rest is saved anyway.
    void saveState();
    // An error of the host's own work: "<number> <description>" in a
    // message box of the UI services.
    void report(const rt::Error& e);

    // File -> Import...: opens the import dialog (window-modal, not
    // blocking; it deletes itself when closed) and returns it.
    desktop::ImportDialog* openImportDialog();
    QAction* importAction() const { return importAction_; }

    // The equipment page beside the measurements (null when its control
    // library could not be loaded; the error was shown).
    EquipmentPage* equipment() const { return equipment_; }
    QTabWidget* pages() const { return pages_; }
    void showEquipment();
    // The equipment menu's command: the standard layout of the current
    // language from the test shown. Errors go to a message box.
    void saveEquipmentStandard();
    QAction* standardAction() const { return standardAction_; }
    // Tree items of tests and circuits carry their PrüfungID in this role.
    static constexpr int kTestRole = Qt::UserRole + 1;
    // Table -> insert, delete, compact: the control's row commands
    // (RowCommands.h); an ignored one says why in the status line.
    QAction* rowCommandAction(RowCommand c) const { return rowActions_[static_cast<int>(c)]; }
    hosting::InputResult rowCommand(RowCommand c);

    // The limits dialog shown by the last request (null outside one).
    LimitsDialog* limitsDialog() const { return limitsDialog_; }

    // IEventSink, IPropertyNotify, IInputErrorSink
    void event(std::string_view control, std::string_view name, std::vector<rt::Variant>& args) override;
    void propertyChanged(std::string_view control, std::string_view property) override;
    void inputError(std::string_view control, std::string_view child, const rt::Error& error) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildMenus();
    void buildRowCommands();
    void retranslateRowCommands();
    void retranslate();
    void fillTree();
    void currentItemChanged(QTreeWidgetItem* item);
    void updateStatus();
    void reload();
    void focusGrid();
    void showAllColumns();
    void setFlag(const char* member, bool on);
    void exportPdfAsked();
    Protocol shownProtocol();
    void about();
    std::string propertiesFile() const;
    // The equipment page (MainWindowEquipment.cpp).
    QWidget* addEquipmentPage(const std::string& appPath, const rt::Variant& replica);
    void buildEquipmentMenu();
    void retranslateEquipment();
    void showTestOf(QTreeWidgetItem* item);
    void saveEquipment();
    std::shared_ptr<hosting::Library> releaseEquipment();

    std::string frontendPath_, configDir_, language_;
    rt::Regional regional_;
    engine::Engine engine_;
    Captions captions_;
    settings::Store store_;
    std::unique_ptr<qtfront::QtUi> ui_;
    hosting::HostSite site_;
    std::shared_ptr<hosting::Library> library_;
    std::shared_ptr<engine::Database> frontend_;
    hosting::ControlPtr control_;
    qtfront::ControlView* view_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QLabel* status_ = nullptr;
    QMenu *fileMenu_ = nullptr, *tableMenu_ = nullptr, *languageMenu_ = nullptr, *helpMenu_ = nullptr;
    QAction *pdfAction_ = nullptr, *quitAction_ = nullptr, *saveWidthsAction_ = nullptr, *showColumnsAction_ = nullptr;
    QAction *editsAction_ = nullptr, *additionsAction_ = nullptr, *deletionsAction_ = nullptr, *limitsAction_ = nullptr;
    QAction *reloadAction_ = nullptr, *aboutAction_ = nullptr;
    QAction* importAction_ = nullptr;
    QAction* rowActions_[3] = {};
    QActionGroup* languages_ = nullptr;
    std::int32_t circuit_ = 0;
    LimitsDialog* limitsDialog_ = nullptr;
    QTabWidget* pages_ = nullptr;
    EquipmentPage* equipment_ = nullptr;
    QMenu* equipmentMenu_ = nullptr;
    QAction* standardAction_ = nullptr;
    bool saved_ = false;
    bool shown_ = false;
};

} // namespace host
