#include "AppFixture.h"
#include "MainFrame.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceImage.h"

namespace dirur::test {
namespace {

// Only two of the four entries count: one edition has no name and "Other" is no edition although
// it has one. The choices are therefore Profi with index 0 and Basis with index 1, the numbers
// used for the answers below.
const char* kTwoEditions =
    "[Root]\r\n[Edition]\r\nName:Profi\r\nVersionName:P1\r\n[ENDE_Edition]\r\n"
    "[Edition]\r\nVersionName:nameless\r\n[ENDE_Edition]\r\n"
    "[Other]\r\nName:NotAnEdition\r\n[ENDE_Other]\r\n"
    "[Edition]\r\nName:Basis\r\nVersionName:B1\r\n[ENDE_Edition]\r\n[ENDE_Root]\r\n";

// Answers the edition question in place of a user. A test sets the answer and the Ctrl key, calls
// Choose, and then looks at the requests to see whether and how it was asked.
class AppEdition : public AppTest {
 protected:
  void SetUp() override {
    // Comes first, since the base class resets the global state; its TearDown also removes the
    // answerer set below, which points to this object.
    AppTest::SetUp();
    gw::SetSelectionAnswerer([this](gw::CSelectionRequest& r) {
      // The request is copied before its check box is ticked, so the record shows what was asked
      // and not what was answered.
      requests.push_back(r);
      r.checkState = 1;
      return answer;
    });
  }
  // A null remembered name leaves the setting as it is, which is not the same as remembering a
  // name that no edition has. The Ctrl key is read when the choice is made, not when the function
  // is handed over.
  bool Choose(const char* data, const char* remembered,
              const std::string& rememberedName = "LastBqEditionSel13") {
    WriteScrambled(dir.File("Support/data.ppx"), data);
    if (remembered) gw::SetSettingText(rememberedName, remembered);
    return ChooseEditionFromFile(dir.File("Support/data.ppx"), rememberedName, [this] { return host.ctrl; });
  }
  std::vector<gw::CSelectionRequest> requests;
  // The index of the chosen entry; -1 stands for a cancelled dialog.
  int answer = -1;
};

// Neither Ctrl nor a remembered name that matches nothing leads to a question when there is only
// one choice. An edition without a version name is valid and gives an empty one.
TEST_F(AppEdition, OneEditionNeverAsks) {
  for (bool ctrl : {false, true}) {
    host.ctrl = ctrl;
    ASSERT_TRUE(Choose(kOneEdition, "Other"));
    EXPECT_EQ(GetEditionName(), "MarvekBQ13");
    EXPECT_EQ(GetEditionVersionName(), "MarvekBQ");
  }
  // A root that is itself the edition.
  ASSERT_TRUE(Choose("[Edition]\r\nName:Solo\r\n[ENDE_Edition]\r\n", nullptr));
  EXPECT_EQ(GetEditionName(), "Solo");
  EXPECT_EQ(GetEditionVersionName(), "");
  EXPECT_TRUE(requests.empty());
}

// The name of the setting decides too: under LastVxEdition no question comes, even with Ctrl or
// without a match. When asked and cancelled, the preselected entry is taken, which is the
// remembered edition if it exists and otherwise the first.
TEST_F(AppEdition, TwoEditionsAskOnlyWhenNeeded) {
  struct Case {
    const char* remembered;
    std::string rememberedName;
    bool ctrl;
    int answer;
    bool asked;
    const char* chosen;
  } cases[] = {
      {"Basis", "LastBqEditionSel13", false, -1, false, "Basis"},  // remembered, no Ctrl
      {"Basis", "LastBqEditionSel13", true, 0, true, "Profi"},     // Ctrl asks
      {"Alt", "LastBqEditionSel13", false, 1, true, "Basis"},      // no match asks
      {"Alt", "LastBqEditionSel13", false, -1, true, "Profi"},     // cancelled: the first
      {"Basis", "LastBqEditionSel13", true, -1, true, "Basis"},    // cancelled: the preselected
      {"Alt", "LastVxEdition", false, 1, false, "Profi"},          // never asks
      {"Basis", "LastVxEdition", true, 0, false, "Basis"},         // never asks, takes the remembered
  };
  for (const Case& c : cases) {
    // The requests pile up over the cases, so without this the first one would always be that of
    // an earlier case.
    requests.clear();
    host.ctrl = c.ctrl;
    answer = c.answer;
    ASSERT_TRUE(Choose(kTwoEditions, c.remembered, c.rememberedName));
    EXPECT_EQ(!requests.empty(), c.asked) << c.remembered << c.ctrl;
    EXPECT_EQ(GetEditionName(), c.chosen) << c.remembered << c.ctrl << c.answer;
    if (requests.empty()) continue;
    const gw::CSelectionRequest& r = requests[0];
    EXPECT_EQ(r.prompt, "Eine Edition wählen\n\n");
    EXPECT_EQ(r.entries, (std::vector<std::string>{"Profi", "Basis"}));
    EXPECT_EQ(r.preselected, std::string(c.remembered) == "Basis" ? 1 : 0);
    EXPECT_EQ(r.title, "Edition");
    EXPECT_EQ(r.checkText, "Resource-Dlls laden (ForceLangDll)");
    // Only a real answer is checked for being stored. The ticked box arrives as the setting
    // ForceLangDll with the text "1".
    if (c.answer >= 0) {
      EXPECT_EQ(gw::GetSettingText(c.rememberedName), c.chosen);
      EXPECT_EQ(gw::GetSettingText("ForceLangDll"), "1");
    }
  }
}

// A name is what makes an edition: without one, or with an empty one, there is none. The tree that
// breaks off after "Name:X" is refused as a whole, although the name could be read.
TEST_F(AppEdition, DamagedOrEmptyDataGivesNoEdition) {
  const char* cases[] = {
      "[Root]\r\n[ENDE_Root]\r\n",
      "[Root]\r\n[Edition]\r\nVersionName:x\r\n[ENDE_Edition]\r\n[ENDE_Root]\r\n",
      "[Edition]\r\nVersionName:x\r\n[ENDE_Edition]\r\n",
      "[Edition]\r\nName:\r\n[ENDE_Edition]\r\n",
      "[Root]\r\n[Edition]\r\nName:X",
      "no tree",
  };
  for (const char* data : cases) {
    EXPECT_FALSE(Choose(data, nullptr)) << data;
    EXPECT_EQ(GetEditionName(), "");
  }
  // The file does not exist, so there is nothing to choose from and an empty function will do for
  // the Ctrl query.
  EXPECT_FALSE(ChooseEditionFromFile(dir.File("Support/none.ppx"), "LastBqEditionSel13", {}));
  struct ByName {
    const char* value;
    bool ok;
    const char* name;
  } byName[] = {{"MarvekBQ:MarvekBQ13", true, "MarvekBQ13"},
                {"MarvekBQ", false, ""},
                {"", false, ""},
                {"V:", false, ""}};
  // The order matters: the first value succeeds and the second fails, so the empty name expected
  // then shows that a failed choice also clears the edition chosen before. The name is the part
  // after the colon, so "V:" has none.
  for (const ByName& c : byName) {
    EXPECT_EQ(ChooseEditionByName(c.value), c.ok) << c.value;
    EXPECT_EQ(GetEditionName(), c.name);
  }
}

// The expected strings are the German ones, selected by the base fixture's SetUp.
TEST_F(AppEdition, DocumentStringsComeFromProgramText) {
  CZySingleDocTemplate docTemplate;
  docTemplate.LoadTemplate();
  struct Case {
    CZySingleDocTemplate::DocStringIndex index;
    const char* text;
  } cases[] = {{CZySingleDocTemplate::windowTitle, "Marvek Werkraum"},
               {CZySingleDocTemplate::docName, "unbenannt"},
               {CZySingleDocTemplate::filterName, "Marvek Werkraum Projekt  (*.pro)"},
               {CZySingleDocTemplate::filterExt, ".pro"},
               {CZySingleDocTemplate::regFileTypeId, "Marvek.Werkraum.Projekt"},
               {CZySingleDocTemplate::regFileTypeName, "Marvek Werkraum Projekt"}};
  for (const Case& c : cases) {
    std::string text;
    EXPECT_TRUE(docTemplate.GetDocString(text, c.index));
    EXPECT_EQ(text, c.text);
  }
  std::string text;
  // An index that names no string must give false.
  EXPECT_FALSE(docTemplate.GetDocString(text, static_cast<CZySingleDocTemplate::DocStringIndex>(7)));
}

TEST_F(AppEdition, VersionTextWithoutResourceAndTheRevisionHeader) {
  // The test program carries no version resource, and that alone decides the text; the revision
  // file is not needed for it.
  EXPECT_EQ(MakeVersionString(getOwnModuleHandle(), dir.File("Programs")), "No VERSION-INFO");
  const std::string revision = dir.File("Support/Revision.prdx");
  struct Case {
    const char* data;
    const char* header;
  } cases[] = {
      {nullptr, "Versionsstand: -"},
      {"[Revisionen]\r\n[ENDE_Revisionen]\r\n", "Versionsstand: -"},
      {"[Revisionen]\r\n[Revision]\r\nName:2026.1:26.1.0.0\r\n", "Versionsstand: -"},  // damaged
      {"[Revisionen]\r\n[R]\r\nName:2025.2:25.2\r\n[ENDE_R]\r\n[R]\r\nName:2026.1:26.1.0.0\r\n"
       "InternalVersion:x:26100\r\n[ENDE_R]\r\n[ENDE_Revisionen]\r\n",
       "Versionsstand: 2026.1"},
  };
  // The file is removed before each case, so a null entry really means that there is none. A
  // damaged tree gives the same "-" as a missing file, and with several revisions the last one
  // names the version.
  for (const Case& c : cases) {
    std::filesystem::remove(revision);
    if (c.data) WriteScrambled(revision, c.data);
    std::string text = "keep:";
    BuildProgramInfo(dir.File("Programs"), revision, text);
    EXPECT_EQ(text, std::string("keep:") + c.header);
  }
  // The detail form with Shift and Ctrl.
  ui::SetKeyState(0x10, true);
  ui::SetKeyState(0x11, true);
  std::string text;
  // Uses the revision file left by the last case above, so that case has to stay last. Its
  // revisions have no comments, which leaves bare headings, and name no files, so no warnings
  // appear.
  BuildProgramInfo(dir.File("Programs"), revision, text);
  ui::SetKeyState(0x10, false);
  ui::SetKeyState(0x11, false);
  EXPECT_EQ(
      text,
      "Versionsstand: 26.1.0.0\n26100\n\n### Revisionen:\n\n### Revision :2025.2\n\n### Revision :2026.1");
}

// With version information the text is the first line of the program information.
TEST_F(AppEdition, VersionTextWithResourceIsTheFirstLineOfTheProgramInformation) {
  // Builds a small file that holds nothing but version information, because the test program has
  // none of its own.
  os::ResourceImageWriter writer;
  const std::string info = "FILEVERSION=8.0.0.0\n";
  writer.Add("#16", 1, std::vector<uint8_t>(info.begin(), info.end()));
  const std::string file = dir.File("Programs/Versioned.res");
  std::vector<uint8_t> image = writer.Build();
  ASSERT_TRUE(os::WriteFileAtomic(file, std::string(image.begin(), image.end())));
  os::HMODULE module = os::LoadLibrary(file);
  ASSERT_NE(module, nullptr) << os::LastLoadError();
  WriteScrambled(dir.File("Support/Revision.prdx"),
                 "[Revisionen]\r\n[R]\r\nName:2026.1:26.1.0.0\r\nInternalVersion:x:26100\r\n[ENDE_R]\r\n"
                 "[ENDE_Revisionen]\r\n");
  // The revision file is not passed here: it has to be found from the folders of the installation
  // that the fixture sets up.
  EXPECT_EQ(MakeVersionString(module, dir.File("Programs")), "Versionsstand: 2026.1");
  ui::SetKeyState(0x10, true);  // the detail form has two lines: only the first is the version text
  ui::SetKeyState(0x11, true);
  EXPECT_EQ(MakeVersionString(module, dir.File("Programs")), "Versionsstand: 26.1.0.0");
  ui::SetKeyState(0x10, false);
  ui::SetKeyState(0x11, false);
  // Released only after the last call that reads its version resource.
  os::FreeLibrary(module);
}

}  // namespace
}  // namespace dirur::test
