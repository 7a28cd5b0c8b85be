/*
 * Counts the document locks held on each database and lets a scope refuse new ones. A lock that is
 * refused, or that names no database, carries an error status and is not counted.
 */
#include "cad/DocLock.h"

#include <map>

namespace cad {

namespace {
// User-interface thread only, as the host's documents are.
std::map<const Database*, int>& Depths() {
  static std::map<const Database*, int> depths;
  return depths;
}
Status g_refusal = eOk;
}  // namespace

DocLock::DocLock(Database* db) : db_(db), status_(eOk) {
  if (!db_)
    status_ = eNullObjectId;
  else if (g_refusal != eOk)
    status_ = g_refusal;
  else
    ++Depths()[db_];
}

DocLock::~DocLock() {
  // A lock that was not granted added nothing to the count, so it takes nothing away.
  if (status_ != eOk) return;
  auto it = Depths().find(db_);
  if (it != Depths().end() && --it->second <= 0) Depths().erase(it);
}

int docLockDepth(const Database* db) {
  auto it = Depths().find(db);
  return it == Depths().end() ? 0 : it->second;
}

RefuseDocLocks::RefuseDocLocks(Status status) : previous_(g_refusal) {
  g_refusal = status;
}

RefuseDocLocks::~RefuseDocLocks() {
  g_refusal = previous_;
}

}  // namespace cad
