#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"

#include <gtest/gtest.h>

namespace {

// The installed module (FuelNetCad_2k3x32.so) as the CAD host loads it: by path, its entry by name;
// it takes a drawing and goes again.
TEST(GasInstalledModule, StartsInTheHostTakesADrawingAndGoesAgain) {
  os::HMODULE module = os::LoadLibrary(FUELNETCAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), MvkAppDbx::kRetOK);
  cad::Database drawing;
  cad::setWorkingDatabase(&drawing);
  EXPECT_EQ(entry(MvkAppDbx::kLoadDwgMsg, nullptr), MvkAppDbx::kRetOK);
  {
    // The drawing's network container made the gas records' application names known.
    cad::ObjectPointer<cad::SymbolTable> names(drawing.regAppTableId(), cad::OpenMode::kForRead);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->has("MVK_GAS_BT"));
    EXPECT_TRUE(names->has("MVK_GAS_ANS"));
  }
  cad::setWorkingDatabase(nullptr);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), MvkAppDbx::kRetOK);
}

}  // namespace
