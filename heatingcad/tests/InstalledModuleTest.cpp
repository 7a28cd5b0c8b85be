/*
 * Takes the built module through a whole life in the host: load by path, look up the entries by
 * name, initialise, set the language, announce a drawing, unload. The service registration and the
 * medium groups are read from the test's own side, so they show what the module's messages changed
 * in state shared with the process. Both must be there after the init message and gone after the
 * unload message.
 */
#include "HeatingCadApp.h"
#include "modelcore/LayerParts.h"
#include "os/Module.h"

#include <gtest/gtest.h>

namespace {

// The installed module (HeatingCad_2k3x32.so) as the CAD host loads it: by path, its entries by name.
TEST(InstalledModule, StartsInTheHostAndGoesAgain) {
  auto common = reinterpret_cast<void (*)(int, const char*)>(
      os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "initLanguage"));
  ASSERT_TRUE(common);
  common(0, "de");
  os::HMODULE module = os::LoadLibrary(HEATINGCAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  auto version = reinterpret_cast<int (*)(int*)>(os::GetProcAddress(module, "getDwgVersion"));
  auto minor = reinterpret_cast<int (*)()>(os::GetProcAddress(module, "releaseMinorVersion"));
  auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
  // Stops here if an entry is missing, since the calls below go straight through these pointers.
  ASSERT_TRUE(entry && version && minor && language);

  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), MvkAppDbx::kRetOK);
  language(0, "de");
  EXPECT_TRUE(MvkAppDbx::isServiceRegistered("HeatingCad12"));
  const mvkMediumGroup* heating = CMediumGroups::GetInstance()->GetGroup("MG_HE");
  ASSERT_NE(heating, nullptr);
  EXPECT_EQ(heating->trade, "H");
  EXPECT_NE(CMediumGroups::GetInstance()->GetGroup("MG_KA"), nullptr);
  int drawingVersion = 0;
  EXPECT_EQ(version(&drawingVersion), 8);
  EXPECT_EQ(drawingVersion, 31);
  EXPECT_EQ(minor(), 0);
  EXPECT_EQ(entry(MvkAppDbx::kLoadDwgMsg, nullptr), MvkAppDbx::kRetOK);

  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), MvkAppDbx::kRetOK);
  EXPECT_FALSE(MvkAppDbx::isServiceRegistered("HeatingCad12"));
  // Asks for the group again; the pointer fetched before unloading is not used any more.
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_HE"), nullptr);
  EXPECT_EQ(CMediumGroups::GetInstance()->GetGroup("MG_KA"), nullptr);
}

}  // namespace
