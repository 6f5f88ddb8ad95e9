// Tree lists: the rows' levels in the model, and opening and closing rows
// from the keyboard and the box through the headless driver.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace ui = tav::ui;
using ui::Ev;
using ui::Key;

namespace {

ui::TreeRow node(int level, std::string text) { return {level, {ui::Cell{std::move(text)}}}; }

std::vector<std::string> texts(ui::Control& t) {
  std::vector<std::string> out;
  for (auto& r : t.rows()) out.push_back(r[0].text);
  return out;
}

// A root, two cases (A closed with two notices, B without any), case C closed.
struct TreeModel : ::testing::Test {
  ui::Window w{"Tre"};
  ui::Control& t = w.list("TREE", ui::ListFormat().add({"Tekst", 40}), 10).tree();
  void SetUp() override { t.treeRows({node(0, "root"), node(-1, "A"), node(1, "B"), node(-1, "C")}); }
  static std::vector<ui::TreeRow> notices(const std::string& c) { return {node(2, c + "1"), node(2, c + "2")}; }
};

TEST_F(TreeModel, OpeningAndClosingOneRowKeepsTheSelectionOnItsRecord) {
  t.select(4);  // C
  t.openRow(2, notices("A"));
  EXPECT_EQ(texts(t), (std::vector<std::string>{"root", "A", "A1", "A2", "B", "C"}));
  EXPECT_EQ(t.levels(), (std::vector<int>{0, 1, 2, 2, 1, -1}));
  EXPECT_EQ(t.selected(), 6);
  EXPECT_EQ(t.parentRow(4), 2);
  EXPECT_EQ(t.parentRow(5), 1);
  EXPECT_EQ(t.parentRow(1), 0);

  // Opening an open row again replaces what is under it.
  t.openRow(2, {node(2, "A9")});
  EXPECT_EQ(texts(t), (std::vector<std::string>{"root", "A", "A9", "B", "C"}));

  t.select(3);  // A9: closing A leaves the selection on A
  t.closeRow(2);
  EXPECT_EQ(texts(t), (std::vector<std::string>{"root", "A", "B", "C"}));
  EXPECT_EQ(t.levels(), (std::vector<int>{0, -1, 1, -1}));
  EXPECT_EQ(t.selected(), 2);

  t.closeRow(3);  // B has nothing under it: no box
  EXPECT_EQ(t.level(3), 1);
}

TEST_F(TreeModel, OpenAllAndCloseAllInOnePass) {
  t.select(4);
  std::vector<std::string> asked;
  t.openAll([&](const ui::Row& r) {
    asked.push_back(r[0].text);
    // A's first notice has rows under it too: they are opened as well.
    if (r[0].text == "A") return std::vector<ui::TreeRow>{node(-2, "A1"), node(2, "A2")};
    if (r[0].text == "A1") return std::vector<ui::TreeRow>{node(3, "A1x")};
    return notices(r[0].text);
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "A1", "C"}));
  EXPECT_EQ(texts(t), (std::vector<std::string>{"root", "A", "A1", "A1x", "A2", "B", "C", "C1", "C2"}));
  EXPECT_EQ(t.levels(), (std::vector<int>{0, 1, 2, 3, 2, 1, 1, 2, 2}));
  EXPECT_EQ(t.selected(), 7);

  t.select(8);  // C1 goes with C
  t.closeAll(1);
  EXPECT_EQ(texts(t), (std::vector<std::string>{"root", "A", "B", "C"}));
  EXPECT_EQ(t.levels(), (std::vector<int>{0, -1, 1, -1}));
  EXPECT_EQ(t.selected(), 4);
}

// The alert browse's way: Ctrl+Right, Ctrl+Left and the box reach the
// procedure, which reads the rows under a case.
TEST(TreeKeys, CtrlRightCtrlLeftAndTheBoxOpenAndCloseTheSelectedRow) {
  ui::headless::Driver drv;
  std::atomic<int> alerts{0};
  tav::START([&] {
    ui::Window w("Varsler");
    auto& t = w.list("RELTREE", ui::ListFormat().add({"", 60}), 10).tree();
    t.treeRows({node(0, " Saker med varsler"), node(-1, "Sak: 1"), node(1, "Sak: 2")}).select(1);
    w.button("CLOSE", "Lukk");
    while (auto ev = w.accept()) {
      if (ev->is(Ev::Expanded, "RELTREE")) t.openRow(ev->row, {node(2, "Varsel nr. 1"), node(2, "Varsel nr. 2")});
      if (ev->is(Ev::Contracted, "RELTREE")) t.closeRow(ev->row);
      if (ev->is(Ev::AlertKey, "RELTREE")) ++alerts;
      if (ev->accepted("CLOSE")) w.close();
    }
  });
  auto w = drv.waitWindow("Varsler");
  drv.choose(w, "RELTREE", 2);
  drv.key(w, "RELTREE", Key::CtrlRight);
  EXPECT_EQ(drv.rows(w, "RELTREE").size(), 5u);
  EXPECT_EQ(drv.levels(w, "RELTREE"), (std::vector<int>{0, 1, 2, 2, 1}));
  drv.key(w, "RELTREE", Key::CtrlRight);  // already open: nothing
  drv.key(w, "RELTREE", Key::CtrlLeft);
  EXPECT_EQ(drv.levels(w, "RELTREE"), (std::vector<int>{0, -1, 1}));
  drv.key(w, "RELTREE", Key::CtrlLeft);  // already closed: nothing
  EXPECT_EQ(drv.rows(w, "RELTREE").size(), 3u);

  drv.choose(w, "RELTREE", 3);  // a case without notices has no box
  drv.key(w, "RELTREE", Key::CtrlRight);
  EXPECT_THROW(drv.clickBox(w, "RELTREE", 3), std::logic_error);

  drv.clickBox(w, "RELTREE", 2);
  EXPECT_EQ(drv.rows(w, "RELTREE")[2][0], "Varsel nr. 1");
  drv.clickBox(w, "RELTREE", 2);
  EXPECT_EQ(drv.rows(w, "RELTREE").size(), 3u);
  EXPECT_EQ(alerts, 0);
  drv.press(w, "CLOSE");
  drv.waitClosed(w);
}

TEST(TreeKeys, AnAlertedCtrlRightIsTheProceduresOwn) {
  ui::headless::Driver drv;
  std::atomic<int> alerted{0}, expanded{0};
  tav::START([&] {
    ui::Window w("Tre");
    auto& t = w.list("TREE", ui::ListFormat().add({"", 20}), 5).tree().alert(Key::CtrlRight);
    t.treeRows({node(0, "root"), node(-1, "A")}).select(2);
    while (auto ev = w.accept()) {
      if (ev->is(Ev::AlertKey, "TREE") && ev->key == Key::CtrlRight) ++alerted;
      if (ev->is(Ev::Expanded)) ++expanded;
    }
  });
  auto w = drv.waitWindow("Tre");
  drv.key(w, "TREE", Key::CtrlRight);
  EXPECT_EQ(alerted, 1);
  EXPECT_EQ(expanded, 0);
}

}  // namespace
