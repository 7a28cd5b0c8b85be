#include "ArticleDb.h"
#include "MatRecordList.h"
#include "VidedudFixture.h"

namespace videdudtest {

// The rail system's catalogue as the installation ships it knows every article a calculated wall and
// its plates name, with the short text the parts lists show (a plate: its name, then its colour).
TEST_F(VidedudTest, TheRailSystemsCatalogueHoldsTheWallsArticles) {
  MatReleaseAll();
  ASSERT_EQ(
      MatAddRecordFileGetId(MVK_PROGRAM_DIR "/../Common Files/Marvek/Kataloge/Strovan/Strovan.mmd", false),
      "QSTR");
  ASSERT_EQ(MatSelectRecord("QSTR"), MAT_OK);
  auto shortText = [](const std::string& number) {
    std::string text;
    const MATHANDLE article = MatStringToHandle(number.c_str());
    return article && MatGetKurzText(text, article) == MAT_OK ? text : std::string("(none)");
  };

  gw::CElement* element = videdud::InsertWall(*room);
  videdud::InsertSaniElement(*element, 0, 0);
  videdud::InsertSaniElement(*element, 4, 0);
  videdud::CVidedudProElement& wall = *videdud::WallOf(element);
  ASSERT_TRUE(videdud::CalculateWall(wall));
  int rows = 0;
  for (const auto* list : {&wall.module, &wall.material1, &wall.material2})
    for (const CIfIwandStListeItem& row : *list) {
      // A suffix after '|' is not part of the number.
      const std::string full = IfIwand::text(row.artikelNr), number = full.substr(0, full.find('|'));
      EXPECT_EQ(shortText(number), IfIwand::text(row.kurztext)) << full;
      ++rows;
    }
  EXPECT_GE(rows, 6);
  for (const auto& group : videdud::PlateCatalogue())
    for (const auto& plate : group.plates)
      for (const auto& [colour, key] : plate.colours) EXPECT_EQ(shortText(key), plate.name + "\r\n" + colour);
  MatReleaseAll();
}

}  // namespace videdudtest
