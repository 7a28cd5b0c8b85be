// The construction rule of a pre-wall (NOTES.md): a frame of rails per wall part, the sanitary
// modules, the boards of the clad faces, the filler, and the 3D model as faces.

#include "bathplanner/IfIwand.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

namespace {

constexpr double kMaxUprightGap = 625;
constexpr double kBoardArea = 2.5;             // m², 1250 x 2000 mm
constexpr double kFillerPerSquareMetre = 0.4;  // kg
constexpr double kFillerBag = 5;               // kg
constexpr int kConnectorPack = 50;
constexpr double kWasteFactor = 1.1;
constexpr int kFallbackBar = 5000;
constexpr const char* kBuildingWallLayer = "A__VWÄNDE";

struct Article {
  const char* number;
  const char* shortText;
  const char* longText;
};
constexpr Article kRail{"QS-SCH-4040", "Strovan Systemschiene 40/40",
                        "Strovan Systemschiene 40/40, verzinkter Stahl, Lochraster 25 mm"};
constexpr Article kConnector{"QS-VB-90", "Strovan Winkelverbinder",
                             "Strovan Winkelverbinder 90°, mit Schrauben"};
constexpr Article kConnectorPackArticle{"QS-VB-90-P50", "Strovan Winkelverbinder Paket 50 Stk",
                                        "Strovan Winkelverbinder 90°, Paket zu 50 Stück"};
constexpr Article kConnectorArea{"QS-VB-90-P10", "Strovan Verbinderpaket 10 m²",
                                 "Strovan Verbinderpaket für 10 m² Wandfläche"};
constexpr Article kBoardGkfi{"QS-GKFI-125", "Strovan GKFI-Platte 12,5 mm",
                             "Strovan GKFI-Platte 12,5 mm, imprägniert, 1250 x 2000 mm"};
constexpr Article kBoardAqua{"QS-AKS-125", "Strovan Aqua-KS-Platte 12,5 mm",
                             "Strovan Aqua-KS-Platte 12,5 mm, zementgebunden, 1250 x 2000 mm"};
constexpr Article kFiller{"QS-SP-5", "Strovan Spachtelmasse", "Strovan Spachtelmasse für Fugen, Sack 5 kg"};

// One frame: its width, its top outline (x, height above the raw floor), its depth and start.
struct Frame {
  double x0 = 0;
  double width = 0;
  double depth = 0;
  std::vector<std::pair<double, double>> top;
  bool ceiling = false;
};

double HeightAt(const Frame& f, double x) {
  const auto& t = f.top;
  if (t.empty()) return 0;
  if (x <= t.front().first) return t.front().second;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (x <= t[i].first) {
      double span = t[i].first - t[i - 1].first;
      double r = span > 0 ? (x - t[i - 1].first) / span : 0;
      return t[i - 1].second + r * (t[i].second - t[i - 1].second);
    }
  return t.back().second;
}

double FaceArea(const Frame& f) {
  double a = 0;
  for (std::size_t i = 1; i < f.top.size(); ++i)
    a += (f.top[i].first - f.top[i - 1].first) * (f.top[i].second + f.top[i - 1].second) / 2;
  return a / 1e6;
}

Frame WallFrame(const CIfIwand& w) {
  Frame f;
  f.depth = w.tiefe;
  f.ceiling = w.deckenhoch != 0;
  const double* b = w.breite;
  const double* h = w.hoehe;
  switch (w.konstruktion) {
    case 2:
      f.width = b[0] + b[1];
      f.top = {{0, h[0]}, {b[0], h[2]}, {f.width, h[1]}};
      break;
    case 3:
      f.width = b[0] + b[1] + b[2];
      f.top = {{0, h[0]}, {b[0], h[2]}, {b[0] + b[1], h[3]}, {f.width, h[1]}};
      break;
    default:
      f.width = b[0];
      f.top = {{0, h[0]}, {f.width, h[1]}};
  }
  return f;
}

bool Finite(const Frame& f) {
  if (!std::isfinite(f.width) || !std::isfinite(f.depth) || f.width <= 0) return false;
  for (const auto& [x, h] : f.top)
    if (!std::isfinite(x) || !std::isfinite(h)) return false;
  return true;
}

std::string Text(const Article& a, const CIfIwandSettings& s) {
  return s.produkttexte == 0 ? a.longText : a.shortText;
}

CIfIwandStListeItem Row(double quantity, const char* unit, const Article& a, const CIfIwandSettings& s) {
  return {quantity, IfIwand::keep(unit), IfIwand::keep(a.number), IfIwand::keep(Text(a, s))};
}

void Message(std::vector<CIfIwandReport>& out, int kind, int id, const std::string& text) {
  out.push_back({IfIwand::keep(text), kind, id});
}

// Bars of the given length needed for the parts, each cut from whole bars (first fit, longest first).
int BarsWithWaste(std::vector<double> parts, double bar) {
  std::sort(parts.rbegin(), parts.rend());
  std::vector<double> left;
  int whole = 0;
  for (double p : parts) {
    while (p > bar) p -= bar, ++whole;
    auto it = std::find_if(left.begin(), left.end(), [p](double l) { return l + 1e-9 >= p; });
    if (it == left.end())
      left.push_back(bar - p);
    else
      *it -= p;
  }
  return whole + static_cast<int>(left.size());
}

class Construction {
 public:
  Construction(const CIfIwandSettings& s, std::vector<CIfIwandReport>& messages)
      : s_(s), messages_(messages) {
    bar_ = s.maxStablaenge > 0 ? s.maxStablaenge : kFallbackBar;
  }

  // The frame's rails, uprights at most 625 mm apart and at every element, cross rails at the
  // elements' heights.
  void AddFrame(const Frame& f, const std::vector<double>& elementXs, const std::vector<double>& heights) {
    rails_.push_back(f.width);
    for (std::size_t i = 1; i < f.top.size(); ++i)
      rails_.push_back(
          std::hypot(f.top[i].first - f.top[i - 1].first, f.top[i].second - f.top[i - 1].second));
    joints_ += static_cast<int>(f.top.size()) - 2;
    std::vector<double> xs{0, f.width};
    int fields = static_cast<int>(std::ceil(f.width / kMaxUprightGap - 1e-9));
    for (int i = 1; i < fields; ++i) xs.push_back(f.width * i / fields);
    for (double x : elementXs)
      if (x > 0 && x < f.width) xs.push_back(x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return std::fabs(a - b) < 1; }),
             xs.end());
    for (double x : xs) rails_.push_back(HeightAt(f, x));
    joints_ += 2 * static_cast<int>(xs.size()) + (f.ceiling ? static_cast<int>(xs.size()) : 0);
    rails_.insert(rails_.end(), heights.size(), f.width);
    joints_ += static_cast<int>(heights.size() * xs.size());
  }

  void CheckRails() {
    std::vector<double> reported;
    for (double r : rails_)
      if (r > bar_ + 1e-6 &&
          std::none_of(reported.begin(), reported.end(), [r](double d) { return std::fabs(d - r) < 0.5; })) {
        reported.push_back(r);
        char text[200];
        std::snprintf(text, sizeof text,
                      "Ein Bauteil ist mit %.0f mm länger als die maximale Stablänge von %.0f mm.", r, bar_);
        Message(messages_, 2, 0, text);
      }
  }

  void Material(std::vector<CIfIwandStListeItem>& m1, std::vector<CIfIwandStListeItem>& m2, double area,
                double clad) {
    double total = 0;
    for (double r : rails_) total += r;
    if (s_.schienen == 0)
      m1.push_back(Row(total / 1000, "m", kRail, s_));
    else if (s_.schienen == 1)
      m1.push_back(Row(std::ceil(total / bar_ - 1e-9), "Stk", kRail, s_));
    else
      m1.push_back(Row(BarsWithWaste(rails_, bar_), "Stk", kRail, s_));
    if (s_.verbinder == 0) {
      m1.push_back(Row(joints_, "Stk", kConnector, s_));
    } else if (s_.verbinder == 1) {
      if (joints_ / kConnectorPack > 0)
        m1.push_back(Row(joints_ / kConnectorPack, "Pak", kConnectorPackArticle, s_));
      if (joints_ % kConnectorPack > 0) m1.push_back(Row(joints_ % kConnectorPack, "Stk", kConnector, s_));
    } else if (s_.verbinder == 2) {
      m1.push_back(Row((joints_ + kConnectorPack - 1) / kConnectorPack, "Pak", kConnectorPackArticle, s_));
    } else {
      m1.push_back(Row(std::ceil(area / 10 - 1e-9), "Pak", kConnectorArea, s_));
    }
    const Article& board = s_.verkleidung == 1 ? kBoardAqua : kBoardGkfi;
    if (s_.beplankung == 0)
      m2.push_back(Row(clad, "m²", board, s_));
    else
      m2.push_back(Row(std::ceil(clad * (s_.beplankung == 2 ? kWasteFactor : 1) / kBoardArea - 1e-9), "Stk",
                       board, s_));
    double filler = clad * kFillerPerSquareMetre;
    if (s_.spachtel == 0)
      m2.push_back(Row(filler, "kg", kFiller, s_));
    else
      m2.push_back(Row(std::ceil(filler / kFillerBag - 1e-9), "Stk", kFiller, s_));
  }

 private:
  const CIfIwandSettings& s_;
  std::vector<CIfIwandReport>& messages_;
  double bar_ = kFallbackBar;
  std::vector<double> rails_;
  int joints_ = 0;
};

// ---- the 3D model

void AddFace(cad::BlockTableRecord& space, const cad::Point3d& a, const cad::Point3d& b,
             const cad::Point3d& c, const cad::Point3d& d, const char* layer = nullptr) {
  auto face = std::make_unique<cad::Face>(a, b, c, d);
  if (layer) face->setLayer(std::string_view(layer));
  cad::ObjectId id;
  space.appendAcDbEntity(id, std::move(face));
}

void EnsureLayer(cad::Database& db, const std::string& name) {
  cad::ObjectPointer<cad::SymbolTable> table(db.layerTableId(), cad::OpenMode::kForWrite);
  if (table.openStatus() != cad::eOk || table->has(name)) return;
  auto rec = std::make_unique<cad::LayerTableRecord>();
  rec->setName(name);
  cad::ObjectId id;
  table->add(id, std::move(rec));
}

void DrawFrame(cad::BlockTableRecord& space, const Frame& f) {
  using cad::Point3d;
  const double y0 = 0, y1 = f.depth;
  for (std::size_t i = 1; i < f.top.size(); ++i) {
    double xa = f.x0 + f.top[i - 1].first, xb = f.x0 + f.top[i].first;
    double ha = f.top[i - 1].second, hb = f.top[i].second;
    AddFace(space, {xa, y0, 0}, {xb, y0, 0}, {xb, y0, hb}, {xa, y0, ha});
    AddFace(space, {xa, y1, 0}, {xb, y1, 0}, {xb, y1, hb}, {xa, y1, ha});
    AddFace(space, {xa, y0, ha}, {xb, y0, hb}, {xb, y1, hb}, {xa, y1, ha});
  }
  const double l = f.x0, r = f.x0 + f.width;
  AddFace(space, {l, y0, 0}, {l, y1, 0}, {l, y1, f.top.front().second}, {l, y0, f.top.front().second});
  AddFace(space, {r, y0, 0}, {r, y1, 0}, {r, y1, f.top.back().second}, {r, y0, f.top.back().second});
}

void DrawModel(const std::vector<Frame>& frames, const CIfIwand& wall, const CIfIwandSettings& s,
               const std::vector<CIfIwandEinbauvariante>& variants) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  cad::ObjectPointer<cad::BlockTableRecord> space(db->modelSpaceId(), cad::OpenMode::kForWrite);
  if (space.openStatus() != cad::eOk) return;
  double width = 0, height = 0;
  for (const Frame& f : frames) {
    DrawFrame(*space.get(), f);
    width = std::max(width, f.x0 + f.width);
    for (const auto& p : f.top) height = std::max(height, p.second);
  }
  // The elements as small plates on the front.
  for (const CIfIwandEinbauvariante& v : variants) {
    const double x = v.x2, z = v.einbauHoehe, y = -1;
    AddFace(*space.get(), {x - 100, y, z}, {x + 100, y, z}, {x + 100, y, z + 200}, {x - 100, y, z + 200});
  }
  if (wall.lage != 0) {
    EnsureLayer(*db, kBuildingWallLayer);
    const double y = frames.front().depth, top = s.raumhoehe > 0 ? s.raumhoehe : height;
    AddFace(*space.get(), {0, y, 0}, {width, y, 0}, {width, y, top}, {0, y, top}, kBuildingWallLayer);
  }
}

}  // namespace

bool IfIwand::create(std::vector<CIfIwandReport>& messages, std::vector<CIfIwandStListeItem>& modules,
                     std::vector<CIfIwandStListeItem>& material1, std::vector<CIfIwandStListeItem>& material2,
                     double& area, const CIfIwandSettings& settings, const CIfIwand& wall,
                     const CIfIwand* shaft, const std::vector<CIfIwandEinbauvariante>& variants) {
  messages.clear();
  modules.clear();
  material1.clear();
  material2.clear();
  area = 0;
  std::vector<Frame> frames{WallFrame(wall)};
  if (shaft) {
    Frame s;
    s.x0 = frames.front().width;
    s.width = shaft->breite[0];
    s.depth = shaft->tiefe;
    s.ceiling = shaft->deckenhoch != 0;
    s.top = {{0, shaft->hoehe[0]}, {s.width, shaft->hoehe[1]}};
    frames.push_back(s);
  }
  for (const Frame& f : frames)
    if (!Finite(f)) {
      Message(messages, 2, 0, "Die Wandmaße sind ungültig.");
      return false;
    }
  const Frame& main = frames.front();
  std::vector<double> xs, heights;
  std::map<std::string, std::pair<double, CIfIwandEinbauvariante>> moduleRows;
  std::vector<std::string> moduleOrder;
  for (const CIfIwandEinbauvariante& v : variants) {
    if (v.x2 < 0 || v.x2 > main.width)
      Message(messages, 1, v.elementId, "Das Sanitärelement liegt außerhalb der Wand.");
    xs.push_back(v.x2);
    if (v.einbauHoehe > 0 && std::none_of(heights.begin(), heights.end(),
                                          [&v](double h) { return std::fabs(h - v.einbauHoehe) < 1; }))
      heights.push_back(v.einbauHoehe);
    std::string key = text(v.modulArtikel);
    auto [it, added] = moduleRows.try_emplace(key, 0.0, v);
    if (added) moduleOrder.push_back(key);
    it->second.first += 1;
  }
  for (const std::string& key : moduleOrder) {
    const auto& [count, v] = moduleRows[key];
    modules.push_back({count, keep("Stk"), v.modulArtikel, v.modulText});
  }
  Construction c(settings, messages);
  for (std::size_t i = 0; i < frames.size(); ++i)
    c.AddFrame(frames[i], i == 0 ? xs : std::vector<double>(), i == 0 ? heights : std::vector<double>());
  c.CheckRails();
  double clad = 0;
  for (const Frame& f : frames) {
    area += FaceArea(f);
    clad += FaceArea(f) * (wall.lage == 0 ? 2 : 1);
  }
  if (settings.vormontage && settings.maxNettoLaenge > 0 && main.width > settings.maxNettoLaenge)
    Message(messages, 1, 0, "Die Wand ist länger als die maximale Netto-Länge der Vormontage.");
  c.Material(material1, material2, area, clad);
  DrawModel(frames, wall, settings, variants);
  return true;
}
