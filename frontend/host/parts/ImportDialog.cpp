/*
 * A dialog that takes a source .mdb and a new target path, runs engine::import::importFile on a
 * worker thread, and shows its progress and then either a summary or an error. startImport resets
 * the shown state and starts the thread. The worker posts each progress report and its final
 * outcome back to the UI thread with queued calls, so onProgress and onDone touch widgets only
 * there. cancelImport, reject and the destructor set a shared atomic flag, which the progress
 * callback checks. running_ blocks a second start and decides whether closing must cancel first.
 */
#include "ImportDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/Error.h"

namespace desktop {
namespace {

// The number the progress callback throws when cancelled; onDone compares against it to pick the
// "abgebrochen" wording over "fehlgeschlagen".
constexpr int kCanceled = 3059;

// The key term of an import step.
const char* stepKey(const std::string& step) {
    if (step == "tables") return "Tabellen";
    if (step == "rows") return "Zeilen";
    if (step == "queries") return "Abfragen";
    if (step == "links") return "Verknüpfungen";
    if (step == "check") return "Kontrolle";
    return nullptr;
}

} // namespace

// Without a translate function the key itself is shown, so the German keys are also the default
// texts.
QString ImportDialog::t(const char* key) const {
    return QString::fromStdString(translate_ ? translate_(key) : std::string(key));
}

ImportDialog::ImportDialog(QWidget* parent, Translate translate) : QDialog(parent), translate_(std::move(translate)) {
    setWindowTitle(t("Datenbank importieren"));
    sourceEdit_ = new QLineEdit(this);
    targetEdit_ = new QLineEdit(this);
    sourceButton_ = new QPushButton(t("Durchsuchen..."), this);
    targetButton_ = new QPushButton(t("Durchsuchen..."), this);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceEdit_);
    sourceRow->addWidget(sourceButton_);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(targetEdit_);
    targetRow->addWidget(targetButton_);
    auto* form = new QFormLayout;
    form->addRow(t("Quelle (.mdb):"), sourceRow);
    form->addRow(t("Ziel:"), targetRow);

    status_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    // A range of 0..1 at 0 shows an empty bar; a range of 0..0 would make Qt show its busy
    // indicator instead.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    result_ = new QPlainTextEdit(this);
    result_->setReadOnly(true);
    result_->setMinimumSize(480, 220);

    auto* buttons = new QDialogButtonBox(this);
    importButton_ = buttons->addButton(t("Importieren"), QDialogButtonBox::AcceptRole);
    // ActionRole keeps the button box from accepting or rejecting the dialog on Cancel; only
    // cancelImport runs.
    cancelButton_ = buttons->addButton(t("Abbrechen"), QDialogButtonBox::ActionRole);
    closeButton_ = buttons->addButton(t("Schließen"), QDialogButtonBox::RejectRole);
    cancelButton_->setEnabled(false);
    // The busy pointer covers the dialog, not the button that stops it.
    cancelButton_->setCursor(Qt::ArrowCursor);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(result_);
    layout->addWidget(buttons);

    connect(sourceButton_, &QPushButton::clicked, this, &ImportDialog::chooseSource);
    connect(targetButton_, &QPushButton::clicked, this, &ImportDialog::chooseTarget);
    connect(importButton_, &QPushButton::clicked, this, [this] { startImport(); });
    connect(cancelButton_, &QPushButton::clicked, this, &ImportDialog::cancelImport);
    connect(closeButton_, &QPushButton::clicked, this, &ImportDialog::reject);
}

// Sets the flag so the worker's next progress report throws, then waits for the thread. Destroying
// a joinable std::thread would call std::terminate.
ImportDialog::~ImportDialog() {
    if (cancel_) cancel_->store(true);
    join();
}

// joinable() keeps this from joining twice or joining a thread that was never started.
void ImportDialog::join() {
    if (worker_.joinable()) worker_.join();
}

void ImportDialog::setSource(const QString& path) { sourceEdit_->setText(path); }
void ImportDialog::setTarget(const QString& path) { targetEdit_->setText(path); }
QString ImportDialog::source() const { return sourceEdit_->text().trimmed(); }
QString ImportDialog::target() const { return targetEdit_->text().trimmed(); }
QString ImportDialog::resultText() const { return result_->toPlainText(); }
QString ImportDialog::statusText() const { return status_->text(); }
int ImportDialog::progressValue() const { return progress_->value(); }
int ImportDialog::progressMaximum() const { return progress_->maximum(); }

void ImportDialog::chooseSource() {
    const QString file = QFileDialog::getOpenFileName(this, t("Zu importierende Datenbank"), source(),
                                                      t("Datenbanken im klassischen Format") + " (*.mdb);;" + t("Alle Dateien") + " (*)");
    if (file.isEmpty()) return;
    setSource(file);
    // The proposal only fills an empty target: a source of "/a/Kunden.mdb" gives
    // "/a/Kunden-importiert.mdb", and a target already chosen is kept.
    if (target().isEmpty()) {
        // A proposal beside the source; the import never overwrites a file.
        const QFileInfo info(file);
        setTarget(info.dir().filePath(info.completeBaseName() + "-importiert.mdb"));
    }
}

void ImportDialog::chooseTarget() {
    const QString file = QFileDialog::getSaveFileName(this, t("Neue Datenbankdatei"), target(),
                                                      t("Datenbanken") + " (*.mdb *.mde);;" + t("Alle Dateien") + " (*)", nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty()) setTarget(file);
}

// Returns false without starting while an import runs or when a path is empty; the status names
// the missing path, checking the source first.
bool ImportDialog::startImport() {
    if (running_) return false;
    if (source().isEmpty() || target().isEmpty()) {
        status_->setText(source().isEmpty() ? t("Wählen Sie die zu importierende Datenbank.")
                                            : t("Wählen Sie die neue Datenbankdatei."));
        return false;
    }
    // Assigning to a joinable std::thread calls std::terminate, so any earlier worker is reaped
    // before worker_ is assigned again.
    join();
    summary_.reset();
    errorNumber_ = 0;
    errorDescription_.clear();
    result_->clear();
    progress_->setRange(0, 1);
    progress_->setValue(0);
    status_->setText(t("Lesen") + " " + source() + " ...");
    // Each run gets a new flag, and the worker captures it by value. A cancel left over from an
    // earlier run cannot reach this one, and the worker keeps its flag alive even after cancel_ is
    // replaced.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    setRunning(true);

    // The paths are copied before the thread starts, so the worker never reads the line edits.
    const std::string src = source().toStdString(), dst = target().toStdString();
    auto cancel = cancel_;
    worker_ = std::thread([this, src, dst, cancel] {
        std::optional<engine::import::Summary> summary;
        int number = 0;
        QString description;
        try {
            // The callback runs on the worker thread. When the flag is set it throws rt::Error
            // 3059; otherwise it copies p into a queued call, so onProgress runs on the UI thread.
            summary = engine::import::importFile(src, dst, [this, cancel](const engine::import::Progress& p) {
                if (cancel->load()) throw rt::Error(kCanceled, "Operation canceled by user.", "engine");
                QMetaObject::invokeMethod(this, [this, p] { onProgress(p); }, Qt::QueuedConnection);
            });
        } catch (const rt::Error& e) {
            number = e.number();
            description = QString::fromStdString(e.description());
        } catch (const std::bad_alloc&) {
            number = rt::err::OutOfMemory;
            description = QStringLiteral("Out of memory");
        } catch (const std::exception& e) {
            number = 51;
            description = QStringLiteral("Internal error (%1)").arg(QString::fromUtf8(e.what()));
        }
        // The outcome is posted on success and after each caught failure, so onDone resets
        // running_ and reenables the inputs.
        QMetaObject::invokeMethod(
            this, [this, summary = std::move(summary), number, description]() mutable {
                onDone(std::move(summary), number, description);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void ImportDialog::cancelImport() {
    // Only sets the flag: the import stops at its next progress report, and the dialog counts as
    // running until onDone.
    if (!running_ || !cancel_) return;
    cancel_->store(true);
    status_->setText(t("Wird abgebrochen..."));
    cancelButton_->setEnabled(false);
}

void ImportDialog::reject() {
    if (running_) {
        // Closing stops the import first; the dialog closes when it ended.
        closeWhenDone_ = true;
        cancelImport();
        return;
    }
    QDialog::reject();
}

void ImportDialog::onProgress(const engine::import::Progress& p) {
    // Ignores a report that arrives while no import is marked running.
    if (!running_) return;
    // total is raised to at least 1 and done is capped at total. With total 0 the bar is 0 of 1;
    // with total 40 and done 12 the bar stands at 12 of 40 and the text ends "(13 von 40)".
    const int total = static_cast<int>(std::max<long>(p.total, 1));
    progress_->setRange(0, total);
    progress_->setValue(static_cast<int>(std::min<long>(p.done, total)));
    const char* key = stepKey(p.step);
    QString text = key ? t(key) : QString::fromStdString(p.step);
    if (!p.object.empty()) text += ": " + QString::fromStdString(p.object);
    if (p.total > 0) text += QStringLiteral(" (%1 %2 %3)").arg(p.done + 1).arg(t("von")).arg(p.total);
    status_->setText(text);
    emit progressShown(text, progress_->value(), progress_->maximum());
}

void ImportDialog::onDone(std::optional<engine::import::Summary> summary, int number, QString description) {
    // Posting this call is the worker's last statement, so the join returns promptly and leaves
    // worker_ free for the next start.
    join();
    setRunning(false);
    summary_ = std::move(summary);
    errorNumber_ = number;
    errorDescription_ = description;
    if (summary_) {
        progress_->setRange(0, 1);
        progress_->setValue(1);
        status_->setText(t("Importiert nach") + " " + target());
        result_->setPlainText(summaryText(*summary_));
    } else {
        // The status tells a cancel from other failures only by the error number, and the result
        // pane shows that number and the description.
        progress_->setValue(progress_->minimum());
        status_->setText(number == kCanceled ? t("Import abgebrochen; es wurde keine Datei geschrieben.")
                                             : t("Import fehlgeschlagen; es wurde keine Datei geschrieben."));
        result_->setPlainText(QString::number(number) + " " + description);
    }
    emit importFinished(summary_.has_value());
    // A close asked for during the import was held back; it happens here, after the result is
    // shown and importFinished is emitted. The flag is cleared so a later import does not close
    // the dialog.
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        QDialog::reject();
    }
}

void ImportDialog::setRunning(bool running) {
    running_ = running;
    importButton_->setEnabled(!running);
    cancelButton_->setEnabled(running);
    // Close stays enabled while running because reject turns it into a cancel. The wait cursor
    // covers the whole dialog, but the constructor gave the cancel button an arrow.
    closeButton_->setEnabled(true);
    sourceEdit_->setEnabled(!running);
    targetEdit_->setEnabled(!running);
    sourceButton_->setEnabled(!running);
    targetButton_->setEnabled(!running);
    if (running)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

QString ImportDialog::summaryText(const engine::import::Summary& s) {
    return QString::fromStdString(engine::import::formatSummary(s));
}

} // namespace desktop
