// bench_qtfront: what the Qt front-end costs.
//   (a) painting one full window of cells of the measurement grid for a
//       circuit of 100 places and one of 10,000 (every column filled): a
//       window of cells should cost the same whatever the rows behind it
//       (target: less than 2x);
//   (b) the start-up to the first painted circuit of 100 places (load the
//       control library, open the databases, create and bind the control,
//       load the circuit, show and paint the view) beside the start-up of
//       an empty Qt window (create, show, paint).
// Interleaved rounds; medians, ratio and the range of the per-round ratios.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   bench_qtfront [FOLDER]      (default: a folder below the temp folder)
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "Figure.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "grid/FlexGrid.h"
#include "hosting/HostSite.h"
#include "hosting/IControl.h"
#include "hosting/LibraryLoader.h"
#include "hosting/LibraryPath.h"
#include "qtfront/ControlView.h"
#include "qtfront/GridView.h"
#include "qtfront/QtUi.h"
#include "runtime/Error.h"
#include "sampledb/Sample.h"
#include "settings/Store.h"

namespace {

constexpr int kPaints = 50;   // paints per timed sample

// A control showing one circuit in a ControlView.
struct Shown {
    std::shared_ptr<hosting::Library> lib;
    std::unique_ptr<engine::Engine> engine;
    std::shared_ptr<engine::Database> frontend;
    std::unique_ptr<settings::Store> store;
    hosting::ControlPtr ctl;
    std::unique_ptr<qtfront::ControlView> view;

    Shown(qtfront::QtUi& ui, const std::string& folder, std::int32_t circuit) {
        const rt::Regional regional = rt::Regional::german();
        lib = hosting::LibraryLoader::load(hosting::findControlLibrary("measgrid").string());
        engine = std::make_unique<engine::Engine>(regional);
        frontend = engine->defaultWorkspace().openDatabase(folder + "/Pruefung.mde");
        store = std::make_unique<settings::Store>(folder + "/settings");
        hosting::HostSite site;
        site.ui = &ui;
        site.settings = store.get();
        site.ambient.displayName = "Messungen1";
        site.ambient.regional = regional;
        ctl = lib->create("Messungen", site);
        ctl->initProperties();
        ctl->resize(15000, 9000);
        hosting::setProperty(*ctl, "trelvanDB", rt::Variant(std::shared_ptr<rt::Object>(frontend)));
        hosting::letProperty(*ctl, "StromkreisID", rt::Variant(circuit));
        view = std::make_unique<qtfront::ControlView>(*ctl, ui);
        view->show();
    }
    ~Shown() {
        view.reset();
        ctl.reset();
        frontend.reset();
        engine.reset();
        lib.reset();
    }
    // Paints the grid view into an image (the widget's own paint).
    int paintGrid(QImage& img) {
        qtfront::GridView* gv = view->gridView("fg2");
        gv->render(&img);
        return gv->paintedCells();
    }
};

std::int32_t buildCircuit(engine::Engine& engine, const std::string& folder, int places) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sampledb::SampleOptions o;
    o.largePlaces = places;
    o.fillAllColumns = true;
    o.limitRows = true;
    return sampledb::buildSample(engine, folder, o).largeCircuitId;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string base =
        argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "bench_qtfront").string();
    try {
        qtfront::QtUi ui;
        ui.setAutoAnswer([](QMessageBox& box) { return qtfront::QtUi::answerOf(box, box.defaultButton()); });
        ui.setMenuAutoAnswer([](QMenu&) -> QAction* { return nullptr; });

        engine::Engine builder(rt::Regional::german());
        const std::string small = base + "/p100", big = base + "/p10000";
        const std::int32_t smallId = buildCircuit(builder, small, 100);
        const std::int32_t bigId = buildCircuit(builder, big, 10000);

        {
            Shown s(ui, small, smallId), b(ui, big, bigId);
            QImage img(s.view->gridView("fg2")->size(), QImage::Format_ARGB32_Premultiplied);
            const int cellsSmall = s.paintGrid(img), cellsBig = b.paintGrid(img);
            std::printf("grid %dx%d px: %d cells painted (100 places, %d rows), %d cells (10,000 places, %d rows)\n",
                        img.width(), img.height(), cellsSmall, s.view->gridView("fg2")->grid().rows(), cellsBig,
                        b.view->gridView("fg2")->grid().rows());
            bench::figure(
                "(a) paint one window of cells x50, 10,000 places", "100 places", "target < 2x",
                [&] {
                    for (int i = 0; i < kPaints; ++i) b.paintGrid(img);
                },
                [&] {
                    for (int i = 0; i < kPaints; ++i) s.paintGrid(img);
                });
        }
        bench::figure(
            "(b) start-up to the first painted circuit of 100 places", "empty window", "",
            [&] {
                Shown s(ui, small, smallId);
                QImage img(s.view->size(), QImage::Format_ARGB32_Premultiplied);
                s.view->render(&img);
            },
            [&] {
                QWidget w;
                w.resize(1000, 600);
                w.show();
                QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
                w.render(&img);
            });
    } catch (const rt::Error& e) {
        std::fprintf(stderr, "error %ld: %s\n", static_cast<long>(e.number()), e.description().c_str());
        return 1;
    }
    return 0;
}
