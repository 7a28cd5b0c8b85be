#include "TestSupport.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Registry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;
using os::HKEY_CLASSES_ROOT;
using os::HKEY_CURRENT_USER;
using os::HKEY_LOCAL_MACHINE;
using os::RegValue;
using ostest::EnvVar;
using ostest::TempDir;

std::string Read(const std::string& path) {
  std::string content;
  EXPECT_TRUE(os::ReadFile(path, content)) << path;
  return content;
}

void WriteHiveFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Every test has its own hive folder.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { os::SetRegistryDirectory(dir_.path()); }
  void TearDown() override { os::SetRegistryDirectory(""); }
  std::string Hive(const char* name) const { return dir_.path() + "/" + name; }
  // Forgets the hives in memory, so the next call reads the files.
  void Reload() { os::SetRegistryDirectory(dir_.path()); }

  TempDir dir_;
};

TEST_F(Registry, WritesTheWindowsRegFormat) {
  const char* key = "Software\\Marvek GmbH\\Env";
  ASSERT_TRUE(
      os::RegSetValue(HKEY_LOCAL_MACHINE, key, "CommonFiles", RegValue::Text("C:\\Common \"Files\"\\")));
  ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, key, "Count", RegValue::Dword(10)));
  ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, key, "", RegValue::Text("standard")));
  ASSERT_TRUE(
      os::RegSetValue(HKEY_LOCAL_MACHINE, key, "Path", RegValue::Text("%TEMP%\\x", os::REG_EXPAND_SZ)));
  ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, "Software\\B", "Raw", RegValue::Binary("\x01\xff")));
  EXPECT_EQ(Read(Hive("HKLM.reg")),
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Marvek GmbH]\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Marvek GmbH\\Env]\r\n"
            "\"CommonFiles\"=\"C:\\\\Common \\\"Files\\\"\\\\\"\r\n"
            "\"Count\"=dword:0000000a\r\n"
            "@=\"standard\"\r\n"
            "\"Path\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\B]\r\n"
            "\"Raw\"=hex:01,ff\r\n\r\n");
  EXPECT_FALSE(fs::exists(Hive("HKCU.reg")));
}

TEST_F(Registry, ValuesSurviveTheFileWithTheirTypes) {
  const std::string longText(300, 'x');
  struct Case {
    const char* name;
    RegValue value;
  } cases[] = {
      {"Text", RegValue::Text("Größe \\ \"Ä\" ✓")},
      {"", RegValue::Text("default")},
      {"Expand", RegValue::Text("%HOME%/x", os::REG_EXPAND_SZ)},
      {"Lines", RegValue::Text("one\r\ntwo")},
      {"Long", RegValue::Text(longText)},
      {"Dword", RegValue::Dword(0xFFFFFFFF)},
      {"Multi", RegValue::Text(std::string("a\0bc", 4), os::REG_MULTI_SZ)},
      {"Binary", RegValue::Binary(std::string("\0\x01\x80\xff", 4))},
      {"LongBinary", RegValue::Binary(std::string(100, '\x7f'))},
      {"Qword", RegValue::Binary("12345678", 11)},
      {"@", RegValue::Text("named at")},
  };
  for (const Case& c : cases) ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "Software\\T", c.name, c.value));
  std::string written = Read(Hive("HKCU.reg"));
  Reload();
  for (const Case& c : cases) {
    std::optional<RegValue> got = os::RegGetValue(HKEY_CURRENT_USER, "software\\t", c.name);
    ASSERT_TRUE(got.has_value()) << c.name;
    EXPECT_EQ(*got, c.value) << c.name;
  }
  EXPECT_EQ(os::HiveText(HKEY_CURRENT_USER), written);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirOrderAndSpelling) {
  for (const char* name : {"Zeta", "alpha", "Mid"}) {
    ASSERT_TRUE(os::RegCreateKey(HKEY_LOCAL_MACHINE, std::string("Root\\") + name));
    ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, "Root", name, RegValue::Dword(1)));
  }
  ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, "ROOT", "ZETA", RegValue::Dword(2)));
  ASSERT_TRUE(os::RegCreateKey(HKEY_LOCAL_MACHINE, "root/ALPHA"));
  Reload();
  EXPECT_EQ(os::RegEnumKeys(HKEY_LOCAL_MACHINE, "root"), (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(os::RegEnumValueNames(HKEY_LOCAL_MACHINE, "Root"),
            (std::vector<std::string>{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(os::RegGetValue(HKEY_LOCAL_MACHINE, "rOOt", "zeta"), RegValue::Dword(2));
  EXPECT_TRUE(os::RegKeyExists(HKEY_LOCAL_MACHINE, "ROOT\\mid"));
  EXPECT_FALSE(os::RegEnumKeys(HKEY_LOCAL_MACHINE, "Nothing").has_value());
}

TEST_F(Registry, DeletesValuesAndWholeKeys) {
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "A\\B\\C", "v", RegValue::Text("1")));
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "A", "w", RegValue::Text("2")));
  EXPECT_TRUE(os::RegDeleteValue(HKEY_CURRENT_USER, "a", "W"));
  EXPECT_FALSE(os::RegDeleteValue(HKEY_CURRENT_USER, "a", "W"));
  EXPECT_FALSE(os::RegDeleteValue(HKEY_CURRENT_USER, "missing", "v"));
  EXPECT_TRUE(os::RegDeleteKey(HKEY_CURRENT_USER, "a\\b"));
  EXPECT_FALSE(os::RegDeleteKey(HKEY_CURRENT_USER, "a\\b"));
  EXPECT_FALSE(os::RegDeleteKey(HKEY_CURRENT_USER, ""));  // the root stays
  Reload();
  EXPECT_TRUE(os::RegKeyExists(HKEY_CURRENT_USER, "A"));
  EXPECT_FALSE(os::RegKeyExists(HKEY_CURRENT_USER, "A\\B\\C"));
  EXPECT_FALSE(os::RegGetValue(HKEY_CURRENT_USER, "A", "w").has_value());
}

TEST_F(Registry, RefusesNamesTheFileCannotHold) {
  for (const char* key : {"A\\\\B", "\\A", "A\\", "A\nB"})
    EXPECT_FALSE(os::RegSetValue(HKEY_CURRENT_USER, key, "v", RegValue::Dword(1))) << key;
  EXPECT_FALSE(os::RegSetValue(HKEY_CURRENT_USER, "A", "two\nlines", RegValue::Dword(1)));
  EXPECT_FALSE(fs::exists(Hive("HKCU.reg")));
}

TEST_F(Registry, FileRoundTripIsByteIdentical) {
  const std::string body =
      "[HKEY_CLASSES_ROOT\\.txt]\n"
      "@=\"txtfile\"\n"
      "\"Content Type\"=\"text/plain\"\n"
      "\n"
      "[HKEY_CLASSES_ROOT\\.txt\\ShellNew]\n"
      "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
      "  16,17,18,19,1a,1b,1c,1d,1e,1f,20\n"
      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
      "\"Hex text\"=hex(1):61,00,00,00\n"
      "\"Unterminated\"=hex(1):61,00\n"
      "\"Short dword\"=hex(4):01,02\n"
      "\"None\"=hex(0):\n"
      "\"Escapes \\\\ \\\"\"=\"ü\"\n"
      "\n";
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"LF", "Windows Registry Editor Version 5.00\n\n" + body},
      {"BOM", "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n" + body},
  };
  std::string crlf;
  for (char c : cases[0].file) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHiveFile(Hive("HKCR.reg"), c.file);
    Reload();
    EXPECT_EQ(os::HiveText(HKEY_CLASSES_ROOT), c.file);
    // A change undone writes the file twice; it ends as it was.
    ASSERT_TRUE(os::RegSetValue(HKEY_CLASSES_ROOT, ".txt", "extra", RegValue::Dword(1)));
    ASSERT_TRUE(os::RegDeleteValue(HKEY_CLASSES_ROOT, ".txt", "extra"));
    EXPECT_EQ(Read(Hive("HKCR.reg")), c.file);
  }
  WriteHiveFile(Hive("HKCR.reg"), crlf);
  Reload();
  EXPECT_EQ(os::HiveText(HKEY_CLASSES_ROOT), crlf);
  EXPECT_EQ(os::RegGetValue(HKEY_CLASSES_ROOT, ".TXT\\shellnew", "Hex text"), RegValue::Text("a"));
  EXPECT_EQ(os::RegGetValue(HKEY_CLASSES_ROOT, ".txt\\ShellNew", "Multi"),
            RegValue::Text(std::string("a\0b", 3), os::REG_MULTI_SZ));
  EXPECT_EQ(os::RegGetValue(HKEY_CLASSES_ROOT, ".txt\\ShellNew", "Escapes \\ \""), RegValue::Text("ü"));
  EXPECT_EQ(os::RegGetValue(HKEY_CLASSES_ROOT, ".txt\\ShellNew", "Short dword"),
            RegValue::Binary("\x01\x02", os::REG_DWORD));
}

TEST_F(Registry, ReadsUtf16AndWritesUtf8) {
  std::u16string text =
      u"\uFEFFWindows Registry Editor Version "
      u"5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Größe\"=\"Maß\"\r\n\r\n";
  std::string bytes;
  for (char16_t u : text) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  WriteHiveFile(Hive("HKCU.reg"), bytes);
  EXPECT_EQ(os::RegGetValue(HKEY_CURRENT_USER, "Software", "GRÖßE"), std::nullopt);  // only ASCII folds
  EXPECT_EQ(os::RegGetValue(HKEY_CURRENT_USER, "software", "Größe"), RegValue::Text("Maß"));
  ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "Software", "n", RegValue::Dword(3)));
  EXPECT_EQ(
      Read(Hive("HKCU.reg")),
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Größe\"=\"Maß\"\r\n"
      "\"n\"=dword:00000003\r\n\r\n");
}

TEST_F(Registry, SeesChangesOfAnotherProcess) {
  ASSERT_TRUE(os::RegSetValue(HKEY_LOCAL_MACHINE, "K", "v", RegValue::Text("mine")));
  std::string other =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"theirs\"\r\n\r\n";
  ASSERT_TRUE(os::WriteFileAtomic(Hive("HKLM.reg"), other));
  EXPECT_EQ(os::RegGetValue(HKEY_LOCAL_MACHINE, "K", "v"), RegValue::Text("theirs"));
}

TEST_F(Registry, DamagedFileIsReadNotAtAllAndKeptAside) {
  const std::string head =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Good]\r\n\"a\"=\"1\"\r\n";
  struct Case {
    std::string file;
    std::string where;
  } cases[] = {
      {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Good]\r\n", "Zeile 1"},
      {"", "die Datei ist leer"},
      {head + "\"b\"=\"unterminated\r\n", "Zeile 5"},
      {head + "\"b\"=\"bad \\n escape\"\r\n", "Zeile 5"},
      {head + "\"b\"=qword:1\r\n", "Zeile 5"},
      {head + "\"b\"=dword:123456789\r\n", "Zeile 5"},
      {head + "\"b\"=hex:01,0g\r\n", "Zeile 5"},
      {head + "\"b\"=hex:01,\\\r\n", "Zeile 5"},
      {head + "\r\n[HKEY_LOCAL_MACHINE\\Other]\r\n", "Zeile 6"},
      {head + "[HKEY_CURRENT_USER\\A\\\\B]\r\n", "Zeile 5"},
      {head + "[-HKEY_CURRENT_USER\\Good]\r\n", "Zeile 5"},
      {"Windows Registry Editor Version 5.00\r\n\"a\"=\"1\"\r\n", "Zeile 2"},
      {head + "\"b\"=\"\xC3\x28\"\r\n", "Zeile 5"},
      {head + std::string("\"b\"=\"\0\"\r\n", 9), "Zeile 5"},
      {std::string("\xFF\xFE"
                   "W\0x",
                   5),
       "UTF-16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    os::SetRegistryDirectory(dir.path());
    std::string path = dir.path() + "/HKCU.reg";
    WriteHiveFile(path, c.file);
    os::RecordingMessageBoxHost boxes;
    // All or nothing: the good part before the damage is not read either.
    EXPECT_FALSE(os::RegKeyExists(HKEY_CURRENT_USER, "Good"));
    EXPECT_FALSE(os::RegGetValue(HKEY_CURRENT_USER, "Good", "a").has_value());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string& text = boxes.boxes[0].text;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find(c.where), std::string::npos) << text;
    EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
    EXPECT_EQ(Read(path), c.file);  // reading leaves it alone
    ASSERT_TRUE(os::RegSetValue(HKEY_CURRENT_USER, "New", "v", RegValue::Dword(1)));
    EXPECT_EQ(Read(path + ".damaged"), c.file);
    EXPECT_EQ(os::RegEnumKeys(HKEY_CURRENT_USER, ""), (std::vector<std::string>{"New"}));
    EXPECT_EQ(boxes.boxes.size(), 1u);
  }
}

TEST_F(Registry, SecondDamagedFileDoesNotReplaceTheFirst) {
  WriteHiveFile(Hive("HKLM.reg"), "first damage");
  WriteHiveFile(Hive("HKLM.reg.damaged"), "older damage");
  os::RecordingMessageBoxHost boxes;
  ASSERT_TRUE(os::RegCreateKey(HKEY_LOCAL_MACHINE, "K"));
  EXPECT_EQ(Read(Hive("HKLM.reg.damaged")), "older damage");
  EXPECT_EQ(Read(Hive("HKLM.reg.damaged.1")), "first damage");
}

std::string KnownHive() {
  return "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n\"v\"=\"old\"\r\n\r\n";
}

void WriteWithFileSizeLimit() {
  rlimit limit{40, 40};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  os::RegSetValue(HKEY_CURRENT_USER, "K", "v", RegValue::Text(std::string(4000, 'n')));
  std::_Exit(0);
}

TEST_F(Registry, CrashWhileWritingLeavesTheOldFile) {
  WriteHiveFile(Hive("HKCU.reg"), KnownHive());
  // The child dies of SIGXFSZ in the middle of writing the new hive.
  EXPECT_EXIT(WriteWithFileSizeLimit(), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(Read(Hive("HKCU.reg")), KnownHive());
  EXPECT_EQ(os::RegGetValue(HKEY_CURRENT_USER, "K", "v"), RegValue::Text("old"));
}

TEST_F(Registry, FailedWriteChangesNothing) {
  WriteHiveFile(Hive("HKCU.reg"), KnownHive());
  ASSERT_EQ(os::RegGetValue(HKEY_CURRENT_USER, "K", "v"), RegValue::Text("old"));
  // A file-size limit makes the write fail (EFBIG) even for root.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit{40, saved.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  bool written = os::RegSetValue(HKEY_CURRENT_USER, "K", "v", RegValue::Text(std::string(4000, 'n')));
  bool created = os::RegCreateKey(HKEY_CURRENT_USER, "K2\\Sub\\Deep\\Deeper\\Deepest");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  EXPECT_FALSE(created);
  EXPECT_EQ(os::RegGetValue(HKEY_CURRENT_USER, "K", "v"), RegValue::Text("old"));
  EXPECT_FALSE(os::RegKeyExists(HKEY_CURRENT_USER, "K2"));
  EXPECT_EQ(Read(Hive("HKCU.reg")), KnownHive());
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(RegistryFolder, ComesFromTheEnvironment) {
  struct Case {
    const char *registryDir, *configHome, *home, *expected;
  } cases[] = {
      {"/r/reg", "/c", "/h", "/r/reg"},
      {nullptr, "/c", "/h", "/c/marvek/registry"},
      {"", "/c/", "/h", "/c/marvek/registry"},
      {nullptr, nullptr, "/h", "/h/.config/marvek/registry"},
      {nullptr, "relative", "/h", "/h/.config/marvek/registry"},
  };
  os::SetRegistryDirectory("");
  for (const Case& c : cases) {
    EnvVar a("MVK_REGISTRY_DIR", c.registryDir), b("XDG_CONFIG_HOME", c.configHome), h("HOME", c.home);
    EXPECT_EQ(os::RegistryDirectory(), c.expected);
  }
  TempDir dir;
  os::SetRegistryDirectory(dir.path());
  EXPECT_EQ(os::RegistryDirectory(), dir.path());
  os::SetRegistryDirectory("");
}

}  // namespace
