#include "BomExportFixture.h"
#include "UGSExport.h"

namespace {

class UGSExportTest : public BomExportTest {};

}  // namespace

TEST_F(UGSExportTest, TreeGivesTheGoldenFile) {
  CUGSExport ugs(nullptr);
  OneTitle(ugs, "T1");
  ugs.AddPosition(2.5f, "Stck", "ABCD", "4711", "Bogen", "", 0, 0);
  ugs.AddPosition(1, "m", "Quillon", "R-20", "Rohr", "", 0, 0);
  ugs.AddPosition(4, "Stck", "ABCD", "", "ohne Nummer", "", 0, 0);
  ugs.AddPosition(1, "_VT", "ABCD", "TX1", "Hinweis", "", 0, 0);
  ugs.AddPosition(2.3f, "m", "AB", "X", "a", "", 0, 0);
  ugs.AddPosition(-2.5f, "Stck", "AB", "€Ø", "b", "", 0, 0);
  ugs.AddPosition(0.0009f, "m", "AB", "Y", "c", "", 0, 0);
  ugs.AddTitel("T2");
  ugs.AddPosition(2.5f, "Stck", "ABCD", "4711", "Bogen", "", 0, 0);
  EXPECT_EQ(ugs.Export(dir / "a.ugs"), 7);
  EXPECT_EQ(Bytes(dir / "a.ugs"), Golden("order.ugs"));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UGSExportTest, QuantityTexts) {
  const std::pair<float, const char*> cases[] = {
      {2.5f, "00002500"},
      {2.3f, "00002300"},
      {0.0009f, "00000000"},
      {-0.0009f, "00000000"},
      {-2.5f, "-0002500"},
      {99999.99f, "99999990"},
      {12.3456f, "00012345"},
      {-9999.999f, "-9999999"},
      {100000.0f, ""},
      {-10000.0f, ""},
      {1e30f, ""},
      {0, "00000000"},
  };
  for (const auto& [quantity, text] : cases) EXPECT_EQ(ugsexport::QuantityText(quantity), text) << quantity;
}

TEST_F(UGSExportTest, EmptyTreesBigNumbersAndBadTargets) {
  CUGSExport empty(nullptr);
  EXPECT_EQ(empty.Export(dir / "leer.ugs"), 0);
  EXPECT_EQ(Bytes(dir / "leer.ugs"), "V 240307 Artikel aus Rohrnetzberechnung\r\n");

  Write(dir / "alt.ugs", "alt");
  for (float quantity : {100000.0f, -10000.0f}) {
    boxes.boxes.clear();
    CUGSExport big(nullptr);
    OneTitle(big);
    big.AddPosition(quantity, "m", "AB", "X", "a", "", 0, 0);
    EXPECT_EQ(big.Export(dir / "alt.ugs"), -1) << quantity;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "very big number, check precision");
    EXPECT_EQ(Bytes(dir / "alt.ugs"), "alt");
  }

  boxes.boxes.clear();
  EXPECT_EQ(empty.Export(dir / "fehlt/a.ugs"), -1);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Dateifehler !");

  EXPECT_EQ(empty.Export(""), -1);  // cancelled
  EXPECT_EQ(offered, "Stueckliste.UGS");
  chosen = dir / "gewaehlt.ugs";
  EXPECT_EQ(empty.Export(""), 0);
  EXPECT_TRUE(os::FileExists(chosen));
}
