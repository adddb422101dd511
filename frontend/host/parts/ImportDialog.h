#pragma once
// File -> Import...: copies a database file of the classic format (.mdb)
// into a new file of the engine layer with engine::import::importFile.
//
// The import runs on a worker thread; its progress calls come back to the
// dialog as queued calls and move the progress bar. While it runs the
// dialog shows the busy pointer and "Cancel" stops it: the next progress
// call raises error 3059 "Operation canceled by user." in the worker, and
// the import removes its temporary file, so nothing is left behind (as on
// every other failure). When it ends the dialog shows the summary (tables
// with rows and check result, rows, queries imported, queries reported with
// their reasons, the check) or the error as "<number> <description>".
#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "Import.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace desktop {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    using Translate = std::function<std::string(const std::string&)>;
    explicit ImportDialog(QWidget* parent = nullptr, Translate translate = {});
    ~ImportDialog() override;   // cancels and waits for a running import

    void setSource(const QString& path);
    void setTarget(const QString& path);
    QString source() const;
    QString target() const;

    // Starts the import of source into target (false when one runs already
    // or a path is missing; the dialog then says which).
    bool startImport();
    // Asks a running import to stop; it ends with error 3059.
    void cancelImport();
    bool isRunning() const { return running_; }

    // The outcome of the last import: the summary after success, or the
    // error's number and description.
    const std::optional<engine::import::Summary>& summary() const { return summary_; }
    int errorNumber() const { return errorNumber_; }
    QString errorDescription() const { return errorDescription_; }
    // What the dialog shows in its result box.
    QString resultText() const;
    QString statusText() const;
    int progressValue() const;
    int progressMaximum() const;

    // The text shown for a summary.
    static QString summaryText(const engine::import::Summary& s);

signals:
    // Each progress call of the import, as shown: the status line and the
    // bar's value and maximum.
    void progressShown(const QString& status, int value, int maximum);
    void importFinished(bool ok);

public slots:
    void reject() override;

private:
    void chooseSource();
    void chooseTarget();
    void onProgress(const engine::import::Progress& p);
    void onDone(std::optional<engine::import::Summary> summary, int number, QString description);
    void setRunning(bool running);
    void join();
    QString t(const char* key) const;

    Translate translate_;
    QLineEdit* sourceEdit_;
    QLineEdit* targetEdit_;
    QPushButton* sourceButton_;
    QPushButton* targetButton_;
    QLabel* status_;
    QProgressBar* progress_;
    QPlainTextEdit* result_;
    QPushButton* importButton_;
    QPushButton* cancelButton_;
    QPushButton* closeButton_;

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool running_ = false;
    bool closeWhenDone_ = false;
    std::optional<engine::import::Summary> summary_;
    int errorNumber_ = 0;
    QString errorDescription_;
};

} // namespace desktop
