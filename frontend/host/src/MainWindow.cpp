/*
 * Main window of the host: opens the front-end database, loads the measurement control's library,
 * creates the control and hands it the circuit chosen in a customer/test/circuit tree through its
 * StromkreisID property. The constructor works in a fixed order: captions and language, site
 * wiring, database and control, control properties from the saved bag, then widgets, menus, flags,
 * tree, stored geometry and the last circuit. Menus are built with empty texts that retranslate
 * fills, again on every language change. As the control's event sink, the window answers a
 * Grenzwert event with LimitsDialog and returns the column shown. On the first close, saveState
 * writes the control's bag through a temporary file, then the window settings.
 */
#include "MainWindow.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include "EquipmentPage.h"
#include "ImportDialog.h"
#include "LimitsDialog.h"
#include "Protocol.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/LibraryPath.h"
#include "hosting/PropertyBag.h"
#include "qtfront/ControlView.h"
#include "qtfront/QtUi.h"
#include "qtfront/Regional.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "toolkit/Input.h"
#include "toolkit/UiServices.h"
#include "toolkit/UserControl.h"

namespace host {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

constexpr const char* kApp = "pruefgrid";
constexpr const char* kSection = "Hauptfenster";
constexpr const char* kControlName = "Messungen1";
// Item data role that holds a circuit's id; customer and test items hold 0 there, which is how the
// code tells circuits apart.
constexpr int kCircuitRole = Qt::UserRole;

// The replica identifier of the front-end as the control takes it: the
// ReplicaID between single quotes; Empty when the file has none.
rt::Variant replicaId(engine::Database& db, const rt::Regional& r) {
    try {
        // A table without rows, a Null id or any engine error all give an Empty Variant, so a file
        // without replication still opens.
        auto rs = db.openRecordset("SELECT ReplicaID FROM MSysReplicas", engine::RecordsetType::Snapshot);
        rt::Variant v;
        if (!rs->eof()) {
            const rt::Variant id = rs->value(0);
            if (!id.isNull()) v = rt::Variant("'" + rt::textOf(id, r) + "'");
        }
        rs->close();
        return v;
    } catch (const rt::Error&) {
        return {};
    }
}

// Accelerators of the language menu: "&1 Deutsch", the name's own "&"
// dropped ("Deutsch (&Österreich)" shows as "Deutsch (Österreich)").
QString languageCaption(int index, const std::string& name) {
    // Example: index 0 and "Deutsch (&Österreich)" give "&1 Deutsch (Österreich)"; from index 9 on
    // there is no number accelerator.
    QString shown = q(name);
    shown.remove('&');
    return (index < 9 ? "&" + QString::number(index + 1) + " " : QString()) + shown;
}

} // namespace

MainWindow::MainWindow(const std::string& frontendPath, const std::string& configDir, const std::string& language,
                       QWidget* parent)
    : QMainWindow(parent),
      frontendPath_(fs::absolute(frontendPath).lexically_normal().string()),
      configDir_(configDir),
      regional_(qtfront::systemRegional()),
      engine_(regional_),
      store_(configDir) {
    const std::string appPath = applicationFolder(frontendPath_);
    captions_.load(engine_, appPath);
    const auto& known = captions_.languages();
    auto isKnown = [&](const std::string& l) { return std::find(known.begin(), known.end(), l) != known.end(); };
    // An explicitly requested language the language database does not list is error 5; when the
    // database lists no languages, any name is taken.
    if (!language.empty() && !known.empty() && !isKnown(language))
        throw rt::Error(5, "Invalid procedure call or argument: no language '" + language + "' in the language database");
    language_ = language.empty() ? store_.getSetting(kApp, kSection, "Sprache", "Deutsch") : language;
    if (!known.empty() && !isKnown(language_)) language_ = known.front();   // a stored one that is gone
    captions_.setLanguage(language_);

    ui_ = std::make_unique<qtfront::QtUi>("pruefgrid");
    ui_->setParentWindow(this);
    // The window receives the control's events, notifications and input errors itself.
    site_.events = this;
    site_.notify = this;
    site_.inputErrors = this;
    site_.ui = ui_.get();
    site_.settings = &store_;
    site_.ambient.displayName = kControlName;
    site_.ambient.regional = regional_;

    // The database is opened before the control is created, since the control gets it through
    // trelvanDB below.
    frontend_ = engine_.defaultWorkspace().openDatabase(frontendPath_);
    library_ = hosting::LibraryLoader::load(hosting::findControlLibrary("measgrid").string());
    control_ = library_->create("Messungen", site_);

    // A saved control reads its bag; a new one starts from its defaults.
    hosting::PropertyBag bag;
    // saved is true only when the file exists and its text parses; a damaged file falls through to
    // initProperties.
    bool saved = false;
    if (std::ifstream in(propertiesFile()); in) {
        std::stringstream text;
        text << in.rdbuf();
        try {
            bag = hosting::PropertyBag::fromText(text.str());
            saved = true;
        } catch (const rt::Error&) {
            // A damaged file: start as a new control rather than not at all.
        }
    }
    if (saved) {
        try {
            control_->readProperties(bag);
        } catch (const rt::Error& e) {
            // A failed readProperties is reported, and the window still carries on with the
            // control.
            report(e);
        }
    } else {
        control_->initProperties();
    }

    // The order of use: databases and application first, then the
    // language, the permission flags, and the circuit key last.
    hosting::setProperty(*control_, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend_)));
    hosting::letProperty(*control_, "AppPath", rt::Variant(appPath));
    // Empty when the front-end has no replica id.
    hosting::letProperty(*control_, "trelvanReplicaID", replicaId(*frontend_, regional_));
    // Sprache is set only when the language database lists languages; otherwise the control keeps
    // its own headings.
    if (!captions_.languages().empty()) {
        try {
            hosting::letProperty(*control_, "Sprache", rt::Variant(language_));
        } catch (const rt::Error& e) {
            report(e);   // the headings stay German; the program goes on
        }
    }

    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    // Whole texts, with a scroll bar when the pane is narrow.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setObjectName("tree");
    view_ = new qtfront::ControlView(*control_, *ui_, nullptr);
    view_->setObjectName("messungen");
    splitter_ = new QSplitter;
    splitter_->addWidget(tree_);
    // The replica id is read again for the equipment page, with the same Empty rule.
    splitter_->addWidget(addEquipmentPage(appPath, replicaId(*frontend_, regional_)));
    splitter_->setStretchFactor(1, 1);
    // Starting widths only; a stored Teiler state below replaces them.
    splitter_->setSizes({340, 940});
    setCentralWidget(splitter_);
    status_ = new QLabel;
    statusBar()->addWidget(status_, 1);
    buildMenus();
    buildEquipmentMenu();

    // Each flag defaults to "1", so only a stored "0" turns it off; setFlag also checks the menu
    // actions, which is why it runs after buildMenus.
    for (const char* member : {"AllowEdits", "AllowAdditions", "AllowDeletions", "LimitSupport"})
        setFlag(member, store_.getSetting(kApp, "Tabelle", member, "1") != "0");

    // Filled before connecting currentItemChanged, and with signals blocked inside, so filling
    // loads no circuit; selectCircuit below does that.
    fillTree();
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { currentItemChanged(item); });
    setTabOrder(tree_, view_);
    // Enter on a circuit goes on into its grid; F6 switches between the
    // tree and the control (Tab inside the control stays in the control).
    connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kCircuitRole).toInt() != 0) focusGrid();
    });
    auto* pane = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(pane, &QShortcut::activated, this, [this] {
        if (tree_->hasFocus()) focusGrid();
        else tree_->setFocus(Qt::ShortcutFocusReason);
    });

    resize(1280, 760);
    const std::string geometry = store_.getSetting(kApp, kSection, "Geometrie", "");
    // The Base64 text that saveState wrote from saveGeometry.
    if (!geometry.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    const std::string split = store_.getSetting(kApp, kSection, "Teiler", "");
    if (!split.empty()) splitter_->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(split)));
    // Menus have carried empty texts until now; this fills them and the status bar.
    retranslate();

    const std::string last = store_.getSetting(kApp, kSection, "Stromkreis", "");
    std::int32_t lastId = 0;
    // Only digits are taken: "123" gives 123, "12a" or "-5" give a negative value, and "" gives 0.
    // The 200000000 cap keeps lastId * 10 + 9 inside int32; a larger value also turns negative.
    // Any value of 0 or less falls back to the first circuit.
    for (char c : last) lastId = (c >= '0' && c <= '9' && lastId < 200000000) ? lastId * 10 + (c - '0') : -1;
    if (lastId <= 0 || !selectCircuit(lastId)) {
        // The first circuit of the tree.
        for (QTreeWidgetItemIterator it(tree_); *it; ++it)
            if ((*it)->data(0, kCircuitRole).toInt() != 0) {
                selectCircuit((*it)->data(0, kCircuitRole).toInt());
                break;
            }
    }
    // The keyboard starts in the tree.
    tree_->setFocus();
}

MainWindow::~MainWindow() {
    // The view draws the control: it goes first. Then the control, the
    // front-end (its cursors were made by the library's code) and the
    // library last.
    std::shared_ptr<hosting::Library> equipment = releaseEquipment();
    delete view_;
    view_ = nullptr;
    control_.reset();
    frontend_.reset();
    library_.reset();
    equipment.reset();
}

void MainWindow::report(const rt::Error& e) {
    // Shown through the control's UI service as "<number> <description>" with OK only.
    ui_->msgBox(std::to_string(e.number()) + " " + e.description(), tk::mb::OKOnly | tk::mb::Critical);
}

std::string MainWindow::propertiesFile() const { return (fs::path(configDir_) / "Messungen1.properties").string(); }

void MainWindow::buildMenus() {
    // Menu and action titles stay empty until retranslate sets them in the current language.
    fileMenu_ = menuBar()->addMenu(QString());
    pdfAction_ = fileMenu_->addAction(QString(), this, &MainWindow::exportPdfAsked);
    pdfAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    importAction_ = fileMenu_->addAction(QString(), this, [this] { openImportDialog(); });
    fileMenu_->addSeparator();
    quitAction_ = fileMenu_->addAction(QString(), this, &QWidget::close);
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    tableMenu_ = menuBar()->addMenu(QString());
    saveWidthsAction_ = tableMenu_->addAction(QString(), this, [this] {
        try {
            hosting::callMethod(*control_, "Save");
        } catch (const rt::Error& e) {
            report(e);
        }
    });
    showColumnsAction_ = tableMenu_->addAction(QString(), this, &MainWindow::showAllColumns);
    reloadAction_ = tableMenu_->addAction(QString(), this, &MainWindow::reload);
    reloadAction_->setShortcut(QKeySequence(Qt::Key_F5));
    buildRowCommands();
    tableMenu_->addSeparator();
    // Each flag action applies its member to the control at once and stores "1" or "0" under
    // section Tabelle; a storage error is reported, and the flag stays applied.
    auto flag = [this](const char* member) {
        QAction* a = tableMenu_->addAction(QString());
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, member](bool on) {
            setFlag(member, on);
            try {
                store_.saveSetting(kApp, "Tabelle", member, on ? "1" : "0");
            } catch (const rt::Error& e) {
                report(e);
            }
        });
        return a;
    };
    editsAction_ = flag("AllowEdits");
    additionsAction_ = flag("AllowAdditions");
    deletionsAction_ = flag("AllowDeletions");
    limitsAction_ = flag("LimitSupport");

    languageMenu_ = menuBar()->addMenu(QString());
    languages_ = new QActionGroup(this);
    const auto& names = captions_.languages();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string name = names[static_cast<std::size_t>(i)];
        // Languages appear in the order the language database lists them; the current one is
        // checked.
        QAction* a = languageMenu_->addAction(languageCaption(i, name));
        a->setCheckable(true);
        a->setChecked(name == language_);
        a->setData(q(name));
        languages_->addAction(a);
        // name is captured by value, so each action keeps its own language.
        connect(a, &QAction::triggered, this, [this, name] { setLanguage(name); });
    }

    helpMenu_ = menuBar()->addMenu(QString());
    aboutAction_ = helpMenu_->addAction(QString(), this, &MainWindow::about);
}

void MainWindow::insertFileAction(QAction* action) { fileMenu_->insertAction(quitAction_, action); }

void MainWindow::retranslate() {
    auto t = [this](const char* key) { return q(captions_.text(key)); };
    fileMenu_->setTitle(t("&Datei"));
    pdfAction_->setText(t("Protokoll als &PDF exportieren") + "...");   // the terms carry no "..."
    importAction_->setText(t("&Importieren") + "...");
    quitAction_->setText(t("&Beenden"));
    tableMenu_->setTitle(t("&Tabelle"));
    saveWidthsAction_->setText(t("Spaltenbreiten &speichern"));
    showColumnsAction_->setText(t("Alle Spalten &zeigen"));
    reloadAction_->setText(t("&Neu laden"));
    editsAction_->setText(t("&Bearbeiten erlaubt"));
    additionsAction_->setText(t("Zeilen &hinzufügen erlaubt"));
    deletionsAction_->setText(t("Zeilen &löschen erlaubt"));
    limitsAction_->setText(t("Grenzwerte be&werten"));
    retranslateRowCommands();
    languageMenu_->setTitle(t("&Sprache"));
    helpMenu_->setTitle(t("&Hilfe"));
    aboutAction_->setText(t("Ü&ber pruefgrid"));
    setWindowTitle("pruefgrid - " + t("Messungen elektrischer Anlagen"));
    tree_->setAccessibleName(t("Kunden"));
    retranslateEquipment();
    updateStatus();
}

void MainWindow::fillTree() {
    // Blocks currentItemChanged while the tree is cleared and refilled, so no circuit is loaded or
    // cleared on the way.
    const QSignalBlocker block(tree_);
    tree_->clear();
    std::vector<CustomerEntry> catalog;
    try {
        // On a catalog error the tree stays empty after the report.
        catalog = readCatalog(*frontend_, regional_);
    } catch (const rt::Error& e) {
        report(e);
    }
    for (const auto& k : catalog) {
        auto* customer = new QTreeWidgetItem(tree_, {q(k.name + (k.place.empty() ? "" : ", " + k.place))});
        for (const auto& p : k.tests) {
            auto* test = new QTreeWidgetItem(customer, {q(p.date + " " + p.kind + (p.installation.empty() ? "" : " - " + p.installation))});
            // Test items carry their test id; circuit items carry both their circuit id and the
            // test id.
            test->setData(0, kTestRole, p.id);
            for (const auto& s : p.circuits) {
                auto* c = new QTreeWidgetItem(test, {q(s.number + " " + s.name)});
                c->setData(0, kCircuitRole, s.id);
                c->setData(0, kTestRole, p.id);
            }
        }
    }
    tree_->expandAll();
}

bool MainWindow::selectCircuit(std::int32_t id) {
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kCircuitRole).toInt() != id) continue;
        // When the item is already current, setCurrentItem would emit nothing, so the handler is
        // called directly to load the circuit again.
        if (tree_->currentItem() == *it) currentItemChanged(*it);
        else tree_->setCurrentItem(*it);
        return true;
    }
    return false;
}

void MainWindow::currentItemChanged(QTreeWidgetItem* item) {
    showTestOf(item);
    const std::int32_t id = item ? item->data(0, kCircuitRole).toInt() : 0;
    if (id == 0) return;   // a customer or a test: the grid keeps its circuit
    circuit_ = id;
    try {
        // Setting StromkreisID makes the control load that circuit; an error is reported and
        // circuit_ still changes.
        hosting::letProperty(*control_, "StromkreisID", rt::Variant(id));
    } catch (const rt::Error& e) {
        report(e);
    }
    updateStatus();
    if (view_) view_->update();
}

void MainWindow::focusGrid() {
    // As the user would: the view takes the keyboard, and a click goes into
    // the grid, on its current cell, or on the first cell of the first
    // place while the current cell is still in the heading rows.
    if (equipment_ && pages_->currentWidget() == equipment_) {
        equipment_->focusTable();
        return;
    }
    tk::UserControl* surface = control_->userControl();
    if (!view_ || !surface) return;
    view_->setFocus(Qt::OtherFocusReason);
    auto& grid = dynamic_cast<grid::FlexGrid&>(surface->control("fg2"));
    int row = grid.row(), col = grid.col();
    // Current cell in the heading rows or columns: start at the first data cell, skipping columns
    // of width 0.
    if (row < grid.fixedRows() || col < grid.fixedCols()) {
        row = grid.fixedRows();
        col = grid.fixedCols();
        while (col < grid.cols() && grid.colWidth(col) == 0) ++col;
    }
    // No data cell to click (no places, or all columns hidden): only the focus is sent to the
    // grid.
    if (row >= grid.rows() || col >= grid.cols()) {
        tk::Input in;
        in.kind = tk::InputKind::Focus;
        in.target = &grid;
        view_->send(in);
        return;
    }
    // Pixel position of the cell: fixed columns always count, scrolled columns only from leftCol.
    // Example: fixed column 0 of width 300, leftCol 1, col 2 with widths 500 and 600 gives x =
    // 800, and the click lands at 800 + 300 = 1100.
    int x = 0, y = 0;
    for (int c = 0; c < col; ++c)
        if (c < grid.fixedCols() || c >= grid.leftCol()) x += grid.colWidth(c);
    for (int r = 0; r < row; ++r)
        if (r < grid.fixedRows() || r >= grid.topRow()) y += grid.rowHeight(r);
    view_->send(tk::Input::click(grid, x + grid.colWidth(col) / 2, y + grid.rowHeight(row) / 2));
}

void MainWindow::reload() {
    // Without a circuit there is nothing to reload; otherwise setting the same StromkreisID makes
    // the control load the circuit again.
    if (circuit_ == 0) return;
    try {
        hosting::letProperty(*control_, "StromkreisID", rt::Variant(circuit_));
    } catch (const rt::Error& e) {
        report(e);
    }
    if (view_) view_->update();
}

void MainWindow::updateStatus() {
    if (!status_) return;
    QString text;
    if (circuit_ != 0) {
        try {
            const CircuitInfo c = readCircuitInfo(*frontend_, circuit_, regional_);
            text = q(captions_.text("Kunde") + ": " + c.customer + "   " + captions_.text("Stromkreis") + ": " +
                     c.number + " " + c.name);
        } catch (const rt::Error& e) {
            // A failed circuit read shows its error in the status bar in place of the customer and
            // circuit.
            text = QString::number(e.number()) + " " + q(e.description());
        }
    } else {
        text = q(captions_.text("Kein Stromkreis gewählt"));
    }
    status_->setText(text + "   " + q(captions_.text("Datenbank")) + ": " + q(frontendPath_));
}

void MainWindow::setFlag(const char* member, bool on) {
    try {
        hosting::letProperty(*control_, member, rt::Variant(on));
    } catch (const rt::Error& e) {
        report(e);
    }
    // Any member other than the first three maps to limitsAction_.
    QAction* a = std::string_view(member) == "AllowEdits"       ? editsAction_
                 : std::string_view(member) == "AllowAdditions" ? additionsAction_
                 : std::string_view(member) == "AllowDeletions" ? deletionsAction_
                                                                : limitsAction_;
    if (a) a->setChecked(on);
    // AllowEdits also governs the equipment page.
    if (equipment_ && a == editsAction_) equipment_->setAllowEdits(on);
    if (view_) view_->update();
}

void MainWindow::showAllColumns() {
    // Columns of readings that are hidden (width 0: empty ones the control
    // hides, or dragged shut) get 1000 twips through the control's ColWidth
    // member. Columns 2 to 4 (kept hidden by the layout) and the circuit
    // key from 43 on stay as they are.
    tk::UserControl* surface = control_->userControl();
    if (!surface) return;
    const auto& grid = dynamic_cast<grid::FlexGrid&>(surface->control("fg2"));
    try {
        for (int c = 1; c < grid.cols() && c <= 42; ++c)
            if ((c < 2 || c > 4) && grid.colWidth(c) == 0)
                hosting::letProperty(*control_, "ColWidth", rt::Variant(std::int32_t{1000}), {rt::Variant(std::int32_t{c})});
    } catch (const rt::Error& e) {
        report(e);
    }
    if (view_) view_->update();
}

void MainWindow::setLanguage(const std::string& language) {
    language_ = language;
    // Captions switch before retranslate so the menus take the new texts.
    captions_.setLanguage(language);
    try {
        hosting::letProperty(*control_, "Sprache", rt::Variant(language));
    } catch (const rt::Error& e) {
        report(e);
    }
    if (equipment_) equipment_->setLanguage(language);
    // The check mark follows the language, whether it came from the menu or from a caller.
    for (QAction* a : languages_->actions()) a->setChecked(a->data().toString().toStdString() == language);
    retranslate();
    if (view_) view_->update();
}

Protocol MainWindow::shownProtocol() {
    // Error 3021 when no circuit is shown, before anything is read.
    if (circuit_ == 0) throw rt::Error(3021, "No current record.");
    if (equipment_) equipment_->commit();   // the protocol prints the stored equipment cells
    tk::UserControl* surface = control_->userControl();
    const auto& grid = dynamic_cast<grid::FlexGrid&>(surface->control("fg2"));
    // The protocol is built from the grid as displayed plus the circuit's customer and names.
    return protocolFromGrid(grid, *frontend_, readCircuitInfo(*frontend_, circuit_, regional_), regional_);
}

void MainWindow::exportPdf(const std::string& path) { writeProtocolPdf(shownProtocol(), captions_, path); }

void MainWindow::exportProtocolImage(const std::string& path) { writeProtocolImage(shownProtocol(), captions_, path); }

void MainWindow::exportPdfAsked() {
    if (circuit_ == 0) return;
    // "Prüfprotokoll F2 Bad.pdf" beside the database; "/" and control
    // characters of the circuit's texts do not go into the name.
    std::string name = captions_.text("Prüfprotokoll");
    try {
        const CircuitInfo c = readCircuitInfo(*frontend_, circuit_, regional_);
        name += " " + c.number + " " + c.name;
    } catch (const rt::Error&) {
    }
    for (char& ch : name)
        if (ch == '/' || (static_cast<unsigned char>(ch) < 32)) ch = '_';
    // The suggested file lies in the database's folder.
    const QString suggested = QString::fromStdString((fs::path(frontendPath_).parent_path() / (name + ".pdf")).string());
    const QString path = QFileDialog::getSaveFileName(this, pdfAction_->text().remove('&').remove("..."), suggested,
                                                      "PDF (*.pdf)");
    if (path.isEmpty()) return;
    try {
        // The wait cursor is restored on both the success and the error path.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        exportPdf(path.toStdString());
        QApplication::restoreOverrideCursor();
        statusBar()->showMessage(q(captions_.text("Protokoll gespeichert")) + ": " + path, 8000);
    } catch (const rt::Error& e) {
        QApplication::restoreOverrideCursor();
        report(e);
    }
}

void MainWindow::buildRowCommands() {
    // Shortcuts no text field of the control takes for itself.
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)};
    tableMenu_->addSeparator();
    for (RowCommand c : kRowCommands) {
        QAction* a = tableMenu_->addAction(QString(), this, [this, c] { rowCommand(c); });
        a->setShortcut(keys[static_cast<int>(c)]);
        rowActions_[static_cast<int>(c)] = a;
    }
}

void MainWindow::retranslateRowCommands() {
    for (RowCommand c : kRowCommands) rowCommandAction(c)->setText(q(captions_.text(rowCommandCaption(c))));
}

hosting::InputResult MainWindow::rowCommand(RowCommand c) {
    if (!view_) return hosting::InputResult::Ignored;
    const hosting::InputResult result = runRowCommand(*view_, c);
    // An ignored command explains itself in the status bar for 8 seconds, with the reason the
    // control gives.
    if (result == hosting::InputResult::Ignored)
        statusBar()->showMessage(rowCommandAction(c)->text().remove('&') + ": " +
                                     q(captions_.text(ignoredRowCommandReason(*control_, c))),
                                 8000);
    view_->update();
    return result;
}

desktop::ImportDialog* MainWindow::openImportDialog() {
    auto* dialog = new desktop::ImportDialog(this, [this](const std::string& key) { return captions_.text(key); });
    // The dialog deletes itself on close; open() returns at once, so the returned pointer is valid
    // only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void MainWindow::about() {
    QMessageBox::about(this, aboutAction_->text().remove('&'),
                       "<b>pruefgrid " PRUEFGRID_VERSION "</b><br>" + q(captions_.text("Messungen elektrischer Anlagen")) +
                           "<br><br>" + q(captions_.text("Datenbank")) + ": " + q(frontendPath_).toHtmlEscaped());
}

std::unique_ptr<LimitsDialog> MainWindow::makeLimitsDialog(const std::string& criteria, int col) {
    // Malformed criteria throw error 5 here, and requestLimits reports it.
    const std::vector<std::int32_t> ids = parseMessIdCriteria(criteria);
    // The evaluated columns 2 to 21 that have limit fields, headed as the
    // grid heads them (in the current language).
    std::vector<std::pair<int, std::string>> columns;
    // Only columns 2 to 21 with limit fields are offered, so the combo box never offers a column
    // without limits.
    for (int c = 2; c <= 21; ++c) {
        if (limitFieldsOf(measurementField(c)).empty()) continue;
        std::string heading;
        // Heading rows 1 to 3 joined by single spaces, empty ones skipped: "A", "", "B" give "A
        // B"; all empty falls back to the field name.
        for (int r = 1; r <= 3; ++r) {
            const std::string t = rt::textOf(
                hosting::getProperty(*control_, "TextMatrix", {rt::Variant(std::int32_t{r}), rt::Variant(std::int32_t{c})}),
                regional_);
            if (!t.empty()) heading += (heading.empty() ? "" : " ") + t;
        }
        columns.emplace_back(c, heading.empty() ? measurementField(c) : heading);
    }
    auto dialog = std::make_unique<LimitsDialog>(*frontend_, regional_, ids, columns, col, captions_, this);
    // Dialog errors go through the window's report, like the control's own errors.
    dialog->onError = [this](const rt::Error& e) { report(e); };
    return dialog;
}

int MainWindow::requestLimits(const std::string& criteria, int col) {
    std::unique_ptr<LimitsDialog> dialog;
    try {
        dialog = makeLimitsDialog(criteria, col);
    } catch (const rt::Error& e) {
        report(e);
        return col;
    }
    // limitsDialog_ points at the dialog only while it runs, then it is reset.
    limitsDialog_ = dialog.get();
    const bool stored = dialog->exec() == QDialog::Accepted;
    limitsDialog_ = nullptr;
    // The grid evaluates again with the new limits once the control's
    // request has returned (its handler restores the selection first).
    if (stored) QTimer::singleShot(0, this, &MainWindow::reload);
    // The column shown last is handed back even after Cancel, so the control follows a column
    // change made in the dialog.
    return dialog->column();
}

std::vector<std::int32_t> MainWindow::shownMessIds() const {
    std::vector<std::int32_t> ids;
    tk::UserControl* surface = control_->userControl();
    if (!surface) return ids;
    const auto& grid = dynamic_cast<grid::FlexGrid&>(surface->control("fg2"));
    // Place rows start at row 4; rows whose RowData is 0 carry no MessID and are left out.
    for (int r = 4; r < grid.rows(); ++r)
        if (grid.rowData(r) != 0) ids.push_back(grid.rowData(r));
    return ids;
}

void MainWindow::event(std::string_view, std::string_view name, std::vector<rt::Variant>& args) {
    // Only the Grenzwert event with its two arguments is handled; args[1] is passed by reference
    // and the new column goes back through it.
    if (name != "Grenzwert" || args.size() != 2) return;
    try {
        const std::string criteria = rt::textOf(args[0], regional_);
        const int col = rt::toLong(args[1], regional_);
        args[1] = rt::Variant(std::int32_t{requestLimits(criteria, col)});
    } catch (const rt::Error& e) {
        report(e);   // the arguments stay as the control handed them
    }
}

void MainWindow::propertyChanged(std::string_view, std::string_view) {
    // The bag is written whole when the window closes.
}

void MainWindow::inputError(std::string_view, std::string_view, const rt::Error& error) { report(error); }

void MainWindow::saveState() {
    try {
        // The control's Save and the equipment page are stored before the bag, and each failure is
        // reported separately.
        hosting::callMethod(*control_, "Save");
    } catch (const rt::Error& e) {
        report(e);
    }
    saveEquipment();
    try {
        hosting::PropertyBag bag;
        control_->writeProperties(bag);
        fs::create_directories(configDir_);
        // Written to ".new" first and renamed afterwards, so a failed write leaves the previous
        // bag in place.
        const std::string file = propertiesFile(), temp = file + ".new";
        {
            std::ofstream out(temp, std::ios::trunc);
            out << bag.toText();
            // A flush failure is error 75 and skips the rename.
            if (!out.flush()) throw rt::Error(75, "Path/File access error: " + temp);
        }
        fs::rename(temp, file);
        std::vector<std::pair<std::string, std::string>> window = {
            {"Geometrie", saveGeometry().toBase64().toStdString()},
            {"Teiler", splitter_->saveState().toBase64().toStdString()},
            {"Sprache", language_},
        };
        // Stromkreis is written only when a circuit is shown, so the stored one stays otherwise.
        if (circuit_ != 0) window.emplace_back("Stromkreis", std::to_string(circuit_));
        store_.saveSettings(kApp, kSection, window);
    } catch (const rt::Error& e) {
        report(e);
    } catch (const fs::filesystem_error& e) {
        // Filesystem errors from create_directories or rename are reported as error 75.
        report(rt::Error(75, std::string("Path/File access error: ") + e.what()));
    }
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only on the first show; the deferred call runs after the control has finished loading.
    if (shown_) return;
    shown_ = true;
    // The window opens with the tree in charge of the keys (the control may
    // have taken the focus while it loaded).
    QTimer::singleShot(0, this, [this] { tree_->setFocus(Qt::OtherFocusReason); });
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // saved_ makes a repeated close event save only once.
    if (!saved_) {
        saveState();
        saved_ = true;
    }
    e->accept();
}

} // namespace host
