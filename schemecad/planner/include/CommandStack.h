#pragma once
// The CAD editor's command stack, absent in the host: commands added to it go nowhere and no command
// is found. The module keeps three of them from load to unload.

#include <string>

class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
};

class AcEdCommandStack : public AcRxObject {
 public:
  using CommandFunction = void (*)();
  // Returns 0 and adds nothing.
  virtual int addCommand(const char* group, const char* globalName, const char* localName, int flags,
                         CommandFunction function, void* contextMenu, int helpId, const char* helpFile,
                         void* reserved);
  // No command is found.
  virtual void* lookupGlobalCmd(const char* name);
  virtual void* lookupCmd(const char* name, const char* group);
};
