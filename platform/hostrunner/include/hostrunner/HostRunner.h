#pragma once

#include "os/Module.h"

#define HOSTRUNNER_API __attribute__((visibility("default")))

// The CAD host. Its calls are exported under these plain names; the desktop program loads
// the library itself and looks them up.
namespace HostRunnerInterface {

// Messages a CAD module's "acrxEntryPoint" (int message, void* application) receives; it answers 0
// when it accepts.
inline constexpr int kInitAppMsg = 1;
inline constexpr int kUnloadAppMsg = 2;
inline constexpr int kLoadDwgMsg = 3;    // a drawing was opened or made, the working drawing
inline constexpr int kUnloadDwgMsg = 4;  // the working drawing is about to be closed
inline constexpr int kQuitMsg = 8;       // the host is about to quit
inline constexpr int kSaveMsg = 9;       // the working drawing is about to be saved
inline constexpr int kRetOK = 0;
using EntryPoint = int (*)(int message, void* application);

extern "C" {
// Starts the host (with or without the solid modeller) and registers the drawing classes it reads
// (the one-value objects of older drawings); true when it runs.
HOSTRUNNER_API bool initHostRunner(bool solidModeller);
// The registry company and profile each library loadCadModule loads is told before its start,
// through its "setRegistryKey" (company, profile) or else its "setRegCompany" (company); a null or
// empty company tells none (the start).
HOSTRUNNER_API void setModuleRegistryKey(const char* company, const char* profile);
// Loads the library at the path as a CAD module, tells it the registry key (above) and sends its
// entry point the init message. The handle, or null when the library cannot be loaded or its entry
// point refuses. A library without an entry point is a plain library the later modules need: it
// stays loaded and is answered.
HOSTRUNNER_API os::HMODULE loadCadModule(const char* path);
// Sends every module that accepted the init message the load-drawing message (in load order) for
// the working drawing it has just been given.
HOSTRUNNER_API void notifyDrawingLoaded();
// Named hosted drawings (one per desktop module key). setCurDb makes the drawing of the name the
// working drawing, creating an empty one when create is set (every module gets the load-drawing
// message for it); false when there is none.
HOSTRUNNER_API bool setCurDb(const char* name, bool create);
// Saves the named drawing as DXF: a path ending in dwg, dwt or dxf (any case) is saved as
// "<stem>.dxf", any other gets ".dxf". False when there is no such drawing or the save fails.
HOSTRUNNER_API bool saveDbToDwg(const char* name, const char* path);
// Deletes the named drawing (no working drawing when it was the working one), after every module got
// the unload-drawing message with it as the working drawing (last loaded first); false when none.
HOSTRUNNER_API bool deleteDb(const char* name);
// Sends every module that accepted the init message the quit message, then the unload message, last
// loaded first. No library is unloaded.
HOSTRUNNER_API void uninitHostRunner();
}

}  // namespace HostRunnerInterface
