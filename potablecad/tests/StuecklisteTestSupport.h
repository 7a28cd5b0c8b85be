/*
 * Feeds known positions into the bill of materials and turns the outcome into plain strings that
 * tests can compare. A test places parts with add and may join them to segments with onSegment;
 * the collecting code then asks parts and segments through addBillOfMaterials. SetUp installs a
 * new capture for every test, and TearDown drops it, with the parts it owns, before the base
 * fixture is taken down.
 */
#pragma once
// The bill of materials on a captured network: components and segments that list given positions, and
// a fixture with the drawing capture, the report's rows and the shared layouts.

#include "MarvekVars.h"
#include "NetCapture.h"
#include "PotableReportTestSupport.h"
#include "PotableVars.h"
#include "StLList.h"
#include "Teilstrecke.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// One position as a component or segment lists it.
struct StlTestLine {
  // Left non-explicit so that tests can write a position as a plain brace list. A size of 0 means
  // that none is given.
  StlTestLine(float q, std::string u, std::string m, std::string a, std::string t, int16_t dn = 0,
              std::string key = {}, std::string mKey = {})
      : quantity(q),
        unit(std::move(u)),
        manufacturer(std::move(m)),
        article(std::move(a)),
        text(std::move(t)),
        size(dn),
        sortKey(std::move(key)),
        manufacturerKey(std::move(mKey)) {}
  float quantity;
  std::string unit, manufacturer, article, text;
  int16_t size;
  std::string sortKey, manufacturerKey;
};

inline void StlTestAdd(StLList& list, const StlTestLine& l) {
  // AddPosition expects the manufacturer key directly after the manufacturer, unlike the order of
  // the fields above. The alternative is fixed at 0.
  list.AddPosition(l.quantity, l.unit, l.manufacturer, l.manufacturerKey, l.article, l.text, "", l.size,
                   l.sortKey, 0);
}

// A component listing its own lines into the main list and an accessory into the accessory list.
class StlTestPart : public NetTestBauteil {
 public:
  StlTestPart(uint16_t type, std::vector<StlTestLine> own, std::string accessory = {})
      : NetTestBauteil(type), lines(std::move(own)), accessoryText(std::move(accessory)) {}
  // The accessory is one piece without manufacturer, article or size. An empty text means that the
  // part has none.
  bool addBillOfMaterials(StLList& main, StLList& accessories, double) override {
    for (const StlTestLine& l : lines) StlTestAdd(main, l);
    if (!accessoryText.empty()) StlTestAdd(accessories, {1, "Stck", "", "", accessoryText});
    return true;
  }
  std::vector<StlTestLine> lines;
  std::string accessoryText;
};

class StlTestSegment : public mvkNetTeilstrecke {
 public:
  // The text carries the segment's number, so a test can tell which segment was listed, and calls
  // shows how often it was asked.
  bool addBillOfMaterials(int, StLList& list, int) override {
    ++calls;
    StlTestAdd(list, {1, "Stck", "", "", "Bogen " + std::to_string(number)});
    return true;
  }
  int calls = 0;
};

class StuecklisteReport : public PotableReportTest {
 protected:
  void SetUp() override {
    PotableReportTest::SetUp();
    // Set after the base fixture so that its own setup cannot replace these values.
    getC1988Config().calcLevel = C1988Config::kMaterials;
    getC1988Config().pipeListSingle = 0;
    setNetErfassung(std::make_unique<mvkNetErfassung>());
  }
  void TearDown() override {
    // Puts the export switch back to 0 in case a test has turned it on.
    getPotableVars().putInt("EXPORTFILE_EXECUTE", 0, kVarsMemory);
    setNetErfassung(nullptr);
    PotableReportTest::TearDown();
  }

  // The capture owns the part. The returned address is valid only until the capture is replaced or
  // dropped.
  StlTestPart* add(uint16_t type, std::vector<StlTestLine> lines, std::string accessory = {}) {
    auto made = std::make_unique<StlTestPart>(type, std::move(lines), std::move(accessory));
    StlTestPart* raw = made.get();
    getNetErfassung()->add(std::move(made));
    return raw;
  }
  // Numbers segments from 1 within a test. A dn of 0 makes a segment without a pipe dimension. The
  // network of the base fixture must already have its first flow path.
  StlTestSegment* onSegment(std::vector<mvkNetBauteil*> components, int dn) {
    auto* s = new StlTestSegment;  // the collector owns its segments
    s->number = ++segmentCount_;
    s->bauteile.assign(components.begin(), components.end());
    s->dimension.dn = dn;
    network_->firstFliessweg()->addTeilstrecke(s);
    return s;
  }

  static std::vector<std::string> texts(StLList& list) {
    std::vector<std::string> out;
    for (size_t i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->text);
    return out;
  }
  // Each child of the section as "POS|ANZAHL|KURZTEXT" (a missing value as "-").
  static std::vector<std::string> rows(const CDataTree* section) {
    std::vector<std::string> out;
    // A missing section gives an empty list, so the comparison fails with a readable message.
    if (!section) return out;
    for (const auto& child : section->GetChildren()) {
      std::string row;
      for (const char* name : {"POS", "ANZAHL", "KURZTEXT"})
        row += (row.empty() ? "" : "|") + (has(child.get(), name) ? value(child.get(), name) : "-");
      out.push_back(row);
    }
    return out;
  }
  static std::vector<std::string> sections() {
    std::vector<std::string> out;
    // The report must have been filled before, as its first node is used directly.
    const CDataTree* root = node("Stueckliste", {0});
    for (const auto& child : root->GetChildren()) out.push_back(value(child.get(), "INHALT"));
    return out;
  }
  // The module in "<test>/Cad/Rohrnetz Trinkwasser/" and the shared layouts in "<test>/Cad/".
  void installSharedLayouts() {
    // Only the folder part of this path matters here: the folder for the layouts is derived from
    // it.
    getModulePaths().initFromPath(folder_.path() + "/Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so");
    const std::string layouts = getModulePaths().parentUserStandardsFolder + "PrintLayouts";
    std::filesystem::create_directories(layouts);
    // Copies the program's own layouts with all subfolders, replacing files that are already
    // there.
    std::filesystem::copy(
        std::string(MVK_PROGRAM_DIR) + "/Cad/User-Standards/PrintLayouts", layouts,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Reads the bytes unchanged; a file that cannot be opened gives an empty string.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  int32_t segmentCount_ = 0;
};
