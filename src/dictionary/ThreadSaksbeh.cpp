#include "dictionary/open.h"
#include "dictionary/shared.h"

namespace tav::dict {

Saksbeh_File& ThreadSaksbeh() {
  thread_local Saksbeh_File own;
  return own;
}

OpenThreadSaksbeh::OpenThreadSaksbeh() {
  Saksbeh_File& f = ThreadSaksbeh();
  if (f.isOpen()) return;
  refused_ = !OpenDataFile(f);
  closes_ = !refused_;
}

OpenThreadSaksbeh::~OpenThreadSaksbeh() {
  // Closed with the list that opened it: the next one opens the file of
  // the data set then in force.
  if (closes_) ThreadSaksbeh().close();
}

}  // namespace tav::dict
