#pragma once

#include "cad/Api.h"
#include "cad/Status.h"

namespace cad {

class Database;

// The host's lock on a drawing's document, taken around every change the modules make outside a
// command. A normal (write) lock; the status says whether it was granted. Locks nest.
class CAD_API DocLock {
 public:
  explicit DocLock(Database* db);
  ~DocLock();
  DocLock(const DocLock&) = delete;
  DocLock& operator=(const DocLock&) = delete;

  Status lockStatus() const { return status_; }

 private:
  Database* db_;
  Status status_;
};

// Locks currently held on a database.
CAD_API int docLockDepth(const Database* db);

// While alive, every new lock is refused with the given status (the host refuses locks while another
// document is busy). Tests use it to see what a module does then.
class CAD_API RefuseDocLocks {
 public:
  explicit RefuseDocLocks(Status status);
  ~RefuseDocLocks();
  RefuseDocLocks(const RefuseDocLocks&) = delete;
  RefuseDocLocks& operator=(const RefuseDocLocks&) = delete;

 private:
  Status previous_;
};

}  // namespace cad
