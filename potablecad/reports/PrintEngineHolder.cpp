#include "PrintEngineHolder.h"

#include "PrintEngine.h"

#include <algorithm>
#include <vector>

namespace {
// Trivially destructible, so a holder destroyed after the list can still ask.
bool printEngineUnloadListAlive = false;

// The holders to reset when the module unloads; made with the first registration, so it goes before
// the holders made earlier and resets them while they still exist.
struct PrintEngineUnloadList {
  std::vector<PrintEngineHolder*> holders;
  PrintEngineUnloadList() { printEngineUnloadListAlive = true; }
  void resetAll() {
    std::vector<PrintEngineHolder*> registered;
    registered.swap(holders);
    for (PrintEngineHolder* holder : registered) {
      resetPrintEngineHolder(holder);
      holder->guard = false;
    }
  }
  ~PrintEngineUnloadList() {
    resetAll();
    printEngineUnloadListAlive = false;
  }
};
PrintEngineUnloadList& printEngineUnloadList() {
  static PrintEngineUnloadList list;
  return list;
}
}  // namespace

PrintEngineHolder::PrintEngineHolder() = default;
// A holder that goes before the list (made after it) leaves the list, so the list never resets a
// holder that no longer exists.
PrintEngineHolder::~PrintEngineHolder() {
  if (!guard || !printEngineUnloadListAlive) return;
  std::vector<PrintEngineHolder*>& holders = printEngineUnloadList().holders;
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

CPrintEngine* getPrintEngineOf(PrintEngineHolder& holder) {
  if (!holder.guard) {
    holder.guard = true;
    holder.engine = CPrintEngine::newInstance();
    printEngineUnloadList().holders.push_back(&holder);
  }
  return holder.engine.get();
}

void resetPrintEngineHolder(PrintEngineHolder* holder) {
  if (holder) holder->engine.reset();
}

void resetRegisteredPrintEngineHolders() {
  printEngineUnloadList().resetAll();
}

uint8_t& chartPrintFlag() {
  static uint8_t flag = 0;
  return flag;
}
