// Valve halves that belong together (mixing valves, riser valve pairs): each names the other by handle
// and carries the circuit's record, and a line joins them, so that the heating module can pair them.
#include "DrawContext.h"
#include "DrawingFiles.h"
#include "HeatingScheme.h"
#include "SchemeConnector.h"
#include "SchemeEntityUtils.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"
#include "modelcore/FrameworkManager.h"

#include <cstring>

namespace {

// Ties two valve blocks into a pair by writing extended data to both and drawing a line between
// them. LinkMixingValves walks the supply and return lists in step and hands each pair to
// LinkComponentPair, which writes both records before it draws. The circuit record is stored as
// its raw bytes in one item, so its memory layout is the stored format and it must fit the 127
// bytes such an item can hold.
bool writePairRecord(cad::ObjectId block, cad::ObjectId other, const StrangGroupRecord& record) {
  cad::Bytes bytes(sizeof record, 0);
  std::memcpy(bytes.data(), &record, sizeof record);
  addRegApp("MARVEK");
  const cad::ResBufPtr chain = cad::chainFromItems({{1001, std::string("MARVEK")},
                                                    {1002, std::string("{")},
                                                    {1000, std::string()},
                                                    {1000, std::string("Standard Bauteile")},
                                                    {1000, std::string()},
                                                    {1002, std::string("}")},
                                                    {1005, other.handle().text()},
                                                    {1004, bytes}});
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForWrite);
  if (!ref) return false;
  ref->setXData(chain.get());
  return true;
}

bool firstConnectionPoint(cad::ObjectId block, cad::Point3d& point) {
  ConnTypes::AttrList points;
  if (SchemeConnector::Instance()->GetConnectionPoints(block, 65535, true, points) <= 0) return false;
  point = points[0].Point;
  return true;
}

}  // namespace

bool LinkComponentPair(cad::ObjectId a, cad::ObjectId b, const StrangGroupRecord& record) {
  // Neither half is written unless both can be.
  for (cad::ObjectId id : {a, b})
    if (!cad::ObjectPointer<cad::BlockReference>(id, cad::OpenMode::kForWrite)) return false;
  if (!writePairRecord(a, b, record) || !writePairRecord(b, a, record)) return false;
  cad::Point3d pa, pb;
  // The line is an extra: when either block has no connection point it is left out, and the pair
  // still counts as linked.
  if (firstConnectionPoint(a, pa) && firstConnectionPoint(b, pb)) {
    const std::string trade = drawContext().tradeKey.empty() ? "H" : drawContext().tradeKey;
    DrawLine(pa, pb, FrameworkHelpers::GetLayerId(trade, "ZEICHNEN", "OB", true));
  }
  return true;
}

void LinkMixingValves(const std::vector<cad::ObjectId>& supply, const std::vector<cad::ObjectId>& ret,
                      const std::vector<StrangGroupRecord>& records) {
  // Stops at the shorter list, so three supply valves and two return valves make two pairs. A pair
  // beyond the records gets a default one, and a pair that fails does not stop the rest.
  for (size_t i = 0; i < supply.size() && i < ret.size(); ++i)
    LinkComponentPair(supply[i], ret[i], i < records.size() ? records[i] : StrangGroupRecord{});
}
