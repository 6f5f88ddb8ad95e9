/*
 * Shows print previews on the GUI thread while the thread that asked waits for the outcome.
 * preview() queues open() to the GUI thread and blocks on a ticket; open() creates the window with
 * a callback that posts the result under that ticket. The window gathers what was printed or saved
 * and runs the callback once, on closing or on destruction. Application quit and the service's
 * destructor close the remaining windows along the same path, so their askers get an answer too.
 */
#include "platform/print/qt/preview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolButton>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>

#include "platform/print/qt/render.h"
#include "platform/ui/qt/backend.h"

namespace tav::print::qt {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A title as a file name: no directory separators or characters the
// desktop's file systems refuse.
QString fileName(const std::string& title) {
  // Trimming comes first so that a blank title falls back to "Rapport.pdf". Each refused character
  // becomes an underscore: "Salg 1/2" gives "Salg 1_2.pdf".
  QString name = qs(title).trimmed();
  for (QChar c : QStringLiteral("/\\:*?\"<>|")) name.replace(c, '_');
  return (name.isEmpty() ? QStringLiteral("Rapport") : name) + ".pdf";
}

}  // namespace

std::unique_ptr<QPrinter> systemPrinter(const PrintJob& job, QString& error) {
  const QString name = qs(job.printer);
  const QPrinterInfo info = name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
  if (info.isNull() || info.state() == QPrinter::Error) {
    error = name.isEmpty() ? QStringLiteral("Ingen skriver er valgt.")
                           : QStringLiteral("Skriveren %1 kan ikke nås.").arg(name);
    return nullptr;
  }
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// ---- the window ----------------------------------------------------------------------

PreviewWindow::PreviewWindow(std::shared_ptr<const Document> doc, PrintJob job, PrinterFactory printers,
                             std::function<void(PreviewResult)> done, QWidget* parent)
    : QDialog(parent),
      doc_(std::move(doc)),
      job_(std::move(job)),
      printers_(printers ? std::move(printers) : PrinterFactory(systemPrinter)),
      done_(std::move(done)),
      screen_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName("PrintPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::NonModal);
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setWindowTitle(qs(doc_->title));

  // Full page with zero margins puts the painter's origin at the paper's corner, which paintPage()
  // needs; otherwise the pages would be shifted by the margins.
  screen_->setFullPage(true);
  screen_->setPageLayout(QPageLayout(
      QPageSize(QPageSize::A4),
      doc_->orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  view_ = new QPrintPreviewWidget(screen_.get(), this);
  // The view emits this when it needs its pages made anew. The painter has to work on the printer
  // passed in, and it ends with the lambda, before the view uses the pages.
  connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
    QPainter painter(p);
    paintDocument(painter, *doc_);
  });
  // The slot writes to page_, which is still null here, so nothing that makes the view emit this
  // signal may come before the label is created below.
  connect(view_, &QPrintPreviewWidget::previewChanged, this, [this] { showPageNumber(); });

  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* name, const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then set
    // off a button such as "Skriv ut".
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  // Paging and zoom: small buttons with the desktop's icons where it has them.
  auto tool = [this, bar](const char* name, const char* icon, const QString& text, const QString& tip, auto slot) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setIcon(QIcon::fromTheme(icon));
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(b->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    connect(b, &QToolButton::clicked, this, slot);
    bar->addWidget(b);
  };
  button("PRINT", "Skriv ut", [this] { print(); });
  button("SAVEPDF", "Lagre som PDF", [this] { savePdf(); });
  bar->addSpacing(16);
  tool("PREVPAGE", "go-previous", "<", "Forrige side", [this] { turn(-1); });
  page_ = new QLabel(this);
  page_->setObjectName("PAGE");
  bar->addWidget(page_);
  tool("NEXTPAGE", "go-next", ">", "Neste side", [this] { turn(1); });
  bar->addSpacing(16);
  tool("ZOOMOUT", "zoom-out", "-", "Forminsk", [this] { view_->zoomOut(); });
  tool("ZOOMIN", "zoom-in", "+", "Forstørr", [this] { view_->zoomIn(); });
  tool("FITWIDTH", "zoom-fit-width", "Sidebredde", "Sidebredde", [this] { view_->fitToWidth(); });
  tool("FITPAGE", "zoom-fit-best", "Hel side", "Hel side", [this] { view_->fitInView(); });
  bar->addStretch(1);
  button("CLOSE", "Lukk", [this] { close(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);

  // The wanted size is cut to nine tenths of the screen's free area: with 1920 by 1040 free the
  // bound is 1728 by 936, and the window becomes 900 by 936.
  QSize size(900, 1000);
  if (QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(s->availableGeometry().size() * 0.9);
  resize(size);
  view_->fitToWidth();
  showPageNumber();
}

// Covers a window destroyed without being closed, for instance along with its parent: the asking
// thread still gets its answer. After a normal close finish() does nothing here.
PreviewWindow::~PreviewWindow() { finish(); }

void PreviewWindow::showPageNumber() {
  page_->setText(QStringLiteral("Side %1 av %2").arg(view_->currentPage()).arg(view_->pageCount()));
}

void PreviewWindow::turn(int pages) {
  // The view ignores a number outside 1 to pageCount(), so turning past either end stays on the
  // same page.
  view_->setCurrentPage(view_->currentPage() + pages);
  showPageNumber();
}

void PreviewWindow::warn(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Advarsel!"), text, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  // show() returns at once where exec() would run a nested event loop; the box deletes itself when
  // dismissed.
  box->show();
}

void PreviewWindow::print() {
  QString error;
  std::unique_ptr<QPrinter> printer = printers_(job_, error);
  if (!printer || !printDocument(*doc_, *printer, job_.copies, &error)) {
    warn(error.isEmpty() ? QStringLiteral("Kan ikke skrive ut.") : error);
    return;  // the preview stays open: another printer may be chosen later
  }
  // Must be set before close(), which leads through done() to finish(), where result_ is handed
  // over.
  result_.printed = true;
  close();
}

void PreviewWindow::savePdf() {
  // The directory of the last successful save comes first, then the user's documents directory,
  // then the home directory.
  QString dir = lastDir_;
  if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (dir.isEmpty()) dir = QDir::homePath();
  auto* dlg = new QFileDialog(this, QStringLiteral("Lagre som PDF"), QDir(dir).filePath(fileName(doc_->title)),
                              QStringLiteral("PDF (*.pdf)"));
  dlg->setObjectName("SAVEPDFDIALOG");
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(Qt::NonModal);
  dlg->setAcceptMode(QFileDialog::AcceptSave);
  dlg->setFileMode(QFileDialog::AnyFile);
  dlg->setDefaultSuffix("pdf");
  // Emitted only when a file is accepted, so cancelling the dialog leaves result_ untouched.
  connect(dlg, &QFileDialog::fileSelected, this, [this](const QString& file) { savePdfAs(file); });
  dlg->show();
}

bool PreviewWindow::savePdfAs(const QString& file) {
  QString error;
  if (!writePdf(*doc_, file, &error)) {
    warn(error);
    return false;
  }
  // Reached only after a successful write: a failed save keeps the directory and file name of an
  // earlier one, and a later success replaces them.
  lastDir_ = QFileInfo(file).absolutePath();
  result_.pdf = QDir::toNativeSeparators(file).toStdString();
  return true;
}

// QDialog turns the close of a visible window, and Escape, into reject(), which calls this. The
// result goes out before the base class hides the window and lets it be deleted.
void PreviewWindow::done(int r) {
  finish();
  QDialog::done(r);
}

void PreviewWindow::finish() {
  if (!done_) return;
  // The callback is moved out and the member cleared before the call, so a second finish(), from
  // the destructor or from within the callback, returns at the test above.
  auto done = std::move(done_);
  done_ = nullptr;
  done(result_);
}

// ---- the service ---------------------------------------------------------------------

QtPreview::QtPreview(ui::qt::QtBackend* backend, QObject* parent) : QObject(parent), backend_(backend) {
  // A preview left open when the program ends answers "closed", so its
  // thread can go on to close its windows.
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { closeAll(); });
}

QtPreview::~QtPreview() { closeAll(); }

void QtPreview::closeAll() {
  // close() runs the window's callback during the call, which posts its answer. Nothing on that
  // path changes open_, so the loop's iterators stay valid; windows already deleted read as null.
  for (const QPointer<PreviewWindow>& w : open_)
    if (w) w->close();
  open_.clear();
}

void QtPreview::setPrinterFactory(PrinterFactory f) { printers_ = std::move(f); }

PreviewResult QtPreview::preview(const Document& doc, const PrintJob& job) {
  // The GUI thread would block in waitAnswer() and never get to the queued open(), so the answer
  // could not come.
  if (QThread::currentThread() == thread())
    throw std::logic_error("the print preview is shown for a procedure thread, not the GUI thread");
  const uint64_t ticket = newTicket();
  // The window may outlive the caller's document: the answer is posted while the window is still
  // closing, and the asking thread can then go on and destroy its own.
  auto copy = std::make_shared<const Document>(doc);
  // THREAD() is evaluated here, on the asking thread, as the lambda is built. Called inside the
  // body it would run on the GUI thread.
  QMetaObject::invokeMethod(
      this, [this, copy, job, asker = THREAD(), ticket] { open(copy, job, asker, ticket); }, Qt::QueuedConnection);
  return waitAnswer(ticket);
}

void QtPreview::open(std::shared_ptr<const Document> doc, PrintJob job, ThreadId asker, uint64_t ticket) {
  // A guarded pointer, copied into the callback, since the backend may be destroyed before the
  // window closes.
  QPointer<ui::qt::QtBackend> backend = backend_;
  // Paired with the release() in the callback below, which runs once for each window.
  if (backend) backend->hold(asker);
  auto done = [backend, asker, ticket](PreviewResult r) {
    // The window may be going with the frame, inside the backend's own
    // work: the release waits for the event loop (and is dropped with the
    // backend), ahead of anything the thread asks next.
    if (backend)
      QMetaObject::invokeMethod(backend, [backend, asker] { backend->release(asker); }, Qt::QueuedConnection);
    answer(asker, ticket, std::move(r));
  };
  QWidget* parent = backend ? backend->frame() : nullptr;
  auto* w = new PreviewWindow(std::move(doc), std::move(job), printers_, std::move(done), parent);
  // Drops the entries of windows deleted since the last preview, which would otherwise pile up.
  open_.removeAll(nullptr);
  open_.append(w);
  w->show();
  emit opened(w);
  // The program's exit closes it as "Lukk" does: it holds nothing typed.
  if (backend) backend->waitsOn(asker, w);
}

}  // namespace tav::print::qt
