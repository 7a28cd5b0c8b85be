// mvkmklabelblocks: writes a network module's default segment label blocks into a folder, one drawing
// per block ("TW_TSDefaultR_300.dxf" ...), as the labelling loads a missing block from its "Labels"
// folder; and the blocks of the scheme's labelled plot ("TSDIMLEN_L.dxf" ...), one value each. Each holds one
// attribute definition per value, text height 1 (the labelling scales the block by the label text height),
// lines 1.3 apart and centred on the insertion point; the right block's texts start at the insertion point,
// the left block's end there, so that both run away from the segment.
//
// Drinking water ("TW"), by calculation method: DIN 1988-3 and none (no suffix) and DIN 1988-300
// ("_300") show the segment, its flow and velocity; Vewin ("_Vewin") the tap units instead of the
// velocity; SVGW W3 ("_W3") the loading units. Heating ("HZ"): the segment, its heat flow, mass flow and
// velocity. Gas ("GAS"): the segment, its load in kW ("GAS_TSDefault") or its flow in m³/h
// ("GAS_TSDefault2") and velocity.
// The plotted scheme's labelling modes: "TSDIM" the material with outer diameter x wall, "TSDIMLEN"
// number, DN and length, "TSDIMQ" number, DN and the flow the module shows, "TDIM" the DN.
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct LabelBlockLayout {
  const char* prefix;
  const char* suffix;
  std::vector<const char*> tags;
};

const LabelBlockLayout kPotableLayouts[] = {{"TW_TSDefault", "", {"TDL", "QS+", "GES"}},
                                            {"TW_TSDefault", "_300", {"TDL", "QS+", "GES"}},
                                            {"TW_TSDefault", "_Vewin", {"TDL", "TE", "QS+"}},
                                            {"TW_TSDefault", "_W3", {"TDL", "LU", "QS+"}}};
const LabelBlockLayout kHeatingLayouts[] = {{"HZ_TSDefault", "", {"TDL", "QPU", "MPU", "GES"}}};
const LabelBlockLayout kGasLayouts[] = {{"GAS_TSDefault", "", {"TDL", "Q", "GES"}},
                                        {"GAS_TSDefault2", "", {"TDL", "V", "GES"}}};
// The blocks' names end in "_L" and "_R" here.
const LabelBlockLayout kSchemeLayouts[] = {
    {"TSDIM", "", {"TDM"}}, {"TSDIMLEN", "", {"TDL"}}, {"TSDIMQ", "", {"TDQ"}}, {"TDIM", "", {"DIM"}}};

constexpr double kLabelBlockHeight = 1.0, kLabelBlockLineStep = 1.3;
constexpr int16_t kLabelTextLeft = 0, kLabelTextRight = 2;

bool writeLabelBlock(const std::string& path, const std::vector<const char*>& tags, bool right) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  double y = kLabelBlockLineStep * kLabelBlockHeight * static_cast<double>(tags.size()) / 2;
  for (const char* tag : tags) {
    auto definition =
        std::make_unique<cad::AttributeDefinition>(cad::Point3d(0, y, 0), tag, tag, tag, kLabelBlockHeight);
    if (!right) {
      definition->setHorizontalMode(kLabelTextRight);
      definition->setAlignmentPoint(cad::Point3d(0, y, 0));
    } else {
      definition->setHorizontalMode(kLabelTextLeft);
    }
    definition->setLayer(std::string("0"));
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    if (space->appendAcDbEntity(id, std::move(definition)) != cad::eOk) return false;
    y -= kLabelBlockLineStep * kLabelBlockHeight;
  }
  const bool written = db.saveAsDxf(path) == cad::eOk;
  cad::setWorkingDatabase(nullptr);
  return written;
}

// Left and right block of each layout: "<prefix>L<suffix>.dxf" and "<prefix>R<suffix>.dxf", the scheme's
// with an underscore before the side.
bool writeLayouts(const std::string& folder, const LabelBlockLayout* begin, const LabelBlockLayout* end,
                  const char* sideMark) {
  for (const LabelBlockLayout* layout = begin; layout != end; ++layout)
    for (const bool right : {false, true}) {
      const std::string path =
          folder + "/" + layout->prefix + sideMark + (right ? "R" : "L") + layout->suffix + ".dxf";
      if (!writeLabelBlock(path, layout->tags, right)) {
        std::fprintf(stderr, "mvkmklabelblocks: %s not written\n", path.c_str());
        return false;
      }
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string module = argc == 3 ? argv[2] : "TW";
  if ((argc != 2 && argc != 3) || (module != "TW" && module != "HZ" && module != "GAS")) {
    std::fprintf(stderr, "usage: mvkmklabelblocks <folder> [TW|HZ|GAS]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool written =
      (module == "TW"   ? writeLayouts(folder, std::begin(kPotableLayouts), std::end(kPotableLayouts), "")
       : module == "HZ" ? writeLayouts(folder, std::begin(kHeatingLayouts), std::end(kHeatingLayouts), "")
                        : writeLayouts(folder, std::begin(kGasLayouts), std::end(kGasLayouts), "")) &&
      writeLayouts(folder, std::begin(kSchemeLayouts), std::end(kSchemeLayouts), "_");
  return written ? 0 : 1;
}
