#include "platform/ui/qt/dialogs.h"

#include <QCalendarWidget>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMenu>
#include <QMessageBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/text/date.h"
#include "platform/ui/qt/backend.h"

namespace tav::ui::qt {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A box's caption. A box without a title keeps a blank one: given an empty
// title the window system shows the program's own name there instead.
QString caption(const std::string& title) { return title.empty() ? QStringLiteral(" ") : qs(title); }

QMessageBox::Icon boxIcon(Icon i) {
  switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Hand: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

const std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {Button::Ok, QMessageBox::Ok},         {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},         {Button::Abort, QMessageBox::Abort},
    {Button::Retry, QMessageBox::Retry},   {Button::Ignore, QMessageBox::Ignore},
    {Button::Cancel, QMessageBox::Cancel}, {Button::Help, QMessageBox::Help},
};

// "Text|*.txt|All|*.*" -> "Text (*.txt);;All (*.*)"
QString nameFilters(const std::string& f) {
  const QStringList parts = qs(f).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
  return out.join(";;");
}

// A character typed into the calendar picks no day (it has no date entry of
// its own): it is refused, heard as a window's drops are, once a burst.
class RefuseTyped final : public QObject {
 public:
  RefuseTyped(QtBackend* b, WindowHandle h, QObject* parent) : QObject(parent), b_(b), h_(h) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool typed = !k->text().isEmpty() && k->text().at(0).isPrint() &&
                       !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typed) return false;
    b_->beep(h_);
    e->accept();
    return true;
  }

 private:
  QtBackend* b_;
  WindowHandle h_;
};

}  // namespace

QWidget* showMessage(QtBackend* b, const Request& r, QWidget* parent) {
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->setWindowTitle(caption(r.title));
  box->setText(qs(r.text).replace('|', '\n'));
  box->setIcon(boxIcon(r.icon));
  auto answers = std::make_shared<std::map<QAbstractButton*, int>>();
  if (!r.custom.empty()) {
    for (size_t i = 0; i < r.custom.size(); ++i) {
      QPushButton* pb = box->addButton(qs(r.custom[i]), QMessageBox::ActionRole);
      (*answers)[pb] = static_cast<int>(i) + 1;
      if (static_cast<int>(i) + 1 == r.defaultButton) box->setDefaultButton(pb);
    }
  } else {
    for (auto [value, standard] : kButtons)
      if (r.buttons & value) {
        QAbstractButton* pb = box->addButton(standard);
        (*answers)[pb] = value;
        if (value == r.defaultButton) box->setDefaultButton(static_cast<QPushButton*>(pb));
      }
  }
  // A box that names its escape button takes Esc and its close box as that
  // button (without one, a box of several buttons of its own takes neither).
  if (r.escapeButton)
    for (auto [pb, value] : *answers)
      if (value == r.escapeButton) box->setEscapeButton(pb);
  // Esc or the close box give the box's dismissal answer.
  const int dismiss = r.escapeAnswer();
  auto done = std::make_shared<bool>(false);
  QObject::connect(box, &QMessageBox::buttonClicked, box, [b, r, answers, done](QAbstractButton* pb) {
    if (*done) return;
    *done = true;
    auto it = answers->find(pb);
    b->finish(r, Answer{r.id, it == answers->end() ? r.escapeAnswer() : it->second, {}});
  });
  QObject::connect(box, &QDialog::finished, box, [b, r, done, dismiss, box](int) {
    if (*done) return;
    *done = true;
    // Withdrawn by its thread: no button of the user's.
    b->finish(r, Answer{r.id, box->property("tavWithdrawn").toBool() ? 0 : dismiss, {}});
  });
  box->show();
  return box;
}

QWidget* showPopup(QtBackend* b, const Request& r, QWidget* parent, QPoint at) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto chosen = std::make_shared<int>(0);
  for (const PopupItem& it : parsePopup(r.text)) {
    if (it.separator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(qs(it.text));
    a->setEnabled(!it.grey);
    const int n = it.number;
    QObject::connect(a, &QAction::triggered, menu, [chosen, n] { *chosen = n; });
  }
  // The menu hides before its action fires: answer once both have happened.
  QObject::connect(menu, &QMenu::aboutToHide, b, [b, r, chosen] {
    QTimer::singleShot(0, b, [b, r, chosen] { b->finish(r, Answer{r.id, *chosen, {}}); });
  });
  menu->popup(at);
  return menu;
}

QWidget* showFileDialog(QtBackend* b, const Request& r, QWidget* parent) {
  auto* dlg = new QFileDialog(parent, qs(r.title), qs(r.path), nameFilters(r.filter));
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(Qt::NonModal);
  if (r.type == Request::SaveFile) {
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    // A caller that minds an existing file asks its own question.
    dlg->setOption(QFileDialog::DontConfirmOverwrite);
  } else if (r.type == Request::Directory) {
    dlg->setFileMode(QFileDialog::Directory);
    dlg->setOption(QFileDialog::ShowDirsOnly);
  } else {
    dlg->setFileMode(QFileDialog::ExistingFile);
  }
  // A name saved without an extension takes the one of the file type chosen
  // ("Excelfiler (*.xlsx)"), as a desktop's save dialog gives it: the
  // format the caller writes follows the name. A name typed with an
  // extension is kept as typed, and so is any name under a type of no one
  // extension ("Alle filer (*.*)").
  const auto withExtension = [](const QString& file, const QString& type) {
    if (QFileInfo(file).fileName().contains('.')) return file;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(\(([^()]*)\)\s*$)")).match(type);
    const QStringList patterns = (m.hasMatch() ? m.captured(1) : type).split(' ', Qt::SkipEmptyParts);
    if (patterns.isEmpty() || !patterns.first().startsWith(QStringLiteral("*."))) return file;
    const QString extension = patterns.first().mid(2);
    if (extension.isEmpty() || extension.contains(QRegularExpression(QStringLiteral(R"([*?\[\]])")))) return file;
    return file + '.' + extension;
  };
  QObject::connect(dlg, &QDialog::finished, dlg, [b, r, dlg, withExtension](int result) {
    const QStringList files = dlg->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) {
      QString file = files.first();
      if (r.type == Request::SaveFile) file = withExtension(file, dlg->selectedNameFilter());
      b->finish(r, Answer{r.id, 1, QDir::toNativeSeparators(file).toStdString()});
    } else {
      b->finish(r, Answer{r.id, 0, {}});
    }
  });
  dlg->show();
  return dlg;
}

// The printer set-up dialog: which printer, and its page settings through
// the printer's own set-up (paper, orientation, margins); OK or Cancel.
// Nothing is printed from here. The settings chosen stay with the printer's
// name for the program's run.
QWidget* showPrinterDialog(QtBackend* b, const Request& r, QWidget* parent) {
  static std::map<QString, std::shared_ptr<QPrinter>> printers;
  auto printerNamed = [](const QString& name) {
    std::shared_ptr<QPrinter>& p = printers[name];
    if (!p) {
      p = std::make_shared<QPrinter>();
      if (!name.isEmpty()) p->setPrinterName(name);
    }
    return p;
  };

  auto* dlg = new QDialog(parent);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(Qt::NonModal);
  dlg->setWindowTitle(r.title.empty() ? QStringLiteral("Skriveroppsett") : qs(r.title));
  auto* form = new QFormLayout;
  auto* choice = new QComboBox(dlg);
  choice->setEditable(true);  // a printer the desktop does not list can still be named
  choice->setObjectName("printer");
  const QStringList names = QPrinterInfo::availablePrinterNames();
  choice->addItems(names);
  const QString current = r.path.empty() ? QPrinterInfo::defaultPrinterName() : qs(r.path);
  if (!current.isEmpty() && !names.contains(current)) choice->addItem(current);
  choice->setCurrentText(current);
  choice->setMinimumContentsLength(30);
  auto* setup = new QPushButton(QStringLiteral("&Egenskaper..."), dlg);
  setup->setObjectName("properties");
  auto* row = new QHBoxLayout;
  row->addWidget(choice, 1);
  row->addWidget(setup);
  // The label names the box as its buddy, so its mnemonic is a key and
  // not an ampersand on screen (a row of widgets gives the form no buddy).
  auto* label = new QLabel(QStringLiteral("&Skriver:"), dlg);
  label->setBuddy(choice);
  form->addRow(label, row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
  auto* box = new QVBoxLayout(dlg);
  box->addLayout(form);
  box->addWidget(buttons);

  QObject::connect(setup, &QPushButton::clicked, dlg, [dlg, choice, printerNamed] {
    auto printer = printerNamed(choice->currentText());
    auto* page = new QPageSetupDialog(printer.get(), dlg);
    page->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog keeps the printer alive while it is open.
    QObject::connect(page, &QDialog::finished, page, [printer](int) {});
    page->open();
  });
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  QObject::connect(dlg, &QDialog::finished, dlg, [b, r, choice](int result) {
    const QString name = choice->currentText().trimmed();
    if (result == QDialog::Accepted && !name.isEmpty())
      b->finish(r, Answer{r.id, 1, name.toStdString()});
    else
      b->finish(r, Answer{r.id, 0, {}});
  });
  dlg->show();
  return dlg;
}

QWidget* showCalendar(QtBackend* b, const Request& r, QWidget* parent) {
  auto* dlg = new QDialog(parent);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->setWindowModality(Qt::NonModal);
  dlg->setWindowTitle(caption(r.title));
  auto* box = new QVBoxLayout(dlg);
  auto* cal = new QCalendarWidget(dlg);
  cal->setObjectName("calendar");
  cal->setFirstDayOfWeek(Qt::Monday);
  cal->setGridVisible(true);
  cal->setMinimumDate(QDate(1801, 1, 1));
  cal->setMaximumDate(QDate(9999, 12, 31));
  // Its own date entry reads typed digits in another order than the
  // program's fields and clamps what it cannot place to the first day it
  // shows, which Enter then picks: typed characters pick nothing here, and
  // that is heard. The arrows, Page Up/Down, Enter and Esc go on as before.
  cal->setDateEditEnabled(false);
  if (auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview"))
    view->installEventFilter(new RefuseTyped(b, r.window, view));
  const int32_t day = r.date > 0 && r.date <= kLastDay ? r.date : Today();
  cal->setSelectedDate(QDate(Year(day), Month(day), Day(day)));
  box->addWidget(cal);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
  buttons->button(QDialogButtonBox::Cancel)->setText("Avbryt");
  box->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
  // A double click or Enter on a day picks it.
  QObject::connect(cal, &QCalendarWidget::activated, dlg, &QDialog::accept);
  QObject::connect(dlg, &QDialog::finished, dlg, [b, r, cal](int result) {
    Answer a{r.id, 0, {}};
    if (result == QDialog::Accepted) {
      const QDate d = cal->selectedDate();
      a.date = Date(d.month(), d.day(), d.year());
      a.result = a.date > 0 ? 1 : 0;
    }
    b->finish(r, std::move(a));
  });
  dlg->show();
  return dlg;
}

}  // namespace tav::ui::qt
