// The print preview on the screen.
//
// QtPreview lives on the GUI thread; a procedure thread calling preview()
// has a non-modal preview window opened there and waits in its mailbox for
// the answer, posted when the window closes. The GUI thread never waits:
// the save dialog and the messages of the window are non-modal too. While
// the window is open the asking thread's windows take no input, as under a
// message box; windows of other threads go on.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/print/preview.h"

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace tav::ui::qt {
class QtBackend;
}

namespace tav::print::qt {

// Makes the printer for a job: null with `error` (the message shown) set
// when it cannot print there.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>(const PrintJob& job, QString& error)>;

// The desktop's printer named by the job (its default one for ""), or why
// there is none.
std::unique_ptr<QPrinter> systemPrinter(const PrintJob& job, QString& error);

// One document's preview: the pages with paging and zoom, and the buttons
// "Skriv ut", "Lagre som PDF" and "Lukk". `done` runs once, when it closes.
class PreviewWindow final : public QDialog {
  Q_OBJECT
 public:
  PreviewWindow(std::shared_ptr<const Document> doc, PrintJob job, PrinterFactory printers,
                std::function<void(PreviewResult)> done, QWidget* parent = nullptr);
  ~PreviewWindow() override;

  // The buttons' work, also for tests.
  void print();
  void savePdf();  // opens the save dialog
  bool savePdfAs(const QString& file);

  const PreviewResult& result() const { return result_; }

 protected:
  void done(int r) override;

 private:
  void warn(const QString& text);
  void showPageNumber();
  void turn(int pages);
  void finish();

  std::shared_ptr<const Document> doc_;
  PrintJob job_;
  PrinterFactory printers_;
  std::function<void(PreviewResult)> done_;
  PreviewResult result_;
  std::unique_ptr<QPrinter> screen_;  // the preview's own page device
  QPrintPreviewWidget* view_ = nullptr;
  QLabel* page_ = nullptr;
  QString lastDir_;
};

class QtPreview final : public QObject, public PreviewService {
  Q_OBJECT
 public:
  // Create on the GUI thread. With `backend` the preview is a window over
  // the program's frame and holds the asking thread's windows.
  explicit QtPreview(ui::qt::QtBackend* backend = nullptr, QObject* parent = nullptr);
  // Closes the previews still open; their threads get "closed".
  ~QtPreview() override;

  // GUI thread: where "Skriv ut" prints (tests print to a file).
  void setPrinterFactory(PrinterFactory f);

  // Procedure thread; never the GUI thread, which must not wait.
  PreviewResult preview(const Document& doc, const PrintJob& job) override;

 signals:
  void opened(tav::print::qt::PreviewWindow* window);

 private:
  void open(std::shared_ptr<const Document> doc, PrintJob job, ThreadId asker, uint64_t ticket);
  void closeAll();

  QPointer<ui::qt::QtBackend> backend_;
  PrinterFactory printers_;
  QList<QPointer<PreviewWindow>> open_;
};

}  // namespace tav::print::qt
