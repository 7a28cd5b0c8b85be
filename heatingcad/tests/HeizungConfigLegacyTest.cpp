#include "DrawingFiles.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "cad/ResBuf.h"

namespace {

// An older drawing: its settings as pairs on the marker point of "LSE".
class HeizungConfigLegacyTest : public HeatingModuleTest {
 protected:
  cad::ObjectId marker(const std::vector<cad::ResItem>& pairs, cad::Point3d at = {3.1, 3.1, 3.1}) {
    addRegApp("LSE");
    std::vector<cad::ResItem> items{{1001, std::string("LSE")}};
    items.insert(items.end(), pairs.begin(), pairs.end());
    const cad::ObjectId id = append(std::make_unique<cad::Point>(at), "MARVEK");
    cad::ObjectPointer<cad::Entity> point(id, cad::OpenMode::kForWrite);
    EXPECT_EQ(point->setXData(cad::chainFromItems(items).get()), cad::eOk);
    return id;
  }
  static cad::ResItem name(const char* key) { return {1000, std::string(key)}; }
  CHeizungConfig& config() { return *getHeizungConfig(); }
};

TEST_F(HeizungConfigLegacyTest, PairsAreTakenOverByTheLoadThatCreatesTheKeys) {
  const cad::ObjectId point = marker({
      name("HK2R1"),        {1000, std::string("alt;alt;alt")},  // before "HK2R" empties the list
      name("HK2R"),         {1000, std::string("H;T;A")},
      name("HK2R2"),        {1000, std::string("H2;T2;A2")},
      name("HK2R12"),       {1000, std::string("six;char;key")},  // ignored
      name("HK2RDPMAX"),    {1071, int32_t{40000}},
      name("HK2RDPMIN"),    {1070, int16_t{-5}},
      name("ANNAHME"),      {1070, int16_t{-1}},
      name("ALLEBAUTEILE"), {1070, int16_t{0}},
      name("SUCHRADIUS"),   {1040, 0.0},  // not above 0: ignored
      name("RMAX"),         {1040, 123.456},
      name("HK2RAUT"),      {1040, 0.45},
      name("RLV"),          {1000, std::string("")},
      name("RLVA"),         {1000, std::string("R;L;V")},
      name("STRANG"),       {1000, std::string("S1;S2;;S4")},
      name("ROHRDEFAULT"),  {1000, std::string("CU#Heizung#Kupfer#EN1057")},
      name("LAENGEN"),      {1000, std::string("eins")},  // a text where a number belongs: ignored
      name("UNBEKANNT"),    {1070, int16_t{7}},
  });
  ASSERT_TRUE(config().Load());
  EXPECT_EQ(config().thkvPreselection, (std::vector<std::string>{"H;T;A", "H2;T2;A2"}));
  EXPECT_EQ(config().thkvDpMax, 40000);
  EXPECT_EQ(config().thkvDpMin, -5);
  EXPECT_EQ(config().calcMode, 65535);
  EXPECT_EQ(config().chooseAllComponents, 0);
  EXPECT_EQ(config().searchRadius, 1.0);
  EXPECT_EQ(config().maxPressureGradient, static_cast<double>(123.456f));
  EXPECT_EQ(config().thkvAuthorityMin, 0.45);
  EXPECT_EQ(config().rlvPreselection, (std::vector<std::string>{"R;L;V"}));
  EXPECT_EQ(config().strandNames, (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(config().defaultRigidPipe, "CU#Heizung#Kupfer#EN1057");
  EXPECT_EQ(config().lengthsFromDrawing, 1);
  // Into the keys as well, and the point stays in the drawing.
  EXPECT_EQ(vars().getIntValue("HZ_THKVDPMAX", kVarsDrawing), 40000);
  EXPECT_EQ(vars().getStringValue("HZ_GLOBAL_THKV", kVarsDrawing), "H;T;A;H2;T2;A2");
  EXPECT_EQ(vars().getStringValue("HZ_BEZ_STRAENGE", kVarsDrawing), "S1;S2");
  EXPECT_TRUE(cad::ObjectPointer<cad::Point>(point, cad::OpenMode::kForRead));

  // A value saved after the import survives the next load.
  config().thkvDpMax = 15000;
  config().thkvPreselection.clear();
  config().Save();
  ASSERT_TRUE(config().Load());
  EXPECT_EQ(config().thkvDpMax, 15000);
  EXPECT_TRUE(config().thkvPreselection.empty());
}

TEST_F(HeizungConfigLegacyTest, WithoutMarkerOrBrokenPairsNothingGoesWrong) {
  EXPECT_FALSE(config().ImportLegacySettings());
  // Elsewhere than the marker's place: not the marker.
  marker({name("HK2RDPMAX"), {1071, int32_t{40000}}}, {3.1, 3.1, 0});
  EXPECT_FALSE(config().ImportLegacySettings());
  // Items out of step: a value without name, a name at the end.
  marker({{1070, int16_t{9}}, name("HK2RMODE"), {1070, int16_t{2}}, {1040, 1.5}, name("RMAX")});
  EXPECT_TRUE(config().ImportLegacySettings());
  EXPECT_EQ(config().thkvMode, 2);
  EXPECT_EQ(config().maxPressureGradient, 150.0);
}

}  // namespace
