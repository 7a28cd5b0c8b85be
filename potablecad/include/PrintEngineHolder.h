#pragma once
// The print engines of the module's printouts, one holder each, made on first request and destroyed
// when the module unloads; and the chart-print flag that makes every standard report unavailable while a
// dialog's chart is printed.

#include <cstdint>
#include <memory>

class CPrintEngine;

struct PrintEngineHolder {
  PrintEngineHolder();
  ~PrintEngineHolder();
  std::unique_ptr<CPrintEngine> engine;
  bool guard = false;  // the engine was made and the reset registered
};

// The holder's engine, made on the first call, when its reset is also registered for unload.
CPrintEngine* getPrintEngineOf(PrintEngineHolder& holder);
// Destroys the holder's engine, if any, and leaves the holder empty.
void resetPrintEngineHolder(PrintEngineHolder* holder);
// What the module's unload does: every registered holder is reset once, the registrations go.
void resetRegisteredPrintEngineHolders();

// The module-wide chart-print flag: 1 from a chart print until its button is destroyed.
uint8_t& chartPrintFlag();
