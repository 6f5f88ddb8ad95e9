#include "dictionary/integrity.h"

namespace tav::dict {

namespace st = tav::store;

namespace {
// Scopes nest: each gives back the one it found.
thread_local const st::File* tFile = nullptr;
thread_local st::Position tAt = 0;
}  // namespace

NumberedRecord::NumberedRecord(const st::File& file, st::Position at) : was_(tFile), wasAt_(tAt) {
  tFile = &file;
  tAt = at;
}

NumberedRecord::~NumberedRecord() {
  tFile = was_;
  tAt = wasAt_;
}

st::Position NumberedRecord::of(const st::File& file) { return tFile == &file ? tAt : 0; }

}  // namespace tav::dict
