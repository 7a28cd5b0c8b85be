/*
 * Counts open connections in one process-wide integer, so a CConnection made while another is open
 * stays unconnected.
 */
#include "cadlink/Connection.h"

namespace cadlink {

namespace {
int g_open = 0;
}

CConnection::CConnection(int mode, int flags) : mode_(mode), flags_(flags), connected_(g_open == 0) {
  if (connected_) ++g_open;
}

CConnection::~CConnection() {
  if (connected_) --g_open;
}

int CConnection::OpenCount() {
  return g_open;
}

}  // namespace cadlink
