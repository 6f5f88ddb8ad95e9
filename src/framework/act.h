// The acts of an update form: the handling of one event (a refresh, one
// accepted field, a button).
//
// A read that fails (a lock another station holds past the wait, a broken
// file) says nothing about the record it looked for. Window code that went
// on after it would work from a buffer the failure left cleared or stale,
// and what it worked out (a code blanked, a total, an enabled button) would
// be shown and saved. So inside an act the first failed read stops the act:
// the read throws ActStopped, nothing after it runs, and the form puts every
// buffer of the thread's files back as the act found them (the user's typed
// edits are already in them then) and says the failure once. Which record
// is current in each file goes back too: an act may have read other records
// of a file on its way (a sub-form's list, a walk over a record's
// neighbours), and a save writes the current record.
//
// Reads inside a save's transaction never stop an act: the save has its own
// answer to a failure (its rollback and message). A window started inside
// an act (a picker, a sub-form) runs without it, under NoAct; when it
// closed because a read failed there (warning 35 said), StopActSaid()
// stops the act that started it, with nothing more said. So does an open
// refused for another station's lock (warning 30 said) inside the act: a
// helper that opens a file of its own never reads it closed.
//
// A refresh a window brings on itself (it gained the focus, it has a new
// size) reads again like any other. When it meets another station's lock
// that the user has been told of already (store::toldBefore: nothing read
// or written in that directory since), it has nothing new to show or say:
// an update form's act stops with nothing said, and a browse's refresh
// stops under OwnRefresh, the buffers put back and every list keeping the
// page it showed.
#pragma once

#include <string>
#include <vector>

#include "platform/store/file.h"

namespace tav::framework {

// Thrown by a read that failed inside an act (and by StopActSaid()).
struct ActStopped {
  bool said = false;  // the failure has been told already
};

// Every record buffer of the thread's files (not the ones all threads
// share), with its current record, as it was when imaged.
class BufferImage {
 public:
  BufferImage();
  void putBack() const;

 private:
  struct Kept {
    int file;
    std::vector<char> rec, memo;
    tav::store::File::Current at;
  };
  std::vector<Kept> kept_;
};

class Act {
 public:
  // Images every record buffer of the thread's files (not the ones all
  // threads share), with its current record, and makes a failed read throw.
  Act();
  ~Act();
  Act(const Act&) = delete;
  Act& operator=(const Act&) = delete;

  // Every buffer and current record back as the act found them.
  void putBack() const { image_.putBack(); }

  // Stops the thread's act (throws ActStopped{said}); once an act is
  // stopped, reads fail plainly again (the unwinding may read). Nothing
  // when no act runs, or inside a transaction.
  static void stopCurrent(bool said);

 private:
  BufferImage image_;
  Act* outer_;
  void (*hook_)();
  void (*refusedHook_)();
  bool stopped_ = false;
};

// No act on this thread for a scope: a nested window's run, a save.
class NoAct {
 public:
  NoAct();
  ~NoAct();
  NoAct(const NoAct&) = delete;
  NoAct& operator=(const NoAct&) = delete;

 private:
  Act* outer_;
};

// Whether an act runs on this thread.
bool InAct();

// A window started inside an act closed on a failed read it has said:
// stops the act (throws ActStopped{true}). Without an act it does nothing.
void StopActSaid();

// The last failed read (recalled as the thread's error) met another
// station's lock that the user has been told of, and nothing has been read
// or written in its directory since.
bool FailedReadToldBefore();

// A browse's own refresh (the focus regained, a new size), for a scope:
// the buffers are imaged, and a read that meets a lock the user was told of
// throws OwnRefreshStopped (any other failure is the window's, as before).
class OwnRefresh {
 public:
  OwnRefresh();
  ~OwnRefresh();
  OwnRefresh(const OwnRefresh&) = delete;
  OwnRefresh& operator=(const OwnRefresh&) = delete;
  // Every buffer and current record back as the refresh found them.
  void putBack() const { image_.putBack(); }

 private:
  BufferImage image_;
  bool outer_;
  void (*hook_)();
};
bool InOwnRefresh();
struct OwnRefreshStopped {};

}  // namespace tav::framework
