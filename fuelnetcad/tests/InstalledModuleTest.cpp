#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "os/DebugOutput.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The CAD host as the desktop program reaches it: by path, its calls by name.
template <typename Function>
Function GasHostCall(const char* name) {
  static const os::HMODULE host = os::LoadLibrary(FUELNETCAD_HOSTRUNNER);
  return reinterpret_cast<Function>(os::GetProcAddress(host, name));
}

// The installed module (FuelNetCad_2k3x32.so) hosted as Dirur's start-up hosts it: it accepts the
// host's start, takes a drawing the host loads and goes with the host.
TEST(GasInstalledModule, TheHostTakesItInAndItTakesTheHostsDrawing) {
  auto initHost = GasHostCall<bool (*)(bool)>("initHostRunner");
  auto load = GasHostCall<os::HMODULE (*)(const char*)>("loadCadModule");
  auto setDrawing = GasHostCall<bool (*)(const char*, bool)>("setCurDb");
  auto drawingLoaded = GasHostCall<void (*)()>("notifyDrawingLoaded");
  auto deleteDrawing = GasHostCall<bool (*)(const char*)>("deleteDb");
  auto quitHost = GasHostCall<void (*)()>("uninitHostRunner");
  ASSERT_TRUE(initHost && load && setDrawing && drawingLoaded && deleteDrawing && quitHost);
  ASSERT_TRUE(initHost(false));
  os::DebugOutputCapture trace;
  ASSERT_TRUE(load(FUELNETCAD_MODULE));
  EXPECT_NE(trace.text().find(std::string("HostRunner: hosted ") + FUELNETCAD_MODULE + "\n"),
            std::string::npos)
      << trace.text();
  ASSERT_TRUE(setDrawing("Gas.dwg", true));
  drawingLoaded();
  {
    // The drawing's network container made the gas records' application names known.
    cad::ObjectPointer<cad::SymbolTable> names(cad::workingDatabase()->regAppTableId(),
                                               cad::OpenMode::kForRead);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->has("MVK_GAS_BT"));
    EXPECT_TRUE(names->has("MVK_GAS_ANS"));
  }
  {
    // ... and loaded its settings: the drawing holds every key.
    MARVEKVARS vars(cad::workingDatabase());
    int method = -1;
    EXPECT_TRUE(vars.getInt("GAS_GASVERFAHREN", &method, kVarsDrawing));
    std::string systems = "-";
    EXPECT_TRUE(vars.getString("GAS_HERSTELLER_ADDITIONALROHRSYSTEME", &systems, kVarsDrawing));
    EXPECT_EQ(systems, "");
  }
  EXPECT_TRUE(deleteDrawing("Gas.dwg"));
  quitHost();
}

}  // namespace
