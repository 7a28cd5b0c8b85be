/*
 * Registration answers 0 and stores nothing, and both lookups answer null whatever name is asked
 * for.
 */
#include "CommandStack.h"

int AcEdCommandStack::addCommand(const char*, const char*, const char*, int, CommandFunction, void*, int,
                                 const char*, void*) {
  return 0;
}

void* AcEdCommandStack::lookupGlobalCmd(const char*) {
  return nullptr;
}

void* AcEdCommandStack::lookupCmd(const char*, const char*) {
  return nullptr;
}
