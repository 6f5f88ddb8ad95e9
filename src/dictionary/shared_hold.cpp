// The hold on a shared file, and the warnings said under it.
#include <exception>
#include <utility>
#include <vector>

#include "dictionary/shared.h"

namespace tav::dict {

namespace {

struct Said {
  std::string title, text;
  Icon icon;
};

thread_local int tDepth = 0;
thread_local std::vector<Said> tSaid;

}  // namespace

Hold::Hold(tav::store::File& f) {
  if (!f.decl().shared) return;
  hold_.emplace(f);
  counted_ = true;
  ++tDepth;
}

Hold::~Hold() {
  if (!counted_) return;
  // The file goes first: the user answers with nothing held.
  hold_.reset();
  if (--tDepth > 0) return;
  std::vector<Said> said;
  said.swap(tSaid);
  if (std::uncaught_exceptions() > 0) return;
  for (const Said& s : said) Messages().message(s.title, s.text, s.icon, Button_Ok, Button_Ok);
}

bool Holding() { return tDepth > 0; }

void SayAfterHold(std::string title, std::string text, Icon icon) {
  tSaid.push_back({std::move(title), std::move(text), icon});
}

}  // namespace tav::dict
