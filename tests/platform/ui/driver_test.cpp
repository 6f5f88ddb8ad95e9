// Procedures on their own threads, driven through the headless backend.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "platform/text/picture.h"
#include "platform/text/strfun.h"
#include "platform/ui/backend.h"
#include "platform/ui/headless.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace ui = tav::ui;
using ui::Ev;
using ui::Key;
using Driver = ui::headless::Driver;

namespace {

ui::Row row(std::initializer_list<const char*> texts) {
  ui::Row r;
  for (auto t : texts) r.push_back(ui::Cell{t});
  return r;
}

// What a procedure saw, in order. Written on the procedure's thread, read by
// the test after the driver has settled that thread.
struct Trace {
  std::mutex m;
  std::vector<std::string> lines;
  void add(std::string s) {
    std::lock_guard<std::mutex> g(m);
    lines.push_back(std::move(s));
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> g(m);
    return std::exchange(lines, {});
  }
};

// The demo: an entry, a check box, a numeric entry, a list and OK/Cancel.
struct Demo {
  tav::Str<10> name;
  tav::Byte flag;
  tav::Long amount;
  bool saved = false;
  Trace trace;
  Demo() {
    name.clear();
    flag = 0;
    amount = 0;
  }

  void run() {
    ui::Window w("Demo");
    w.help("Demo").icon("Tavrik.ico");
    w.prompt("NAME_PROMPT", "Navn:");
    w.entry("LOC_NAME", ui::bind(name), "@s10").upper().required();
    w.check("LOC_FLAG", "Aktiv", ui::bind(flag));
    w.prompt("AMOUNT_PROMPT", "Beløp:");
    w.entry("LOC_AMOUNT", ui::bind(amount), "@n9");
    ui::ListFormat f;
    f.add({"Nr", 4}).add({"Sted", 20});
    w.list("LIST", f, 5)
        .rows({row({"1", "Oslo"}), row({"2", "Bergen"}), row({"3", "Trondheim"})})
        .select(1)
        .alert(Key::Insert);
    auto& buttons = w.row();
    buttons.button("FILL", "Fyll");
    buttons.button("OK", "OK").defaultButton();
    buttons.button("CANCEL", "Avbryt");
    while (auto ev = w.accept()) {
      switch (ev->kind) {
        case Ev::Accepted:
          // The variables as the procedure sees them when the event arrives.
          trace.add("Accepted " + ev->control + " name=" + name.clip() +
                    " flag=" + std::to_string(flag.get()) + " amount=" + std::to_string(amount.get()) +
                    (w.acceptingAll() ? " (all)" : ""));
          if (ev->control == "OK") w.acceptAll();
          if (ev->control == "CANCEL") w.close();
          if (ev->control == "FILL") {
            name = "AUTO";  // no display(): the loop shows it before it waits
            amount = 7;
          }
          break;
        case Ev::Completed:
          trace.add("Completed");
          if (ui::message("Lagre?|Sikker?", "Demo", ui::Icon::Question, "Ja|Nei") == 1) {
            saved = true;
            w.close();
          }
          break;
        case Ev::Rejected:
          trace.add("Rejected " + ev->control + " '" + ev->text + "' amount=" + std::to_string(amount.get()));
          ui::beep();
          w.select(ev->control);
          break;
        case Ev::NewSelection:
          if (ev->key == Key::MouseRight) {
            trace.add("popup " + std::to_string(ui::popup("&Ny|~&Endre|-|&Slett")) + " on row " +
                      std::to_string(w["LIST"].selected()));
          } else {
            trace.add("NewSelection " + ev->control + " " + std::to_string(ev->row));
          }
          break;
        case Ev::AlertKey:
          trace.add(std::string("AlertKey ") + ui::keyName(ev->key) + " row " + std::to_string(ev->row));
          break;
        default:
          break;
      }
    }
  }
};

}  // namespace

TEST(Driver, DemoEndToEnd) {
  Driver drv;
  Demo d;
  auto id = tav::START([&] { d.run(); });
  auto w = drv.waitWindow("Demo");
  EXPECT_EQ(drv.window(w).help, "Demo");
  EXPECT_EQ(drv.value(w, "LOC_NAME"), "");

  // Typed values reach the variables before the procedure sees Accepted.
  drv.set(w, "LOC_NAME", "ola");
  drv.check(w, "LOC_FLAG", true);
  drv.set(w, "LOC_AMOUNT", "250");
  EXPECT_EQ(d.trace.take(), (std::vector<std::string>{
                                "Accepted LOC_NAME name=OLA flag=0 amount=0",
                                "Accepted LOC_FLAG name=OLA flag=1 amount=0",
                                "Accepted LOC_AMOUNT name=OLA flag=1 amount=250",
                            }));
  EXPECT_EQ(drv.value(w, "LOC_NAME"), "OLA") << "the upper-cased value is shown";

  // Text that does not fit the picture leaves the variable as it was and
  // the screen shows the variable again.
  drv.set(w, "LOC_AMOUNT", "12x");
  EXPECT_EQ(d.trace.take(), std::vector<std::string>{"Rejected LOC_AMOUNT '12x' amount=250"});
  EXPECT_EQ(drv.value(w, "LOC_AMOUNT"), "250");
  EXPECT_EQ(drv.focus(w), "LOC_AMOUNT");
  EXPECT_EQ(drv.beeps(), 1);

  // Variables changed by the procedure are shown without an explicit display.
  drv.press(w, "FILL");
  d.trace.take();
  EXPECT_EQ(drv.value(w, "LOC_NAME"), "AUTO");
  EXPECT_EQ(drv.value(w, "LOC_AMOUNT"), "7");

  // The list: rows as shown, selection, alert keys, the popup.
  EXPECT_EQ(drv.rows(w, "LIST"), (std::vector<std::vector<std::string>>{
                                     {"1", "Oslo"}, {"2", "Bergen"}, {"3", "Trondheim"}}));
  drv.choose(w, "LIST", 3);
  drv.key(w, "LIST", Key::Insert);
  drv.key(w, "LIST", Key::Up);  // not a page-loaded list: the selection moves
  EXPECT_EQ(drv.selected(w, "LIST"), 2);
  drv.rightClick(w, "LIST", 1);
  auto p = drv.waitPopup();
  EXPECT_EQ(p.text, "&Ny|~&Endre|-|&Slett");
  EXPECT_THROW(drv.choosePopup(p, 2), std::logic_error) << "a grey item cannot be chosen";
  drv.choosePopup(p, 3);
  EXPECT_EQ(d.trace.take(), (std::vector<std::string>{"NewSelection LIST 3", "AlertKey Insert row 3",
                                                      "NewSelection LIST 2", "popup 3 on row 1"}));

  // OK: every input control is accepted in turn, then Completed asks.
  drv.press(w, "OK");
  auto m = drv.waitMessage();
  EXPECT_EQ(m.title, "Demo");
  EXPECT_EQ(m.lines(), (std::vector<std::string>{"Lagre?", "Sikker?"}));
  EXPECT_EQ(m.custom, (std::vector<std::string>{"Ja", "Nei"}));
  EXPECT_EQ(d.trace.take(), (std::vector<std::string>{
                                "Accepted OK name=AUTO flag=1 amount=7",
                                "Accepted LOC_NAME name=AUTO flag=1 amount=7 (all)",
                                "Accepted LOC_FLAG name=AUTO flag=1 amount=7 (all)",
                                "Accepted LOC_AMOUNT name=AUTO flag=1 amount=7 (all)",
                                "Completed",
                            }));
  EXPECT_THROW(drv.answer(m, 3), std::logic_error) << "the box has two buttons";
  drv.answer(m, 1);
  drv.waitClosed(w);
  EXPECT_TRUE(d.saved);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// Enter that neither the control nor the window alerts presses the button
// it is on, else the window's default button, as on the screen; a control
// that alerts it gets it.
TEST(Driver, EnterPressesTheDefaultButtonUnlessTheControlTakesIt) {
  Driver drv;
  Trace trace;
  tav::Str<10> name;
  name.clear();
  auto id = tav::START([&] {
    ui::Window w("Enter");
    w.entry("LOC_NAME", ui::bind(name), "@s10");
    ui::ListFormat f;
    f.add({"Sted", 20});
    w.list("LIST", f, 3).rows({row({"Oslo"})}).select(1);
    w.list("LINES", f, 3).rows({row({"Bergen"})}).select(1).alert(Key::Enter);
    auto& buttons = w.row();
    buttons.button("FILL", "Fyll");
    buttons.button("OK", "OK").defaultButton();
    buttons.button("CANCEL", "Avbryt");
    while (auto ev = w.accept()) {
      if (ev->kind == Ev::Accepted && ev->control == "CANCEL") w.close();
      if (ev->kind == Ev::Accepted && ev->control != "LOC_NAME") trace.add("Accepted " + ev->control);
      if (ev->kind == Ev::AlertKey) trace.add(std::string("AlertKey ") + ui::keyName(ev->key) + " " + ev->control);
    }
  });
  auto w = drv.waitWindow("Enter");
  const struct {
    const char* control;
    const char* seen;
  } cases[] = {
      {"LOC_NAME", "Accepted OK"},
      {"LIST", "Accepted OK"},
      {"LINES", "AlertKey Enter LINES"},
      {"FILL", "Accepted FILL"},
  };
  for (const auto& c : cases) {
    drv.key(w, c.control, Key::Enter);
    EXPECT_EQ(trace.take(), std::vector<std::string>{c.seen}) << c.control;
  }
  drv.press(w, "CANCEL");
  drv.waitClosed(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// A whole number past what its variable holds is refused as text that does
// not fit the picture is, never stored wrapped: each type at both edges.
TEST(Driver, AWholeNumberPastItsVariableIsRefused) {
  Driver drv;
  tav::Long l;
  tav::Short sh;
  tav::Byte by;
  int32_t plain = 0;
  l = 0;
  sh = 0;
  by = 0;
  auto id = tav::START([&] {
    ui::Window w("Tall");
    w.entry("LONG", ui::bind(l), "@n-14.");
    w.entry("SHORT", ui::bind(sh), "@n-_7");
    w.entry("BYTE", ui::bind(by), "@n4");
    w.entry("PLAIN", ui::bind(plain), "@n-14.");
    while (auto ev = w.accept())
      if (ev->is(Ev::Rejected)) ui::beep();
  });
  auto w = drv.waitWindow("Tall");
  struct Case {
    const char* id;
    const char* typed;
    bool taken;
  } cases[] = {
      {"LONG", "2.147.483.647", true},   {"LONG", "2.147.483.648", false},
      {"LONG", "-2.147.483.648", true},  {"LONG", "-2.147.483.649", false},
      {"PLAIN", "2.147.483.647", true},  {"PLAIN", "2.147.483.648", false},
      {"PLAIN", "-2.147.483.648", true}, {"PLAIN", "-2.147.483.649", false},
      {"SHORT", "32767", true},          {"SHORT", "32768", false},
      {"SHORT", "-32768", true},         {"SHORT", "-32769", false},
      {"BYTE", "255", true},             {"BYTE", "256", false},
  };
  std::string kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.typed);
    const int beeps = drv.beeps();
    drv.set(w, c.id, c.typed);
    if (c.taken) kept = c.typed;
    std::string shown = drv.value(w, c.id);
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown, kept) << "the value taken last";
    EXPECT_EQ(drv.beeps(), beeps + (c.taken ? 0 : 1));
  }
  drv.closeBox(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
  EXPECT_EQ(l.get(), INT32_MIN);
  EXPECT_EQ(plain, INT32_MIN);
  EXPECT_EQ(sh.get(), -32768);
  EXPECT_EQ(by.get(), 255);
}

// A combo whose choices carry codes beside their names hands over the code
// of the choice typed (letter case ignored) or picked, as the screen's box
// does; a text that names no choice goes as typed, for the procedure to
// refuse. A combo of plain texts hands its text over unchanged.
TEST(Driver, AComboWithValuesHandsOverTheCodeOfTheChoiceTypedOrPicked) {
  Driver drv;
  tav::Str<4> code;
  std::string free;
  Trace trace;
  code = "BK";
  auto id = tav::START([&] {
    ui::Window w("Koder");
    w.combo("CODE", ui::bind(code), "@s4").choices({"BK\tByggekomité", "BM\tByggemøte", "PG\tProsjektgruppe"},
                                                   {"BK", "BM", "PG"});
    w.combo("FREE", ui::bind(free), "@s20").choices({"Endring", "Tillegg"});
    while (auto ev = w.accept())
      if (ev->is(Ev::Accepted)) trace.add(ev->control + "=" + (ev->control == "CODE" ? code.clip() : free));
  });
  auto w = drv.waitWindow("Koder");
  EXPECT_EQ(drv.value(w, "CODE"), "BK");
  struct Case {
    const char* control;
    const char* typed;  // null: the item `item` is picked from the list
    int item;
    const char* handed;
  } cases[] = {
      {"CODE", "BM", 0, "CODE=BM"},      {"CODE", "pg", 0, "CODE=PG"},
      {"CODE", nullptr, 1, "CODE=BK"},   {"CODE", nullptr, 3, "CODE=PG"},
      {"CODE", "ZZ", 0, "CODE=ZZ"},      {"FREE", "tillegg", 0, "FREE=tillegg"},
      {"FREE", nullptr, 1, "FREE=Endring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " " + (c.typed ? c.typed : std::to_string(c.item)));
    if (c.typed)
      drv.set(w, c.control, c.typed);
    else
      drv.choose(w, c.control, c.item);
    EXPECT_EQ(trace.take(), std::vector<std::string>{c.handed});
  }
  EXPECT_THROW(drv.choose(w, "CODE", 4), std::logic_error);
  drv.closeBox(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// A text field takes no more characters than its picture shows or its
// variable holds, whichever is less, counted as the user sees them; what is
// typed past that room is cut, with a beep, as the screen cuts it. A date
// takes one typed in full, its year in four digits, though its picture shows
// two: stored as typed, shown again in its picture; a year that picture would
// show as another is refused whole. A number picture keeps refusing by
// itself. A value the program put in stays whole
// (though its picture shows less) until the user types something else.
TEST(Driver, TextTakesNoMoreThanItsFieldHolds) {
  Driver drv;
  Trace trace;
  tav::Str<30> wide, cell;
  tav::Str<20> narrow;
  tav::Str<5> bare;
  tav::Str<10> memo;
  tav::Long number, day, shortDay, longDay, cellDay;
  std::string free;
  number = 0;
  day = 0;
  shortDay = 0;
  longDay = 0;
  cellDay = 0;
  const std::string kLong = "Parker og hager og lekeplass";  // 28 characters
  auto id = tav::START([&] {
    ui::Window w("Lengder");
    w.entry("WIDE", ui::bind(wide), "@s20");      // a field wider than its picture
    w.entry("NARROW", ui::bind(narrow), "@s40");  // a picture wider than its field
    w.entry("BARE", ui::bind(bare), "@s");
    w.entry("FREE", ui::bind(free), "@s");
    w.memo("MEMO", ui::bind(memo));
    w.entry("NUMBER", ui::bind(number), "@n-14.");
    w.entry("DAY", ui::bind(day), "@d05.B");
    w.entry("SHORTDAY", ui::bind(shortDay), "@d5.B");
    w.entry("LONGDAY", ui::bind(longDay), "@d6");
    ui::ListFormat f;
    f.add({"Tekst", 20, ui::Align::Left, "@s20"});
    auto& list = w.list("LIST", f, 3);
    list.rows({row({""})}).select(1);
    ui::ListFormat days;
    days.add({"Dato", 8, ui::Align::Left, "@d05.B"});
    auto& dayList = w.list("DAYLIST", days, 3);
    dayList.rows({row({""})}).select(1);
    auto date = [](const tav::Long& v) { return tav::formatPicture("@d06.", v); };
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) {
        list.edit(1, 1, ui::bind(cell), "@s20");
        dayList.edit(1, 1, ui::bind(cellDay), "@d05.B");
      }
      if (ev->is(Ev::User)) {  // the program's own values
        wide = kLong;
        cell = kLong;
      }
      const std::string& c = ev->control;
      if (ev->kind == Ev::EditKey) trace.add(c + "=" + (c == "LIST" ? cell.clip() : date(cellDay)));
      if (ev->kind == Ev::Rejected) trace.add("Rejected " + c);
      if (ev->kind == Ev::Accepted) {
        trace.add(c + "=" + (c == "WIDE"       ? wide.clip()
                             : c == "NARROW"   ? narrow.clip()
                             : c == "BARE"     ? bare.clip()
                             : c == "FREE"     ? free
                             : c == "MEMO"     ? memo.clip()
                             : c == "DAY"      ? date(day)
                             : c == "SHORTDAY" ? date(shortDay)
                             : c == "LONGDAY"  ? date(longDay)
                                               : std::to_string(number.get())));
      }
    }
  });
  auto w = drv.waitWindow("Lengder");
  const std::string twentyFive = "Parker og hager og lek 12";
  const std::string sixty(60, 'x');
  struct Case {
    std::string control;
    std::string typed;
    int room;           // 0: no limit
    std::string taken;  // as the procedure saw it; "": refused whole
    std::string shows;  // what the field shows then; "": not looked at
  };
  std::vector<Case> cases = {
      {"WIDE", twentyFive, 20, "Parker og hager og l", ""},
      {"WIDE", "Parker", 20, "Parker", ""},
      {"NARROW", twentyFive, 20, "Parker og hager og l", ""},
      {"BARE", "Byggmester", 5, "Byggm", ""},
      {"FREE", sixty, 0, sixty, ""},
      {"MEMO", "ærøskøbing fjord", 10, "ærøskøbing", ""},  // characters, not their bytes
      {"NUMBER", "1.234.567.890.123", 0, "", "0"},         // refused by its picture, not cut
      {"LONGDAY", "24/12/20251", 10, "24.12.2025", ""},
      {"LIST", twentyFive, 20, "Parker og hager og l", ""},
  };
  // Each date field of a picture with a two-digit year ("@d05.B" and
  // "@d5.B"; an entry and an in-place editor) takes the same.
  const struct {
    const char* typed;
    const char* taken;
    const char* shows;  // in "@d05.B"; "@d5.B" leaves out the day's leading zero
  } dates[] = {
      {"15.03.2025", "15.03.2025", "15.03.25"}, {"1.3.2025", "01.03.2025", "01.03.25"},
      {"15032025", "15.03.2025", "15.03.25"},   {"01.03.25", "01.03.2025", "01.03.25"},
      {"150325", "15.03.2025", "15.03.25"},     {"1.3.25", "01.03.2025", "01.03.25"},
      {"15.03.25", "15.03.2025", "15.03.25"},   {"15.03.1925", "", "15.03.25"},
      {"01.03.20251", "01.03.2025", "01.03.25"},  // the eleventh character refused
  };
  for (const char* control : {"DAY", "SHORTDAY", "DAYLIST"})
    for (const auto& d : dates) {
      std::string shows = d.shows;
      if (std::string(control) == "SHORTDAY" && shows[0] == '0') shows.erase(0, 1);
      cases.push_back({control, d.typed, 10, d.taken, shows});
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control + " " + c.typed);
    const bool list = c.control == "LIST" || c.control == "DAYLIST";
    const ui::ControlState st = drv.control(w, c.control);
    EXPECT_EQ(list ? st.list.edit.maxChars : st.maxChars, c.room);
    const int beeps = drv.beeps();
    if (list)
      drv.edit(w, c.control, c.typed, Key::Enter);
    else
      drv.set(w, c.control, c.typed);
    const bool cut = c.room > 0 && tav::charCount(c.typed) > static_cast<size_t>(c.room);
    EXPECT_EQ(drv.beeps(), beeps + (cut ? 1 : 0));
    EXPECT_EQ(trace.take(), std::vector<std::string>{c.taken.empty() ? "Rejected " + c.control
                                                                      : c.control + "=" + c.taken});
    if (!c.shows.empty()) {
      const ui::ControlState now = drv.control(w, c.control);
      EXPECT_EQ(list ? now.list.edit.value : now.value, c.shows);
    }
  }

  // The program's values show as far as their picture does; the text shown,
  // handed back untyped (Enter in the editor, an entry left), leaves them whole.
  ui::post(w, 0);
  drv.settle(w);
  EXPECT_EQ(drv.value(w, "WIDE"), "Parker og hager og l");
  EXPECT_EQ(drv.control(w, "LIST").list.edit.value, "Parker og hager og l");
  drv.set(w, "WIDE", "Parker og hager og l");
  drv.edit(w, "LIST", "Parker og hager og l", Key::Enter);
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"WIDE=" + kLong, "LIST=" + kLong}));
  drv.set(w, "WIDE", "Parker og hager");
  drv.edit(w, "LIST", "Parker og hager", Key::Tab);
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"WIDE=Parker og hager", "LIST=Parker og hager"}));
  drv.closeBox(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

TEST(Driver, AcceptAllStopsAtARequiredBlankControl) {
  Driver drv;
  Demo d;
  auto id = tav::START([&] { d.run(); });
  auto w = drv.waitWindow("Demo");
  drv.press(w, "OK");
  EXPECT_FALSE(drv.pending()) << "no Completed, so no question";
  EXPECT_EQ(drv.focus(w), "LOC_NAME");
  EXPECT_EQ(d.trace.take(), std::vector<std::string>{"Accepted OK name= flag=0 amount=0"});

  drv.set(w, "LOC_NAME", "Kari");
  drv.press(w, "OK");
  drv.answer(drv.waitMessage(), 2);  // "Nei": the form stays open
  EXPECT_TRUE(drv.isOpen(w));
  drv.press(w, "CANCEL");
  drv.waitClosed(w);
  EXPECT_FALSE(d.saved);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

TEST(Driver, DragAndDropBetweenThreads) {
  Driver drv;
  Trace trace;
  auto source = tav::START([&] {
    ui::Window w("Tabell Leverandører");
    ui::ListFormat f;
    f.add({"Nr", 15}).add({"Navn", 30});
    auto& list = w.list("LEVLIST", f).dragId("LevList");
    list.rows({row({"L1", "Bygg AS"}), row({"L2", "Rør AS"})});
    while (auto ev = w.accept()) {
      if (ev->is(Ev::Drag, "LEVLIST")) {
        // The dragged row is current; its number is what the target gets.
        trace.add("drag " + ev->dragId + " row " + std::to_string(list.selected()));
        w.dropValue(list.rows()[list.selected() - 1][0].text);
      }
    }
  });
  auto target = tav::START([&] {
    ui::Window w("Tabell forbindelser");
    ui::ListFormat f;
    f.add({"Navn", 30});
    auto& list = w.list("FRBLIST", f).dropId("LevList").dropId("K_pList");
    w.list("OTHER", f);
    while (auto ev = w.accept()) {
      if (ev->is(Ev::Drop, "FRBLIST")) {
        auto rows = list.rows();
        rows.push_back(row({ev->text.c_str()}));
        list.rows(std::move(rows));
        trace.add("drop " + ev->dragId + " " + ev->text);
      }
    }
  });
  auto ws = drv.waitWindow("Tabell Leverandører");
  auto wt = drv.waitWindow("Tabell forbindelser");
  EXPECT_NE(drv.thread(ws), drv.thread(wt));
  drv.drag(ws, "LEVLIST", 2, wt, "FRBLIST");
  EXPECT_EQ(drv.rows(wt, "FRBLIST"), std::vector<std::vector<std::string>>{{"L2"}});
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"drag LevList row 2", "drop LevList L2"}));
  EXPECT_THROW(drv.drag(ws, "LEVLIST", 1, wt, "OTHER"), std::logic_error)
      << "a list without a matching drop id refuses the row";
  drv.closeBox(ws);
  drv.closeBox(wt);
  EXPECT_TRUE(tav::thread::join(source, drv.timeout()));
  EXPECT_TRUE(tav::thread::join(target, drv.timeout()));
}

// A browse that calls a form on its own thread; the form asks before it
// closes without saving.
TEST(Driver, NestedWindowsCloseCheckAndProgramEnd) {
  Driver drv;
  Trace trace;
  auto form = [&] {
    ui::Window w("Skjema");
    w.modal();
    w.button("OK", "OK");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::CloseWindow)) {
        if (ui::message("Lukke uten å lagre?", "Skjema", ui::Icon::Question,
                        ui::Button::Yes + ui::Button::No, ui::Button::No) == ui::Button::No)
          w.cancelClose();
      }
    }
    trace.add("form returned");
  };
  auto id = tav::START([&] {
    ui::Window w("Tabell");
    w.button("CHANGE", "&Endre");
    while (auto ev = w.accept()) {
      if (ev->accepted("CHANGE")) form();
      if (ev->is(Ev::CloseWindow)) trace.add("browse closing");
    }
  });
  auto browse = drv.waitWindow("Tabell");
  drv.press(browse, "CHANGE");
  auto f = drv.waitWindow("Skjema");
  EXPECT_EQ(drv.window(f).kind, ui::WindowKind::Modal);
  EXPECT_THROW(drv.press(browse, "CHANGE"), std::logic_error) << "the form covers its browse";

  drv.closeBox(f);
  auto m = drv.waitMessage();
  EXPECT_THROW(drv.press(f, "OK"), std::logic_error) << "the form waits for the answer";
  EXPECT_EQ(m.defaultButton, ui::Button::No);
  drv.answer(m, ui::Button::No);
  EXPECT_TRUE(drv.isOpen(f)) << "No keeps the form open";

  // Program end: the form is asked first, then the browse it returns to.
  tav::thread::requestClose(id);
  drv.answer(drv.waitMessage(), ui::Button::Yes);
  drv.waitClosed(f);
  drv.waitClosed(browse);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"form returned", "browse closing"}));
}

TEST(Driver, TabsEditInPlaceScrollingUserEventsAndTimer) {
  Driver drv;
  Trace trace;
  tav::Str<20> cell;
  cell = "Oslo";
  auto id = tav::START([&] {
    ui::Window w("Mekanikk");
    w.timer(100);
    auto& sheet = w.sheet("CURRENTTAB");
    sheet.tab("TAB1", "Leverandør på &nr.");
    sheet.tab("TAB2", "Leverandør på n&avn");
    sheet.tab("TAB3", "Skjult").hide();
    ui::ListFormat f;
    f.add({"Postnr", 4}).add({"Sted", 20});
    auto& list = w.list("LIST", f, 3).imm().alert(Key::MouseLeft2);
    list.rows({row({"0150", "Oslo"}), row({"5003", "Bergen"})}).select(1);
    while (auto ev = w.accept()) {
      switch (ev->kind) {
        case Ev::NewSelection:
          trace.add("tab " + std::to_string(sheet.choice()) + " " + sheet.chosenTab());
          break;
        case Ev::ScrollDown:
        case Ev::ScrollDrag:
          trace.add(std::string(ui::evName(ev->kind)) + " thumb " + std::to_string(ev->thumb));
          break;
        case Ev::AlertKey:
          list.edit(ev->row, 2, ui::bind(cell));
          break;
        case Ev::EditKey:
          trace.add(std::string("EditKey ") + ui::keyName(ev->key) + " cell=" + cell.clip());
          list.endEdit();
          break;
        case Ev::User:
          trace.add("user " + std::to_string(ev->code));
          break;
        case Ev::Timer:
          trace.add("timer");
          break;
        case Ev::Sized:
          trace.add("sized, list shows " + std::to_string(list.items()));
          break;
        default:
          break;
      }
    }
  });
  auto w = drv.waitWindow("Mekanikk");
  drv.chooseTab(w, "TAB2");
  EXPECT_THROW(drv.chooseTab(w, "TAB3"), std::logic_error) << "a hidden tab cannot be chosen";
  drv.key(w, "LIST", Key::Down);  // page-loaded: the procedure moves
  drv.dragThumb(w, "LIST", 40);
  drv.doubleClick(w, "LIST", 1, 2);
  EXPECT_EQ(drv.control(w, "LIST").list.edit.value, "Oslo");
  drv.edit(w, "LIST", "Drammen", Key::Down);
  EXPECT_FALSE(drv.control(w, "LIST").list.edit.row) << "the procedure ended the edit";
  std::thread other([&] { ui::post(w, 42); });  // from any thread
  other.join();
  drv.settle(w);
  drv.tick(w);
  drv.resize(w, "LIST", 8);
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"tab 2 TAB2", "ScrollDown thumb 0", "ScrollDrag thumb 40",
                                                    "EditKey Down cell=Drammen", "user 42", "timer",
                                                    "sized, list shows 8"}));
  drv.closeBox(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// As on the screen, a button leaves an open in-place editor first: the
// procedure ends the row before the act reaches it. The close box takes
// what the editor holds along with the close, so the row is ended once, by
// the close.
TEST(Driver, AnActElsewhereLeavesTheInPlaceEditorFirstAndTheCloseTakesItAlong) {
  Driver drv;
  Trace trace;
  tav::Str<20> cell;
  auto id = tav::START([&] {
    ui::Window w("Redigering");
    ui::ListFormat f;
    f.add({"Sted", 20});
    auto& list = w.list("LIST", f, 3);
    list.rows({row({"Oslo"})}).select(1);
    w.button("OK", "OK");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow) || ev->accepted("OK")) {
        cell = "Oslo";
        list.edit(1, 1, ui::bind(cell));
      }
      if (ev->kind == Ev::EditLeave) {
        trace.add("EditLeave to '" + ev->text + "' cell=" + cell.clip());
        list.endEdit();
      }
      if (ev->accepted("OK")) trace.add("OK");
      if (ev->is(Ev::CloseWindow)) trace.add("close cell=" + cell.clip());
    }
  });
  auto w = drv.waitWindow("Redigering");
  drv.press(w, "OK");
  drv.typeInEditor(w, "LIST", "Bergen");
  drv.closeBox(w);
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"EditLeave to 'OK' cell=Oslo", "OK", "close cell=Bergen"}));
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// A key from an in-place editor that the procedure has since moved to
// another cell (the key was on its way while it moved it) carries that
// other column's value: the cell edited now keeps its own, and the key
// still counts.
TEST(Driver, AKeyFromAnEditorSinceMovedStoresItsValueNowhere) {
  Driver drv;
  Trace trace;
  tav::Str<20> year, amount;
  auto id = tav::START([&] {
    ui::Window w("Perioder");
    ui::ListFormat f;
    f.add({"År", 4}).add({"Beløp", 15});
    auto& list = w.list("LIST", f, 3);
    list.rows({row({"2025", "40.000"})}).select(1);
    year = "2025";
    amount = "40.000";
    while (auto ev = w.accept()) {
      if (ev->is(Ev::OpenWindow)) list.edit(1, 2, ui::bind(amount));
      if (ev->kind != Ev::EditKey) continue;
      trace.add(std::string(ui::keyName(ev->key)) + " from field " + std::to_string(ev->column) + ": " + year.clip() +
                " " + amount.clip());
      // The row starts again at its first column, as after a save refused.
      list.edit(1, 1, ui::bind(year));
    }
  });
  auto w = drv.waitWindow("Perioder");
  drv.edit(w, "LIST", "40.900", Key::Enter);
  // A Tab typed in the amount's editor before the screen had moved it.
  ui::Input in;
  in.ev.kind = Ev::EditKey;
  in.ev.control = "LIST";
  in.ev.key = Key::Tab;
  in.ev.row = 1;
  in.ev.column = 2;
  in.value = "40.900";
  ASSERT_TRUE(ui::deliver(w, std::move(in)));
  drv.settle(w);
  EXPECT_EQ(trace.take(),
            (std::vector<std::string>{"Enter from field 2: 2025 40.900", "Tab from field 2: 2025 40.900"}));
  EXPECT_EQ(drv.control(w, "LIST").list.edit.value, "2025");
  drv.closeBox(w);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
}

// A halt ends its run of the program only: the next backend installed (a
// test program's next test) begins a run with no halt standing, so its exit
// asks its procedures again instead of closing them as a halt does.
TEST(Driver, HaltShowsItsMessageClosesEveryThreadAndEndsOnlyItsRun) {
  {
    Driver drv;
    auto other = tav::START([] {
      ui::Window w("Annet vindu");
      while (w.accept()) {
      }
    });
    drv.waitWindow("Annet vindu");
    auto id = tav::START([] {
      ui::halt("Alle kataloger må være angitt!");
    });
    auto m = drv.waitMessage();
    EXPECT_EQ(m.text, "Alle kataloger må være angitt!");
    drv.answer(m, ui::Button::Ok);
    EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
    EXPECT_TRUE(tav::thread::join(other, drv.timeout()));
    EXPECT_EQ(tav::thread::failure(id), "") << "a halt is no failure";
    EXPECT_EQ(drv.halted(), "Alle kataloger må være angitt!");
    EXPECT_TRUE(ui::halted());
  }
  Driver next;
  EXPECT_FALSE(ui::halted());
}

TEST(Driver, WaitsFailInsteadOfHanging) {
  Driver drv(std::chrono::milliseconds(20));
  EXPECT_THROW(drv.waitWindow("Finnes ikke"), ui::headless::Timeout);
  EXPECT_THROW(drv.waitMessage(), ui::headless::Timeout);
}

TEST(Driver, DialogsClipboardWaitCursorAndFrameStatus) {
  Driver drv;
  drv.setClipboardText("fra utklippstavlen");
  Trace trace;
  auto id = tav::START([&] {
    std::string file = "/tmp";
    trace.add(ui::fileDialog("Velg fil", file, "Tekst|*.txt", ui::FileMode::Save) ? "file " + file : "no file");
    std::string dir = "/tmp";
    trace.add(ui::fileDialog("Velg katalog", dir, {}, ui::FileMode::Directory) ? "dir " + dir : "no dir " + dir);
    std::string printer;
    trace.add(ui::printerDialog("Skriver", printer) ? "printer " + printer : "no printer");
    trace.add("clipboard " + ui::clipboard());
    ui::setClipboard("kopiert");
    ui::WaitCursor busy;
    ui::frameStatus(2, "Ny post vil bli lagret");
    ui::message("Vent");
  });
  auto d = drv.waitDialog();
  EXPECT_EQ(d.type, ui::Request::SaveFile);
  EXPECT_EQ(d.filter, "Tekst|*.txt");
  drv.answerDialog(d, "/tmp/ut.txt");
  d = drv.waitDialog();
  EXPECT_EQ(d.type, ui::Request::Directory);
  drv.answerDialog(d, std::nullopt);  // cancelled: the path stays as it was
  d = drv.waitDialog();
  EXPECT_EQ(d.type, ui::Request::Printer);
  drv.answerDialog(d, "Kontorskriver");
  auto m = drv.waitMessage();
  EXPECT_TRUE(drv.waitCursor());
  EXPECT_EQ(drv.frameStatus(2), "Ny post vil bli lagret");
  drv.answer(m, ui::Button::Ok);
  EXPECT_TRUE(tav::thread::join(id, drv.timeout()));
  EXPECT_FALSE(drv.waitCursor());
  EXPECT_EQ(drv.clipboardText(), "kopiert");
  EXPECT_EQ(trace.take(), (std::vector<std::string>{"file /tmp/ut.txt", "no dir /tmp", "printer Kontorskriver",
                                                    "clipboard fra utklippstavlen"}));
}

namespace {

// A row is one cell per field of its list's format: a row one cell short
// would show each later value under the heading before its own. Under the
// driver the model refuses it, and the window closed by that error says why.
TEST(Driver, AListRowOfTheWrongWidthIsRefused) {
  struct Case {
    const char* name;
    std::vector<const char*> cells;
    bool refused;
  } cases[] = {
      {"as many cells as fields", {"21", "Tekst", "100,00"}, false},
      {"one cell short", {"21", "100,00"}, true},
      {"one cell over", {"21", "Tekst", "100,00", "x"}, true},
  };
  for (const Case& c : cases) {
    Driver drv;
    auto id = tav::START([cells = c.cells] {
      ui::Window w("Rader");
      ui::ListFormat f;
      f.add({"Konto", 8}).below({"Tekst", 30}).add({"Beløp", 15});
      auto& list = w.list("LIST", f, 5);
      w.button("FILL", "Fyll");
      while (auto ev = w.accept()) {
        if (ev->accepted("FILL")) {
          ui::Row r;
          for (const char* t : cells) r.push_back(ui::Cell{t});
          list.rows({r});
        }
      }
    });
    auto w = drv.waitWindow("Rader");
    drv.press(w, "FILL");
    ASSERT_EQ(tav::thread::join(id, std::chrono::milliseconds(c.refused ? 5000 : 0)), c.refused) << c.name;
    if (!c.refused) {
      EXPECT_EQ(drv.rows(w, "LIST"), (std::vector<std::vector<std::string>>{{"21", "Tekst", "100,00"}})) << c.name;
      continue;
    }
    const std::string why = "list 'LIST': a row of " + std::to_string(c.cells.size()) + " cells for 3 fields";
    EXPECT_EQ(tav::thread::failure(id), why) << c.name;
    try {
      drv.press(w, "FILL");
      ADD_FAILURE() << c.name << ": the closed window took the press";
    } catch (const std::logic_error& e) {
      EXPECT_EQ(std::string(e.what()), "window 'Rader' is closed; its thread ended by an error: " + why) << c.name;
    }
  }
}

}  // namespace
