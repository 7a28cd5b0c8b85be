// mvkmklabelblocks: writes the drinking-water module's default segment label blocks into a folder, one
// drawing per block ("TW_TSDefaultR_300.dxf" ...), as the labelling loads a missing block from its
// "Labels" folder. Each holds one attribute definition per value, text height 1 (the labelling scales
// the block by the label text height), lines 1.3 apart and centred on the insertion point; the right
// block's texts start at the insertion point, the left block's end there, so that both run away from
// the segment.
//
// Blocks by calculation method: DIN 1988-3 and none (no suffix) and DIN 1988-300 ("_300") show the
// segment, its flow and velocity; Vewin ("_Vewin") the tap units instead of the velocity; SVGW W3
// ("_W3") the loading units.
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct LabelBlockLayout {
  const char* suffix;
  std::vector<const char*> tags;
};

const LabelBlockLayout kLabelBlockLayouts[] = {{"", {"TDL", "QS+", "GES"}},
                                               {"_300", {"TDL", "QS+", "GES"}},
                                               {"_Vewin", {"TDL", "TE", "QS+"}},
                                               {"_W3", {"TDL", "LU", "QS+"}}};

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mvkmklabelblocks <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const LabelBlockLayout& layout : kLabelBlockLayouts)
    for (const bool right : {false, true}) {
      const std::string path = folder + "/TW_TSDefault" + (right ? "R" : "L") + layout.suffix + ".dxf";
      if (!writeLabelBlock(path, layout.tags, right)) {
        std::fprintf(stderr, "mvkmklabelblocks: %s not written\n", path.c_str());
        return 1;
      }
    }
  return 0;
}
