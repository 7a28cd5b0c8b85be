#pragma once

#include "cadlink/Connection.h"

#include <string>
#include <vector>

// What the desktop program sets up in the CAD link at start-up, and the calls that need a running
// CAD program. None runs here: the link is off and every such call fails. The desktop program
// reaches these by ordinal (the table "mvkOrdinalExports").
namespace cadlink {

enum Ordinal : unsigned {
  kOrdRegisterCommand = 1,
  kOrdSetCadVersion = 2,
  kOrdConnector1 = 3,  // ... kOrdConnector1 + 5: the six connector switches
  kOrdIsLinkOn = 9,
  kOrdSendCommand = 10,
  kOrdZoom = 11,
  kOrdPick = 12,
  kOrdCurrentDrawing = 13,
};

extern "C" {
// A command text sent to the CAD programs named ("ALL" for every one).
CADLINK_API bool RegisterCadCommand(const char* text, const char* programs);
CADLINK_API void SetCadVersionChoice(bool older);
CADLINK_API void SetConnector1(bool on);
CADLINK_API void SetConnector2(bool on);
CADLINK_API void SetConnector3(bool on);
CADLINK_API void SetConnector4(bool on);
CADLINK_API void SetConnector5(bool on);
CADLINK_API void SetConnector6(bool on);
CADLINK_API bool IsLinkOn();
CADLINK_API bool SendCadCommand(const char* command, const char* argument);
CADLINK_API bool ZoomToObject(const char* handle);
CADLINK_API bool PickInCad(char* handle, int size);
CADLINK_API const char* CurrentDrawing();
}

// The set-up as made so far, in call order ("command:<text>|<programs>", "version:<0|1>",
// "connector<n>:<0|1>").
CADLINK_API std::vector<std::string> StartupCalls();
CADLINK_API void ClearStartupCalls();

}  // namespace cadlink
