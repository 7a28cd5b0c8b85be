#include "TestSupport.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceImage.h"
#include "os/ResourceState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

class ResourceDir : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    EXPECT_TRUE(os::WriteFileAtomic(path, std::string(bytes.begin(), bytes.end())));
    return path;
  }

  ostest::TempDir temp_{"mvkres"};
  const std::string dir_ = temp_.path();
};

using ostest::Put32;
using ostest::Read32;

std::vector<uint8_t> SampleImage() {
  os::ResourceImageWriter writer;
  std::array<std::string, 16> block{};
  block[2] = "Zweiter Text";  // string id 130: block 9, index 2
  block[15] = "Größe";
  EXPECT_TRUE(writer.Add(os::RT_STRING, 9, os::MakeStringTableBlock(block)));
  EXPECT_TRUE(writer.Add("DATA", 7, {1, 2, 3}));
  EXPECT_TRUE(writer.AddWithImageOffset(
      os::kTextResourceType, os::kTextResourceId,
      os::MakeTextTable({{"Abbrechen", "Cancel"}, {"Größe", "Size"}}, os::TextTableForm::kUtf16, 1252)));
  EXPECT_FALSE(writer.Add("data", 7, {}));  // types compare without case
  EXPECT_FALSE(writer.Add("", 1, {}));
  return writer.Build();
}

TEST(ResourceImage, WriterAndReaderAgree) {
  std::vector<uint8_t> image = SampleImage();
  ASSERT_TRUE(os::HasResourceSignature(image));
  std::vector<os::ResourceEntry> entries;
  std::string error;
  ASSERT_TRUE(os::ReadResourceImage(image, entries, error)) << error;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].type, "DATA");
  EXPECT_EQ(entries[1].id, 7u);
  EXPECT_EQ(std::vector<uint8_t>(entries[1].data.begin(), entries[1].data.end()),
            (std::vector<uint8_t>{1, 2, 3}));
  for (const os::ResourceEntry& entry : entries)
    EXPECT_EQ((entry.data.data() - image.data()) % 4, 0) << entry.type;

  // The text resource starts with the image offset of the table, which follows it.
  const os::ResourceEntry& text = entries[2];
  size_t textAt = static_cast<size_t>(text.data.data() - image.data());
  EXPECT_EQ(Read32(image, textAt), textAt + 4);
  EXPECT_EQ(image[textAt + 4], 0xFF);
  EXPECT_EQ(image[textAt + 5], 0xFE);

  std::string string;
  EXPECT_TRUE(os::ReadStringTableEntry(entries[0].data, 2, string));
  EXPECT_EQ(string, "Zweiter Text");
  EXPECT_TRUE(os::ReadStringTableEntry(entries[0].data, 15, string));
  EXPECT_EQ(string, "Größe");
  EXPECT_TRUE(os::ReadStringTableEntry(entries[0].data, 3, string));
  EXPECT_EQ(string, "");
  EXPECT_FALSE(os::ReadStringTableEntry(entries[0].data, 16, string));
  EXPECT_FALSE(os::ReadStringTableEntry(entries[0].data.first(10), 15, string));
}

TEST(ResourceImage, DamagedImagesAreRejectedWhole) {
  const std::vector<uint8_t> good = SampleImage();
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* errorPart;
  };
  const Case cases[] = {
      {"signature", [](auto& b) { b[3] = 'X'; }, "signature"},
      {"cut in header", [](auto& b) { b.resize(12); }, "header"},
      {"version", [](auto& b) { Put32(b, 8, 3); }, "version"},
      {"count beyond the file", [](auto& b) { Put32(b, 12, 0x10000000); }, "runs past the end"},
      {"type name outside", [](auto& b) { Put32(b, 16, 0xFFFFFF00); }, "outside the file"},
      {"type name not terminated",
       [](auto& b) {
         Put32(b, 16, static_cast<uint32_t>(b.size() - 1));
         b.back() = 'A';
       },
       "not terminated"},
      {"data beyond the end", [](auto& b) { Put32(b, 16 + 12, 0xFFFFFFF0); }, "run past the end"},
      {"offset plus size overflows",
       [](auto& b) {
         Put32(b, 16 + 8, 0xFFFFFFFF);
         Put32(b, 16 + 12, 2);
       },
       "run past the end"},
      {"same resource twice",
       [](auto& b) {
         Put32(b, 16 + 16 + 4, 9);
         Put32(b, 16 + 16, Read32(b, 16));
       },
       "twice"},
      {"file cut short", [](auto& b) { b.resize(b.size() - 8); }, "run past the end"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    std::vector<os::ResourceEntry> entries;
    std::string error;
    EXPECT_FALSE(os::ReadResourceImage(bytes, entries, error)) << c.what;
    EXPECT_TRUE(entries.empty()) << c.what;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
  }
}

// The text table in both forms, each as the reader sees it through the image.
TEST(ResourceImage, TextTableBothForms) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"Größe", "Rozmiar"}, {"Zażółć", "gęślą"}, {"Leer", ""}, {"", "skipped"}};
  for (os::TextTableForm form : {os::TextTableForm::kUtf16, os::TextTableForm::k8Bit}) {
    os::ResourceImageWriter writer;
    bool clean = true;
    std::vector<uint8_t> table = os::MakeTextTable(pairs, form, 1250, &clean);
    EXPECT_EQ(clean, form == os::TextTableForm::kUtf16);  // "Zażółć" has no place in 1252
    writer.AddWithImageOffset(os::kTextResourceType, 1, table);
    std::vector<uint8_t> image = writer.Build();
    std::vector<os::ResourceEntry> entries;
    std::string error;
    ASSERT_TRUE(os::ReadResourceImage(image, entries, error));
    std::vector<std::pair<std::string, std::string>> read;
    os::TextTableForm found{};
    ASSERT_TRUE(os::ReadTextTable(image, entries[0].data, 1250, read, &found, error)) << error;
    EXPECT_EQ(found, form);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], (std::pair<std::string, std::string>{"Größe", "Rozmiar"}));
    EXPECT_EQ(read[1].second, "gęślą");
    EXPECT_EQ(read[1].first, form == os::TextTableForm::kUtf16 ? "Zażółć" : "Za?ó??");
    EXPECT_EQ(read[2], (std::pair<std::string, std::string>{"Leer", ""}));
  }
}

TEST(ResourceImage, DamagedTextTablesGiveNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> resource;  // appended to an image whose only resource it is
    bool offsetOutside;
  };
  const Case cases[] = {
      {"8-bit without terminator", {'A', 0, 'B', 0, 'C'}, false},
      {"8-bit ends after one empty source", {'A', 0, 'B', 0, 0}, false},
      {"UTF-16 without terminator", {0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0}, false},
      {"UTF-16 odd byte at the end", {0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0, 0, 0, 0}, false},
      {"offset outside the module", {}, true},
      {"resource shorter than its offset", {}, false},
  };
  for (const Case& c : cases) {
    os::ResourceImageWriter writer;
    if (c.resource.empty() && !c.offsetOutside)
      writer.Add(os::kTextResourceType, 1, {1, 2});
    else
      writer.AddWithImageOffset(os::kTextResourceType, 1, c.resource);
    std::vector<uint8_t> image = writer.Build();
    std::vector<os::ResourceEntry> entries;
    std::string error;
    ASSERT_TRUE(os::ReadResourceImage(image, entries, error));
    std::vector<uint8_t> resource(entries[0].data.begin(), entries[0].data.end());
    if (c.offsetOutside) Put32(resource, 0, static_cast<uint32_t>(image.size()));
    std::vector<std::pair<std::string, std::string>> read = {{"stale", "entry"}};
    EXPECT_FALSE(os::ReadTextTable(image, resource, 1252, read, nullptr, error)) << c.what;
    EXPECT_TRUE(read.empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(ResourceDir, LoadsResourceModulesWithReferences) {
  std::string path = Write("Sample.de", SampleImage());
  os::HMODULE module = os::LoadLibrary(dir_ + "/SAMPLE.DE");
  ASSERT_NE(module, nullptr) << os::LastLoadError();
  EXPECT_EQ(os::GetModuleFileName(module), path);
  EXPECT_EQ(os::LoadLibrary(path), module);
  EXPECT_EQ(os::GetModuleHandle("sample.de"), module);
  EXPECT_EQ(os::GetProcAddress(module, "initLanguage"), nullptr);

  std::string text;
  EXPECT_TRUE(os::LoadString(module, 130, text));
  EXPECT_EQ(text, "Zweiter Text");
  EXPECT_TRUE(os::LoadString(module, 143, text));
  EXPECT_EQ(text, "Größe");
  EXPECT_FALSE(os::LoadString(module, 131, text));  // empty: absent
  EXPECT_FALSE(os::LoadString(module, 5, text));    // no block 1
  EXPECT_EQ(os::FindResource(module, "data", 7).size(), 3u);
  EXPECT_TRUE(os::FindResource(module, "DATA", 8).empty());
  std::span<const uint8_t> image = os::ModuleImage(module);
  std::span<const uint8_t> textResource = os::FindResource(module, "TEXTE", 1);
  ASSERT_FALSE(textResource.empty());
  EXPECT_GT(textResource.data(), image.data());
  EXPECT_LT(textResource.data(), image.data() + image.size());

  EXPECT_TRUE(os::FreeLibrary(module));
  EXPECT_EQ(os::FindResource(module, "DATA", 7).size(), 3u);  // one reference left
  EXPECT_TRUE(os::FreeLibrary(module));
  EXPECT_FALSE(os::FreeLibrary(module));
  EXPECT_TRUE(os::FindResource(module, "DATA", 7).empty());
  EXPECT_TRUE(os::ModuleImage(module).empty());
  EXPECT_EQ(os::GetModuleHandle("Sample.de"), nullptr);

  // Loaded again after the last free: the same handle, the resources back.
  EXPECT_EQ(os::LoadLibrary(path), module);
  EXPECT_EQ(os::FindResource(module, "DATA", 7).size(), 3u);
  EXPECT_TRUE(os::FreeLibrary(module));
}

TEST_F(ResourceDir, DamagedModuleIsNotLoaded) {
  std::vector<uint8_t> bytes = SampleImage();
  Put32(bytes, 16 + 12, 0x7FFFFFFF);
  std::string path = Write("Broken.fr", bytes);
  EXPECT_EQ(os::LoadLibrary(path), nullptr);
  EXPECT_NE(os::LastLoadError().find(path), std::string::npos) << os::LastLoadError();
  EXPECT_NE(os::LastLoadError().find("damaged"), std::string::npos);
  EXPECT_EQ(os::GetModuleHandle("Broken.fr"), nullptr);

  // Neither a resource module nor a library.
  Write("Garbage.it", {'M', 'V', 'K'});
  EXPECT_EQ(os::LoadLibrary(dir_ + "/Garbage.it"), nullptr);
  EXPECT_EQ(os::LoadLibrary(dir_ + "/Missing.es"), nullptr);
  EXPECT_NE(os::LastLoadError().find("not found"), std::string::npos);
}

TEST(ResourceState, CurrentHandleAndExtensionModules) {
  auto* a = reinterpret_cast<os::HMODULE>(0x1000);
  auto* b = reinterpret_cast<os::HMODULE>(0x2000);
  auto* language = reinterpret_cast<os::HMODULE>(0x3000);
  os::HINSTANCE before = os::GetResourceHandle();
  os::SetResourceHandle(language);
  EXPECT_EQ(os::GetResourceHandle(), language);
  os::SetResourceHandle(before);

  EXPECT_FALSE(os::SetExtensionModuleResources(a, language));
  os::RegisterExtensionModule(a);
  os::RegisterExtensionModule(b);
  os::RegisterExtensionModule(a);
  std::vector<os::ExtensionModule> list = os::ExtensionModules();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].module, a);
  EXPECT_EQ(list[0].resources, a);
  EXPECT_TRUE(os::SetExtensionModuleResources(b, language));
  EXPECT_EQ(os::ExtensionModules()[1].resources, language);
  os::UnregisterExtensionModule(a);
  os::UnregisterExtensionModule(b);
  EXPECT_TRUE(os::ExtensionModules().empty());
}

}  // namespace
