/*
 * Checks how the bill of materials gathers the articles of the container's components and
 * installations and passes them on. GasStuecklisteSammeln sorts them into six lists,
 * GasStuecklisteFuellen builds the report tree of sections and rows, and GasStuecklisteExportieren
 * builds the nested packages of an export. GasStuecklisteExport and GasStuecklisteDrucken are
 * tested for their files, results and page counts. Tests add components with one ready-made
 * position each, so no calculation has to run first.
 */
#include "GasStueckliste.h"
#include "GasTestDrawing.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"

#include "ASCIIExport.h"
#include "PrintEngine.h"
#include "ReportData.h"
#include "StLList.h"
#include "ZusArtikelHersteller.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace fuelnet {
namespace {

using Texts = std::vector<std::string>;

// Components of the active container whose positions the test writes as their material.
class GasStuecklisteTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    container_ = getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
  }
  // The position is written before the component moves into the container. The returned reference
  // stays valid because only the ownership moves, not the object, until the container deletes it.
  template <class T>
  T& add(const std::string& number, const std::string& text, float quantity = 1.0f, const char* unit = "Stck",
         const std::string& manufacturer = "Gas GmbH") {
    auto made = std::make_unique<T>();
    T& kept = *made;
    kept.getOwnArticles().AddPosition(quantity, unit, manufacturer, "", number, text, "", 0, "", 0);
    container_->addBauteil(std::move(made));
    return kept;
  }
  static std::string value(const CDataTree& node, const char* name) {
    for (const VARIABLE& each : node.GetValues())
      if (each.name == name) return each.value;
    // Distinguishes a missing value from one that is present but empty, such as the article number
    // of a row without one.
    return "<none>";
  }
  static Texts names(const CDataTree& node) {
    Texts found;
    for (const VARIABLE& each : node.GetValues()) found.push_back(each.name);
    return found;
  }
  // The section texts of the report, each with its rows' short texts.
  static std::vector<std::pair<std::string, Texts>> sections(const CDataTree& tree) {
    std::vector<std::pair<std::string, Texts>> found;
    // The report must hang under exactly one child of the root; otherwise the result is empty and
    // the comparison fails.
    if (tree.GetChildren().size() != 1) return found;
    for (const auto& section : tree.GetChildren().front()->GetChildren()) {
      Texts rows;
      for (const auto& row : section->GetChildren()) rows.push_back(value(*row, "KURZTEXT"));
      // Rows are sorted because their order within a section is not being tested. The sections
      // themselves keep the order of the tree.
      std::sort(rows.begin(), rows.end());
      found.emplace_back(value(*section, "INHALT"), rows);
    }
    return found;
  }
  // Walks the export from package through trade to title and lists the positions of each title in
  // their given order.
  static std::vector<std::pair<std::string, Texts>> titles(CASCIIExport& exporter) {
    std::vector<std::pair<std::string, Texts>> found;
    for (const auto& los : exporter.packages)
      for (const auto& gewerk : los->children)
        for (const auto& titel : gewerk->children) {
          Texts rows;
          for (const auto& position : titel->children) rows.push_back(position->text);
          found.emplace_back(titel->name, rows);
        }
    return found;
  }

  mvkGasNetContainer* container_ = nullptr;
};

TEST_F(GasStuecklisteTest, SectionsInTheirOrderWithoutEmptyOnes) {
  add<mvkGasZaehler>("Z", "Zähler");
  add<mvkGasHAE>("H", "Hauseinführung");
  add<mvkGasDruckregler>("R", "Regler");
  add<mvkGasVerbraucher>("V", "Herd");
  add<mvkGasRohr>("P", "Rohr", 2.5f, "m");
  add<mvkGasAbzweig>("T", "T-Stück");
  CDataTree tree;
  // A leftover from an earlier report. It must be gone after filling, which the check for a single
  // child proves.
  tree.AddChild()->AddValue("ALT", std::string("alt"));
  GasStuecklisteFuellen(nullptr, tree, nullptr);
  using Section = std::pair<std::string, Texts>;
  // The order is fixed and does not follow the order of adding: the meter was added first but
  // stands in the last section. No valve was added, so "Armaturen" is absent.
  EXPECT_EQ(sections(tree), (std::vector<Section>{{"Verbraucher", {"Herd"}},
                                                  {"Rohrleitungen und Zubehör", {"Rohr", "T-Stück"}},
                                                  {"GVU-Bauteile", {"Hauseinführung", "Regler", "Zähler"}}}));
  ASSERT_EQ(tree.GetChildren().size(), 1u);
  EXPECT_NE(value(*tree.GetChildren().front(), "PROGRAM"), "<none>");
}

TEST_F(GasStuecklisteTest, RowValues) {
  add<mvkGasHahn>("K1", "Hahn", 3.0f);
  add<mvkGasSchieber>("S1", "Schieber", 2.5f, "m", "");
  // The unit "_VT" marks a pure text line: its row carries only the short text, without quantity,
  // unit or article number.
  add<mvkGasTAE>("", "Hinweis", 1.0f, "_VT");
  CDataTree tree;
  GasStuecklisteFuellen(nullptr, tree, nullptr);
  ASSERT_EQ(tree.GetChildren().size(), 1u);
  const auto& section = *tree.GetChildren().front()->GetChildren().at(0);
  EXPECT_EQ(value(section, "INHALT"), "Armaturen");
  ASSERT_EQ(section.GetChildren().size(), 3u);
  auto row = [&section](const char* text) -> const CDataTree& {
    for (const auto& each : section.GetChildren())
      if (value(*each, "KURZTEXT") == text) return *each;
    // If no row matches, the section itself is returned. It has no short text, so the checks below
    // fail instead of reading a wrong row.
    return section;
  };
  EXPECT_EQ(names(row("Hinweis")), Texts{"KURZTEXT"});
  EXPECT_EQ(names(row("Hahn")), (Texts{"ANZAHL", "EINHEIT", "KURZTEXT", "ARTNR", "ALT"}));
  EXPECT_EQ(value(row("Hahn"), "ANZAHL"), "3");
  EXPECT_EQ(value(row("Hahn"), "ARTNR"), "K1");
  // Quantities appear without trailing zeros, 3 as "3" and 2.5 as "2.5".
  EXPECT_EQ(value(row("Schieber"), "ANZAHL"), "2.5");
  EXPECT_EQ(value(row("Schieber"), "ARTNR"), "");
}

TEST_F(GasStuecklisteTest, AComponentOfTwoInstallationsIsListedOnce) {
  auto& meter = add<mvkGasZaehler>("Z", "Zähler");
  for (int i = 0; i < 2; ++i) {
    mvkNetAnlage* anlage = container_->addAnlage(std::make_unique<mvkGasAnlage>());
    // The installations only point to the meter, which the container owns, so one component can be
    // reached three ways: through the container and through both installations.
    anlage->components.push_back(&meter);
  }
  StLList fittings, valves, pipes, accessories, supply, appliances;
  GasStuecklisteSammeln(nullptr, nullptr, fittings, valves, pipes, accessories, supply, appliances);
  ASSERT_EQ(supply.GetSize(), 1u);
  EXPECT_FLOAT_EQ(supply.GetAt(0)->quantity, 1.0f);
  // The flag has to be back at 0 after collecting, as a mark left behind could make a later
  // collection skip the meter.
  EXPECT_EQ(meter.getFlagA(), 0);
}

// The installation keeps its accessories on its entity (read back as written, also by a reader of an
// older record without them) and lists them with the installation's parts.
TEST_F(GasStuecklisteTest, TheInstallationsAccessoriesAreStoredOnItsEntityAndListed) {
  const std::string handle = objectIdToHandle(line("GAS", {0, 0, 0}, {1000, 0, 0}));
  // This installation is never added to the container. Only the one read back below is, so each
  // accessory is listed once and must have come from the entity.
  mvkGasAnlage stored;
  stored.setHandle(handle);
  stored.setName("Anlage 1");
  auto maker = std::make_unique<sZusArtikelHersteller>();
  // The colon in the manufacturer's name must survive storing and reading.
  maker->firstField = "Gas: GmbH";
  maker->secondField = "GAS";
  for (const auto& [quantity, number, flags] :
       {std::tuple{2.0f, "SCHELLE", 1}, std::tuple{3.0f, "DUEBEL", 0}}) {
    auto item = std::make_unique<sZusArtikel>();
    item->value = quantity;
    item->text = number;
    item->number = flags;
    maker->entries.push_back(std::move(item));
  }
  stored.zubehoer.push_back(std::move(maker));
  ASSERT_EQ(stored.writeToEntity(&db, {}), 0);

  auto* back = static_cast<mvkGasAnlage*>(container_->addAnlage(std::make_unique<mvkGasAnlage>()));
  back->setHandle(handle);
  back->readFromEntity(&db, {5});
  EXPECT_EQ(back->getName(), "Anlage 1");
  EXPECT_EQ(zubehoerToText(back->zubehoer), zubehoerToText(stored.zubehoer));
  StLList fittings, valves, pipes, accessories, supply, appliances;
  GasStuecklisteSammeln(nullptr, nullptr, fittings, valves, pipes, accessories, supply, appliances);
  ASSERT_EQ(accessories.GetSize(), 2u);
  Texts listed;
  // Each entry is joined into one text to show where the fields go: value becomes the quantity,
  // text the article number, number the alternative, and the maker's two fields the manufacturer
  // and its key. std::to_string gives "2.000000", of which three characters leave "2.0".
  for (size_t i = 0; i < accessories.GetSize(); ++i) {
    const StLEntry& entry = *accessories.GetAt(i);
    listed.push_back(entry.articleNumber + " " + std::to_string(entry.quantity).substr(0, 3) + " " +
                     entry.manufacturer + " " + entry.manufacturerKey + " " +
                     std::to_string(entry.alternative));
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (Texts{"DUEBEL 3.0 Gas: GmbH GAS 0", "SCHELLE 2.0 Gas: GmbH GAS 1"}));
}

TEST_F(GasStuecklisteTest, ExportTextsPerFormat) {
  add<mvkGasRohr>("R15", "Rohr: Stahl\n", 2.0f, "m");
  add<mvkGasRohr>("", "Vortext", 1.0f, "_VT");
  // The format is matched regardless of case. ASD replaces the colon by a registered sign and the
  // line break by a bar, while XLS and TXT leave the text alone. Only TXT keeps the unit "_VT";
  // the others export it empty.
  struct Case {
    const char* format;
    const char* text;
    const char* unit;  // of the pre-text line
  } cases[] = {{"ASD", "Rohr\xC2\xAE Stahl|", ""},
               {"asd", "Rohr\xC2\xAE Stahl|", ""},
               {"XLS", "Rohr: Stahl\n", ""},
               {"TXT", "Rohr: Stahl\n", "_VT"}};
  for (const Case& c : cases) {
    CASCIIExport exporter;
    GasStuecklisteExportieren(nullptr, c.format, exporter, nullptr);
    ASSERT_EQ(exporter.packages.size(), 1u) << c.format;
    const auto& titel = *exporter.packages[0]->children.at(0)->children.at(0);
    EXPECT_EQ(titel.name, "Rohrleitungen und Zubehör");
    ASSERT_EQ(titel.children.size(), 2u) << c.format;
    for (const auto& position : titel.children) {
      if (position->text == "Vortext")
        EXPECT_EQ(position->unit, c.unit) << c.format;
      else
        EXPECT_EQ(position->text, c.text) << c.format;
    }
  }
}

TEST_F(GasStuecklisteTest, AnExportWithoutPipesLeavesOutTheirSection) {
  add<mvkGasAbzweig>("T", "T-Stück");
  add<mvkGasVerbraucher>("V", "Herd");
  CASCIIExport exporter;
  GasStuecklisteExportieren(nullptr, "XLS", exporter, nullptr);
  using Title = std::pair<std::string, Texts>;
  // The T-piece belongs to the section of pipes and accessories, but without a pipe the export
  // drops that section and the T-piece with it. The report of the same components, checked below,
  // still has both sections.
  EXPECT_EQ(titles(exporter), (std::vector<Title>{{"Verbraucher", {"Herd"}}}));
  CDataTree tree;
  GasStuecklisteFuellen(nullptr, tree, nullptr);
  EXPECT_EQ(sections(tree).size(), 2u);
}

TEST_F(GasStuecklisteTest, PipeManufacturerIndexOnlyWhenWhollyAnInteger) {
  // The index counts from 0, and the name is the part before the first "#".
  container_->additionalPipeSystems = {"Erste#CU#x", "Zweite#ST#y"};
  struct Case {
    const char* manufacturer;
    const char* exported;
  } cases[] = {{"3S Rohrsysteme", "3S Rohrsysteme"},
               {" 1", "Zweite"},
               {"0", "Erste"},
               {"+1 ", "Zweite"},
               {"7", "7"},
               {"-3", "-3"}};
  for (const Case& c : cases) {
    // Removes the pipe of the previous case, so that exactly one position supplies the
    // manufacturer.
    container_->deleteObjects();
    add<mvkGasRohr>("R15", "Rohr", 1.0f, "m", c.manufacturer);
    CASCIIExport exporter;
    GasStuecklisteExportieren(nullptr, "ASD", exporter, nullptr);
    std::string exported = "<none>";
    asciiexport::ForEachPosition(exporter,
                                 [&exported](const exportPosition& p) { exported = p.manufacturer; });
    EXPECT_EQ(exported, c.exported) << c.manufacturer;
  }
}

TEST_F(GasStuecklisteTest, AvailableAfterACalculationWithMaterials) {
  for (int state : {10, 11, 99}) {
    // The limit is exclusive: state 10 is not enough, 11 is.
    container_->calcState = state;
    EXPECT_EQ(GasStuecklisteVerfuegbar(), state > 10) << state;
  }
}

TEST_F(GasStuecklisteTest, ReportEntryWritesWholeFilesOrNone) {
  add<mvkGasVerbraucher>("V", "Herd");
  os::RecordingMessageBoxHost boxes;
  const std::string folder = ::testing::TempDir() + "gas-stueckliste/";
  std::filesystem::create_directories(folder);
  std::unique_ptr<CPrintEngine> engine = CPrintEngine::newInstance();
  CDataTree tree;
  std::vector<std::string> texts;
  struct Case {
    const char* format;
    std::string path;
    bool written;
  } cases[] = {{"UGS", folder + "liste.ugs", true},
               {"asd", folder + "liste.asd", true},
               {"ASD", folder + "fehlt/liste.asd", false},
               {"PDF", folder + "liste.pdf", false},
               {"TXT", folder + "ohne-layout.txt", false}};  // no layout in the tests' module folders
  for (const Case& c : cases) {
    int pages = 4;
    EXPECT_EQ(GasStuecklisteExport(*engine, tree, c.format, c.path, texts, pages), c.written) << c.format;
    EXPECT_EQ(std::filesystem::exists(c.path), c.written) << c.format;
    // No temporary file may remain beside the target, whether the export succeeded or failed.
    EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp")) << c.format;
    // The export leaves the caller's page count alone, even on success. Printing differs: below it
    // returns 0 and sets the count from 7 to 0.
    EXPECT_EQ(pages, 4) << c.format;
  }
  int pages = 7;
  EXPECT_EQ(GasStuecklisteDrucken(*engine, tree, nullptr, nullptr, texts, pages), 0);
  EXPECT_EQ(pages, 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace fuelnet
