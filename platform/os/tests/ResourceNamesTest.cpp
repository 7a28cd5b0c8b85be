#include "TestSupport.h"

#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using ostest::TempDir;

using ostest::Put32;
using ostest::Read32;

std::vector<os::ResourceEntry> Entries(const std::vector<uint8_t>& image) {
  std::vector<os::ResourceEntry> entries;
  std::string error;
  EXPECT_TRUE(os::ReadResourceImage(image, entries, error)) << error;
  return entries;
}

TEST(ResourceNames, WriterAndReaderKeepNamesBesideNumbers) {
  os::ResourceImageWriter writer;
  EXPECT_TRUE(writer.Add("#2", 140, {1}));
  EXPECT_TRUE(writer.AddNamed("#2", "COLOR_OBEN", {2, 2}));
  EXPECT_TRUE(writer.AddNamed("#5", "COLOR_OBEN", {3}));  // another type
  EXPECT_FALSE(writer.AddNamed("#2", "color_oben", {}));  // names ignore case
  EXPECT_FALSE(writer.AddNamed("#2", "", {}));
  EXPECT_FALSE(writer.AddNamed("#2", "#12", {}));  // a number written as text
  EXPECT_FALSE(writer.AddNamed("#2", std::string_view("A\0B", 3), {}));
  EXPECT_FALSE(writer.Add("#2", 0x80000001, {}));  // the name flag
  std::vector<uint8_t> image = writer.Build();
  EXPECT_EQ(Read32(image, 8), os::kResourceNamedFormatVersion);
  std::vector<os::ResourceEntry> entries = Entries(image);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].id, 140u);
  EXPECT_EQ(entries[0].name, "");
  EXPECT_EQ(entries[1].name, "COLOR_OBEN");
  EXPECT_EQ(entries[1].id, 0u);
  EXPECT_EQ(entries[1].data.size(), 2u);
  EXPECT_EQ(entries[2].type, "#5");

  // Without names the image stays in the first version, which every reader knows.
  os::ResourceImageWriter plain;
  EXPECT_TRUE(plain.Add("#2", 140, {1}));
  EXPECT_EQ(Read32(plain.Build(), 8), os::kResourceFormatVersion);
}

TEST(ResourceNames, IdTexts) {
  struct Case {
    const char* text;
    bool ok, named;
    uint32_t number;
  } cases[] = {
      {"COLOR_OBEN", true, true, 0},
      {"#130", true, false, 130},
      {"130", true, true, 0},
      {"#", false, false, 0},
      {"#1a", false, false, 0},
      {"", false, false, 0},
      {"#99999999999", false, false, 0},
  };
  for (const Case& c : cases) {
    os::ResourceIdText id;
    EXPECT_EQ(os::ParseResourceIdText(c.text, id), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(id.named, c.named) << c.text;
    EXPECT_EQ(id.number, c.number) << c.text;
  }
}

TEST(ResourceNames, DamagedNamesAndVersionsAreRefused) {
  os::ResourceImageWriter writer;
  EXPECT_TRUE(writer.AddNamed("#2", "A", {1}));
  EXPECT_TRUE(writer.AddNamed("#2", "B", {2}));
  const std::vector<uint8_t> good = writer.Build();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* errorPart;
  } cases[] = {
      {"name outside", [](auto& b) { Put32(b, 16 + 4, os::kResourceNameFlag | 0x7FFFFF00); }, "id name"},
      {"empty name",
       [](auto& b) { Put32(b, 16 + 4, os::kResourceNameFlag | ((Read32(b, 16 + 4) & 0xFFFF) - 1)); },
       "id name"},
      {"same name twice", [](auto& b) { Put32(b, 32 + 4, Read32(b, 16 + 4)); }, "\"A\" appears twice"},
      {"unknown version", [](auto& b) { Put32(b, 8, 3); }, "version 3"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::vector<os::ResourceEntry> entries;
    std::string error;
    EXPECT_FALSE(os::ReadResourceImage(bytes, entries, error)) << c.what;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
  }

  // In the first version the top bit is just part of a number.
  std::vector<uint8_t> old = good;
  Put32(old, 8, os::kResourceFormatVersion);
  std::vector<os::ResourceEntry> entries = Entries(old);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "");
  EXPECT_EQ(entries[0].id, Read32(good, 16 + 4));
}

TEST(ResourceNames, ModulesFindResourcesByName) {
  TempDir dir;
  os::ResourceImageWriter writer;
  EXPECT_TRUE(writer.Add("#2", 7, {7}));
  EXPECT_TRUE(writer.AddNamed("#2", "COLOR_OBEN", {1, 1}));
  std::vector<uint8_t> image = writer.Build();
  std::string path = dir / "Names.de";
  ASSERT_TRUE(os::WriteFileAtomic(path, std::string(image.begin(), image.end())));
  os::HMODULE module = os::LoadLibrary(path);
  ASSERT_NE(module, nullptr) << os::LastLoadError();
  struct Case {
    const char* type;
    const char* name;
    size_t size;
  } cases[] = {
      {"#2", "COLOR_OBEN", 2},  {"#2", "color_oben", 2}, {"#2", "#7", 1}, {"#2", "7", 0},
      {"#2", "COLOR_UNTEN", 0}, {"#5", "COLOR_OBEN", 0}, {"#2", "#", 0},  {"#2", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(os::FindResource(module, c.type, c.name).size(), c.size) << c.name;
  EXPECT_EQ(os::FindResource(module, "#2", 7u).size(), 1u);
  EXPECT_TRUE(os::FindResource(module, "#2", 0u).empty());  // a named resource has no number
  EXPECT_TRUE(os::FindResource(nullptr, "#2", "COLOR_OBEN").empty());
  EXPECT_TRUE(os::FreeLibrary(module));
}

}  // namespace
