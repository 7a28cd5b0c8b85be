#pragma once

#include "ProNode.h"
#include "cad/ResBuf.h"
#include "cadlink/Connection.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace cadlink {

// The connection to a CAD program running beside the desktop. The process has one; without a CAD
// program it answers that none is linked, offers no command, replies with nothing, zooms to nothing
// and picks nothing (RTERROR).
class CADLINK_API ICadConnection {
 public:
  virtual ~ICadConnection();
  // An exchange with the CAD program is bracketed by a scope (two flags).
  virtual void OpenScope(int a, int b) = 0;
  virtual void CloseScope() = 0;
  virtual bool LinkOn(int mode) = 0;
  virtual void LinkOff() = 0;
  virtual bool IsLinked() = 0;
  // True when the CAD program offers the named command.
  virtual bool HasCommand(const std::string& name) = 0;
  // Sends a named command with a node (or none); the reply, or null.
  virtual ProNodePtr SendCommand(const std::string& name, const CProNodeBase* node, int wait) = 0;
  virtual bool ZoomToHandle(const std::string& handle) = 0;
  // The user picks an object: RTNORM and the object's data (group 5: its handle), else another status.
  virtual int Pick(const std::string& prompt, cad::ResBufPtr& data) = 0;
  virtual void ReleasePick(cad::ResBufPtr& data) = 0;
  // The drawing open in the CAD program, empty when none.
  virtual std::string CurrentDrawing() = 0;
  virtual void DesktopActive(int flag) = 0;
  virtual void Shutdown() = 0;
  // A transaction that sets variables of the CAD program.
  virtual bool BeginSettings() = 0;
  virtual bool DefineVariable(const std::string& name, const std::string& text, int flag) = 0;
  virtual bool SetText(const std::string& name, const std::string& text) = 0;
  virtual bool SetNumber(const std::string& name, double value) = 0;
  virtual bool CommitSettings() = 0;
};

// The process's connection.
CADLINK_API ICadConnection& GetCadConnection();
// Installs a connection (null: the one without a CAD program); returns the one installed before
// (null for that one).
CADLINK_API ICadConnection* SetCadConnection(ICadConnection* connection);

// Opens an exchange scope and closes it when it goes.
class CADLINK_API CExchangeScope {
 public:
  CExchangeScope(int a, int b);
  ~CExchangeScope();
  CExchangeScope(const CExchangeScope&) = delete;
  CExchangeScope& operator=(const CExchangeScope&) = delete;
};

// A pick and its result, released through the connection when it goes (also on an early return).
class CADLINK_API CPickResult {
 public:
  CPickResult() = default;
  ~CPickResult();
  CPickResult(const CPickResult&) = delete;
  CPickResult& operator=(const CPickResult&) = delete;
  int Pick(const std::string& prompt);
  // The text of the first group-5 item, empty when there is none.
  std::string Handle() const;

 private:
  cad::ResBufPtr data_;
  bool held_ = false;
};

// A stand-in CAD program for tests: linked or not, the commands it offers with their replies, a
// pick, and every call recorded in order ("scope 1 1", "send BqTechShowElements 1A 1", "zoom 1A",
// "pick <prompt>", "release", "define NAME", "text NAME value", "number NAME 7", "commit" ...).
// Installs itself while it lives.
class CADLINK_API CCadConnectionDouble : public ICadConnection {
 public:
  using Reply = std::function<ProNodePtr(const CProNodeBase* node)>;
  CCadConnectionDouble();
  ~CCadConnectionDouble() override;

  bool linked = true;
  bool linkable = true;
  std::string drawing;
  std::map<std::string, Reply> commands;  // offered commands; an empty reply sends none back
  int pickStatus = 5100;                  // RTNORM
  std::string pickHandle;
  bool zoomResult = true;
  std::vector<std::string> calls;

  // Offers a command that replies with a node named `reply` with attributes (name, value).
  void Offer(const std::string& name, const std::string& reply = {},
             const std::vector<std::pair<std::string, std::string>>& children = {});
  // The calls that begin with the text.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

  void OpenScope(int a, int b) override;
  void CloseScope() override;
  bool LinkOn(int mode) override;
  void LinkOff() override;
  bool IsLinked() override;
  bool HasCommand(const std::string& name) override;
  ProNodePtr SendCommand(const std::string& name, const CProNodeBase* node, int wait) override;
  bool ZoomToHandle(const std::string& handle) override;
  int Pick(const std::string& prompt, cad::ResBufPtr& data) override;
  void ReleasePick(cad::ResBufPtr& data) override;
  std::string CurrentDrawing() override;
  void DesktopActive(int flag) override;
  void Shutdown() override;
  bool BeginSettings() override;
  bool DefineVariable(const std::string& name, const std::string& text, int flag) override;
  bool SetText(const std::string& name, const std::string& text) override;
  bool SetNumber(const std::string& name, double value) override;
  bool CommitSettings() override;

 private:
  ICadConnection* previous_;
};

}  // namespace cadlink
