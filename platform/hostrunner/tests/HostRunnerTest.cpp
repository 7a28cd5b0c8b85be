#include "../../os/tests/TestSupport.h"
#include "os/DebugOutput.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The host library as the desktop program reaches it: loaded by path, calls by name.
struct HostLibrary {
  HostLibrary() : module(os::LoadLibrary(MVK_HOSTRUNNER)) {
    init = reinterpret_cast<bool (*)(bool)>(os::GetProcAddress(module, "initHostRunner"));
    load = reinterpret_cast<os::HMODULE (*)(const char*)>(os::GetProcAddress(module, "loadCadModule"));
    uninit = reinterpret_cast<void (*)()>(os::GetProcAddress(module, "uninitHostRunner"));
    drawingLoaded = reinterpret_cast<void (*)()>(os::GetProcAddress(module, "notifyDrawingLoaded"));
  }
  os::HMODULE module;
  bool (*init)(bool);
  os::HMODULE (*load)(const char*);
  void (*uninit)();
  void (*drawingLoaded)();
};

std::string Received(os::HMODULE module) {
  auto f = reinterpret_cast<const char* (*)()>(os::GetProcAddress(module, "receivedMessages"));
  return f ? f() : "?";
}

TEST(HostRunner, ModulesGetInitOnLoadDrawingAndQuitThenUnloadStayingLoaded) {
  HostLibrary host;
  ASSERT_TRUE(host.module && host.init && host.load && host.uninit && host.drawingLoaded);
  ASSERT_TRUE(host.init(true));
  ostest::TempDir dir;
  // The same module under a second name is a link: it loads once.
  std::filesystem::create_symlink(MVK_TEST_MODULE, dir / "Second.so");
  os::DebugOutputCapture trace;
  os::HMODULE first = host.load(MVK_TEST_MODULE);
  ASSERT_TRUE(first);
  EXPECT_EQ(Received(first), "1");
  EXPECT_EQ(host.load((dir / "Second.so").c_str()), first);
  EXPECT_EQ(trace.text(), std::string("HostRunner: hosted ") + MVK_TEST_MODULE + "\n");
  os::HMODULE plain = host.load(MVK_HOSTRUNNER);  // a library without entry point is answered
  EXPECT_TRUE(plain);
  host.drawingLoaded();
  EXPECT_EQ(Received(first), "13");
  auto setCur = reinterpret_cast<bool (*)(const char*, bool)>(os::GetProcAddress(host.module, "setCurDb"));
  auto save =
      reinterpret_cast<bool (*)(const char*, const char*)>(os::GetProcAddress(host.module, "saveDbToDwg"));
  auto remove = reinterpret_cast<bool (*)(const char*)>(os::GetProcAddress(host.module, "deleteDb"));
  // A drawing made is loaded as one the CAD program opens; made current again it is not; deleted, it
  // is unloaded.
  ASSERT_TRUE(setCur && save && remove && setCur("Schema", true));
  EXPECT_EQ(Received(first), "133");
  ASSERT_TRUE(setCur("Schema", false));
  ASSERT_TRUE(setCur("Schema", true));
  ASSERT_TRUE(save("Schema", (dir / "Schema.dxf").c_str()));
  EXPECT_EQ(Received(first), "1339");
  ASSERT_TRUE(remove("Schema"));
  EXPECT_EQ(Received(first), "13394");
  host.uninit();
  EXPECT_EQ(Received(first), "1339482");
  EXPECT_TRUE(os::GetProcAddress(first, "receivedMessages"));  // still loaded
}

TEST(HostRunner, NonModulesAndRefusingModulesGiveNone) {
  HostLibrary host;
  ostest::TempDir dir;
  ostest::Touch(dir / "Text.so", "not a library");
  ostest::Touch(dir / "Short.so", "\x7f");
  // A module cut short has the signature but not its segments: refused, never mapped.
  std::string module;
  ASSERT_TRUE(os::ReadFile(MVK_TEST_MODULE, module));
  ostest::Touch(dir / "Cut.so", module.substr(0, module.size() / 2));
  const std::string cases[] = {"",         dir / "Missing.so", dir / "Text.so", dir / "Short.so",
                               dir.path(), dir / "Cut.so"};
  os::DebugOutputCapture trace;
  for (const std::string& path : cases) EXPECT_FALSE(host.load(path.c_str())) << path;
  // Only what looked like a library is traced.
  EXPECT_EQ(trace.text(), "HostRunner: not loaded " + dir / "Cut.so" + "\n");
  trace.Clear();
  std::filesystem::copy_file(MVK_TEST_MODULE, dir / "Refusing.so");
  ostest::EnvVar refuse("MVK_TEST_MODULE_REFUSE", "1");
  EXPECT_FALSE(host.load((dir / "Refusing.so").c_str()));
  EXPECT_EQ(trace.text(), "HostRunner: refused " + dir / "Refusing.so" + " (3)\n");
}

// A module learns the company and profile before its start; until the host is told them, none.
TEST(HostRunner, ModulesAreToldTheRegistryKeyBeforeTheirStart) {
  HostLibrary host;
  auto setKey = reinterpret_cast<void (*)(const char*, const char*)>(
      os::GetProcAddress(host.module, "setModuleRegistryKey"));
  ASSERT_TRUE(setKey && host.init(true));
  ostest::TempDir dir;
  auto keyAtInit = [&](const char* name) -> std::string {
    std::filesystem::copy_file(MVK_TEST_MODULE, dir / name);
    os::HMODULE module = host.load((dir / name).c_str());
    return module ? Received(module) + ":" +
                        reinterpret_cast<const char* (*)()>(os::GetProcAddress(module, "keyAtInit"))()
                  : "?";
  };
  EXPECT_EQ(keyAtInit("Untold.so"), "1:none");
  setKey("Firma", "Profil");
  EXPECT_EQ(keyAtInit("Told.so"), "1:Firma|Profil");
  setKey("Firma", nullptr);
  EXPECT_EQ(keyAtInit("CompanyOnly.so"), "1:Firma|(null)");
  host.uninit();
  ASSERT_TRUE(host.init(true));
  EXPECT_EQ(keyAtInit("AfterQuit.so"), "1:none");
  host.uninit();
}

}  // namespace

namespace {

struct NamedDrawings {
  NamedDrawings() : module(os::LoadLibrary(MVK_HOSTRUNNER)) {
    setCur = reinterpret_cast<bool (*)(const char*, bool)>(os::GetProcAddress(module, "setCurDb"));
    save = reinterpret_cast<bool (*)(const char*, const char*)>(os::GetProcAddress(module, "saveDbToDwg"));
    remove = reinterpret_cast<bool (*)(const char*)>(os::GetProcAddress(module, "deleteDb"));
  }
  os::HMODULE module;
  bool (*setCur)(const char*, bool);
  bool (*save)(const char*, const char*);
  bool (*remove)(const char*);
};

}  // namespace

TEST(HostRunner, NamedDrawingsAreMadeOnRequestSavedAsDxfAndDeleted) {
  NamedDrawings host;
  ASSERT_TRUE(host.setCur && host.save && host.remove);
  EXPECT_FALSE(host.setCur("PotableDesk", false));
  ASSERT_TRUE(host.setCur("PotableDesk", true));
  EXPECT_TRUE(host.setCur("PotableDesk", false));
  ostest::TempDir dir;
  const struct {
    const char* given;
    const char* written;
  } cases[] = {{"Schema.DWG", "Schema.dxf"}, {"Vorlage.dwt", "Vorlage.dxf"}, {"Plan", "Plan.dxf"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(host.save("PotableDesk", (dir / c.given).c_str())) << c.given;
    EXPECT_TRUE(os::FileExists(dir / c.written)) << c.given;
  }
  EXPECT_FALSE(host.save("HeatingDesk", (dir / "x.dxf").c_str()));
  EXPECT_TRUE(host.remove("PotableDesk"));
  EXPECT_FALSE(host.remove("PotableDesk"));
  EXPECT_FALSE(host.setCur("PotableDesk", false));
}
