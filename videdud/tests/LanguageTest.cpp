#include "MarvekLib.h"
#include "SaniElemElex.h"
#include "VidedudFixture.h"
#include "groundwork/PrintObject.h"

namespace videdudtest {

// With the English language module the module's texts, lists and keywords are English; the German
// keywords keep working.
TEST_F(VidedudTest, TextsFollowTheLanguageModule) {
  initLanguage(0, "en");
  ASSERT_STREQ(getLoadedLanguage(), "en");
  CIfIwand corner{};
  corner.breite[0] = 3000, corner.breite[1] = 1000, corner.breite[2] = 1000;
  videdud::CVidedudProElement& wall = NewWall();
  const std::string type = videdud::WallTypeName(1);
  const std::string error = videdud::CornerError(corner, 5);
  const std::vector<std::string> widths = videdud::AuswahlListe(videdud::Liste::kBreite, 4).texts;
  const std::vector<std::string> keywords = {wall.CheckKeyword("sh"), wall.CheckKeyword("Geschoss"),
                                             wall.CheckKeyword("RH"), wall.CheckKeyword("GH")};
  const std::vector<std::string> status = videdud::WallStatus(wall).left;
  releaseLanguageModule();
  forgetCurrentLanguage();

  EXPECT_EQ(type, "With roof slope");
  EXPECT_EQ(error, "Error in the corner wall's dimensions: the chosen widths give invalid angles.");
  EXPECT_EQ(widths, (std::vector<std::string>{"auto", "830"}));
  EXPECT_EQ(keywords, (std::vector<std::string>{"Geschoss", "Geschoss", "raumhoch", ""}));
  EXPECT_EQ(status,
            (std::vector<std::string>{"The installation wall's construction", "must be calculated again."}));
  // Without the module the German source texts, without their "@...@" part.
  EXPECT_STREQ(videdud::WallTypeName(1), "Mit Dachschräge");
  EXPECT_EQ(videdud::WallStatus(wall).left[0], "Die Installationswandkonstruktion");
}

// The German language module mends two misspelt source texts where the user sees them: the report
// theme of the print choice and the name of a new barrier-free wash basin.
TEST_F(VidedudTest, TheGermanModuleShowsTheMisspeltTextsMended) {
  initLanguage(0, "de");
  videdud::CVidedudProElement& wall = NewWall();
  gw::CElement* basin = videdud::InsertSaniElement(*wall.element, 3, 0);
  app->RegisterReportThemes();
  std::vector<std::string> titles;
  for (const gw::CReportEntry& entry : gw::GetPrintObject().reports) titles.push_back(entry.title);
  releaseLanguageModule();
  forgetCurrentLanguage();
  ASSERT_NE(basin, nullptr);
  EXPECT_EQ(basin->name, "Waschtisch barrierefrei");
  ASSERT_FALSE(titles.empty());
  for (const std::string& title : titles) {
    EXPECT_EQ(title.rfind("Strovan Schnellauslegung - ", 0), 0u) << title;
    EXPECT_EQ(title.find("Schnellauslgung"), std::string::npos) << title;
  }
}

}  // namespace videdudtest
