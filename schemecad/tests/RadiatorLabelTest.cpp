/*
 * Checks how FillRadiatorLabel turns stored radiator data into the attribute texts of a label
 * block. The table test writes a record as extended data onto a plain line, which stands for the
 * radiator, and builds a label reference carrying the tags under test. Both object ids go to the
 * function, and the texts are then read back and compared by tag. Settings and the list of
 * connection set names are shared state and have to be in place before the fill.
 */
#include "HeatingScheme.h"
#include "HeatingSymbols.h"
#include "RadiatorSample.h"
#include "RadiatorXData.h"
#include "SchemeFixture.h"
#include "cad/Database.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

class RadiatorLabel : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    const std::string app = "STLHEIZUNG_TEST";
    vars_->addString("MMDCATALOGS_STLHEIZUNG", &app, kVarsDrawing);
  }
  void TearDown() override {
    // The list of names is reached through a free function and outlives the fixture. Names added
    // by one test would otherwise shift the indexes handed out in the next.
    connectionSetNames().clear();
    SchemeSettingsTest::TearDown();
  }
  // A label reference whose attributes all read "old".
  cad::ObjectId Label(const std::vector<std::string>& tags) {
    std::vector<std::unique_ptr<cad::Entity>> defs;
    for (const std::string& tag : tags)
      defs.push_back(std::make_unique<cad::AttributeDefinition>(cad::Point3d(), "old", tag, tag));
    // Counting up gives each label its own block name, because the table test builds several
    // labels in one drawing.
    const std::string name = "Label" + std::to_string(++labels_);
    const cad::ObjectId block = AddBlock(name, std::move(defs));
    const cad::ObjectId id = AddToModelSpace(std::make_unique<cad::BlockReference>(cad::Point3d(), block));
    // The reference was created without attributes. This call adds them from the definitions of
    // the block, and Texts would have nothing to read without it.
    AttributeEinfuegen(id);
    return id;
  }
  cad::ObjectId Radiator(const RadiatorRecord& record, const std::string& index) {
    const cad::ObjectId id =
        AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
    WriteRadiatorXData(id, record, index, {});
    return id;
  }
  std::map<std::string, std::string> Texts(cad::ObjectId label) {
    // Keyed by tag, so the comparison does not depend on the attribute order. If a tag occurred
    // twice, the later text would win.
    std::map<std::string, std::string> texts;
    cad::ObjectPointer<cad::BlockReference> ref(label, cad::OpenMode::kForRead);
    for (cad::ObjectId id : ref->attributeIds()) {
      cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
      texts[attribute->tag()] = attribute->textString();
    }
    return texts;
  }
  int labels_ = 0;
};

TEST_F(RadiatorLabel, AttributesAreFilledByTheirTags) {
  const std::string setTags[] = {"HERSTELLER_4", "HERSTELLER_5", "HERSTELLER_6"};
  struct Case {
    const char* what;
    std::function<void(RadiatorRecord&)> change;
    // With 0 the maker is left out: HER keeps "old" and HERSTELLER_2 reads "Profil 22 " with its
    // trailing blank. With 1 the same tags give "Kermi" and "Kermi Profil 22".
    int withMaker;
    // Empty means no set. From "Kat.Gruppe.Flex#2#3#4#Anbindung" the label shows the last dotted
    // part before the first #, "Flex", and the last # field, "Anbindung"; a set called
    // "Benutzerdefiniert" leaves all three tags alone.
    std::string connectionSet;
    std::vector<std::string> tags;
    // Tags the function does not know have to be listed with "old", since the whole map is
    // compared. Numbers are rounded for display: the mass flow 35.54 of the sample becomes "35.5
    // kg/h".
    std::map<std::string, std::string> expected;
  } cases[] = {
      {"two tags",
       nullptr,
       1,
       "",
       {"RNR", "QHK+", "OTHER"},
       {{"RNR", "0.12"}, {"QHK+", "812 W"}, {"OTHER", "old"}}},
      {"without maker",
       nullptr,
       0,
       "",
       {"HER", "HERSTELLER_2"},
       {{"HER", "old"}, {"HERSTELLER_2", "Profil 22 "}}},
      {"with maker",
       nullptr,
       1,
       "",
       {"HER", "HERSTELLER_2"},
       {{"HER", "Kermi"}, {"HERSTELLER_2", "Kermi Profil 22"}}},
      {"sections",
       [](RadiatorRecord& r) { r.expValue5 = 12; },
       1,
       "",
       {"TYPMOD", "GL"},
       {{"TYPMOD", "12/600/160"}, {"GL", "12"}}},
      {"no sections",
       [](RadiatorRecord& r) { r.depth = 100; },
       1,
       "",
       {"TYPMOD"},
       {{"TYPMOD", "22-600/1000"}}},
      {"room",
       nullptr,
       1,
       "",
       {"HERSTELLER_1", "TI+", "MS+", "WI", "ABMESSUNGEN+", "BDHTEXT"},
       {{"HERSTELLER_1", "0.12/Bad"},
        {"TI+", "24 °C"},
        {"MS+", "35.5 kg/h"},
        {"WI", "5.2"},
        {"ABMESSUNGEN+", "600/1000/160 mm"},
        {"BDHTEXT", "Profil, 22"}}},
      {"room name only",
       [](RadiatorRecord& r) { schemerecord::setText(r.roomNumber, ""); },
       1,
       "",
       {"HERSTELLER_1"},
       {{"HERSTELLER_1", "Bad"}}},
      {"connection set",
       nullptr,
       1,
       "Kat.Gruppe.Flex#2#3#4#Anbindung",
       {std::begin(setTags), std::end(setTags)},
       {{"HERSTELLER_4", "Anbindeset:"}, {"HERSTELLER_5", "Flex"}, {"HERSTELLER_6", "Anbindung"}}},
      {"own parts",
       nullptr,
       1,
       "Kat.Gruppe.Benutzerdefiniert#2#3#4#Anbindung",
       {std::begin(setTags), std::end(setTags)},
       {{"HERSTELLER_4", "old"}, {"HERSTELLER_5", "old"}, {"HERSTELLER_6", "old"}}},
  };
  for (const Case& c : cases) {
    vars_->putInt("HK_TEXTMITHERSTELLER", c.withMaker, kVarsDrawing);
    RadiatorRecord record = schemetest::SampleRadiator();
    if (c.change) c.change(record);
    const cad::ObjectId label = Label(c.tags);
    // The radiator stores the position of the set in the name list, not the name.
    // ConnectionSetNameIndex appends a name it does not find, so the index is valid by the time
    // the label is filled.
    const cad::ObjectId radiator = Radiator(
        record, c.connectionSet.empty() ? "" : std::to_string(ConnectionSetNameIndex(c.connectionSet)));
    // True means the radiator had a record and the label could be opened, not that a text changed:
    // the "own parts" case succeeds with every tag still "old".
    ASSERT_TRUE(FillRadiatorLabel(radiator, label)) << c.what;
    EXPECT_EQ(Texts(label), c.expected) << c.what;
  }
}

TEST_F(RadiatorLabel, ARadiatorWithoutRecordFillsNothing) {
  const cad::ObjectId label = Label({"RNR"});
  const cad::ObjectId bare =
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  EXPECT_FALSE(FillRadiatorLabel(bare, label));
  // Here the radiator is complete and the label id is null, so the failure comes from the label
  // side alone.
  EXPECT_FALSE(FillRadiatorLabel(Radiator(schemetest::SampleRadiator(), ""), cad::ObjectId()));
  EXPECT_EQ(Texts(label).at("RNR"), "old");
}

}  // namespace
