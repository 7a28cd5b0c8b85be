#include "HzRecordBlocks.h"

#include "os/BlockCutter.h"

#include <new>

namespace heating {

namespace {

bool fromRecordBlocks(std::size_t size) {
  return os::BlockCutter::Enabled() && os::BlockCutter::Fits(size);
}

}  // namespace

void* hzRecordNew(std::size_t size) {
  if (!fromRecordBlocks(size)) return ::operator new(size);
  // One cutter for every record class of a thread, so a component and its value record lie together.
  thread_local os::BlockCutter cutter;
  return cutter.Cut(size);
}

void hzRecordDelete(void* record, std::size_t size) noexcept {
  os::BlockCutter::Delete(record, fromRecordBlocks(size));
}

}  // namespace heating
