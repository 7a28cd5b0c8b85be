/*
 * Checks how loadMediumFile finds a medium file from a drawing setting and a default name. The
 * tests put files into temporary folders, call it, then compare the path held by the medium, the
 * path written back to the setting, and the messages and file questions recorded by the faked user
 * interface. Together they cover the folder order, a setting with its own folder, a missing
 * setting, and the user being asked last.
 */
#include "HeatingMedium.h"
#include "HeatingTestSupport.h"
#include "PipeMedium.h"
#include "os/MessageBox.h"

namespace {

class MediumFileTest : public HeatingModuleTest {
 protected:
  // The folder strings end in a slash because file names are appended to them directly.
  std::string calculation() { return cad_ + "User-Standards/Calculation/"; }
  std::string userStandards() { return cad_ + "User-Standards/"; }
  std::string support() { return cad_ + "Support/"; }
  CPipeMedium medium;
};

TEST_F(MediumFileTest, TheFirstFolderHoldingALoadableFileWinsAndIsStored) {
  const struct {
    std::vector<std::string> folders;  // holding the file, in the order written
    int damaged;                       // index of a folder whose file is damaged, else -1
    std::string loaded;
  } cases[] = {
      {{"calc", "us", "support"}, -1, "calc"},
      {{"us", "support"}, -1, "us"},
      {{"support"}, -1, "support"},
      {{"calc", "support"}, 0, "support"},
  };
  // All cases share one fixture, so files left by the case before must go first; otherwise its
  // calculation folder copy would win again in the "us" case.
  for (const auto& c : cases) {
    for (const std::string& folder : {calculation(), userStandards(), support()})
      std::filesystem::remove(folder + "Wasser.mdd");
    auto pathOf = [&](const std::string& key) {
      return (key == "calc" ? calculation() : key == "us" ? userStandards() : support()) + "Wasser.mdd";
    };
    for (size_t i = 0; i < c.folders.size(); ++i) {
      // In the last case index 0 is damaged: the calculation folder gets the broken text, support
      // gets a good file, and support must win.
      if (static_cast<int>(i) == c.damaged)
        ostest::Touch(pathOf(c.folders[i]), "[FLUIDDATEN]\nkaputt");
      else
        installWater(pathOf(c.folders[i]));
    }
    const std::string setting = "Wasser.mdd";
    vars().addString("MEDIUM_HEIZUNG", &setting, kVarsDrawing);
    // The previous case left a full path in the setting; this puts the bare name back so that the
    // folders are searched again.
    vars().setString("MEDIUM_HEIZUNG", &setting, kVarsDrawing, 0);
    ASSERT_TRUE(loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", medium)) << c.loaded;
    EXPECT_EQ(vars().getStringValue("MEDIUM_HEIZUNG", kVarsDrawing), pathOf(c.loaded));
    EXPECT_EQ(medium.GetPath(), pathOf(c.loaded));
    // A damaged file is passed over without a message as long as a later folder delivers.
    EXPECT_TRUE(ui.messages.empty());
  }
  // 293.15 K is 20 °C, where water has about 998.2 kg/m³.
  EXPECT_NEAR(medium.GetDensity(293.15), 998.2, 0.2);
  EXPECT_NEAR(medium.GetHeatCapacity(293.15), 4184, 1);
}

TEST_F(MediumFileTest, ASettingWithFolderIsTriedThereFirstAndAMissingOneTakesTheDefault) {
  installWater(dir_ / "Medien/Wasser.mdd");
  installWater(userStandards() + "Sole.mdd");
  const std::string named = dir_ / "Medien/Wasser.mdd";
  vars().addString("MEDIUM_HEIZUNG", &named, kVarsDrawing);
  // The default differs from the name in the setting, so the path shows which of the two was used.
  ASSERT_TRUE(loadMediumFile("MEDIUM_HEIZUNG", "Sole.mdd", medium));
  EXPECT_EQ(medium.GetPath(), named);
  // A folder without the file: the module's folders are tried with its name.
  const std::string elsewhere = dir_ / "Fehlt/Sole.mdd";
  vars().setString("MEDIUM_HEIZUNG", &elsewhere, kVarsDrawing, 0);
  // Sole.mdd is found although the default is Wasser.mdd: the file name still comes from the
  // setting, only its folder is dropped.
  ASSERT_TRUE(loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", medium));
  EXPECT_EQ(medium.GetPath(), userStandards() + "Sole.mdd");
  // No setting at all: the default file name.
  ASSERT_TRUE(loadMediumFile("MEDIUM_ANDERS", "Sole.mdd", medium));
  EXPECT_EQ(medium.GetPath(), userStandards() + "Sole.mdd");
}

TEST_F(MediumFileTest, NoFileAsksTheUserThenGivesUp) {
  const std::string setting = "Wasser.mdd";
  vars().addString("MEDIUM_HEIZUNG", &setting, kVarsDrawing);
  EXPECT_FALSE(loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", medium));
  EXPECT_EQ(ui.messages,
            (std::vector<std::pair<std::string, unsigned>>{
                {"Mediendatei Wasser.mdd konnte nicht geladen werden!", os::MB_ICONINFORMATION},
                {"Ohne Mediendatei funktioniert die Berechnung nicht.\nDas Programm wird abgemeldet !",
                 os::MB_ICONINFORMATION}}));
  EXPECT_EQ(ui.fileQuestions, std::vector<std::string>{"mdd|Wasser.mdd|Medien-Daten laden (*.mdd)|*.mdd|"});
  EXPECT_EQ(medium.GetMediumCount(), 0);
  // A failed load leaves the setting as it was.
  EXPECT_EQ(vars().getStringValue("MEDIUM_HEIZUNG", kVarsDrawing), "Wasser.mdd");

  // The user's choice is loaded and stored.
  ui.messages.clear();
  installWater(dir_ / "Eigene/Wasser.mdd");
  // This folder is not among those searched, so only the user's answer can lead to the file.
  ui.fileAnswer = dir_ / "Eigene/Wasser.mdd";
  EXPECT_TRUE(loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", medium));
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(vars().getStringValue("MEDIUM_HEIZUNG", kVarsDrawing), ui.fileAnswer);
}

}  // namespace
