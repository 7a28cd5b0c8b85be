/*
 * Implements the desktop program's entry points and lists them by ordinal in mvkOrdinalExports.
 * Set-up calls only append a text line to one shared list, which StartupCalls copies out and
 * ClearStartupCalls empties. The link query, zoom and current drawing go to whichever connection
 * GetCadConnection() returns, while sending and picking answer false on their own.
 */
#include "cadlink/Startup.h"

#include "cadlink/CadConnection.h"

#include "os/Module.h"

namespace cadlink {

namespace {
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Switch(int n, bool on) {
  Calls().push_back("connector" + std::to_string(n) + ":" + (on ? "1" : "0"));
}
}  // namespace

bool RegisterCadCommand(const char* text, const char* programs) {
  if (!text || !programs) return false;
  Calls().push_back(std::string("command:") + text + "|" + programs);
  return true;
}
void SetCadVersionChoice(bool older) {
  Calls().push_back(std::string("version:") + (older ? "1" : "0"));
}
void SetConnector1(bool on) {
  Switch(1, on);
}
void SetConnector2(bool on) {
  Switch(2, on);
}
void SetConnector3(bool on) {
  Switch(3, on);
}
void SetConnector4(bool on) {
  Switch(4, on);
}
void SetConnector5(bool on) {
  Switch(5, on);
}
void SetConnector6(bool on) {
  Switch(6, on);
}
bool IsLinkOn() {
  return GetCadConnection().IsLinked();
}
bool SendCadCommand(const char*, const char*) {
  return false;
}
bool ZoomToObject(const char* handle) {
  return handle && GetCadConnection().ZoomToHandle(handle);
}
// Leaves an empty string in the buffer, so a caller that reads it despite the false result finds
// no stale handle; a null or zero-sized buffer is not touched.
bool PickInCad(char* handle, int size) {
  if (handle && size > 0) handle[0] = '\0';
  return false;
}
// The static string keeps the returned text alive after the call, but the next call overwrites it,
// so callers must copy what they want to keep. No drawing gives null, not an empty string.
const char* CurrentDrawing() {
  static std::string drawing;
  drawing = GetCadConnection().CurrentDrawing();
  return drawing.empty() ? nullptr : drawing.c_str();
}

std::vector<std::string> StartupCalls() {
  return Calls();
}
void ClearStartupCalls() {
  Calls().clear();
}

}  // namespace cadlink

// The {0, nullptr} row can mark the end because the ordinals start at 1. The addresses lose their
// type here, so a changed signature must be matched wherever they are cast back.
extern "C" CADLINK_API const os::OrdinalExport mvkOrdinalExports[] = {
    {cadlink::kOrdRegisterCommand, reinterpret_cast<void*>(&cadlink::RegisterCadCommand)},
    {cadlink::kOrdSetCadVersion, reinterpret_cast<void*>(&cadlink::SetCadVersionChoice)},
    {cadlink::kOrdConnector1 + 0, reinterpret_cast<void*>(&cadlink::SetConnector1)},
    {cadlink::kOrdConnector1 + 1, reinterpret_cast<void*>(&cadlink::SetConnector2)},
    {cadlink::kOrdConnector1 + 2, reinterpret_cast<void*>(&cadlink::SetConnector3)},
    {cadlink::kOrdConnector1 + 3, reinterpret_cast<void*>(&cadlink::SetConnector4)},
    {cadlink::kOrdConnector1 + 4, reinterpret_cast<void*>(&cadlink::SetConnector5)},
    {cadlink::kOrdConnector1 + 5, reinterpret_cast<void*>(&cadlink::SetConnector6)},
    {cadlink::kOrdIsLinkOn, reinterpret_cast<void*>(&cadlink::IsLinkOn)},
    {cadlink::kOrdSendCommand, reinterpret_cast<void*>(&cadlink::SendCadCommand)},
    {cadlink::kOrdZoom, reinterpret_cast<void*>(&cadlink::ZoomToObject)},
    {cadlink::kOrdPick, reinterpret_cast<void*>(&cadlink::PickInCad)},
    {cadlink::kOrdCurrentDrawing, reinterpret_cast<void*>(&cadlink::CurrentDrawing)},
    {0, nullptr},
};
