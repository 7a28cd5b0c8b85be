#include "LiveObjects.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace {

struct LiveObjectTable {
  std::mutex mutex;
  std::map<std::string, std::vector<void*>, std::less<>> byKind;
};

LiveObjectTable& liveObjectTable() {
  // Never destroyed: objects of other libraries may remove themselves during the process's exit.
  static LiveObjectTable* table = new LiveObjectTable;
  return *table;
}

}  // namespace

namespace mvk {

void addLiveObject(const char* kind, void* object) {
  if (!kind || !object) return;
  LiveObjectTable& table = liveObjectTable();
  std::lock_guard lock(table.mutex);
  table.byKind[kind].push_back(object);
}

void removeLiveObject(const char* kind, void* object) {
  if (!kind) return;
  LiveObjectTable& table = liveObjectTable();
  std::lock_guard lock(table.mutex);
  auto it = table.byKind.find(std::string_view(kind));
  if (it == table.byKind.end()) return;
  std::erase(it->second, object);
}

std::vector<void*> liveObjects(const char* kind) {
  if (!kind) return {};
  LiveObjectTable& table = liveObjectTable();
  std::lock_guard lock(table.mutex);
  auto it = table.byKind.find(std::string_view(kind));
  return it == table.byKind.end() ? std::vector<void*>{} : it->second;
}

}  // namespace mvk
