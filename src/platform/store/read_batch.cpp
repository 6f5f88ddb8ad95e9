// The calling thread's read batches: a count of the live scopes; the open
// read transaction itself is the connection's (see Connection::beginRead).
#include "platform/store/read_batch.h"

#include "platform/store/internal.h"

namespace tav::store {
namespace {
thread_local int tDepth = 0;
}  // namespace

ReadBatch::ReadBatch() { ++tDepth; }

ReadBatch::~ReadBatch() {
  if (--tDepth == 0) endThreadBatch();
}

bool batching() { return tDepth > 0; }

void endThreadBatch() {
  if (Connection* c = currentConnection()) c->endBatch();
}

void pauseReadBatch() { endThreadBatch(); }

bool readBatchOpen() {
  const Connection* c = currentConnection();
  return c && c->batchTxn && c->sqlOpen();
}

}  // namespace tav::store
