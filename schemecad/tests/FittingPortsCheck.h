#pragma once
// Whether the fittings of a saved drawing sit on their pipes as another reader sees them: the file's raw
// groups are read here, each fitting's ports (the attribute definitions P1, P2 ... of its block) placed
// by the reference's groups with the arbitrary-axis algorithm of the DXF reference, worked out here on
// its own, and every port must meet a pipe end (a LINE's start or end). The drawing read back by the
// project's reader must put the ports at the same places.

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace schemetest {

struct FittingPortsResult {
  int fittings = 0;        // fitting references in model space
  int turnedOver = 0;      // of them with a normal against the world Z axis
  int portsOffPipes = 0;   // ports of the raw groups on no pipe end
  int readerMismatch = 0;  // ports the project's reader places elsewhere
};

namespace fittingports {

using V3 = std::array<double, 3>;

inline V3 Cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 Unit(const V3& a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / l, a[1] / l, a[2] / l};
}
inline double Distance(const V3& a, const V3& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// One record of the file: its type and its groups in order.
struct Record {
  std::string type;
  std::vector<std::pair<int, std::string>> groups;
  double real(int code, double fallback = 0) const {
    for (const auto& [c, v] : groups)
      if (c == code) return std::stod(v);
    return fallback;
  }
  std::string text(int code) const {
    for (const auto& [c, v] : groups)
      if (c == code) return v;
    return {};
  }
  V3 point(int code, double fallbackZ = 0) const {
    return {real(code), real(code + 10), real(code + 20, fallbackZ)};
  }
};

inline std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return s.substr(b);
}

}  // namespace fittingports

inline FittingPortsResult CheckFittingPorts(const std::string& path, double tolerance = 1e-6) {
  using namespace fittingports;
  FittingPortsResult result;
  std::ifstream in(path);
  std::vector<Record> records;
  std::string section;
  std::vector<std::string> sectionOf;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    const int c = std::stoi(Trimmed(code));
    value = Trimmed(value);
    if (c == 0) {
      records.push_back({value, {}});
      sectionOf.push_back(section);
      if (value == "ENDSEC") section.clear();
      continue;
    }
    if (records.empty()) continue;
    records.back().groups.emplace_back(c, value);
    if (records.back().type == "SECTION" && c == 2) section = value;
  }
  // The ports of each block (its base point taken off) and the pipe ends of model space.
  std::map<std::string, std::vector<std::pair<std::string, V3>>> ports;
  std::vector<V3> ends;
  std::vector<const Record*> fittings;
  std::string block;
  V3 base{};
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (sectionOf[i] == "BLOCKS") {
      if (r.type == "BLOCK") block = r.text(2), base = r.point(10);
      if (r.type == "ATTDEF" && block.rfind("FIT_", 0) == 0 && r.text(2).rfind('P', 0) == 0) {
        const V3 p = r.point(10);
        ports[block].push_back({r.text(2), {p[0] - base[0], p[1] - base[1], p[2] - base[2]}});
      }
    } else if (sectionOf[i] == "ENTITIES" && r.text(67) != "1") {
      if (r.type == "LINE") {
        ends.push_back(r.point(10));
        ends.push_back(r.point(11));
      }
      if (r.type == "INSERT" && r.text(2).rfind("FIT_", 0) == 0) fittings.push_back(&r);
    }
  }
  // The world places of the ports: scale, rotation and insertion point in the reference's object
  // coordinates, then its axes by the arbitrary-axis algorithm.
  std::map<std::string, std::vector<V3>> rawPorts;  // by the reference's handle, in port order
  for (const Record* r : fittings) {
    ++result.fittings;
    const V3 n = Unit(r->point(210, 1));
    if (n[2] < 0) ++result.turnedOver;
    const V3 ax = Unit(std::abs(n[0]) < 1.0 / 64 && std::abs(n[1]) < 1.0 / 64 ? Cross({0, 1, 0}, n)
                                                                              : Cross({0, 0, 1}, n));
    const V3 ay = Unit(Cross(n, ax));
    const V3 at = r->point(10);
    const double sx = r->real(41, 1), sy = r->real(42, 1), sz = r->real(43, 1);
    const double angle = r->real(50) * std::acos(-1.0) / 180;
    for (const auto& [tag, p] : ports[r->text(2)]) {
      const double x = p[0] * sx, y = p[1] * sy, z = p[2] * sz;
      const V3 o{at[0] + x * std::cos(angle) - y * std::sin(angle),
                 at[1] + x * std::sin(angle) + y * std::cos(angle), at[2] + z};
      const V3 w{o[0] * ax[0] + o[1] * ay[0] + o[2] * n[0], o[0] * ax[1] + o[1] * ay[1] + o[2] * n[1],
                 o[0] * ax[2] + o[1] * ay[2] + o[2] * n[2]};
      rawPorts[r->text(5)].push_back(w);
      bool met = false;
      for (const V3& e : ends) met = met || Distance(e, w) <= tolerance;
      if (!met) {
        ++result.portsOffPipes;
        ADD_FAILURE() << r->text(2) << " " << r->text(5) << " " << tag << " at " << w[0] << "," << w[1] << ","
                      << w[2] << " meets no pipe end";
      }
    }
  }
  // The project's reader: the same ports through the reference it read.
  cad::Database read(false);
  if (read.readDxfFile(path) != cad::eOk) {
    ADD_FAILURE() << "the project's reader refuses " << path;
    return result;
  }
  cad::ObjectPointer<cad::BlockTableRecord> space(read.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref || ref->blockName().rfind("FIT_", 0) != 0) continue;
    const auto raw = rawPorts.find(ref->handle().text());
    const std::vector<std::pair<std::string, V3>>& own = ports[ref->blockName()];
    if (raw == rawPorts.end() || raw->second.size() != own.size()) {
      ++result.readerMismatch;
      continue;
    }
    cad::Point3d origin;
    {
      cad::ObjectPointer<cad::BlockTableRecord> def(ref->blockTableRecord(), cad::OpenMode::kForRead);
      if (def) origin = def->origin();
    }
    const cad::Matrix3d m = ref->blockTransform();
    for (size_t k = 0; k < own.size(); ++k) {
      const V3& p = own[k].second;
      const cad::Point3d w = m.transform(cad::Point3d(p[0] + origin.x, p[1] + origin.y, p[2] + origin.z));
      if (Distance({w.x, w.y, w.z}, raw->second[k]) > tolerance) {
        ++result.readerMismatch;
        ADD_FAILURE() << ref->blockName() << " " << ref->handle().text() << " " << own[k].first
                      << ": the project's reader puts it at " << w.x << "," << w.y << "," << w.z;
      }
    }
  }
  return result;
}

}  // namespace schemetest
