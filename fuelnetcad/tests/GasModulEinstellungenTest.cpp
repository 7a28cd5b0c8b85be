/*
 * Checks how the gas settings travel between the active container, the variables of the drawing
 * and the configuration tables. Opening a drawing loads them into the container and writes the
 * missing keys into the drawing; GasSaveSettings then carries changes made in the container back.
 * The tests plant variables before open(), because the load happens there, and afterwards compare
 * container fields with what the drawing reports as text. Two exceptions are covered: the
 * deactivated sizes stay out of the drawing when the tables hold them, and the zeta assignment is
 * taken from the tables in preference to the drawing.
 */
#include "GasModulEinstellungen.h"
#include "GasModuleServices.h"
#include "GasTestDrawing.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <map>

namespace fuelnet {
namespace {

enum class GasKeyKind { kInt, kReal, kText };
// The kind selects the typed getter in inDrawing(), so it has to be the kind under which the
// drawing stores the key. With another one the key reads as "-", which the first test rejects.
struct GasKey {
  const char* name;
  GasKeyKind kind;
};
// Rows 1 to 18, 20 to 28 and 30 to 35 of the settings, which every load pass leaves in the drawing.
const GasKey kDrawingKeys[] = {
    {"GAS_GASVERFAHREN", GasKeyKind::kInt},
    {"GAS_LAMBDAMODELL", GasKeyKind::kInt},
    {"GAS_EINZELWIDERSTANDANZEIGE", GasKeyKind::kInt},
    {"GAS_DRUCKVERLUSTANZEIGE", GasKeyKind::kInt},
    {"GAS_LEISTUNGANZEIGE", GasKeyKind::kInt},
    {"GAS_RECALCMAT", GasKeyKind::kInt},
    {"GAS_RECALCEDIT", GasKeyKind::kInt},
    {"GAS_GSABGLEICH", GasKeyKind::kInt},
    {"GAS_WMAX", GasKeyKind::kInt},
    {"GAS_USEWMAX", GasKeyKind::kReal},
    {"GAS_ZULDP", GasKeyKind::kReal},
    {"GAS_NORMDICHTE", GasKeyKind::kReal},
    {"GAS_NORMHEIZWERT", GasKeyKind::kReal},
    {"GAS_VISKOSITAET", GasKeyKind::kReal},
    {"GAS_FLUIDBEZEICHNUNG", GasKeyKind::kText},
    {"GAS_HOEHENLAGE", GasKeyKind::kReal},
    {"GAS_KINDRUCK", GasKeyKind::kInt},
    {"GAS_SCHWEREDRUCK", GasKeyKind::kInt},
    {"GAS_SUCHRADIUS", GasKeyKind::kReal},
    {"GAS_LFAKTOR", GasKeyKind::kReal},
    {"GAS_HFAKTOR", GasKeyKind::kReal},
    {"GAS_HOEHEN", GasKeyKind::kInt},
    {"GAS_LAENGEN", GasKeyKind::kInt},
    {"GAS_BTPARAMETER_CHOOSEALL", GasKeyKind::kInt},
    {"GAS_BTPARAMETER_SETANSCHLUSS", GasKeyKind::kInt},
    {"GAS_BTPARAMETER_SETBERECHNUNG", GasKeyKind::kInt},
    {"GAS_BTPARAMETER_SETMATERIAL", GasKeyKind::kInt},
    {"GAS_ROHR_DEFAULTSTARR", GasKeyKind::kText},
    {"GAS_ROHR_DEFAULTFLEXIBEL", GasKeyKind::kText},
    {"GAS_HERSTELLER", GasKeyKind::kText},
    {"GAS_HERSTELLER_KATALOG", GasKeyKind::kText},
    {"GAS_HERSTELLER_ADDITIONALROHRSYSTEME", GasKeyKind::kText},
    {"GAS_ZETA_TO_SYSTEM", GasKeyKind::kText},
};

class GasSettingsPasses : public GasTestDrawing {
 protected:
  // Variables that a load is meant to find must be added before this call. The result can be null,
  // so the first test asserts on it before using it.
  mvkGasNetContainer* open() {
    mvkNetApplication::getInstance()->openDrawing(&db);
    return getActiveGasContainer();
  }
  // The drawing's value of a key as text; "-" when the drawing lacks it (or holds another kind).
  std::string inDrawing(const GasKey& key) {
    switch (key.kind) {
      case GasKeyKind::kInt: {
        int v = 0;
        return vars_.getInt(key.name, &v, kVarsDrawing) ? std::to_string(v) : "-";
      }
      case GasKeyKind::kReal: {
        double v = 0;
        return vars_.getDouble(key.name, &v, kVarsDrawing) ? std::to_string(v) : "-";
      }
      case GasKeyKind::kText: {
        std::string v;
        // Quotes keep a stored empty text ('') apart from a key that is absent (-).
        return vars_.getString(key.name, &v, kVarsDrawing) ? "'" + v + "'" : "-";
      }
    }
    return "-";
  }
  // A snapshot as one map lets two moments be compared with a single equality, which shows a lost
  // key as well as a changed value.
  std::map<std::string, std::string> drawingKeys() {
    std::map<std::string, std::string> values;
    for (const GasKey& key : kDrawingKeys) values[key.name] = inDrawing(key);
    return values;
  }
  std::string text(const char* key) { return inDrawing({key, GasKeyKind::kText}); }
};

TEST_F(GasSettingsPasses, ADrawingWithoutKeysGetsThemAllAndASecondLoadChangesNothing) {
  // Planted in the tables alone, before the load, so that the container must take it from there
  // while the drawing stays without it.
  std::string deactivated = "ST#ST10255:0";
  vars_.addString("GAS_DEAKTIVIERTE_ROHRE", &deactivated, kVarsConfig);
  mvkGasNetContainer* c = open();
  ASSERT_NE(c, nullptr);
  const std::map<std::string, std::string> first = drawingKeys();
  for (const auto& [key, value] : first) EXPECT_NE(value, "-") << key;
  const GasEinstellungen defaults;
  EXPECT_EQ(first.at("GAS_GASVERFAHREN"), std::to_string(defaults.verfahren));
  EXPECT_EQ(first.at("GAS_FLUIDBEZEICHNUNG"), "'" + defaults.fluidBezeichnung + "'");
  for (const char* key : {"GAS_BTPARAMETER_CHOOSEALL", "GAS_BTPARAMETER_SETANSCHLUSS",
                          "GAS_BTPARAMETER_SETBERECHNUNG", "GAS_BTPARAMETER_SETMATERIAL"})
    EXPECT_EQ(first.at(key), "1") << key;
  // The tables hold the deactivated sizes: the drawing is not given them, neither by the save.
  EXPECT_EQ(c->deaktivierteRohre, deactivated);
  EXPECT_EQ(text("GAS_DEAKTIVIERTE_ROHRE"), "-");
  EXPECT_EQ(inDrawing({"MCDB_ZEICHNUNGSTYP", GasKeyKind::kInt}), "-");
  // Neither the drawing nor the tables held the zeta assignment: both got the container's.
  std::string zeta = "-";
  EXPECT_TRUE(vars_.getString("GAS_ZETA_TO_SYSTEM", &zeta, kVarsConfig));
  EXPECT_EQ(zeta, c->zetaToSystem);
  // Label and display settings came with the load.
  EXPECT_EQ(inDrawing({"GAS_LABEL_USERBLOCK", GasKeyKind::kInt}) == "-", false);

  // The field is changed in memory only. The drawing still holds 1, so the following load has to
  // bring the 1 back and must not write the 0 into the drawing.
  c->btParameterSetMaterial = 0;
  GasLoadSettings();
  EXPECT_EQ(drawingKeys(), first);
  EXPECT_EQ(c->btParameterSetMaterial, 1);
  GasSaveSettings();
  EXPECT_EQ(drawingKeys(), first);
  EXPECT_EQ(text("GAS_DEAKTIVIERTE_ROHRE"), "-");
  EXPECT_EQ(inDrawing({"MCDB_ZEICHNUNGSTYP", GasKeyKind::kInt}), "-");
}

TEST_F(GasSettingsPasses, WithoutTheKeyInTheTablesTheDrawingGetsTheDeactivatedSizes) {
  open();
  // An empty text was written, so the key exists; "-" would mean that the load had left it out.
  EXPECT_EQ(text("GAS_DEAKTIVIERTE_ROHRE"), "''");
}

TEST_F(GasSettingsPasses, SavedValuesComeBackEachUnderItsOwnKey) {
  mvkGasNetContainer* c = open();
  // The values differ from one another where the kinds agree, such as 2.5, 0.4, 7.0 and 4.5 for
  // the reals, so two settings saved under each other's key would show up after the reload.
  c->lengthFactor = 2.5;
  c->heightFactor = 0.4;
  c->lengthFactorSwitch = true;
  c->heightFactorSwitch = 1;
  c->searchRadius = 7.0;
  c->getEinstellungen().applyMethodPresets(kGasTrf);
  c->getEinstellungen().wmax = 4.5;
  c->hersteller = "Rohrwerk";
  c->herstellerKatalog = "RW01";
  c->additionalPipeSystems = {"A", "B"};
  GasSaveSettings();
  EXPECT_EQ(inDrawing({"GAS_LFAKTOR", GasKeyKind::kReal}), std::to_string(2.5));
  EXPECT_EQ(inDrawing({"GAS_HFAKTOR", GasKeyKind::kReal}), std::to_string(0.4));
  EXPECT_EQ(text("GAS_HERSTELLER_ADDITIONALROHRSYSTEME"), "'A|B'");

  // Dropping the application object makes the next open() build its state from the drawing, so the
  // values below cannot be leftovers of the first container.
  mvkNetApplication::releaseInstance();
  mvkGasNetContainer* again = open();
  EXPECT_EQ(again->lengthFactor, 2.5);
  EXPECT_EQ(again->heightFactor, 0.4);
  EXPECT_TRUE(again->lengthFactorSwitch);
  EXPECT_EQ(again->heightFactorSwitch, 1);
  EXPECT_EQ(again->searchRadius, 7.0);
  EXPECT_EQ(again->getEinstellungen().verfahren, kGasTrf);
  // Not set directly above: 2.011 belongs to the presets of kGasTrf and shows that the density is
  // stored along with the method.
  EXPECT_EQ(again->getEinstellungen().normDichte, 2.011);
  EXPECT_EQ(again->getEinstellungen().wmax, 4.5);
  EXPECT_EQ(again->hersteller, "Rohrwerk");
  EXPECT_EQ(again->herstellerKatalog, "RW01");
  EXPECT_EQ(again->additionalPipeSystems, (std::vector<std::string>{"A", "B"}));
}

TEST_F(GasSettingsPasses, TheZetaAssignmentIsTheConfigurationTables) {
  std::string drawing = "drawing", table = "table";
  vars_.addString("GAS_ZETA_TO_SYSTEM", &drawing, kVarsDrawing);
  vars_.addString("GAS_ZETA_TO_SYSTEM", &table, kVarsConfig);
  mvkGasNetContainer* c = open();
  EXPECT_EQ(c->zetaToSystem, "table");
  // The load prefers the table's text for the container but does not overwrite the drawing's
  // differing one. The save below then writes the container's text to both places.
  EXPECT_EQ(text("GAS_ZETA_TO_SYSTEM"), "'drawing'");
  c->zetaToSystem = "new";
  GasSaveSettings();
  EXPECT_EQ(text("GAS_ZETA_TO_SYSTEM"), "'new'");
  std::string stored;
  ASSERT_TRUE(vars_.getString("GAS_ZETA_TO_SYSTEM", &stored, kVarsConfig));
  EXPECT_EQ(stored, "new");
}

TEST_F(GasSettingsPasses, ListsOfAdditionalPipeSystems) {
  struct Case {
    const char* stored;
    std::vector<std::string> entries;
  } cases[] = {{"A|B", {"A", "B"}}, {"A||B", {"A"}}, {"", {}}, {"|", {}}, {"A|B|", {"A", "B"}}, {"|A", {}}};
  for (const Case& c : cases) {
    // The old entry proves that the target list is replaced, even when the stored text yields no
    // entries.
    std::vector<std::string> list = {"old"};
    GasListeAusText(c.stored, list);
    EXPECT_EQ(list, c.entries) << c.stored;
  }
  std::string stored = "A|B";
  vars_.addString("GAS_HERSTELLER_ADDITIONALROHRSYSTEME", &stored, kVarsDrawing);
  mvkGasNetContainer* container = open();
  EXPECT_EQ(container->additionalPipeSystems, (std::vector<std::string>{"A", "B"}));
  GasSaveSettings();
  EXPECT_EQ(text("GAS_HERSTELLER_ADDITIONALROHRSYSTEME"), "'A|B'");

  std::vector<std::string> many;
  for (int i = 0; i < 10000; ++i) many.push_back("S" + std::to_string(i));
  std::vector<std::string> back;
  GasListeAusText(GasListeAlsText(many), back);
  EXPECT_EQ(back, many);

  std::vector<std::string> list = {"A", "B"};
  // Looking up an unknown entry appends it: C gets index 2 and the list grows to 3. B is found at
  // 1 and is not added again, so a lookup can change the list, but without making duplicates.
  EXPECT_EQ(GasListeIndex(list, "C"), 2);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(GasListeIndex(list, "B"), 1);
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(GasListeEintrag(list, 2), "C");
  // An index outside the list, at either end, gives an empty text instead of an access out of
  // range.
  EXPECT_EQ(GasListeEintrag(list, 3), "");
  EXPECT_EQ(GasListeEintrag(list, -1), "");
}

TEST_F(GasSettingsPasses, ADifferentDrawingTypeAsksForANewCapture) {
  struct Case {
    int stored;  // -1: none in drawing and tables
    int containerType;
    int type, state;
  } cases[] = {{2, 1, 2, 1}, {1, 1, 1, 6}, {-1, 1, 1, 6}, {-1, 0, 1, 1}};
  for (const Case& k : cases) {
    mvkGasNetContainer c;
    if (k.stored >= 0) {
      vars_.addInt("MCDB_ZEICHNUNGSTYP", &k.stored, kVarsDrawing);
      // Sets the value as well, for a key already left by an earlier case: the second case has to
      // turn the stored 2 into 1.
      vars_.setInt("MCDB_ZEICHNUNGSTYP", &k.stored, kVarsDrawing);
    }
    c.drawingType = k.containerType;
    // Starts from 6 so that a reset is visible: a container type of 1 meeting a stored 2 becomes 2
    // and the state falls to 1, whereas equal types leave the 6 untouched.
    c.calcState = 6;
    gasUpdateZeichnungstyp(c);
    EXPECT_EQ(c.drawingType, k.type) << k.stored << " " << k.containerType;
    EXPECT_EQ(c.calcState, k.state) << k.stored << " " << k.containerType;
  }
}

TEST_F(GasSettingsPasses, ValuesOfAnotherKindInTheDrawingLeaveTheDefaults) {
  // A text under an integer key and a real under a text key. The load must ignore both, and the
  // save must afterwards leave the method readable as an integer.
  std::string wrong = "drei";
  double real = 2.0;
  vars_.addString("GAS_GASVERFAHREN", &wrong, kVarsDrawing);
  vars_.addDouble("GAS_HERSTELLER", &real, kVarsDrawing);
  mvkGasNetContainer* c = open();
  const GasEinstellungen defaults;
  EXPECT_EQ(c->getEinstellungen().verfahren, defaults.verfahren);
  EXPECT_EQ(c->hersteller, "");
  GasSaveSettings();
  EXPECT_EQ(inDrawing({"GAS_GASVERFAHREN", GasKeyKind::kInt}), std::to_string(defaults.verfahren));
}

}  // namespace
}  // namespace fuelnet
