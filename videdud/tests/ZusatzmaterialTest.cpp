#include "ArticleDb.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "Zusatzmaterial.h"

#include <gtest/gtest.h>

namespace {

// The additional material in the wall's text form, read in the rail system's record: what the record
// does not know and what is damaged is left out; writing gives the known items back.
TEST(Zusatzmaterial, ReadsKnownArticlesOfTheRailRecord) {
  MatReleaseAll();
  ASSERT_EQ(
      MatAddRecordFileGetId(MVK_PROGRAM_DIR "/../Common Files/Marvek/Kataloge/Strovan/Strovan.mmd", false),
      "QSTR");
  ASSERT_TRUE(videdud::SelectRailRecord());
  // An article the record has: a plate of the installation's catalogue.
  const std::string known = "QS-BP10-WS";
  ASSERT_NE(MatStringToHandle(known.c_str()), 0u);
  const struct {
    std::string text;
    std::string written;
  } cases[] = {{known + "*5*0", known + "*5*0"},
               {"99999999*2*0;" + known + "*2.5*0", known + "*2.5*0"},
               {known + "*x*0;" + known + "*1", ""},
               {"", ""}};
  for (const auto& c : cases) {
    CMatArtikelSet set;
    videdud::ReadZusatzmaterial(c.text, set);
    EXPECT_EQ(videdud::WriteZusatzmaterial(set), c.written) << c.text;
  }
  MatReleaseAll();
}

}  // namespace
