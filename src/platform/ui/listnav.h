// What a move key does on a list, shared by the backends so the screen and
// the test driver behave alike.
//
// A page-loaded list (imm) holds only the rows its procedure read: every move
// key reaches the procedure as a scroll event, and the procedure moves the
// selection or reads further records. Other lists move their selection
// within the rows they have.
#pragma once

#include <optional>

#include "platform/ui/event.h"

namespace tav::ui {

struct ListMove {
  Ev event = Ev::NewSelection;  // NewSelection (row is the new selection) or a scroll event
  int row = 0;
};

// nullopt: the key is not a move key, or moves nowhere.
std::optional<ListMove> listMove(Key k, bool imm, int rows, int selected, int pageLines);

}  // namespace tav::ui
