// The window layer's plain rules: list formats, popup strings, message-box
// answers, list moves, bindings.
#include <gtest/gtest.h>

#include "platform/ui/bind.h"
#include "platform/ui/listnav.h"
#include "platform/ui/state.h"
#include "platform/ui/window.h"

namespace ui = tav::ui;
using ui::Ev;
using ui::Key;

TEST(ListFormat, StackedBesideHiddenAndGroups) {
  // The supplier list's shape: number; name over address over postcode with
  // the place beside it; e-mail over web address; a hidden field.
  ui::ListFormat f;
  f.add({"Levererandør nr", 15})
      .add({"Navn", 30})
      .below({"Adresse", 30})
      .below({"Postnr.", 5})
      .beside({"", 20})
      .add({"Email", 50})
      .below({"URL", 255})
      .hidden({"LOKAL_EMAIL", 50})
      .group("Kontakt", 2);
  EXPECT_EQ(f.fields.size(), 8u);
  EXPECT_EQ(f.columns.size(), 3u);
  EXPECT_EQ(f.shownFields(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(f.rowLines(), 3);
  EXPECT_TRUE(f.fields[7].hidden);
  EXPECT_EQ(f.columns[0].group, "");
  EXPECT_EQ(f.columns[1].group, "Kontakt");
  EXPECT_EQ(f.columns[2].group, "Kontakt");
  EXPECT_THROW(f.group("x", 4), std::out_of_range);
}

TEST(ListFormat, ScrolledGroupsCoverTheLastColumnsWithoutOverlapping) {
  ui::ListFormat f;
  f.add({"Konto", 8}).add({"Konto tekst", 30}).add({"Ansvar", 7}).scroll(2, 30).add({"Budsjett", 12})
      .add({"Tekst", 40}).scroll(1, 20);
  ASSERT_EQ(f.scrolled.size(), 2u);
  EXPECT_EQ(f.scrolled[0].first, 1);
  EXPECT_EQ(f.scrolled[0].count, 2);
  EXPECT_EQ(f.scrolled[0].width, 30);
  EXPECT_EQ(f.scrolled[1].first, 4);
  EXPECT_EQ(f.scrolledGroup(0), nullptr);
  EXPECT_EQ(f.scrolledGroup(2), &f.scrolled[0]);
  EXPECT_EQ(f.scrolledGroup(3), nullptr);
  EXPECT_EQ(f.scrolledGroup(4), &f.scrolled[1]);
  EXPECT_THROW(f.scroll(6, 10), std::out_of_range);
  EXPECT_THROW(f.scroll(0, 10), std::out_of_range);
  EXPECT_THROW(f.scroll(1, 0), std::invalid_argument);
  EXPECT_THROW(f.scroll(2, 10), std::invalid_argument);  // the last column is scrolled already
}

TEST(ListFormat, AScrolledGroupShowsItsColumnsFromTheOffset) {
  struct Case {
    std::vector<int> widths;
    int shown, offset;
    std::vector<ui::ColumnSpan> spans;
  };
  const Case cases[] = {
      // Unscrolled: the first column fills what is shown, the rest is out of sight.
      {{120, 35, 35, 25, 25}, 119, 0, {{119, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
      // Scrolled into the first column: its start is cut, the next shows in part.
      {{120, 35, 35, 25, 25}, 119, 100, {{20, 100}, {35, 0}, {35, 0}, {25, 0}, {4, 0}}},
      // Scrolled past the first column exactly.
      {{120, 35, 35, 25, 25}, 119, 120, {{0, 120}, {35, 0}, {35, 0}, {25, 0}, {24, 0}}},
      // Beyond the end: held at the last place, the last column shown whole.
      {{120, 35, 35, 25, 25}, 119, 500, {{0, 120}, {34, 1}, {35, 0}, {25, 0}, {25, 0}}},
      // Before the start: held at the first.
      {{120, 35}, 100, -5, {{100, 0}, {0, 0}}},
      // Room for all: nothing to scroll, every column whole.
      {{10, 20}, 50, 7, {{10, 0}, {20, 0}}},
      // One column, a text wider than its place.
      {{300}, 80, 50, {{80, 50}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::scrolledSpans(c.widths, c.shown, c.offset), c.spans) << c.shown << " at " << c.offset;
  }
  EXPECT_EQ(ui::scrolledRange({120, 35, 35, 25, 25}, 119), 121);
  EXPECT_EQ(ui::scrolledRange({10, 20}, 50), 0);
}

TEST(Popup, ParsesItemsSeparatorsAndGreyItems) {
  struct Case {
    const char* menu;
    std::vector<std::string> texts;  // "-" for a separator, "~" prefix for grey
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"&Ny|&Endre|&Slette|-|&Velg", {"&Ny", "&Endre", "&Slette", "-", "&Velg"}, {1, 2, 3, 0, 4}},
      {"&Ny|~&Endre|~&Slette|-|~&Velg", {"&Ny", "~&Endre", "~&Slette", "-", "~&Velg"}, {1, 2, 3, 0, 4}},
      {"&Ny|&Endre|&Slette|-||", {"&Ny", "&Endre", "&Slette", "-", "", ""}, {1, 2, 3, 0, 4, 5}},
      {"Kontrakt", {"Kontrakt"}, {1}},
  };
  for (const auto& c : cases) {
    auto items = ui::parsePopup(c.menu);
    std::vector<std::string> texts;
    std::vector<int> numbers;
    for (auto& it : items) {
      texts.push_back(it.separator ? "-" : (it.grey ? "~" : "") + it.text);
      numbers.push_back(it.number);
    }
    EXPECT_EQ(texts, c.texts) << c.menu;
    EXPECT_EQ(numbers, c.numbers) << c.menu;
  }
}

TEST(MessageRequest, LinesAndTheAnswerWhenDismissed) {
  ui::Request r;
  r.text = "Forbindelsen finnes fra før.|Ønsker du å oppdatere denne?";
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"Forbindelsen finnes fra før.", "Ønsker du å oppdatere denne?"}));
  struct Case {
    int buttons;
    std::vector<std::string> custom;
    int escapeButton;  // the box's own
    int expected;
  };
  const Case cases[] = {
      {ui::Button::Yes + ui::Button::No + ui::Button::Cancel, {}, 0, ui::Button::Cancel},
      {ui::Button::Yes + ui::Button::No, {}, 0, ui::Button::No},
      {ui::Button::Ok, {}, 0, ui::Button::Ok},
      {0, {"Ja", "Nei"}, 0, 2},
      {0, {"&Vent", "&Avslutt"}, 1, 1},
  };
  for (const auto& c : cases) {
    r.buttons = c.buttons;
    r.custom = c.custom;
    r.escapeButton = c.escapeButton;
    EXPECT_EQ(r.escapeAnswer(), c.expected) << c.buttons;
  }
}

TEST(ListMove, PageLoadedListsScrollOtherListsSelect) {
  struct Case {
    Key key;
    bool imm;
    int rows, selected;
    std::optional<ui::ListMove> expected;
  };
  using M = ui::ListMove;
  const Case cases[] = {
      {Key::Down, true, 5, 5, M{Ev::ScrollDown, 5}},
      {Key::Down, true, 5, 2, M{Ev::ScrollDown, 2}},
      {Key::Up, true, 0, 0, M{Ev::ScrollUp, 0}},
      {Key::PgDn, true, 5, 1, M{Ev::PageDown, 1}},
      {Key::CtrlHome, true, 5, 3, M{Ev::ScrollTop, 3}},
      {Key::End, true, 5, 3, M{Ev::ScrollBottom, 3}},
      {Key::Down, false, 5, 2, M{Ev::NewSelection, 3}},
      {Key::Down, false, 5, 5, std::nullopt},
      {Key::Up, false, 5, 1, std::nullopt},
      {Key::PgDn, false, 5, 2, M{Ev::NewSelection, 5}},
      {Key::Home, false, 5, 4, M{Ev::NewSelection, 1}},
      {Key::Down, false, 0, 0, std::nullopt},
      {Key::Insert, true, 5, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = ui::listMove(c.key, c.imm, c.rows, c.selected, 3);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << ui::keyName(c.key) << " imm " << c.imm;
    if (got) {
      EXPECT_EQ(got->event, c.expected->event) << ui::keyName(c.key);
      EXPECT_EQ(got->row, c.expected->row) << ui::keyName(c.key);
    }
  }
}

TEST(Binding, FixedWidthTextAndNumbers) {
  tav::Str<5> s;
  s.clear();
  auto bs = ui::bind(s);
  bs.setText("Blåbær");  // cut at the field's width, in the field's code page
  EXPECT_EQ(bs.getText(), "Blåbæ");
  tav::Byte b;
  b = 0;
  auto bb = ui::bind(b);
  bb.setNumber(300);  // stored the way the runtime stores it
  EXPECT_EQ(bb.getNumber(), 44);
  tav::Long l;
  l = 0;
  ui::bind(l).setNumber(-2.9);
  EXPECT_EQ(l.get(), -2);
}

// A row the user clicked on an earlier page, as a row of the page now: by
// the rows' keys when the procedure gave them, else by their texts.
TEST(ListPages, ARowOfAnEarlierPageIsFoundByItsRecord) {
  auto rows = [](std::initializer_list<const char*> texts) {
    std::vector<ui::Row> out;
    for (auto t : texts) out.push_back(ui::Row{ui::Cell{t}});
    return out;
  };
  ui::Window w("Liste");
  ui::ListFormat f;
  f.add({"Navn", 10});
  ui::Control& list = w.list("LIST", f, 5);
  struct Case {
    const char* what;
    std::vector<ui::Row> now;
    int clicked, expected;
  };
  const Case cases[] = {
      {"the page moved up by one", rows({"A2", "A3", "A4", "A5"}), 2, 1},
      {"the record clicked at the top now", rows({"A3", "A4", "A5", "A6"}), 3, 1},
      {"the record left the page", rows({"A5", "A6", "A7", "A8"}), 2, 0},
      {"the same page again", rows({"A1", "A2", "A3", "A4"}), 4, 4},
      {"two rows alike: the nearer", rows({"A2", "A9", "A9", "A2"}), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.rows(rows({"A1", "A2", "A3", "A4"}));
    const uint64_t clickedOn = list.state().list.page;
    list.rows(c.now);
    EXPECT_EQ(list.rowNow(clickedOn, c.clicked), c.expected);
    EXPECT_EQ(list.rowNow(list.state().list.page, c.clicked), c.clicked) << "a row of the page now is itself";
  }
  // Rows that read alike are told apart by their keys.
  list.rows(rows({"Oslo", "Oslo", "Oslo"}));
  list.rowKeys({"11", "12", "13"});
  const uint64_t clickedOn = list.state().list.page;
  list.rows(rows({"Oslo", "Oslo", "Oslo"}));
  list.rowKeys({"13", "11", "12"});
  EXPECT_EQ(list.rowNow(clickedOn, 1), 2);
  EXPECT_EQ(list.rowNow(clickedOn, 3), 1);
}

// A procedure shows its page after every event, mostly unchanged; while the
// screen lags behind it on a busy machine, the page a click was made on
// must stay known however often the same page is sent again, and a page
// that is no longer known sends the click nowhere rather than to whatever
// its row shows now.
TEST(ListPages, APageSentAgainUnchangedKeepsItsNumberAndAForgottenPageFindsNoRow) {
  auto rows = [](int first) {
    std::vector<ui::Row> out;
    for (int i = first; i < first + 4; ++i) out.push_back(ui::Row{ui::Cell{"A" + std::to_string(i)}});
    return out;
  };
  auto keys = [](int first) {
    std::vector<std::string> out;
    for (int i = first; i < first + 4; ++i) out.push_back(std::to_string(i));
    return out;
  };
  for (const bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed by the procedure" : "known by the texts");
    ui::Window w("Liste");
    ui::ListFormat f;
    f.add({"Navn", 10});
    ui::Control& list = w.list("LIST", f, 5);
    auto send = [&](int first) {
      list.rows(rows(first));
      if (keyed) list.rowKeys(keys(first));
    };
    send(1);
    const uint64_t clickedOn = list.state().list.page;
    send(1);
    EXPECT_EQ(list.state().list.page, clickedOn) << "the same page again";
    send(2);
    EXPECT_NE(list.state().list.page, clickedOn);
    for (int i = 0; i < 100; ++i) send(2);  // shown again after every event
    EXPECT_EQ(list.rowNow(clickedOn, 3), 2) << "the page clicked on is still known";
    for (int i = 3; i < 103; ++i) send(i);  // pages that all differ
    EXPECT_EQ(list.rowNow(clickedOn, 3), 0) << "a forgotten page's row is no row";
  }
}
