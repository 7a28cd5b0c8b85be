/*
 * Checks how the heating settings travel between the configuration object and the variables stored
 * in the drawing. Load creates missing keys with their defaults and reads the present ones, while
 * Save writes to existing keys and adds none, so a drawing must be loaded once before saving has
 * an effect. Lists are stored as one text separated by semicolons, valve entries in groups of
 * three. The last test does without the module and its variables altogether.
 */
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"

#include <cfloat>
#include <climits>

namespace {

class HeizungConfigTest : public HeatingModuleTest {
 protected:
  CHeizungConfig& config() { return *getHeizungConfig(); }
  // Tries the key as text, integer and real in turn, since a getter answers false for a key of
  // another type. False from all three means the drawing lacks the key.
  bool drawingHas(const char* key) {
    std::string text;
    int number = 0;
    double real = 0;
    return vars().getString(key, &text, kVarsDrawing) || vars().getInt(key, &number, kVarsDrawing) ||
           vars().getDouble(key, &real, kVarsDrawing);
  }
};

TEST_F(HeizungConfigTest, ANewDrawingGetsEveryKeyWithItsDefault) {
  ASSERT_TRUE(config().Load());
  EXPECT_EQ(vars().getDoubleValue("HZ_RWERT", kVarsDrawing), 150.0);
  EXPECT_EQ(vars().getIntValue("HZ_CALCMODE", kVarsDrawing), 3);
  EXPECT_EQ(vars().getDoubleValue("HZ_SUCHRADIUS", kVarsDrawing), 1.0);
  EXPECT_EQ(vars().getIntValue("HZ_THKVDPMAX", kVarsDrawing), 20000);
  // The default is a float widened to double, about 0.80000001, so a comparison with the plain
  // double 0.8 would fail.
  EXPECT_EQ(vars().getDoubleValue("HZ_WMAX", kVarsDrawing), static_cast<double>(0.8f));
  EXPECT_EQ(vars().getStringValue("HERSTELLER_HEIZUNG", kVarsDrawing), "Benutzerdefiniert");
  EXPECT_EQ(vars().getStringValue("HERSTELLER_KATALOGNAME", kVarsDrawing), "USER");
  EXPECT_EQ(vars().getStringValue("HERSTELLER_STLHEIZUNG", kVarsDrawing), "MHEIZSTL");
  // The fallback "missing" tells a key that holds an empty text from one that does not exist.
  for (const char* key : {"HZ_GLOBAL_THKV", "HZ_GLOBAL_RLV", "HZ_GLOBAL_STRV", "HZ_BEZ_STRAENGE",
                          "HZ_BEZ_GESCHOSSE", "HZ_DEFAULTSTARR", "HZ_DEFAULTFLEX"})
    EXPECT_EQ(vars().getStringValue(key, kVarsDrawing, "missing"), "") << key;
  for (const char* key : {"USE_ALLEVENTILE", "HZ_KV_MIN", "HZ_STRVAUTMAX", "HZ_ASTRVALL", "ZUSCHLAGHEIZUNG"})
    EXPECT_TRUE(drawingHas(key)) << key;
  // The recalculation switch lives in the configuration table only.
  EXPECT_FALSE(drawingHas("ALWAYS_RECALCMAT"));
  EXPECT_EQ(vars().getIntValue("ALWAYS_RECALCMAT", kVarsConfig), 1);
  EXPECT_TRUE(config().thkvPreselection.empty());
  EXPECT_EQ(config().calcState, 0);
  EXPECT_EQ(config().heightAxis, 1);
}

TEST_F(HeizungConfigTest, StoredValuesAreReadAndForeignTypedOnesKeepTheirDefaults) {
  // Of another type than the field: the field keeps its default and the stored value stays.
  const std::string text = "drei";
  // Stored before the first Load, so Load meets an existing key of the wrong type instead of
  // creating it as an integer.
  vars().addString("HZ_CALCMODE", &text, kVarsDrawing);
  ASSERT_TRUE(config().Load());
  const double radius = 2.5;
  vars().setDouble("HZ_SUCHRADIUS", &radius, kVarsDrawing);
  // Nine parts make three groups, but the middle of the third is empty. Reading stops there and
  // two entries remain.
  const std::string thkv = "Hersteller;Typ;Ausf;H2;T2;A2;H3;;A3";
  vars().setString("HZ_GLOBAL_THKV", &thkv, kVarsDrawing, 0);
  // Names end at the first empty one, so "Strang 4" is not read although it is stored.
  const std::string names = "Strang 1;Strang 2;;Strang 4";
  vars().setString("HZ_BEZ_STRAENGE", &names, kVarsDrawing, 0);
  // Differs from the default on purpose: the 3 expected below shows that Load resets the field and
  // does not just leave it alone.
  config().calcMode = 1;
  ASSERT_TRUE(config().Load());
  EXPECT_EQ(config().searchRadius, 2.5);
  EXPECT_EQ(config().thkvPreselection, (std::vector<std::string>{"Hersteller;Typ;Ausf", "H2;T2;A2"}));
  EXPECT_EQ(config().strandNames, (std::vector<std::string>{"Strang 1", "Strang 2"}));
  EXPECT_EQ(config().calcMode, 3);
  EXPECT_EQ(vars().getStringValue("HZ_CALCMODE", kVarsDrawing), "drei");
}

TEST_F(HeizungConfigTest, SaveWritesWhatTheDrawingHoldsAndCreatesNothing) {
  config().maxPressureGradient = 200;
  config().Save();
  EXPECT_FALSE(drawingHas("HZ_RWERT")) << "a drawing never loaded gets no key";

  ASSERT_TRUE(config().Load());
  config().maxPressureGradient = 200;
  config().strvPreselection = {"A;B;C", "D;E;F"};
  // Memory says 0 and the drawing 1. For this key Save takes over the drawing's value, so the
  // field becomes 1 and the dialog's choice is not overwritten.
  config().useAllValves = 0;
  const int all = 1;
  vars().setInt("USE_ALLEVENTILE", &all, kVarsDrawing);  // the pre-selection dialog writes it itself
  config().saved = 0;
  config().Save();
  EXPECT_EQ(vars().getDoubleValue("HZ_RWERT", kVarsDrawing), 200.0);
  // Two entries of three parts become six parts in one text; the Load below splits them by threes
  // again.
  EXPECT_EQ(vars().getStringValue("HZ_GLOBAL_STRV", kVarsDrawing), "A;B;C;D;E;F");
  EXPECT_EQ(config().useAllValves, 1);
  EXPECT_EQ(config().saved, 0) << "Save leaves the mark to its caller";
  ASSERT_TRUE(config().Load());
  EXPECT_EQ(config().strvPreselection, (std::vector<std::string>{"A;B;C", "D;E;F"}));
}

TEST_F(HeizungConfigTest, ValvePreselectionsFromTheDesktop) {
  const struct {
    const char* thkv;
    // An incomplete group ends the list. In "a:b::d:e:f" the third part is empty, so not even d,
    // e, f are taken; in "a:b:c:d:e" the first group stands and the rest is dropped.
    std::vector<std::string> entries;
  } cases[] = {{"a:b:c:d:e:f", {"a;b;c", "d;e;f"}}, {"a:b::d:e:f", {}}, {"a:b:c:d:e", {"a;b;c"}}, {"", {}}};
  for (const auto& c : cases) {
    // Filled beforehand to show that an empty argument clears the list.
    config().rlvPreselection = {"stale"};
    config().SetValvePreselections(c.thkv, "");
    EXPECT_EQ(config().thkvPreselection, c.entries) << c.thkv;
    EXPECT_TRUE(config().rlvPreselection.empty());
  }
}

TEST_F(HeizungConfigTest, DrawingTypeSetsStateAndHeightAxis) {
  const struct {
    int stored, state, axis;
  } cases[] = {{1, 0, 1}, {2, 1, 2}, {0, 1, 2}, {3, 1, 1}, {4, 1, 1}, {7, 1, 0}};
  for (const auto& c : cases) {
    vars().putInt("MCDB_ZEICHNUNGSTYP", c.stored, kVarsDrawing);
    ASSERT_TRUE(config().Load());
    EXPECT_EQ(config().drawingType, c.stored);
    EXPECT_EQ(config().calcState, c.state) << c.stored;
    EXPECT_EQ(config().heightAxis, c.axis) << c.stored;
  }
}

// Uses no fixture and its own object. Without variables Load still succeeds, puts calcMode back
// from 1 to 3 and marks the settings as saved.
TEST(HeizungConfigAlone, WithoutSettingsServiceTheDefaultsStand) {
  MARVEKVARS* before = getMarvekVars();
  setMarvekVars(nullptr);
  CHeizungConfig config;
  config.calcMode = 1;
  EXPECT_TRUE(config.Load());
  EXPECT_EQ(config.calcMode, 3);
  EXPECT_EQ(config.maxVelocity, static_cast<double>(0.8f));
  EXPECT_EQ(config.saved, 1);
  setMarvekVars(before);
}

}  // namespace
