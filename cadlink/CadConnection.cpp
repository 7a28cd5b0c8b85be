/*
 * Keeps one process-wide pointer to the connection in use and routes callers through
 * GetCadConnection(), which falls back to an object that answers with failure or nothing when the
 * pointer is null. CExchangeScope and CPickResult are guards that look the connection up afresh
 * when they open and when they close, so the same one should stay installed for their whole life.
 * CCadConnectionDouble puts itself in that pointer on construction and the former value back on
 * destruction, answering from its public fields and logging to calls in between.
 */
#include "cadlink/CadConnection.h"

#include "cad/Status.h"

#include <cstdio>

namespace cadlink {

namespace {

// No CAD program runs beside the desktop on this platform.
class CNoCadConnection : public ICadConnection {
 public:
  void OpenScope(int, int) override {}
  void CloseScope() override {}
  bool LinkOn(int) override { return false; }
  void LinkOff() override {}
  bool IsLinked() override { return false; }
  bool HasCommand(const std::string&) override { return false; }
  ProNodePtr SendCommand(const std::string&, const CProNodeBase*, int) override { return nullptr; }
  bool ZoomToHandle(const std::string&) override { return false; }
  int Pick(const std::string&, cad::ResBufPtr& data) override {
    data.reset();
    return cad::RTERROR;
  }
  void ReleasePick(cad::ResBufPtr& data) override { data.reset(); }
  std::string CurrentDrawing() override { return {}; }
  void DesktopActive(int) override {}
  void Shutdown() override {}
  bool BeginSettings() override { return false; }
  bool DefineVariable(const std::string&, const std::string&, int) override { return false; }
  bool SetText(const std::string&, const std::string&) override { return false; }
  bool SetNumber(const std::string&, double) override { return false; }
  bool CommitSettings() override { return false; }
};

CNoCadConnection& NoConnection() {
  static CNoCadConnection none;
  return none;
}
ICadConnection*& Installed() {
  static ICadConnection* installed = nullptr;
  return installed;
}

// %g keeps six significant digits and drops trailing zeros: 7.0 is logged as "7", 2.50 as "2.5"
// and 1234567 as "1.23457e+06".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

ICadConnection::~ICadConnection() = default;

ICadConnection& GetCadConnection() {
  return Installed() ? *Installed() : NoConnection();
}

// Handing the returned pointer back later restores the former state, null included, which brings
// the fallback into use again. The caller keeps ownership and must replace the pointer before its
// object dies.
ICadConnection* SetCadConnection(ICadConnection* connection) {
  ICadConnection* previous = Installed();
  Installed() = connection;
  return previous;
}

CExchangeScope::CExchangeScope(int a, int b) {
  GetCadConnection().OpenScope(a, b);
}
CExchangeScope::~CExchangeScope() {
  GetCadConnection().CloseScope();
}

CPickResult::~CPickResult() {
  if (held_) GetCadConnection().ReleasePick(data_);
}

// held_ is set before the outcome is known, so a failed pick is released too. A second pick on the
// same object first releases the earlier data, which pairs each pick with one release.
int CPickResult::Pick(const std::string& prompt) {
  if (held_) GetCadConnection().ReleasePick(data_);
  held_ = true;
  return GetCadConnection().Pick(prompt, data_);
}

// Without data the loop is not entered and the result is empty; a chain of 0:INSERT, 5:2F skips
// the first item and yields "2F".
std::string CPickResult::Handle() const {
  for (const cad::ResBuf* item = data_.get(); item; item = item->next())
    if (item->restype == 5) return item->asText();
  return {};
}

CCadConnectionDouble::CCadConnectionDouble() : previous_(SetCadConnection(this)) {}
// Doubles that overlap must go in reverse order of construction; otherwise previous_ may point to
// one already destroyed, and that pointer would be installed.
CCadConnectionDouble::~CCadConnectionDouble() {
  SetCadConnection(previous_);
}

void CCadConnectionDouble::Offer(const std::string& name, const std::string& reply,
                                 const std::vector<std::pair<std::string, std::string>>& children) {
  if (reply.empty()) {
    // An empty function still occupies the key, so HasCommand finds the command while SendCommand
    // answers null.
    commands[name] = nullptr;
    return;
  }
  // Captures by value, because the reply is built afresh at each send, after the arguments may
  // have gone.
  commands[name] = [reply, children](const CProNodeBase*) {
    auto node = std::make_unique<CProNodeBase>(reply);
    for (const auto& [childName, value] : children) node->AddAtt(childName, value);
    return node;
  };
}

std::vector<std::string> CCadConnectionDouble::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  return found;
}

void CCadConnectionDouble::OpenScope(int a, int b) {
  calls.push_back("scope " + std::to_string(a) + " " + std::to_string(b));
}
void CCadConnectionDouble::CloseScope() {
  calls.push_back("end scope");
}
bool CCadConnectionDouble::LinkOn(int mode) {
  calls.push_back("link on " + std::to_string(mode));
  if (linkable) linked = true;
  return linked;
}
void CCadConnectionDouble::LinkOff() {
  calls.push_back("link off");
  linked = false;
}
bool CCadConnectionDouble::IsLinked() {
  return linked;
}
bool CCadConnectionDouble::HasCommand(const std::string& name) {
  return linked && commands.count(name) != 0;
}
ProNodePtr CCadConnectionDouble::SendCommand(const std::string& name, const CProNodeBase* node, int wait) {
  // Logged before the checks, so a send that fails still shows in calls; a missing node is written
  // as "-".
  calls.push_back("send " + name + " " + (node ? node->name : std::string("-")) + " " + std::to_string(wait));
  auto it = commands.find(name);
  if (!linked || it == commands.end() || !it->second) return nullptr;
  return it->second(node);
}
bool CCadConnectionDouble::ZoomToHandle(const std::string& handle) {
  calls.push_back("zoom " + handle);
  return linked && zoomResult;
}
int CCadConnectionDouble::Pick(const std::string& prompt, cad::ResBufPtr& data) {
  calls.push_back("pick " + prompt);
  data.reset();
  if (!linked) return cad::RTERROR;
  if (pickStatus == cad::RTNORM) data = cad::chainFromItems({{0, std::string("INSERT")}, {5, pickHandle}});
  return pickStatus;
}
void CCadConnectionDouble::ReleasePick(cad::ResBufPtr& data) {
  calls.push_back("release");
  data.reset();
}
std::string CCadConnectionDouble::CurrentDrawing() {
  return linked ? drawing : std::string();
}
void CCadConnectionDouble::DesktopActive(int flag) {
  calls.push_back("desktop active " + std::to_string(flag));
}
void CCadConnectionDouble::Shutdown() {
  calls.push_back("shutdown");
  linked = false;
}
// The settings calls only log and report linked; the order begin, set, commit is not checked here,
// so a test has to compare it through calls.
bool CCadConnectionDouble::BeginSettings() {
  calls.push_back("begin settings");
  return linked;
}
bool CCadConnectionDouble::DefineVariable(const std::string& name, const std::string& text, int flag) {
  calls.push_back("define " + name + " '" + text + "' " + std::to_string(flag));
  return linked;
}
bool CCadConnectionDouble::SetText(const std::string& name, const std::string& text) {
  calls.push_back("text " + name + " " + text);
  return linked;
}
bool CCadConnectionDouble::SetNumber(const std::string& name, double value) {
  calls.push_back("number " + name + " " + Number(value));
  return linked;
}
bool CCadConnectionDouble::CommitSettings() {
  calls.push_back("commit");
  return linked;
}

}  // namespace cadlink
