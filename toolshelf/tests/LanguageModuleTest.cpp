#include "MarvekLib.h"
#include "ModuleFixture.h"

#include "os/ResourceImage.h"
#include "os/ResourceState.h"

#include <cstring>
#include <functional>

namespace {

using namespace moduletest;

TEST(LanguageModuleStem, FollowsTheNameRule) {
  struct Case {
    const char* path;
    const char* folder;
    const char* stem;
  };
  const Case cases[] = {
      {"/opt/app/Sample100x32.so", "/opt/app/", "Sample100."},
      {"/opt/app/Sample_2k3x32.so", "/opt/app/", "Sample."},
      {"C:\\Prog\\Sample100x32.dll", "C:/Prog/", "Sample100."},
      {"Sample_2k3x32.dbx", "", "Sample."},
      {"/opt/app/Dirur.exe", "/opt/app/", "Dirur."},
      {"/opt/app/Dirur", "/opt/app/", "Dirur."},  // programs here have no extension
      {"/opt/app/Toolshelf.so", "/opt/app/", "Toolshelf."},
      {"/opt/app/GridX64D.so", "/opt/app/", "Grid."},
      {"/opt/app/Gridx32d.so", "/opt/app/", "Grid."},
      {"/opt/app/Ax32x64.so", "/opt/app/", "Ax32."},      // one suffix only
      {"/opt/app/_Lead_x32.so", "/opt/app/", "_Lead_."},  // the first "_" is at the start: no cut
      {"/opt/app/.hidden", "/opt/app/", ".hidden."},
  };
  for (const Case& c : cases) {
    std::string folder, stem;
    EXPECT_TRUE(getLanguageModuleStem(c.path, folder, stem)) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(stem, c.stem) << c.path;
  }
  std::string folder, stem;
  EXPECT_FALSE(getLanguageModuleStem("/opt/app/", folder, stem));
  // The German modules of the two examples.
  ASSERT_TRUE(getLanguageModuleStem("/opt/app/Sample100x32.so", folder, stem));
  EXPECT_EQ(folder + stem + "de", "/opt/app/Sample100.de");
  ASSERT_TRUE(getLanguageModuleStem("/opt/app/Sample_2k3x32.so", folder, stem));
  EXPECT_EQ(folder + stem + "de", "/opt/app/Sample.de");
}

TEST(LanguageModuleStem, InstalledLanguagesBesideTheDeliverable) {
  TempDir dir;
  for (const char* name : {"Sample100.fr", "Sample100.DE", "sample100.it", "Sample100.so", "Sample100.txt",
                           "Sample100.d", "Sample100x32.so", "Other.es", "Sample100.old.pl"})
    WriteBytes(dir.path() + "/" + name, {1});
  fs::create_directories(dir.path() + "/Sample100.nl");  // a folder is no module
  EXPECT_EQ(getInstalledLanguages(dir.path() + "/Sample100x32.so"),
            (std::vector<std::string>{"de", "fr", "it", "pl"}));
  // The listing drops every platform suffix, not only one.
  WriteBytes(dir.path() + "/Multi.en", {1});
  EXPECT_EQ(getInstalledLanguages(dir.path() + "/Multix32x64.so"), (std::vector<std::string>{"en"}));
  EXPECT_TRUE(getInstalledLanguages(dir.path() + "/Nothing.so").empty());
}

// The language a load ends with, by what is installed and by the system's language.
TEST(InitLanguage, ChoosesTheInstalledLanguage) {
  struct Case {
    std::vector<std::string> installed;
    const char* locale;
    const char* requested;
    const char* current;
  };
  const Case cases[] = {
      {{"de", "fr"}, "fr_FR.UTF-8", "it", "fr"},       {{"de", "en"}, "el_GR.UTF-8", "it", "en"},
      {{"fr", "de"}, "el_GR.UTF-8", "it", "de"},  // first in name order
      {{"de", "fr", "pl"}, "de_DE.UTF-8", "pl", "pl"}, {{"de", "fr"}, "fr_FR.UTF-8", "de", "de"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.requested);
    TempDir dir;
    ScopedEnv locale("LC_ALL", c.locale);
    os::RecordingMessageBoxHost boxes;
    for (const std::string& language : c.installed)
      CopySample("Sample100." + language, dir.path(), "Sample100." + language);
    Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
    EXPECT_EQ(sample.LanguageHandle(), sample.OwnHandle());  // before the first load
    sample.InitLanguage(0, c.requested);
    EXPECT_EQ(sample.Current(), c.current);
    ASSERT_NE(sample.LanguageHandle(), nullptr);
    EXPECT_EQ(os::GetModuleFileName(sample.LanguageHandle()), dir.path() + "/Sample100." + c.current);
    EXPECT_TRUE(boxes.boxes.empty());
  }
}

TEST(InitLanguage, NoLanguageModuleAtAll) {
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
  sample.InitLanguage(0, "de");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Language module " + dir.path() + "/Sample100.* does not exist.");
  EXPECT_EQ(boxes.boxes[0].caption, "Marvek");
  EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
  EXPECT_EQ(boxes.boxes[0].Buttons(), os::MB_OK);
  EXPECT_EQ(sample.Current(), "");
  EXPECT_EQ(sample.LanguageHandle(), nullptr);
  EXPECT_EQ(sample.Text("@Button@OK"), "OK");
  EXPECT_EQ(sample.Text("Größe"), "Größe");
  // A resource scope without a language module leaves the current handle alone.
  os::HINSTANCE before = os::GetResourceHandle();
  EXPECT_EQ(sample.ResourceHandleInScope(), before);
}

TEST(InitLanguage, RepeatsModeOneAndEmptyDoNothing) {
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  CopySample("Sample100.de", dir.path(), "Sample100.de");
  CopySample("Sample100.fr", dir.path(), "Sample100.fr");
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
  sample.InitLanguage(0, "de");
  os::HINSTANCE german = sample.LanguageHandle();
  ASSERT_NE(german, nullptr);

  // Gone from disk, the same language is not loaded again; other calls change nothing.
  fs::remove(dir.path() + "/Sample100.de");
  sample.InitLanguage(0, "DE");
  sample.InitLanguage(1, "fr");
  sample.InitLanguage(0, "");
  sample.InitLanguage(0, nullptr);
  EXPECT_EQ(sample.Current(), "de");
  EXPECT_EQ(sample.LanguageHandle(), german);
  EXPECT_EQ(sample.Text("Größe"), "Größe (de)");

  // A new language frees the previous module.
  sample.InitLanguage(0, "fr");
  EXPECT_EQ(sample.Current(), "fr");
  EXPECT_EQ(os::GetModuleHandle(dir.path() + "/Sample100.de"), nullptr);
  EXPECT_NE(os::GetModuleHandle(dir.path() + "/Sample100.fr"), nullptr);
  EXPECT_EQ(sample.Text("Größe"), "Taille é");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(TextLookup, BothTableForms) {
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  for (const char* language : {"de", "fr", "pl"})
    CopySample(std::string("Sample100.") + language, dir.path(), std::string("Sample100.") + language);
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
  struct Case {
    const char* language;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      // UTF-16 form
      {"de", "Größe", "Größe (de)"},
      {"de", "Schließen", "Schließen"},  // the later entry wins
      {"de", "Leer", "Leer"},            // empty translation
      {"de", "@Einheit mbar@mbar", "mbar (de)"},
      {"de", "@Button@OK", "OK"},
      {"de", "@x", ""},
      {"de", "@", ""},
      {"de", "", ""},
      {"de", "Unbekannt", "Unbekannt"},
      // 8-bit form, code page 1252
      {"fr", "Größe", "Taille é"},
      {"fr", "Abbrechen", "Abbrechen"},  // "<*?*>"
      {"fr", "Hilfe", "Hilfe"},          // " <*> "
      {"fr", "Schließen", "Fermer"},
      {"fr", "@Button@OK", "D'accord"},
      {"fr", "@Einheit mbar@mbar", "mbar"},
      // 8-bit form, code page of the language (1250)
      {"pl", "Größe", "Wielkość"},
  };
  for (const Case& c : cases) {
    sample.InitLanguage(0, c.language);
    EXPECT_EQ(sample.Text(c.source), c.expected) << c.language << " " << c.source;
    EXPECT_EQ(sample.Text8(c.source), c.expected) << c.language << " " << c.source;
  }
  // Untranslated texts come back as the caller's own text.
  const char* own = "Nicht übersetzt";
  EXPECT_EQ(sample.Get<const char* (*)(const char*)>("sampleLangTextW")(own), own);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(TextLookup, ToolshelfsOwnLanguageModules) {
  os::RecordingMessageBoxHost boxes;
  EXPECT_EQ(os::GetModuleFileName(getOwnModuleHandle()), kProgramDir + "/Toolshelf.so");
  initLanguage(0, "en");
  EXPECT_STREQ(getLoadedLanguage(), "en");
  EXPECT_STREQ(getLangTextW("Abbrechen"), "Cancel");
  EXPECT_STREQ(
      getLangText(
          "Die Projektverwaltung wurde nicht gefunden.\nEine Neuinstallation könnte das Problem beheben."),
      "The project management was not found.\nReinstalling may solve the problem.");
  initLanguage(0, "de");
  EXPECT_STREQ(getLangTextW("Abbrechen"), "Abbrechen");
  EXPECT_STREQ(getLangTextW("@Button@OK"), "OK");
  EXPECT_TRUE(boxes.boxes.empty());
}

// The program forgets the current language before its start-up pass, so that pass loads it anew.
TEST(TextLookup, AForgottenLanguageIsLoadedAgain) {
  os::RecordingMessageBoxHost boxes;
  initLanguage(0, "en");
  forgetCurrentLanguage();
  EXPECT_STREQ(getLoadedLanguage(), "");
  EXPECT_STREQ(getRequestedLanguage(), "en");
  initLanguage(0, "en");
  EXPECT_STREQ(getLoadedLanguage(), "en");
  EXPECT_STREQ(getLangTextW("Abbrechen"), "Cancel");
  initLanguage(0, "de");
  EXPECT_TRUE(boxes.boxes.empty());
}

// At shut-down the language module goes with its texts; a later load brings both back.
TEST(TextLookup, AReleasedLanguageModuleLeavesTheSourceTexts) {
  os::RecordingMessageBoxHost boxes;
  initLanguage(0, "en");
  ASSERT_NE(getLanguageResourceHandle(), getOwnModuleHandle());
  {
    CLangResourceScope scope;  // resources come from the language module until it goes
    releaseLanguageModule();
    EXPECT_EQ(os::GetResourceHandle(), getOwnModuleHandle());
  }
  EXPECT_EQ(getLanguageResourceHandle(), getOwnModuleHandle());
  EXPECT_STREQ(getLoadedLanguage(), "");
  EXPECT_STREQ(getLangTextW("Abbrechen"), "Abbrechen");
  releaseLanguageModule();  // twice is harmless
  initLanguage(0, "en");
  EXPECT_STREQ(getLangTextW("Abbrechen"), "Cancel");
  initLanguage(0, "de");
  EXPECT_TRUE(boxes.boxes.empty());
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string content;
  EXPECT_TRUE(os::ReadFile(path, content));
  return {content.begin(), content.end()};
}

TEST(InitLanguage, DamagedLanguageModuleIsNamedAndSkipped) {
  TempDir dir;
  ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
  os::RecordingMessageBoxHost boxes;
  CopySample("Sample100.de", dir.path(), "Sample100.de");
  std::vector<uint8_t> broken = ReadBytes(kModuleDir + "/Sample100.fr");
  broken.resize(broken.size() / 2);  // cut in the middle of its text resource
  WriteBytes(dir.path() + "/Sample100.it", broken);
  WriteBytes(dir.path() + "/Sample100.es", {'x', 'y'});
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));

  for (const char* requested : {"it", "es"}) {
    boxes.boxes.clear();
    sample.InitLanguage(0, requested);
    ASSERT_EQ(boxes.boxes.size(), 1u) << requested;
    std::string path = dir.path() + "/Sample100." + requested;
    EXPECT_EQ(boxes.boxes[0].text.rfind("Language module " + path + " is damaged and is not used.\n", 0), 0u)
        << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].caption, "Marvek");
    EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
    EXPECT_EQ(sample.Current(), "de");  // the system's language instead
    EXPECT_EQ(sample.Text("Größe"), "Größe (de)");
    sample.InitLanguage(0, "fr");  // so the next request is not "de" again
  }
}

// Text tables that point outside the module or have no end: a message naming the file, and none of
// the table (nor the previous language's) is used.
TEST(InitLanguage, DamagedTextTableIsNotHalfRead) {
  using Damage = std::function<void(std::vector<uint8_t>&, size_t textAt)>;
  struct Case {
    const char* what;
    const char* language;
    Damage damage;
  };
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
  const Case cases[] = {
      {"offset outside", "fr",
       [&](auto& b, size_t at) { put32(b, at, static_cast<uint32_t>(b.size() + 10)); }},
      {"offset far outside", "fr", [&](auto& b, size_t at) { put32(b, at, 0xFFFFFFF0u); }},
      {"8-bit without end", "fr", [](auto& b, size_t) { b[b.size() - 2] = 'y', b[b.size() - 1] = 'x'; }},
      {"UTF-16 without end", "de", [](auto& b, size_t) { b[b.size() - 4] = 'a', b[b.size() - 2] = 'b'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    os::RecordingMessageBoxHost boxes;
    CopySample("Sample100.pl", dir.path(), "Sample100.pl");
    std::vector<uint8_t> bytes = ReadBytes(kModuleDir + "/Sample100." + c.language);
    std::vector<os::ResourceEntry> entries;
    std::string error;
    ASSERT_TRUE(os::ReadResourceImage(bytes, entries, error));
    const os::ResourceEntry* text = nullptr;
    for (const auto& entry : entries)
      if (entry.type == "TEXTE") text = &entry;
    ASSERT_NE(text, nullptr);
    size_t textAt = static_cast<size_t>(text->data.data() - bytes.data());
    ASSERT_EQ(Read32(bytes, textAt), textAt + 4);
    c.damage(bytes, textAt);
    std::string path = dir.path() + "/Sample100." + c.language;
    WriteBytes(path, bytes);
    Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
    sample.InitLanguage(0, "pl");
    ASSERT_EQ(sample.Text("Größe"), "Wielkość");
    boxes.boxes.clear();
    sample.InitLanguage(0, c.language);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind(
                  "The text table of language module " + path + " is damaged and is not used.\n", 0),
              0u)
        << boxes.boxes[0].text;
    EXPECT_EQ(boxes.boxes[0].caption, "Marvek");
    EXPECT_EQ(sample.Current(), c.language);
    EXPECT_EQ(sample.Text("Größe"), "Größe");
    EXPECT_EQ(sample.Text("Schließen"), "Schließen");
  }
}

TEST(LanguageResources, ScopeAndExtensionEntry) {
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  CopySample("Sample100.de", dir.path(), "Sample100.de");
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
  os::RegisterExtensionModule(sample.OwnHandle());
  sample.InitLanguage(0, "de");
  os::HINSTANCE german = sample.LanguageHandle();
  ASSERT_NE(german, nullptr);
  bool found = false;
  for (const os::ExtensionModule& entry : os::ExtensionModules()) {
    if (entry.module != sample.OwnHandle()) continue;
    found = true;
    EXPECT_EQ(entry.resources, german);
  }
  EXPECT_TRUE(found);

  auto* outer = reinterpret_cast<os::HINSTANCE>(0x1234);
  os::SetResourceHandle(outer);
  EXPECT_EQ(sample.ResourceHandleInScope(), german);
  EXPECT_EQ(os::GetResourceHandle(), outer);
  {
    CLangResourceScope scope;  // Toolshelf's own: its language module, or Toolshelf itself before a load
    EXPECT_EQ(os::GetResourceHandle(), getLanguageResourceHandle());
    EXPECT_EQ(sample.ResourceHandleInScope(), german);
    EXPECT_EQ(os::GetResourceHandle(), getLanguageResourceHandle());
  }
  EXPECT_EQ(os::GetResourceHandle(), outer);
  os::SetResourceHandle(nullptr);
  os::UnregisterExtensionModule(sample.OwnHandle());
}

TEST(LanguageResources, LibraryWithItsOwnStringBlock9) {
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  Sample sample(CopySample("SampleOwn_2k3x64.so", dir.path(), "SampleOwn_2k3x64.so"));
  std::string text;
  EXPECT_TRUE(os::LoadString(sample.module(), 128, text));
  EXPECT_EQ(text, "Eigene Texte");
  EXPECT_TRUE(os::LoadString(sample.module(), 143, text));
  EXPECT_EQ(text, "Letzter");
  EXPECT_FALSE(os::LoadString(sample.module(), 144, text));
  EXPECT_FALSE(os::ModuleImage(sample.module()).empty());

  sample.InitLanguage(0, "fr");  // no language module needed: it carries its own texts
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(sample.Current(), "fr");
  EXPECT_EQ(sample.LanguageHandle(), sample.OwnHandle());
}

TEST(ModuleExports, OnlyTheModulesOwn) {
  // Sample100x32 carries no resources; the export look-up does not reach into the libraries it uses.
  TempDir dir;
  Sample sample(CopySample("Sample100x32.so", dir.path(), "Sample100x32.so"));
  EXPECT_TRUE(os::ModuleImage(sample.module()).empty());
  EXPECT_EQ(os::GetProcAddress(sample.module(), "_ZN2os17GetResourceHandleEv"), nullptr);
  os::HMODULE platform = os::GetModuleHandle("libmvkos.so");
  ASSERT_NE(platform, nullptr);
  EXPECT_NE(os::GetProcAddress(platform, "_ZN2os17GetResourceHandleEv"), nullptr);
  EXPECT_EQ(os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "_ZN2os17GetResourceHandleEv"), nullptr);
}

}  // namespace
