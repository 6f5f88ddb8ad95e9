// The Qt screen, offscreen: a frame with one MDI child holding a form and a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QDialogButtonBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QtTest/QTest>
#include <atomic>
#include <memory>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/thread/thread.h"
#include "platform/ui/qt/backend.h"
#include "platform/ui/qt/icons.h"
#include "platform/ui/qt/list.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "qt_offscreen.h"
#include "qt_windows.h"

namespace ui = tav::ui;
using ui::Ev;

namespace {

using tav::testing::app;
using tav::testing::spinUntil;

ui::Row row(std::initializer_list<const char*> texts) {
  ui::Row r;
  for (auto t : texts) r.push_back(ui::Cell{t});
  return r;
}

}  // namespace

TEST(QtBackend, FrameWithAnMdiChildFormAndList) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  std::atomic<ui::WindowHandle> frameWin{0}, formWin{0};

  auto frameThread = tav::START([&] {
    ui::Window w("Lumo Fenvald");
    w.frame().help("Hovedmeny").status({100, 100, 60, 60});
    w.statusText(4, "12:00:00");
    auto& file = w.menu("FILEMENU", "&File");
    file.item("PRINTSETUP", "P&rint Setup...").msg("Setup Printer");
    file.separator();
    file.item("EXIT", "E&xit").shortcut("Ctrl+X").msg("Exit this application");
    w.toolbar("TOOLBAR1").button("PROSJEKT", "&Prosjekt").tip("Prosjekt");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) frameWin = w.handle();
      if (ev->accepted("EXIT")) w.close();
    }
  });
  ASSERT_TRUE(spinUntil([&] { return backend.frame() != nullptr; }));

  std::mutex m;
  std::string typed;
  auto formThread = tav::START([&] {
    tav::Str<20> name, postnr, sted;
    tav::Byte invoice;
    name.clear();
    postnr.clear();
    sted = "OSLO";
    invoice = 0;
    ui::Window w("Skjema leverandør");
    w.prompt("LEV_NAVN_PROMPT", "Navn:");
    w.entry("LEV_NAVN", ui::bind(name), "@s20");
    w.prompt("LEV_POSTNR_PROMPT", "Postnr:");
    auto& post = w.row("POSTROW");
    post.entry("LEV_POSTNR", ui::bind(postnr), "@s4");
    post.button("LOOKUP", "...").tip("Tabell postadresser");
    post.string("LOC_POSTSTED", ui::bind(sted));
    w.check("LEV_FAKTURAADRESSE", "Fakturaadresse", ui::bind(invoice));
    ui::ListFormat f;
    f.add({"Postnr", 4}).add({"Sted", 20}).below({"Kommune", 20});
    w.list("LIST", f, 5)
        .rows({row({"0150", "Oslo", "Oslo"}), row({"5003", "Bergen", "Bergen"}), row({"7010", "Trondheim", "Trondheim"})})
        .select(1);
    w.button("OK", "OK").defaultButton();
    w.button("CANCEL", "Avbryt");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) formWin = w.handle();
      if (ev->accepted("LEV_NAVN")) {
        std::lock_guard<std::mutex> g(m);
        typed = name.clip();
      }
      if (ev->accepted("OK") && ui::message("Lagre?", "Skjema", ui::Icon::Question, "Ja|Nei") == 1) w.close();
      if (ev->accepted("CANCEL")) w.close();
    }
  });
  auto listRows = [&] {
    auto* box = qobject_cast<ui::qt::ListBox*>(backend.control(formWin, "LIST"));
    return box ? box->view()->model()->rowCount() : -1;
  };
  ASSERT_TRUE(spinUntil([&] { return formWin != 0 && listRows() == 3; }));

  // The frame: menu, toolbar, status zones, one MDI child.
  QMainWindow* frame = backend.frame();
  EXPECT_EQ(frame->windowTitle(), "Lumo Fenvald");
  ASSERT_FALSE(frame->menuBar()->actions().isEmpty());
  EXPECT_EQ(frame->menuBar()->actions().front()->text(), "&File");
  EXPECT_NE(qobject_cast<QToolButton*>(backend.control(frameWin, "PROSJEKT")), nullptr);
  EXPECT_EQ(frame->statusBar()->findChildren<QLabel*>().size(), 4);
  ASSERT_EQ(backend.mdiArea()->subWindowList().size(), 1);
  QMdiSubWindow* sub = backend.mdiArea()->subWindowList().front();
  EXPECT_EQ(sub->windowTitle(), "Skjema leverandør");

  // The form: prompts beside their fields, the row with its lookup, the list.
  auto* form = sub->widget()->findChild<QFormLayout*>();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->rowCount(), 2);
  EXPECT_EQ(qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget())->text(), "Navn:");
  EXPECT_EQ(form->itemAt(0, QFormLayout::FieldRole)->widget(), backend.control(formWin, "LEV_NAVN"));
  EXPECT_EQ(qobject_cast<QLabel*>(backend.control(formWin, "LOC_POSTSTED"))->text(), "OSLO");
  auto* view = qobject_cast<ui::qt::ListBox*>(backend.control(formWin, "LIST"))->view();
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Sted\nKommune");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Bergen\nBergen");
  EXPECT_EQ(view->currentIndex().row(), 0);

  // Typing reaches the procedure's variable; OK asks, and "Ja" closes the child.
  auto* name = qobject_cast<QLineEdit*>(backend.control(formWin, "LEV_NAVN"));
  ASSERT_NE(name, nullptr);
  name->setText("Bygg AS");
  name->setModified(true);
  emit name->editingFinished();
  ASSERT_TRUE(spinUntil([&] {
    std::lock_guard<std::mutex> g(m);
    return typed == "Bygg AS";
  }));
  qobject_cast<QPushButton*>(backend.control(formWin, "OK"))->click();
  QMessageBox* box = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    return box != nullptr;
  }));
  EXPECT_EQ(box->text(), "Lagre?");
  EXPECT_FALSE(name->isEnabled()) << "the asking thread's window waits for the answer";
  ASSERT_EQ(box->buttons().size(), 2);
  for (QAbstractButton* b : box->buttons())
    if (b->text() == "Ja") b->click();
  ASSERT_TRUE(spinUntil([&] { return backend.widget(formWin) == nullptr; }));
  EXPECT_TRUE(backend.mdiArea()->subWindowList().isEmpty());

  // Closing the frame asks its procedure, which closes.
  frame->close();
  ASSERT_TRUE(spinUntil([&] { return tav::thread::ended(frameThread) && backend.frame() == nullptr; }));
  EXPECT_TRUE(tav::thread::join(frameThread, tav::testing::kGiveUp));
  EXPECT_TRUE(tav::thread::join(formThread, tav::testing::kGiveUp));
  ui::setBackend(nullptr);
}

// The frame ends while windows of other procedures are still open (the
// user ended the program over them, or a halt): a window in the frame and
// a modal window over it outlive it, out of sight, take what their
// procedures still show, and close as their procedures close them.
TEST(QtBackend, WindowsOfOtherProceduresOutliveTheFrame) {
  app();
  ui::qt::QtBackend backend;
  ui::setBackend(&backend);
  const tav::ThreadId frameThread = tav::START([] {
    ui::Window w("Ramme");
    w.frame();
    while (w.accept()) {
    }
  });
  ASSERT_TRUE(spinUntil([&] { return backend.frame() && backend.frame()->isVisible(); }));
  struct Open {
    bool modal;
    tav::ThreadId thread = 0;
    ui::WindowHandle h = 0;
  } open[] = {{false}, {true}};
  for (Open& o : open) {
    auto handle = std::make_shared<std::atomic<ui::WindowHandle>>(0);
    o.thread = tav::START([modal = o.modal, handle] {
      std::string text;
      ui::Window w(modal ? "Framdrift" : "Arbeid");
      if (modal) w.modal();
      w.entry("TEKST", ui::bind(text), "@s20");
      while (auto ev = w.accept()) {
        if (ev->is(Ev::OpenWindow)) *handle = w.handle();
        if (ev->is(Ev::User)) {
          text = "videre";
          w.display();
        }
      }
    });
    ASSERT_TRUE(spinUntil([&] { return *handle != 0 && backend.widget(*handle) && backend.widget(*handle)->isVisible(); }));
    o.h = *handle;
  }
  backend.frame()->close();
  ASSERT_TRUE(spinUntil([&] { return tav::thread::ended(frameThread) && backend.frame() == nullptr; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (Open& o : open) {
    SCOPED_TRACE(o.modal ? "a modal window" : "a window in the frame");
    ASSERT_TRUE(ui::post(o.h, 1));
    auto* entry = qobject_cast<QLineEdit*>(backend.control(o.h, "TEKST"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(spinUntil([&] { return entry->text() == "videre"; }));
    EXPECT_FALSE(backend.widget(o.h)->isVisible());
    ui::Input close;
    close.ev.kind = Ev::CloseWindow;
    ui::deliver(o.h, std::move(close));
    EXPECT_TRUE(tav::thread::join(o.thread, tav::testing::kGiveUp));
  }
  EXPECT_TRUE(tav::thread::join(frameThread, tav::testing::kGiveUp));
  ui::setBackend(nullptr);
}

// ---- sizing and pictures -----------------------------------------------------------

namespace {

// A frame, and windows each on a thread of its own, for the checks below.
class Screen : public tav::testing::FramedScreen {
 public:
  ~Screen() {
    for (auto& [t, h] : opened_) {
      ui::Input in;
      in.ev.kind = Ev::CloseWindow;
      ui::deliver(h, std::move(in));
    }
    for (auto& [t, h] : opened_) EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  }

  // Opens a window built by `build` and runs it until it is closed; a User
  // event runs `more` on it. Returns the window once it is on screen.
  ui::WindowHandle open(std::function<void(ui::Window&)> build,
                        std::function<void(ui::Window&)> more = [](ui::Window&) {}) {
    auto handle = std::make_shared<std::atomic<ui::WindowHandle>>(0);
    const auto t = tav::START([build, more, handle] {
      ui::Window w("Skjema");
      build(w);
      while (auto ev = w.accept()) {
        if (ev->is(Ev::OpenWindow)) *handle = w.handle();
        if (ev->is(Ev::User)) more(w);
      }
    });
    EXPECT_TRUE(spinUntil([&] { return *handle != 0 && backend.widget(*handle) && backend.widget(*handle)->isVisible(); }));
    opened_.emplace_back(t, *handle);
    QCoreApplication::processEvents();
    return *handle;
  }

  // The child's body, its size against its hint, and whether it lies inside the MDI area.
  void expectFits(ui::WindowHandle h, const char* what) {
    auto* sub = qobject_cast<QMdiSubWindow*>(backend.widget(h));
    ASSERT_NE(sub, nullptr) << what;
    const QSize area = backend.mdiArea()->viewport()->size();
    const QSize hint = sub->widget()->sizeHint();
    const QSize has = sub->widget()->size();
    const QSize frame = sub->size() - has;
    EXPECT_GE(has.width(), std::min(hint.width(), area.width() - frame.width())) << what;
    EXPECT_GE(has.height(), std::min(hint.height(), area.height() - frame.height())) << what;
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(sub->geometry())) << what;
  }

 private:
  std::vector<std::pair<tav::ThreadId, ui::WindowHandle>> opened_;
};

tav::Str<80> gText;

void longPromptAndLookup(ui::Window& w) {
  w.prompt("NAME_PROMPT", "Avdelingsnavn for seksjonen:");
  ui::Control& row = w.row("NAME_ROW");
  row.entry("NAME", ui::bind(gText), "@s60");
  row.button("LOOKUP", "...");
  w.prompt("OTHER_PROMPT", "Kort:");
  w.entry("OTHER", ui::bind(gText), "@s20");
  w.row().button("OK", "OK").defaultButton();
}

}  // namespace

// A window opens at least as large as its controls ask (its design size was
// measured in another font), never larger than the MDI area and wholly in it.
TEST(QtSizing, ChildrenOpenAtTheirHintWithinTheArea) {
  Screen screen;
  struct Case {
    const char* what;
    std::function<void(ui::Window&)> build;
  };
  const Case cases[] = {
      {"design size far smaller than the controls",
       [](ui::Window& w) {
         w.size(10, 10);
         longPromptAndLookup(w);
       }},
      {"no design size", longPromptAndLookup},
      {"wider and taller than the area",
       [](ui::Window& w) {
         for (int line = 0; line < 30; ++line) {
           ui::Control& row = w.row("ROW" + std::to_string(line));
           for (int i = 0; i < 4; ++i) row.entry("E" + std::to_string(line) + "_" + std::to_string(i), ui::bind(gText), "@s60");
         }
       }},
  };
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open(c.build);
    screen.expectFits(h, c.what);
    if (auto* prompt = qobject_cast<QLabel*>(screen.backend.control(h, "NAME_PROMPT"))) {
      EXPECT_GE(prompt->width(), prompt->sizeHint().width()) << c.what << ": the prompt is clipped";
    }
  }
}

TEST(QtSizing, AWindowGrowsForControlsAddedAfterItOpened) {
  Screen screen;
  const ui::WindowHandle h = screen.open([](ui::Window& w) { w.row().button("OK", "OK"); },
                                         [](ui::Window& w) {
                                           w.prompt("LATE_PROMPT", "En ledetekst som kom senere:");
                                           w.entry("LATE", ui::bind(gText), "@s60");
                                         });
  ui::post(h, 1);
  ASSERT_TRUE(spinUntil([&] { return screen.backend.control(h, "LATE") != nullptr; }));
  QCoreApplication::processEvents();
  screen.expectFits(h, "after the rebuild");
}

// Prompts that start the lines of one column line up, though a string
// between them splits them into two forms and a third heads a row.
TEST(QtSizing, PromptsOfOneColumnLineUp) {
  Screen screen;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    w.prompt("FROM_PROMPT", "Fra:");
    w.entry("FROM", ui::bind(gText), "@s8");
    w.string("FROM_TEXT", "Beskrivelse");
    w.prompt("TO_PROMPT", "Til oppdrag nr:");
    w.entry("TO", ui::bind(gText), "@s8");
    ui::Control& row = w.row("MAIL_ROW");
    row.prompt("MAIL_PROMPT", "E-post:");
    row.entry("MAIL", ui::bind(gText), "@s30");
  });
  const int x = screen.backend.control(h, "FROM")->mapTo(screen.backend.widget(h), QPoint()).x();
  for (const char* id : {"TO", "MAIL"})
    EXPECT_EQ(screen.backend.control(h, id)->mapTo(screen.backend.widget(h), QPoint()).x(), x) << id;
}

TEST(QtSizing, ListColumnsAreWideEnoughForTheirHeadings) {
  Screen screen;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    ui::ListFormat f;
    f.add({"Leverandørnummer", 2}).add({"Navn", 20}).below({"Kontaktperson og funksjon", 4});
    w.list("LIST", f, 5).rows({row({"1", "Bygg AS", "Kari"})});
  });
  auto* view = qobject_cast<ui::qt::ListBox*>(screen.backend.control(h, "LIST"))->view();
  for (int col = 0; col < 2; ++col)
    EXPECT_GE(view->columnWidth(col), view->horizontalHeader()->sectionSizeHint(col)) << col;
}

// A picture the program directory lacks: the common ones get a stand-in, so
// the button is drawn with it; an unknown one leaves the button its tip.
TEST(QtSizing, ButtonsWithoutTheirPictureFile) {
  Screen screen;
  screen.backend.setIconPath({});
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    ui::Control& row = w.row();
    row.button("HELP", "").icon("Help.ico").tip("Hjelp for dette vinduet");
    row.button("MAIL", "").icon("Mail.ico").tip("Send e-post");
    row.button("WEB", "").icon("IntExplorer.ico").tip("Åpne web-side");
    row.button("ODD", "").icon("Ukjent.ico").tip("Noe annet");
  });
  for (const char* id : {"HELP", "MAIL", "WEB"}) {
    auto* b = qobject_cast<QPushButton*>(screen.backend.control(h, id));
    ASSERT_NE(b, nullptr) << id;
    EXPECT_FALSE(b->icon().isNull()) << id;
    EXPECT_TRUE(b->text().isEmpty()) << id;
  }
  auto* odd = qobject_cast<QPushButton*>(screen.backend.control(h, "ODD"));
  EXPECT_TRUE(odd->icon().isNull());
  EXPECT_EQ(odd->text(), "Noe annet");
}

// A link text: the hand pointer over it, blue, and purple under the pointer.
TEST(QtControls, ALinkButtonLooksAndPointsLikeALink) {
  Screen screen;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    w.button("LINK", "https://example.org").link();
    w.button("PLAIN", "OK");
  });
  auto* link = qobject_cast<QPushButton*>(screen.backend.control(h, "LINK"));
  auto* plain = qobject_cast<QPushButton*>(screen.backend.control(h, "PLAIN"));
  ASSERT_NE(link, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(link->isFlat());
  EXPECT_TRUE(link->styleSheet().contains("color: #0000ff")) << link->styleSheet().toStdString();
  EXPECT_TRUE(link->styleSheet().contains(":hover { color: #800080")) << link->styleSheet().toStdString();
  EXPECT_NE(plain->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(plain->isFlat());
}

// Every picture the table names comes from the installed icon theme (the
// setup script installs it, and Qt's SVG icon engine to read it).
TEST(QtIcons, EveryNameOfTheTableHasAPicture) {
  app();
  ui::qt::QtBackend backend;
  for (const ui::qt::IconName& row : ui::qt::IconTable())
    for (const char* file : row.files) {
      const std::string name = std::string(file) + ".ico";
      EXPECT_FALSE(backend.icon(name).isNull()) << name;
      if (row.theme) { EXPECT_FALSE(ui::qt::themeIcon(name).isNull()) << name << " -> " << row.theme; }
    }
  // Names as the windows write them: any case, '~' for linked-in pictures.
  for (const char* name : {"Fare.ico", "~FARE2.ICO", "Doc.ICO", "~Mark.ico", "~Blank.ico"})
    EXPECT_FALSE(backend.icon(name).isNull()) << name;
  EXPECT_TRUE(backend.icon("Ukjent.ico").isNull());
  backend.addIcon("Eget.ico", QIcon(QPixmap(8, 8)));
  EXPECT_FALSE(backend.icon("EGET.ICO").isNull());
}

TEST(QtControls, ASpinBoxStepsWithinItsRangeAndBlankIsZero) {
  Screen screen;
  static tav::Long days;
  days = 0;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    w.prompt("DAYS_PROMPT", "Frist for å bli varslet i dager:");
    w.spin("DAYS", ui::bind(days), "@n2B", 0, 99);
  });
  auto* spin = qobject_cast<QSpinBox*>(screen.backend.control(h, "DAYS"));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->minimum(), 0);
  EXPECT_EQ(spin->maximum(), 99);
  EXPECT_EQ(spin->text().trimmed(), "");  // 0 shows blank
  spin->stepUp();
  spin->stepUp();
  ASSERT_TRUE(spinUntil([] { return days.get() == 2; }));
  spin->setValue(150);  // held to its range
  ASSERT_TRUE(spinUntil([] { return days.get() == 99; }));
}

// Each line of a stacked column is drawn with its own field's colour (the
// data-set list shows its second lines grey).
TEST(QtControls, EachLineOfACellHasItsOwnColour) {
  Screen screen;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    ui::ListFormat f;
    f.add({"Datasett navn", 30}).below({"Katalog datafiler", 40});
    ui::Row r = row({"Demo", "/data/demo"});
    r[1].fg = ui::rgb(0x80, 0x80, 0x80);
    w.list("LIST", f, 5).rows({r});
  });
  auto* view = qobject_cast<ui::qt::ListBox*>(screen.backend.control(h, "LIST"))->view();
  auto* model = static_cast<ui::qt::ListModel*>(view->model());
  const auto lines = model->lines(model->index(0, 0), view->font());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Demo");
  EXPECT_FALSE(lines[0].fg.isValid());
  EXPECT_EQ(lines[1].text, "/data/demo");
  EXPECT_EQ(lines[1].fg, QColor(0x80, 0x80, 0x80));
  EXPECT_GE(view->rowHeight(0), 2 * view->fontMetrics().lineSpacing());
}

// Print set-up chooses a printer with OK or Cancel; it prints nothing.
TEST(QtDialogs, PrinterSetUpChoosesAPrinter) {
  Screen screen;
  std::atomic<int> chosen{-1};
  std::mutex m;
  std::string printer = "Laser1";
  auto t = tav::START([&] {
    std::string p = "Laser1";
    const bool ok = ui::printerDialog("Print Setup", p);
    std::lock_guard<std::mutex> g(m);
    printer = p;
    chosen = ok;
  });
  QDialog* dlg = nullptr;
  ASSERT_TRUE(spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "Print Setup") dlg = d;
    return dlg != nullptr;
  }));
  auto* choice = dlg->findChild<QComboBox*>("printer");
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->currentText(), "Laser1");
  EXPECT_NE(dlg->findChild<QPushButton*>("properties"), nullptr);
  // "Skriver:" is the box's label: its '&' marks the key, it is not shown.
  QLabel* label = nullptr;
  for (QLabel* l : dlg->findChildren<QLabel*>())
    if (l->text() == "&Skriver:") label = l;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->buddy(), choice);
  auto* box = dlg->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->buttons().size(), 2);  // OK and Cancel, no "Print"
  choice->setEditText("Laser2");
  box->button(QDialogButtonBox::Ok)->click();
  ASSERT_TRUE(spinUntil([&] { return chosen >= 0; }));
  EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  std::lock_guard<std::mutex> g(m);
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(printer, "Laser2");
}

// A name typed into the save dialog without an extension is saved with the
// extension of the file type chosen, so the caller writes the format the
// user chose; an extension typed, or a type of no one extension, leaves the
// name as typed.
TEST(QtDialogs, ASavedNameWithoutAnExtensionTakesTheOneOfTheTypeChosen) {
  struct Case {
    const char* filter;
    int typeChosen;  // row of the dialog's list of file types
    const char* typed;
    const char* saved;
  };
  const Case cases[] = {
      {"Excelfiler|*.xlsx|Alle filer|*.*", 0, "cancel08", "cancel08.xlsx"},
      {"Excelfiler|*.xls|Alle filer|*.*", 0, "cancel08", "cancel08.xls"},
      {"Tekst filer|*.txt|Alle filer|*.*", 0, "flettefil", "flettefil.txt"},
      {"Excelfiler|*.xlsx|Alle filer|*.*", 0, "cancel08.xls", "cancel08.xls"},
      {"Excelfiler|*.xlsx|Alle filer|*.*", 1, "cancel08", "cancel08"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.typed);
    Screen screen;
    std::atomic<int> chosen{-1};
    std::mutex m;
    std::string path;
    auto t = tav::START([&] {
      std::string p = QDir(dir.path()).filePath("Fakturaoversikt").toStdString();
      const bool ok = ui::fileDialog("Velg file", p, c.filter, ui::FileMode::Save);
      std::lock_guard<std::mutex> g(m);
      path = p;
      chosen = ok;
    });
    QFileDialog* dlg = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dlg = d;
      return dlg != nullptr;
    }));
    auto* types = dlg->findChild<QComboBox*>("fileTypeCombo");
    auto* name = dlg->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(types, nullptr);
    ASSERT_NE(name, nullptr);
    for (int i = 0; i < c.typeChosen; ++i) QTest::keyClick(types, Qt::Key_Down);
    ASSERT_EQ(types->currentIndex(), c.typeChosen);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, c.typed);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return chosen >= 0; }));
    EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
    std::lock_guard<std::mutex> g(m);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(path, QDir::toNativeSeparators(QDir(dir.path()).filePath(c.saved)).toStdString());
  }
}

// A message shown without a title has a blank caption: the window system
// would otherwise put the program's own name there, which no message says.
TEST(QtDialogs, AMessageShowsItsTitleAndNoneWhenItHasNone) {
  struct Case {
    const char* title;
    QString caption;
  };
  const Case cases[] = {{"Advarsel!", "Advarsel!"}, {"", " "}};
  for (const Case& c : cases) {
    Screen screen;
    std::atomic<bool> answered{false};
    auto t = tav::START([&] {
      ui::message("Dataene er lagret!", c.title);
      answered = true;
    });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(spinUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
      return box != nullptr;
    })) << c.title;
    EXPECT_EQ(box->windowTitle(), c.caption) << c.title;
    ASSERT_EQ(box->buttons().size(), 1);
    box->buttons().front()->click();
    ASSERT_TRUE(spinUntil([&] { return answered.load(); }));
    EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  }
}

// ---- icons, pictures and how list cells are drawn ------------------------------------

namespace {

// A picture of one plain colour, registered under `name`.
QIcon plainIcon(QColor c, QSize size = QSize(16, 16)) {
  QPixmap p(size);
  p.fill(c);
  return QIcon(p);
}

// Pixels of `img` inside `r` that are (nearly) pure red.
int redIn(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
    for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++n;
    }
  return n;
}

ui::qt::ListView* listView(Screen& screen, ui::WindowHandle h, const char* id) {
  return qobject_cast<ui::qt::ListBox*>(screen.backend.control(h, id))->view();
}

}  // namespace

// Every field of a stacked or side-by-side column draws its own icon, not
// only the column's first field: the project picker's mark under "Saksbeh",
// the project list's four icons in two lines of two.
TEST(QtLists, EveryFieldOfAColumnDrawsItsIcon) {
  Screen screen;
  screen.backend.addIcon("Rod.ico", plainIcon(Qt::red));
  struct Case {
    const char* what;
    ui::ListFormat format;
    ui::Row row;
    std::vector<std::vector<int>> icons;  // per line, the fields (0-based within it) drawing an icon
  };
  auto cell = [](const char* text, int icon) {
    ui::Cell c{text};
    c.icon = icon;
    return c;
  };
  const auto twoByTwo = ui::ListFormat().add({"", 2}).beside({"", 2}).below({"", 2}).beside({"", 2});
  const Case cases[] = {
      {"a mark under a text", ui::ListFormat().add({"Saksbeh", 10}).below({"", 2}),
       {cell("KARI", 0), cell("", 1)}, {{}, {0}}},
      {"two lines of two", twoByTwo, {cell("", 1), cell("", 1), cell("", 1), cell("", 1)}, {{0, 1}, {0, 1}}},
      {"only the second of a line", twoByTwo, {cell("", 0), cell("", 1), cell("", 0), cell("", 0)}, {{1}, {}}},
  };
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open([&c](ui::Window& w) {
      w.list("LIST", c.format, 3).icons({"Rod.ico"}).rows({c.row});
    });
    ui::qt::ListView* view = listView(screen, h, "LIST");
    QCoreApplication::processEvents();
    const QImage img = view->viewport()->grab().toImage();
    const QRect r = view->visualRect(view->model()->index(0, 0));
    for (int line = 0; line < 2; ++line) {
      const QRect band(r.left(), line == 0 ? r.top() : r.center().y() + 1, r.width(), r.height() / 2);
      // The runs of columns holding red: one per icon drawn on the line.
      std::vector<int> starts;
      bool in = false;
      for (int x = band.left(); x <= band.right(); ++x) {
        const bool red = redIn(img, QRect(x, band.top(), 1, band.height())) > 0;
        if (red && !in) starts.push_back(x - r.left());
        in = red;
      }
      const auto& want = c.icons[line];
      ASSERT_EQ(starts.size(), want.size()) << c.what << ": line " << line;
      // A second field's icon stands after the room of the first.
      for (size_t k = 0; k < want.size(); ++k)
        if (want[k] == 1) { EXPECT_GE(starts[k], 16) << c.what << ": line " << line; }
    }
  }
}

// A list whose shown columns head nothing (the integrity test's log) has no
// heading row; one heading, or a group's, is enough for one.
TEST(QtLists, AHeadingRowOnlyWhereAColumnHeadsSomething) {
  Screen screen;
  const struct Case {
    const char* what;
    ui::ListFormat format;
    bool heading;
  } cases[] = {
      {"no heading", ui::ListFormat().add({"", 100}), false},
      {"a heading only on a field the row carries", ui::ListFormat().add({"", 100}).hidden({"pos", 20}), false},
      {"one heading among blanks", ui::ListFormat().add({"", 10}).add({"Type", 20}), true},
      {"a group's heading", ui::ListFormat().add({"", 10}).group("MVA", 1), true},
  };
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open([&c](ui::Window& w) {
      ui::Row r(c.format.fields.size(), ui::Cell{"x"});
      w.list("LIST", c.format, 3).rows({r});
    });
    ui::qt::ListView* view = listView(screen, h, "LIST");
    EXPECT_EQ(!view->horizontalHeader()->isHidden(), c.heading) << c.what;
    // The rows start at the top where no heading row stands above them.
    if (!c.heading) { EXPECT_LE(view->viewport()->geometry().top(), view->frameWidth()) << c.what; }
  }
}

// A number stands flush right in its column, as its picture put it, also
// where the column is declared left-aligned (padded to the picture's width,
// it would float mid-column in a proportional font). A date or time shown
// without its leading zero is no number: it stands as its column's others.
TEST(QtLists, AmountsStandFlushRightDatesAsTheirColumn) {
  Screen screen;
  struct Case {
    ui::Field field;
    const char* text;
    Qt::Alignment align;
    const char* drawn;
  } cases[] = {
      {{"Beløp", 18}, "          1.234,50", Qt::AlignRight, "1.234,50"},
      {{"Beløp", 18, ui::Align::Left, "@n-18`2"}, "1.234,50", Qt::AlignRight, "1.234,50"},
      {{"Sum", 15, ui::Align::Right, "@N-15.B"}, "   1.000", Qt::AlignRight, "1.000"},
      {{"Tekst", 20, ui::Align::Left, "@s20"}, "Bygg AS", Qt::AlignLeft, "Bygg AS"},
      {{"Nr.", 4, ui::Align::Left, "@P###P"}, "007", Qt::AlignLeft, "007"},
      {{"Mp", 4, ui::Align::Center}, "x", Qt::AlignHCenter, "x"},
      {{"Frist dato", 9}, " 1.03.27", Qt::AlignLeft, " 1.03.27"},
      {{"Frist dato", 9}, "12.03.27", Qt::AlignLeft, "12.03.27"},
      {{"Dato", 8, ui::Align::Left, "@d5.B"}, " 1.03.27", Qt::AlignLeft, " 1.03.27"},
      {{"Dato", 10}, " 1.03.2027", Qt::AlignLeft, " 1.03.2027"},
      {{"Tid", 5}, " 9:05", Qt::AlignLeft, " 9:05"},
      {{"Beløp", 8}, "   1.000", Qt::AlignRight, "1.000"},
  };
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open([&c](ui::Window& w) {
      w.list("LIST", ui::ListFormat().add(c.field), 3).rows({row({c.text})});
    });
    ui::qt::ListView* view = listView(screen, h, "LIST");
    auto* model = static_cast<ui::qt::ListModel*>(view->model());
    const QModelIndex i = model->index(0, 0);
    EXPECT_EQ(model->data(i, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, c.align)
        << c.text;
    const auto lines = model->lines(i, view->font());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].align, c.align) << c.text;
    ASSERT_EQ(lines[0].parts.size(), 1u);
    EXPECT_EQ(lines[0].parts[0].text, c.drawn);
  }
}

// A row marked by a colour instead of a style keeps the font the list's
// styles share; with styles of several fonts it has the view's own.
TEST(QtLists, ARowWithoutAStyleHasTheFontTheStylesShare) {
  Screen screen;
  ui::CellStyle odd{"Arial", 8}, even{"Arial", 8};
  even.bg = ui::rgb(236, 255, 217);
  ui::CellStyle big{"Arial", 14, true};
  struct Case {
    const char* what;
    std::vector<ui::CellStyle> styles;
    bool arial8;
  } cases[] = {{"one face and size", {odd, even}, true}, {"different sizes", {odd, big}, false}};
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open([&c](ui::Window& w) {
      ui::Row styled = row({"1", "Styled"});
      for (auto& cell : styled) cell.style = 1;
      ui::Row marked = row({"2", "Marked"});
      for (auto& cell : marked) cell.bg = ui::rgb(255, 0, 0);
      w.list("LIST", ui::ListFormat().add({"Nr", 4}).add({"Tekst", 20}), 3).styles(c.styles).rows({styled, marked});
    });
    ui::qt::ListView* view = listView(screen, h, "LIST");
    auto* model = static_cast<ui::qt::ListModel*>(view->model());
    const QFont f = model->lines(model->index(1, 1), view->font()).at(0).font;
    if (c.arial8) {
      EXPECT_EQ(f.family(), "Arial") << c.what;
      EXPECT_EQ(f.pointSize(), 8) << c.what;
      EXPECT_EQ(f, model->lines(model->index(0, 1), view->font()).at(0).font) << c.what;
    } else {
      EXPECT_EQ(f, view->font()) << c.what;
    }
  }
}

// A page-loaded list shows its page from the first row, whole: its
// procedure scrolls, never the view. Scrolled to show a selected or clicked
// row that is partly out of sight, the view would leave the first row cut
// off at the top, and every later page in the same place.
TEST(QtLists, APageStartsAtTheTopOfTheList) {
  Screen screen;
  struct Case {
    const char* what;
    int selected;  // on the second of two pages of 9 two-line rows, in a list of 4
    bool clickLastShown;  // on the first page
  } cases[] = {
      {"the last row of a page longer than the view selected", 9, false},
      {"the partly shown row under the last whole one clicked", 1, true},
      {"a row in the middle selected", 5, false},
  };
  for (const Case& c : cases) {
    auto page = std::make_shared<std::atomic<int>>(0);
    const ui::WindowHandle h = screen.open(
        [](ui::Window& w) {
          w.list("LIST", ui::ListFormat().add({"Oppdrag", 8}).add({"Sted", 20}).below({"Sak", 20}), 4).imm();
        },
        [&c, page](ui::Window& w) {
          std::vector<ui::Row> rows;
          const int n = *page + 1;
          for (int i = 1; i <= 9; ++i) {
            const std::string nr = std::to_string(n * 100 + i);
            rows.push_back(row({nr.c_str(), "Sted", "Sak"}));
          }
          w["LIST"].rows(rows).select(n == 1 ? 1 : c.selected);
          w.display();
          *page = n;
        });
    ui::qt::ListView* view = listView(screen, h, "LIST");
    ui::post(h, 1);
    ASSERT_TRUE(spinUntil([&] { return *page == 1 && view->model()->rowCount() == 9; })) << c.what;
    tav::testing::runPosted();
    ASSERT_LT(view->visibleLines(), 9) << c.what << ": the page must be longer than the view";
    if (c.clickLastShown) {
      const int y = view->viewport()->height() - 2;
      ASSERT_EQ(view->rowAt(y), view->visibleLines()) << c.what;
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, y));
    }
    ui::post(h, 1);
    ASSERT_TRUE(spinUntil([&] { return *page == 2; })) << c.what;
    tav::testing::runPosted();
    EXPECT_EQ(view->rowViewportPosition(0), 0) << c.what;
    EXPECT_EQ(view->verticalHeader()->offset(), 0) << c.what;
  }
}

// A double click acts on the row its first press chose, though what that
// press selected made the window lay itself out anew and move the list
// under the mouse before the second press: the presses pair where they
// were made on the screen, and the second moves no selection.
TEST(QtLists, ADoubleClickActsOnTheRowOfItsFirstPressThoughTheListMovedBetween) {
  Screen screen;
  struct Seen {
    std::mutex m;
    std::vector<std::string> log;
    std::atomic<ui::WindowHandle> window{0};
  };
  auto seen = std::make_shared<Seen>();
  tav::testing::Started proc([seen] {
    std::string note;
    ui::Window w("Liste");
    // A note above the list shown only while the first row is highlighted.
    w.memo("NOTE", ui::bind(note), 5);
    std::vector<ui::Row> rows;
    for (int r = 1; r <= 20; ++r) rows.push_back(row({std::to_string(r).c_str()}));
    w.list("LIST", ui::ListFormat().add({"Nr", 20}), 16).rows(rows).select(1).alert(ui::Key::MouseLeft2);
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) seen->window = w.handle();
      std::lock_guard<std::mutex> g(seen->m);
      if (ev->is(Ev::NewSelection, "LIST")) {
        seen->log.push_back("select " + std::to_string(ev->row));
        w["NOTE"].hide(ev->row != 1);
      } else if (ev->is(Ev::AlertKey, "LIST") && ev->key == ui::Key::MouseLeft2) {
        seen->log.push_back("double " + std::to_string(ev->row));
      }
    }
  });
  ASSERT_TRUE(spinUntil([&] { return seen->window != 0 && screen.backend.widget(seen->window); }));
  const ui::WindowHandle h = seen->window;
  ui::qt::ListView* view = listView(screen, h, "LIST");
  QWindow* win = view->window()->windowHandle();
  ASSERT_NE(win, nullptr);
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(60000);  // room for both presses on any machine
  const QPointF local =
      win->mapFromGlobal(view->viewport()->mapToGlobal(QPointF(view->visualRect(view->model()->index(3, 0)).center())));
  const QPointF global = win->mapToGlobal(local);
  const int top = view->mapTo(view->window(), QPoint()).y();
  auto click = [&](int at) {
    qt_handleMouseEvent(win, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, at);
    qt_handleMouseEvent(win, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, at + 10);
    QCoreApplication::processEvents();
  };
  auto log = [&] {
    std::lock_guard<std::mutex> g(seen->m);
    return seen->log;
  };
  const int at = QTest::lastMouseTimestamp + 100000;
  click(at);
  // The note went away and the list moved up more than a row.
  ASSERT_TRUE(spinUntil([&] { return view->mapTo(view->window(), QPoint()).y() < top - view->rowHeight(0); }));
  QCoreApplication::processEvents();
  click(at + 100);
  QTest::lastMouseTimestamp = at + 100000;
  EXPECT_TRUE(spinUntil([&] { return log().size() >= 2; }));
  tav::testing::runPosted();
  EXPECT_EQ(log(), (std::vector<std::string>{"select 4", "double 4"}));
  EXPECT_EQ(view->currentIndex().row(), 3);
  QApplication::setDoubleClickInterval(interval);
  screen.backend.widget(h)->close();
  ASSERT_TRUE(proc.wait());
}

// A control hidden that keeps its space (a row of criteria, a group, an
// icon on a row) moves nothing beside or below it; one that does not keep
// it gives its room to what follows.
TEST(QtSizing, AControlThatKeepsItsSpaceMovesNothingWhenHidden) {
  Screen screen;
  static tav::Str<20> a, b;
  const ui::WindowHandle h = screen.open(
      [](ui::Window& w) {
        ui::Control& kept = w.row("KEPT_ROW").keepSpace();
        kept.prompt("A_PROMPT", "Fra konto:");
        kept.entry("A", ui::bind(a), "@s10");
        auto& group = w.group("KEPT_GROUP", "").keepSpace();
        group.prompt("B_PROMPT", "Til konto:");
        group.entry("B", ui::bind(b), "@s10");
        ui::Control& icons = w.row("ICON_ROW");
        icons.string("AMOUNT", "1 000");
        icons.image("ICON", "Info.ico").keepSpace();
        w.row("PLAIN_ROW").button("PLAIN", "Vanlig");
        w.list("LIST", ui::ListFormat().add({"Navn", 20}), 6).rows({row({"Ett"})});
      },
      [](ui::Window& w) {
        // Each post hides one more: first those that keep their space.
        for (const char* id : {"KEPT_ROW", "KEPT_GROUP", "ICON", "PLAIN_ROW"})
          if (!w[id].hidden()) {
            w[id].hide();
            break;
          }
      });
  QWidget* list = screen.backend.control(h, "LIST");
  QWidget* plain = screen.backend.control(h, "PLAIN");
  ASSERT_TRUE(list && plain);
  auto y = [](QWidget* c) { return c->mapTo(c->window(), QPoint()).y(); };
  const int listY = y(list), plainY = y(plain);
  for (const char* id : {"KEPT_ROW", "KEPT_GROUP", "ICON"}) {
    SCOPED_TRACE(id);
    ui::post(h, 1);
    QWidget* c = screen.backend.control(h, id);
    ASSERT_TRUE(spinUntil([&] { return c && c->isHidden(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(y(list), listY);
    EXPECT_EQ(y(plain), plainY);
  }
  ui::post(h, 1);
  ASSERT_TRUE(spinUntil([&] { return !plain->isVisible(); }));
  EXPECT_TRUE(spinUntil([&] { return y(list) < listY; })) << "a row that keeps no space gives it up";
}

// A list tells its procedure how many whole lines it shows whenever its
// view changes, not only when its window is resized: given less room in
// the window, or a line's room taken by a horizontal scroll bar that
// appears, a page of the old length would run under the bar or the edge.
TEST(QtLists, AListReportsItsLinesWhenItsViewChanges) {
  Screen screen;
  auto items = std::make_shared<std::atomic<int>>(-1);
  const ui::WindowHandle h = screen.open(
      [](ui::Window& w) { w.list("LIST", ui::ListFormat().add({"Oppdrag", 8}).add({"Sted", 20}), 6).imm(); },
      [items](ui::Window& w) { *items = w["LIST"].items(); });
  auto* box = qobject_cast<ui::qt::ListBox*>(screen.backend.control(h, "LIST"));
  ui::qt::ListView* view = box->view();
  auto reported = [&] {
    *items = -1;
    ui::post(h, 1);
    EXPECT_TRUE(spinUntil([&] { return *items >= 0; }));
    return items->load();
  };
  tav::testing::runPosted();
  ASSERT_EQ(reported(), view->visibleLines());
  // Three lines and two pixels: a bar takes more than the two.
  const int rowH = view->verticalHeader()->defaultSectionSize();
  box->setFixedHeight(box->height() + 3 * rowH + 2 - view->viewport()->height());
  tav::testing::runPosted();
  ASSERT_EQ(view->visibleLines(), 3);
  EXPECT_EQ(reported(), 3) << "less room in the window";
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tav::testing::runPosted();
  ASSERT_EQ(view->visibleLines(), 2);
  EXPECT_EQ(reported(), 2) << "a scroll bar appeared";
}

// A cell editor under a digit pattern takes digits only, as they are typed.
TEST(QtLists, ACellEditorRefusesWhatItsPictureCannotHold) {
  Screen screen;
  static tav::Str<10> value;
  value = "";
  struct Case {
    const char* picture;
    const char* typed;
    const char* kept;
  } cases[] = {{"@P###P", "1a2-34", "123"}, {"@n-9.2", "12x,5", "12,5"}, {"@s10", "ab1", "ab1"}};
  for (const Case& c : cases) {
    const ui::WindowHandle h = screen.open(
        [](ui::Window& w) { w.list("LIST", ui::ListFormat().add({"Nr.", 6}), 3).rows({row({""})}).select(1); },
        [&c](ui::Window& w) { w["LIST"].edit(1, 1, ui::bind(value), c.picture); });
    ui::post(h, 1);
    ui::qt::ListView* view = listView(screen, h, "LIST");
    ASSERT_TRUE(spinUntil([&] { return view->editor() != nullptr; })) << c.picture;
    QLineEdit* e = view->editor();
    e->clear();
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(e->text(), c.kept) << c.picture;
  }
}

// A window whose procedure waits out another station's lock, in the store's
// steps, shows the busy cursor from the first step until a moment after the
// last, over every widget of it: also over a text field, whose own I-beam
// would win over its window's cursor, and over one given a cursor of its
// own meanwhile (made read-only). Each then has its own cursor again, or
// none; another thread's window works on under its own cursor.
TEST(QtControls, AWindowWaitingOutALockShowsTheBusyCursor) {
  Screen screen;
  static tav::Str<20> text;
  // Each step of the wait is held until the test lets it go on: the
  // procedure is at 2n+1 inside step n and at 2n+2 just after it, and goes
  // past the place `go` names.
  constexpr int kSteps = 3;
  auto at = std::make_shared<std::atomic<int>>(0);
  auto go = std::make_shared<std::atomic<int>>(0);
  const ui::WindowHandle waits = screen.open(
      [](ui::Window& w) {
        w.prompt("PROMPT", "Kontrpart Nr:");
        w.entry("NAVN", ui::bind(text), "@s20");
        w.entry("STED", ui::bind(text), "@s20");
      },
      [at, go](ui::Window& w) {
        const auto stay = [&](int place) {
          *at = place;
          while (*go < place) std::this_thread::yield();
        };
        for (int step = 0; step < kSteps; ++step) {
          {
            const tav::thread::WaitingOutside outside(step == 0);
            if (step == 1) {
              w["STED"].readOnly();
              w.display();
            }
            stay(2 * step + 1);
          }
          stay(2 * step + 2);
        }
      });
  const ui::WindowHandle other = screen.open([](ui::Window& w) { w.prompt("PROMPT", "Konto:"); });
  QWidget* inWaiting = screen.backend.control(waits, "PROMPT");
  QWidget* field = screen.backend.control(waits, "NAVN");
  QWidget* madeReadOnly = screen.backend.control(waits, "STED");
  QWidget* inOther = screen.backend.control(other, "PROMPT");
  ASSERT_TRUE(inWaiting && field && madeReadOnly && inOther);
  EXPECT_EQ(inWaiting->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
  const auto busy = [&] {
    for (QWidget* w : {inWaiting, field, madeReadOnly})
      if (w->cursor().shape() != Qt::BusyCursor) return false;
    return true;
  };
  // Lets the procedure on to `place` and waits until it is there; the
  // screen then handles what the procedure told it on the way, and only
  // that: no time passes for it meanwhile.
  const auto reach = [&](int place) {
    *go = place - 1;
    ASSERT_TRUE(tav::testing::WaitUntil([&] { return *at == place; }));
    QCoreApplication::sendPostedEvents();
  };
  ui::post(waits, 1);
  reach(1);
  EXPECT_TRUE(busy()) << "not shown as the wait began";
  EXPECT_EQ(inOther->cursor().shape(), Qt::ArrowCursor);
  for (int step = 1; step < kSteps; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // A step has ended and the next has yet to begin: the wait goes on.
    reach(2 * step);
    EXPECT_TRUE(busy()) << "between two steps";
    reach(2 * step + 1);
    EXPECT_TRUE(busy());
  }
  // After the last step the wait is over, a moment later.
  *go = 2 * kSteps;
  EXPECT_TRUE(spinUntil([&] { return inWaiting->cursor().shape() == Qt::ArrowCursor; }));
  EXPECT_FALSE(inWaiting->testAttribute(Qt::WA_SetCursor)) << "its window's cursor again, none of its own";
  EXPECT_EQ(field->cursor().shape(), Qt::IBeamCursor);
  EXPECT_EQ(madeReadOnly->cursor().shape(), Qt::ArrowCursor) << "the cursor it was given meanwhile";
  EXPECT_TRUE(madeReadOnly->testAttribute(Qt::WA_SetCursor));
}

// Every icon file the program names resolves to a picture: a button never
// shows its tip for want of one. The program's own icon is registered by
// the program at start.
TEST(QtIcons, EveryIconTheProgramNamesHasAPicture) {
  app();
  ui::qt::QtBackend backend;
  std::set<std::string> names;
  const QRegularExpression ico(QStringLiteral("\"(~?[A-Za-z0-9_-]+\\.ico)\""),
                               QRegularExpression::CaseInsensitiveOption);
  QDirIterator it(QStringLiteral(TAVRIK_SOURCES), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto m = ico.globalMatch(QString::fromUtf8(f.readAll()));
    while (m.hasNext()) names.insert(m.next().captured(1).toStdString());
  }
  ASSERT_GT(names.size(), 20u);
  for (const std::string& n : names) {
    if (QString::fromStdString(n).compare("Tavrik.ico", Qt::CaseInsensitive) == 0) continue;
    EXPECT_FALSE(backend.icon(n).isNull()) << n;
  }
}

// A text with an icon draws the icon before it (an information line).
TEST(QtControls, ATextShowsItsIconBeforeIt) {
  Screen screen;
  screen.backend.addIcon("Rod.ico", plainIcon(Qt::red));
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    w.string("INFO", "Kopier fra Tabell forbindelser ved dra og slipp!").icon("Rod.ico");
    w.string("PLAIN", "Uten bilde");
  });
  QWidget* info = screen.backend.control(h, "INFO");
  QWidget* plain = screen.backend.control(h, "PLAIN");
  const QImage withIcon = info->grab().toImage();
  EXPECT_GT(redIn(withIcon, QRect(0, 0, 20, withIcon.height())), 100);
  EXPECT_EQ(redIn(plain->grab().toImage(), plain->rect()), 0);
  EXPECT_EQ(qobject_cast<QLabel*>(info)->text(), "Kopier fra Tabell forbindelser ved dra og slipp!");
}

// A picture control shows the file its variable names, whole and scaled into
// its area, and follows every new name; a blank or unreadable name shows none.
TEST(QtControls, APictureShowsItsFileScaledAndFollowsTheName) {
  Screen screen;
  QTemporaryDir dir;
  const QString wide = dir.filePath("hus.png"), tall = dir.filePath("tarn.jpg");
  QImage(400, 200, QImage::Format_RGB32).save(wide);
  {
    QImage img(100, 300, QImage::Format_RGB32);
    img.fill(Qt::blue);
    img.save(tall);
  }
  static tav::Str<200> file;
  static std::string next;
  file = wide.toStdString();
  const ui::WindowHandle h = screen.open(
      [](ui::Window& w) { w.picture("BILDE", ui::bind(file)).at(-1, -1, 120, 80); },
      [](ui::Window&) { file = next; });
  auto* label = qobject_cast<QLabel*>(screen.backend.control(h, "BILDE"));
  ASSERT_NE(label, nullptr);
  auto shown = [&] { return label->pixmap().deviceIndependentSize().toSize(); };
  auto fits = [&](QSize s) {
    const QSize room = label->contentsRect().size();
    return s.width() <= room.width() && s.height() <= room.height() &&
           (s.width() == room.width() || s.height() == room.height());
  };
  QSize s = shown();
  ASSERT_FALSE(s.isEmpty());
  EXPECT_TRUE(fits(s)) << s.width() << "x" << s.height();
  EXPECT_NEAR(double(s.width()) / s.height(), 2.0, 0.1);
  struct Step {
    std::string name;
    bool picture;
    double ratio;
  } steps[] = {{tall.toStdString(), true, 1.0 / 3}, {"", false, 0}, {dir.filePath("mangler.bmp").toStdString(), false, 0},
               {wide.toStdString(), true, 2.0}};
  for (const Step& st : steps) {
    next = st.name;
    ui::post(h, 1);
    ASSERT_TRUE(spinUntil([&] { return label->pixmap().isNull() != st.picture && (!st.picture || std::abs(double(shown().width()) / shown().height() - st.ratio) < 0.1); }))
        << st.name;
    if (st.picture) { EXPECT_TRUE(fits(shown())) << st.name; }
  }
}

// A drop list whose choices hold a tab shows a code and its description as
// two columns in its open list and the code in the closed box; the mouse
// opens it and the keys choose a line.
TEST(QtControls, ADropListOfTwoColumnsOpensLinedUp) {
  Screen screen;
  static tav::Str<2> code;
  code = "11";
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    w.prompt("CODE_PROMPT", "MVA-kode");
    w.dropList("CODE", ui::bind(code))
        .choices({"1\tInngående mva høy sats", "11\tInngående mva middels sats"}, {"1", "11"});
  });
  auto* box = qobject_cast<QComboBox*>(screen.backend.control(h, "CODE"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->model()->columnCount(), 2);
  EXPECT_EQ(box->currentText(), "11");
  auto* view = qobject_cast<QTreeView*>(box->view());
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(spinUntil([&] { return view->isVisible(); }));
  // The two columns lie side by side, the description after the code.
  const QRect first = view->visualRect(box->model()->index(0, 0));
  const QRect second = view->visualRect(box->model()->index(0, 1));
  EXPECT_EQ(first.top(), second.top());
  EXPECT_GE(second.left(), first.right());
  EXPECT_GE(second.width(), view->fontMetrics().horizontalAdvance("Inngående mva høy sats"));
  // The open list takes a mouse release only after a moment (the press that
  // opened it must not choose); the keys choose at once.
  QTest::keyClick(view, Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(spinUntil([] { return code.clip() == "1"; }));
  EXPECT_EQ(box->currentText(), "1");
}

// A string given a width (a form's action message) keeps it whatever its
// text: the buttons after it in a row stay where they were.
TEST(QtSizing, AStringOfAGivenWidthKeepsTheButtonsBesideItInPlace) {
  Screen screen;
  const ui::WindowHandle h = screen.open(
      [](ui::Window& w) {
        ui::Control& row = w.row("BUTTON_ROW");
        row.string("ACTIONMESSAGE", "Posen vil bli endret").width(40);
        row.button("OK", "OK").defaultButton();
        row.button("CANCEL", "Avbryt");
      },
      [](ui::Window& w) { w["ACTIONMESSAGE"].text("Kontraktlinjer endret. Posten må lagres!"); });
  auto* ok = screen.backend.control(h, "OK");
  auto* cancel = screen.backend.control(h, "CANCEL");
  auto* message = qobject_cast<QLabel*>(screen.backend.control(h, "ACTIONMESSAGE"));
  ASSERT_TRUE(ok && cancel && message);
  const int okX = ok->mapTo(ok->window(), QPoint()).x();
  const int cancelX = cancel->mapTo(cancel->window(), QPoint()).x();
  ui::post(h, 1);
  ASSERT_TRUE(spinUntil([&] { return message->text() == "Kontraktlinjer endret. Posten må lagres!"; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(ok->mapTo(ok->window(), QPoint()).x(), okX);
  EXPECT_EQ(cancel->mapTo(cancel->window(), QPoint()).x(), cancelX);
  EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(message->text()));  // the text fits
}

// A look-up button "..." beside its entry is as narrow as its text, not as
// wide as a button with words.
TEST(QtSizing, ALookUpButtonIsAsNarrowAsItsText) {
  Screen screen;
  const ui::WindowHandle h = screen.open(longPromptAndLookup);
  auto* lookup = qobject_cast<QPushButton*>(screen.backend.control(h, "LOOKUP"));
  auto* ok = qobject_cast<QPushButton*>(screen.backend.control(h, "OK"));
  ASSERT_TRUE(lookup && ok);
  EXPECT_LT(lookup->width(), ok->width());
  EXPECT_GE(lookup->width(), lookup->fontMetrics().horizontalAdvance("..."));
}

// A list keeps its rows among frames of small fields and beside a memo: the
// frames keep their height, and the room left goes to the list and the memo
// as their own sizes share it, not half each.
TEST(QtSizing, AListKeepsItsRowsAmongSmallFieldsAndBesideAMemo) {
  Screen screen;
  static tav::Str<400> memo;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    ui::Control& sheet = w.sheet("OUTER");
    ui::Control& tab = sheet.tab("TAB1", "&Rapporter");
    for (int i = 0; i < 6; ++i) {
      ui::Control& r = tab.row("ROW" + std::to_string(i));
      r.prompt("P" + std::to_string(i), "Fra oppdrag nr:");
      r.entry("E" + std::to_string(i), ui::bind(gText), "@s8");
      r.button("B" + std::to_string(i), "...");
    }
    for (const char* g : {"GROUP1", "GROUP2"}) {
      ui::Control& r = tab.group(g, "").row(std::string(g) + "_ROW");
      r.prompt(std::string(g) + "_PROMPT", "Periode:");
      r.entry(std::string(g) + "_E", ui::bind(gText), "@s8");
    }
    tab.list("LIST", ui::ListFormat().add({"Rapport", 40}).add({"Rapportnavn", 30}), 10);
    w.memo("MEMO", ui::bind(memo), 4);
    w.row("BUTTONS").button("OK", "OK");
  });
  auto* list = screen.backend.control(h, "LIST");
  auto* text = screen.backend.control(h, "MEMO");
  ASSERT_TRUE(list && text);
  auto* sub = qobject_cast<QMdiSubWindow*>(screen.backend.widget(h));
  ASSERT_NE(sub, nullptr);
  // A window as tall as its controls ask, and one a good deal taller.
  for (int extra : {0, 300}) {
    sub->resize(sub->width(), sub->sizeHint().height() + extra);
    QCoreApplication::processEvents();
    EXPECT_GE(list->height(), list->sizeHint().height()) << "extra " << extra;
    EXPECT_GE(text->height(), text->minimumHeight()) << "extra " << extra;
    EXPECT_GT(list->height() - list->sizeHint().height(), text->height() - text->sizeHint().height())
        << "extra " << extra << ": the list gets the larger part of the room";
    for (const char* g : {"GROUP1", "GROUP2"}) {
      auto* group = screen.backend.control(h, g);
      ASSERT_NE(group, nullptr);
      EXPECT_LE(group->height(), group->sizeHint().height()) << g << ", extra " << extra;
    }
  }
}

// A drop list filled after its window opened is as wide as its longest
// choice, where the window has the room.
TEST(QtSizing, ADropListFilledLaterIsAsWideAsItsChoices) {
  Screen screen;
  static tav::Str<20> period;
  const ui::WindowHandle h = screen.open(
      [](ui::Window& w) {
        w.prompt("NAME_PROMPT", "Rapport:");
        w.entry("NAME", ui::bind(gText), "@s60");
        w.prompt("PERIOD_PROMPT", "Periode:");
        w.dropList("PERIOD", ui::bind(period));
      },
      [](ui::Window& w) { w["PERIOD"].choices({"2024 Periode  1", "2024 Periode  2"}, {"2024|1", "2024|2"}); });
  auto* box = qobject_cast<QComboBox*>(screen.backend.control(h, "PERIOD"));
  ASSERT_NE(box, nullptr);
  ui::post(h, 1);
  ASSERT_TRUE(spinUntil([&] { return box->count() == 2; }));
  QCoreApplication::processEvents();
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance("2024 Periode  2") + 20);
}

// What a window lays out once for every window: a look-up button beside the
// field it looks up, and a group of small fields only as tall as they are.
TEST(QtSizing, ALookUpStandsBesideItsFieldAndAGroupOfFieldsKeepsItsHeight) {
  Screen screen;
  static tav::Str<15> party;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    auto& sheet = w.sheet("SHEET");
    auto& first = sheet.tab("T1", "Forventet på nr.");
    first.prompt("PARTY_PROMPT", "Kontraktspart:");
    first.entry("PARTY", ui::bind(party), "@s15");
    first.button("PARTY_BUTTON", "...");
    auto& g = w.group("PERIODE_GROUP", "Periode:");
    g.dropList("PERIODE", ui::bind(party));
    w.list("LIST", ui::ListFormat().add({"Nr", 4}), 10);
  });
  QWidget* top = screen.backend.widget(h);
  auto at = [&](const char* id) {
    QWidget* c = screen.backend.control(h, id);
    return QRect(c->mapTo(top, QPoint()), c->size());
  };
  const QRect field = at("PARTY"), button = at("PARTY_BUTTON");
  EXPECT_GE(button.left(), field.right()) << "the look-up stands after its field";
  EXPECT_LT(std::abs(button.center().y() - field.center().y()), field.height() / 2) << "on the field's line";
  QWidget* group = screen.backend.control(h, "PERIODE_GROUP");
  EXPECT_LE(group->height(), group->sizeHint().height() + 2) << "no empty frame";
}

// An amount on a line of its own, under the text that names it (a per-unit
// value under "Budsjett pr. m2"), stands at the line's start under that
// text, in its picture's width, not at the far edge of a wide group.
TEST(QtSizing, AnAmountOnALineOfItsOwnStandsUnderTheTextNamingIt) {
  Screen screen;
  static double perUnit = 2000;
  const ui::WindowHandle h = screen.open([](ui::Window& w) {
    ui::Control& g = w.group("STATUS", "Prosjektstatus");
    g.prompt("BUDSJETT_PROMPT", "Budsjett");
    g.string("BUDSJETT", "1.000.000");
    g.string("PER_UNIT_PROMPT", "Budsjett pr. m2");
    g.string("PER_UNIT", ui::bind(perUnit), "@n-15`2B");
    w.prompt("NAME_PROMPT", "Navn:");
    w.entry("NAME", ui::bind(gText), "@s60");  // makes the group wide
  });
  QWidget* top = screen.backend.widget(h);
  auto at = [&](const char* id) {
    QWidget* c = screen.backend.control(h, id);
    return QRect(c->mapTo(top, QPoint()), c->size());
  };
  auto* label = qobject_cast<QLabel*>(screen.backend.control(h, "PER_UNIT"));
  ASSERT_NE(label, nullptr);
  const int picture = 15 * label->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const QRect name = at("PER_UNIT_PROMPT"), value = at("PER_UNIT"), group = at("STATUS");
  ASSERT_GT(group.width(), 3 * picture) << "a group wider than the value";
  EXPECT_EQ(value.left(), name.left()) << "under its name";
  EXPECT_GT(value.top(), name.top());
  EXPECT_LT(value.right(), group.center().x()) << "not at the group's far edge";
  EXPECT_GE(value.width(), label->fontMetrics().horizontalAdvance(label->text())) << "the value shows whole";
}

// A window opens wide enough for its caption to stand whole in its title
// bar, however little it holds: a dialog of its own and a window in the frame.
TEST(QtSizing, AWindowIsWideEnoughForItsCaption) {
  tav::testing::FramedScreen screen;
  for (const bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "a dialog" : "a window in the frame");
    const std::string caption = "Lumo Fenvald - Påmelding";
    std::atomic<ui::WindowHandle> handle{0};
    const auto t = tav::START([&] {
      ui::Window w(caption);
      if (modal) w.modal();
      w.prompt("P", "Passord:");
      w.entry("E", ui::bind(gText), "@s10");
      while (auto ev = w.accept())
        if (ev->is(Ev::OpenWindow)) handle = w.handle();
    });
    ASSERT_TRUE(spinUntil([&] {
      return handle != 0 && screen.backend.widget(handle) && screen.backend.widget(handle)->isVisible();
    }));
    QCoreApplication::processEvents();
    QWidget* top = screen.backend.widget(handle);
    // The room a title bar of this width leaves for its caption.
    QStyleOptionTitleBar opt;
    opt.initFrom(top);
    opt.text = top->windowTitle();
    opt.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowCloseButtonHint;
    opt.rect = QRect(0, 0, top->width(), top->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, top));
    const QRect label = top->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, top);
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    EXPECT_GE(label.width(), QFontMetrics(bold).horizontalAdvance(QString::fromStdString(caption)));
    ui::Input in;
    in.ev.kind = Ev::CloseWindow;
    ui::deliver(handle, std::move(in));
    EXPECT_TRUE(tav::thread::join(t, tav::testing::kGiveUp));
  }
}

// A column is as wide as its field's picture shows, also where its width
// was declared narrower: an e-mail address of "@s50" shows whole.
TEST(QtLists, AColumnHoldsWhatItsPictureShows) {
  Screen screen;
  const std::string address = "kari.nordmann@entreprenor-pedersen-ror.no";
  const ui::WindowHandle h = screen.open([&address](ui::Window& w) {
    ui::ListFormat f;
    f.add({"Kontraktspart", 30, ui::Align::Left, "@s30"}).add({"Email", 30, ui::Align::Left, "@s50"});
    f.add({"Telefon", 9, ui::Align::Left, "@s9"});
    w.list("LIST", f, 3).rows({row({"Pedersen Rør AS", address.c_str(), "47 59 17"})});
  });
  ui::qt::ListView* view = listView(screen, h, "LIST");
  EXPECT_GE(view->columnWidth(1), view->fontMetrics().horizontalAdvance(QString::fromStdString(address)));
}
