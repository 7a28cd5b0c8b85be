/*
 * Checks the gas property table on its way to a file and back, and the fallback when the file
 * yields nothing. gasStoffwerteSchreiben and gasStoffwerteLesen are tested as a pair that must
 * preserve every value, while gasStoffwerteLaden wraps the reading and returns the built-in table
 * if no gas was found. Each test works in its own temporary folder.
 */
#include "GasStoffwerte.h"
#include "GasTestDrawing.h"

#include "ProNode.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

class GasStoffwerteFile : public ::testing::Test {
 protected:
  std::string path(const char* name = "Stoffwerte.fld") const { return folder_.path() + "/" + name; }
  void write(const std::string& content) const { ostest::Touch(path(), content); }

  TempFolder folder_;
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(GasStoffwerteFile, TheTableIsWrittenAsOneNodeWithAValueLinePerGas) {
  // The second name holds a colon, which separates the fields in the file, and a line break, which
  // would end the value line. Both have to be replaced on writing and restored on reading.
  const std::vector<GasStoffwert> records = {{"Propan", 25.866, 2.01, 4.4e-6}, {"Gas: A\nB", 1.5, 0.5, 1e-5}};
  // The user-standards folder may not exist yet.
  const std::string file = folder_.path() + "/User-Standards/Stoffwerte.fld";
  ASSERT_TRUE(gasStoffwerteSchreiben(file, records));
  std::string bytes;
  ASSERT_TRUE(os::ReadFile(file, bytes));
  // The file starts with the UTF-8 byte order mark.
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  ProNodePtr root = ProNodeLoadFile(file, false);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "Stoffwerte");
  ASSERT_EQ(root->NrOfAtts(), 2);
  EXPECT_EQ(root->GetAttAt(0)->name, "DATAVERSION");
  EXPECT_EQ(root->GetAttAt(0)->value, "1:");
  EXPECT_EQ(root->GetAttAt(1)->name, "Kommentar");
  EXPECT_EQ(root->GetAttAt(1)->value, "Stoffwertetabellen für technische Brenngase:");
  const CProNodeBase* list = root->FindNode("Stoffwert");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->NrOfAtts(), 2);
  EXPECT_EQ(list->GetAttAt(0)->name, "Bez_Hu_Rho_Vis");
  // The fields follow the order given in the attribute's name: name, heating value, density,
  // viscosity. Each one ends with a colon, the last included.
  EXPECT_EQ(list->GetAttAt(0)->value, "Propan:25.866:2.01:4.4e-06:");
  EXPECT_EQ(list->GetAttAt(1)->value, "Gas\xC2\xAE A&nB:1.5:0.5:1e-05:");

  std::vector<GasStoffwert> read;
  ASSERT_TRUE(gasStoffwerteLesen(file, read));
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < read.size(); ++i) {
    // Compared exactly, without a tolerance, so the written numbers must carry enough digits to
    // give back the same double.
    EXPECT_EQ(read[i].name, records[i].name);
    EXPECT_EQ(read[i].heizwert, records[i].heizwert);
    EXPECT_EQ(read[i].dichte, records[i].dichte);
    EXPECT_EQ(read[i].viskositaet, records[i].viskositaet);
  }
}

TEST_F(GasStoffwerteFile, EveryValueOfTheListIsAGasWithCommasAndEmptyFieldsAccepted) {
  // The attribute names A and X are ignored and version 7 is accepted as well as the written 1.
  // "0,5" reads as 0.5, and the empty last field of the first line becomes a viscosity of 0, which
  // makes that gas incomplete.
  write(
      "[Stoffwerte]\nDATAVERSION:7:\n[Stoffwert]\nA:Luft:0,5:1,2929::\nX::1:2:3:\n"
      "[ENDE_Stoffwert]\n[ENDE_Stoffwerte]\n");
  std::vector<GasStoffwert> read;
  ASSERT_TRUE(gasStoffwerteLesen(path(), read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "Luft");
  EXPECT_EQ(read[0].heizwert, 0.5);
  EXPECT_EQ(read[0].dichte, 1.2929);
  EXPECT_EQ(read[0].viskositaet, 0.0);
  EXPECT_FALSE(read[0].vollstaendig());
  EXPECT_EQ(read[1].name, "");
  EXPECT_EQ(read[1].viskositaet, 3.0);
  // Both are shown as they are, however incomplete.
  EXPECT_EQ(gasStoffwerteLaden(path()).size(), 2u);
}

TEST_F(GasStoffwerteFile, AFileThatGivesNoGasGivesTheBuiltInTableWithoutAMessage) {
  const struct {
    const char* what;
    const char* content;  // null: no file
  } cases[] = {
      {"missing", nullptr},
      {"damaged", "[Stoffwerte]\n[Stoffwert]\nA:Propan:1:2:3:\n"},
      {"not a tree", "\x01\x02 Propan 25.866"},
      {"empty list", "[Stoffwerte]\n[Stoffwert]\n[ENDE_Stoffwert]\n[ENDE_Stoffwerte]\n"},
      {"no list", "[Stoffwerte]\nDATAVERSION:1:\n[ENDE_Stoffwerte]\n"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed for the case without content, which would otherwise find the file of an earlier case.
    std::filesystem::remove(path());
    if (c.content) write(c.content);
    const std::vector<GasStoffwert> table = gasStoffwerteLaden(path());
    // The fallback replaces the table as a whole. It depends on finding no gas at all, not on
    // incomplete ones: a single incomplete gas in the file is enough to keep the file's list.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[0].name, "Wasserstoff");
    EXPECT_EQ(table[1].name, "Ethin (Acetylen)");
    EXPECT_EQ(table[1].dichte, 1.171);
    EXPECT_EQ(table[4].name, "Methan");
    EXPECT_EQ(table[4].dichte, 0.7175);
    EXPECT_EQ(table[6].name, "Erdgas H");
    for (const GasStoffwert& gas : table) EXPECT_TRUE(gas.vollstaendig()) << gas.name;
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace
}  // namespace fuelnet
