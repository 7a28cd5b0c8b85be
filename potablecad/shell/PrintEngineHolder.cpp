#include "PrintEngineHolder.h"

#include "PrintEngine.h"

#include <vector>

namespace {
// The holders to reset when the module unloads; made with the first registration, so it goes before
// the holders made earlier and resets them while they still exist.
struct PrintEngineUnloadList {
  std::vector<PrintEngineHolder*> holders;
  void resetAll() {
    std::vector<PrintEngineHolder*> registered;
    registered.swap(holders);
    for (PrintEngineHolder* holder : registered) {
      resetPrintEngineHolder(holder);
      holder->guard = false;
    }
  }
  ~PrintEngineUnloadList() { resetAll(); }
};
PrintEngineUnloadList& printEngineUnloadList() {
  static PrintEngineUnloadList list;
  return list;
}
}  // namespace

PrintEngineHolder::PrintEngineHolder() = default;
PrintEngineHolder::~PrintEngineHolder() = default;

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
