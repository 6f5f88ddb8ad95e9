// Runs of reads that share read transactions.
//
// Outside a transaction every read of a record is a transaction of its own:
// the locks of every attached database are taken and given back, and the
// pages SQLite keeps are checked against the files, once per read. A report
// or a list that reads tens of thousands of records pays that per record.
//
// While a ReadBatch lives on a thread, the thread's reads outside a
// transaction share one read transaction, ended and begun again after
// kReadBatchReads reads or kReadBatchMillis milliseconds, whichever comes
// first, and always when the last batch of the thread ends. The invariant:
//
//   - A write of another station (thread or process) waits for a batch at
//     most the bound, counted from the batch transaction's first read to the
//     next read or the batch's end: far less than the busy timeout. A scope
//     therefore covers a run of reads only, not work that waits for the user
//     or for another thread. A thread about to wait for a shared file held
//     by another thread ends its batch transaction first.
//   - Reads in a batch see what was committed when its transaction began; as
//     writers cannot commit while it is open, that is also what is committed
//     now. Nothing a reader sees is older than the bound.
//   - A failure (any error but the end of a walk or a key not found) ends
//     the batch transaction: the caller may show it and wait for the user.
//   - Every write path ends the batch transaction before it runs: begin,
//     commit, rollback, add/put/erase and their checked forms, stream/flush,
//     create/build/pack, and the attaching of a directory. A write never
//     runs inside a read transaction, and begin() never meets one. An open
//     of a file whose directory is attached reads the table's schema as one
//     more read (a failed open, like any failure, ends the transaction).
//   - A thread about to wait for another thread on anything else calls
//     pauseReadBatch() first.
//   - A read in a batch sets the version this station knows exactly as a
//     read outside one: it is not inside a transaction of the program's.
//   - Inside a transaction begun with begin() or stream(), reads are part of
//     that transaction as always; the batch does nothing there.
//
// Batches nest: only the outermost one's end matters. A batch belongs to the
// thread that made it and must end on that thread.
#pragma once

namespace tav::store {

inline constexpr int kReadBatchReads = 1000;
inline constexpr int kReadBatchMillis = 5;

class ReadBatch {
 public:
  ReadBatch();
  ~ReadBatch();
  ReadBatch(const ReadBatch&) = delete;
  ReadBatch& operator=(const ReadBatch&) = delete;
};

// Ends the calling thread's batch transaction, if one is open; its batches
// go on, and the next read begins another.
void pauseReadBatch();

// Whether the calling thread has a read transaction of a batch open (tests).
bool readBatchOpen();

}  // namespace tav::store
