/*
 * Passes walls to BathPlanner and turns the results into status text. CalculateWall builds the
 * settings, wall, shaft and variant records, has IfIwand::create work on them with the wall's
 * result members, then logs the messages and counts errors and warnings on the wall.
 * CalculateWalls does this for a whole subtree. WallStatus and LevelStatus only read what is
 * stored; while a wall is outdated, they ask for a recalculation in place of showing material.
 */
#include "VidedudCalc.h"

#include "SaniElemElex.h"
#include "VidedudProElement.h"
#include "VidedudProjektDaten.h"
#include "VidedudValues.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "hostrunner/HostRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace videdud {

namespace {

constexpr double kMinCornerAngle = 0.17453292519943295;  // 10°

std::string StatusLine(const CIfIwandStListeItem& row, int count) {
  char text[512];
  // The quantity is for one wall and is multiplied by the number of walls: 2.5 with a count of 3
  // shows 7.50. The tab separates text and quantity, and snprintf cuts lines that don't fit.
  std::snprintf(text, sizeof text, Tx("%s\t%.2f %s"), IfIwand::text(row.kurztext).c_str(), row.menge * count,
                IfIwand::text(row.einheit).c_str());
  return text;
}

// Type 4 has one code for both sides, type 5 uses 3 and 2, and the other types use 0 and 1.
int SideCode(int typ, int seite) {
  if (typ == 4) return 4;
  if (typ == 5) return seite == 0 ? 3 : 2;
  return seite == 0 ? 0 : 1;
}

template <class F>
void ForEachWall(const gw::CElement& top, F f) {
  // The starting element is tested too, so a wall can itself be passed as the top.
  if (const CVidedudProElement* wall = WallOf(&top)) f(*wall);
  for (const auto& child : top.children) ForEachWall(*child, f);
}

// Rows summed by short text (the first unit kept), in the order they first occur.
void AddRows(std::vector<std::pair<std::string, std::pair<double, std::string>>>& sums,
             const std::vector<CIfIwandStListeItem>& rows, int count) {
  for (const CIfIwandStListeItem& row : rows) {
    std::string text = IfIwand::text(row.kurztext);
    // A linear search over a vector keeps the order of first occurrence, which a sorted map would
    // lose. Two pieces in 3 walls and one in 2 walls add up to 8.
    auto it = std::find_if(sums.begin(), sums.end(), [&text](const auto& s) { return s.first == text; });
    if (it == sums.end())
      sums.push_back({text, {row.menge * count, IfIwand::text(row.einheit)}});
    else
      it->second.first += row.menge * count;
  }
}

std::vector<std::string> SumLines(
    const std::vector<std::pair<std::string, std::pair<double, std::string>>>& sums) {
  std::vector<std::string> lines;
  for (const auto& [text, value] : sums) {
    char line[512];
    std::snprintf(line, sizeof line, Tx("%s\t%.2f %s"), text.c_str(), value.first, value.second.c_str());
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<CVidedudLogEntry>& CheckLog() {
  // One log serves all walls. Calculating a wall appends to it and leaves earlier entries in
  // place.
  static std::vector<CVidedudLogEntry> log;
  return log;
}

namespace {
// Kept for the wall's status and posted to the program's check log (error 0, warning 1 there); a
// BathPlanner message goes with its record.
void LogWallMessage(CVidedudLogEntry entry, bool withReport = false) {
  // The entry must be posted before push_back, which moves its text and report away.
  gw::GetCentralObject().OutputEntry(
      entry.module, entry.kind == 2 ? 0 : 1, entry.elementId, entry.text,
      withReport ? std::make_shared<CVidedudReportUserData>(entry.report) : nullptr);
  CheckLog().push_back(std::move(entry));
}
}  // namespace

std::string DrawingName(int elementId) {
  char name[64];
  // The name depends on the element id alone, so a recalculated wall finds its earlier drawing
  // again.
  std::snprintf(name, sizeof name, "Videdud_%i", elementId);
  return name;
}

CIfIwandSettings SettingsRecord(const CVidedudProElement& wall) {
  CIfIwandSettings s;
  // A project without its own data gets the values of a freshly constructed object. It has to live
  // until the end of the function, since p may point to it.
  CVidedudProjektDaten defaults;
  const CVidedudProjektDaten* p = ProjektDaten();
  if (!p) p = &defaults;
  using F = CVidedudProjektDaten;
  s.beplankungFliese = p->Get(F::kBeplankungFliese);
  s.maxStablaenge = p->Get(F::kMaxStablaenge);
  s.vormontage = p->Get(F::kVormontage);
  s.maxNettoLaenge = p->Get(F::kMaxNettoLaenge);
  s.maxNettoBreite = p->Get(F::kMaxNettoBreite);
  s.maxGewicht = p->Get(F::kMaxGewicht);
  // The cladding comes from the wall itself, like the two heights below; the other settings apply
  // to the whole project.
  s.verkleidung = wall.verkleidung;
  s.produkttexte = p->Get(F::kProdukttexte);
  s.schienen = p->Get(F::kSchienen);
  s.verbinder = p->Get(F::kVerbinder);
  s.beplankung = p->Get(F::kBeplankungAusgabe);
  s.spachtel = p->Get(F::kSpachtel);
  // The cast drops fractions: 2500.7 becomes 2500.
  s.raumhoehe = static_cast<int32_t>(wall.Eval(CVidedudProElement::kRaumhoehe));
  s.fussbodenaufbau = static_cast<int32_t>(wall.Eval(CVidedudProElement::kFussbodenaufbau));
  return s;
}

CIfIwand WallRecord(const CVidedudProElement& wall) {
  using W = CVidedudProElement;
  CIfIwand r;
  const int typ = wall.GetTyp();
  const double h1 = wall.Eval(W::kHoehe1), h2 = wall.Eval(W::kHoehe2), h3 = wall.Eval(W::kHoehe3);
  const double b1 = wall.Eval(W::kBreite1), b2 = wall.Eval(W::kBreite2), b3 = wall.Eval(W::kBreite3);
  // Types 6 and 7 are passed as 0 and filled by the default case. Their second part travels
  // separately in the record from ShaftRecord.
  r.konstruktion = typ >= 1 && typ <= 5 ? typ : 0;
  switch (typ) {
    case 1:
      r.hoehe[0] = h1, r.hoehe[1] = h2, r.breite[0] = b1;
      break;
    case 2:
      // The record's slots don't follow the wall's numbering: the third height goes into the
      // second slot, and the second height fills the last two.
      r.hoehe[0] = h1, r.hoehe[1] = h3, r.hoehe[2] = h2, r.hoehe[3] = h2, r.breite[0] = b1, r.breite[1] = b2;
      break;
    case 3:
      r.hoehe[0] = h1, r.hoehe[1] = h3, r.hoehe[2] = h2, r.hoehe[3] = h2;
      r.breite[0] = b1, r.breite[1] = b2, r.breite[2] = b3;
      break;
    case 4:
    case 5:
      r.hoehe[0] = r.hoehe[1] = h1;
      // The effective widths are used here; one that is still 0 is reported by CornerError.
      for (int i = 0; i < 3; ++i) r.breite[i] = wall.EffektiveBreite(i);
      break;
    default:
      r.hoehe[0] = r.hoehe[1] = h1, r.breite[0] = b1;
  }
  // A wall without an element gets the id 0, as in CalculateWall.
  r.id = wall.element ? wall.element->id : 0;
  return r;
}

std::string CornerError(const CIfIwand& record, int typ) {
  if (typ != 4 && typ != 5) return {};
  const double b = record.breite[0], c = record.breite[1], d = record.breite[2];
  // This test must come first, because the angles are calculated by dividing by these widths.
  if (b == 0 || c == 0 || d == 0)
    return Tx("Fehler bei Eckwandangaben: Es sind zu viele Maße auf \"auto\" eingestellt.");
  // The three widths are the sides of a triangle, and the law of cosines gives its angles: 3000,
  // 4000 and 5000 give 90°, about 53° and about 37°, which passes.
  const double angles[] = {std::acos((b * b + c * c - d * d) / (2 * b * c)),
                           std::acos((b * b + d * d - c * c) / (2 * b * d)),
                           std::acos((c * c + d * d - b * b) / (2 * c * d))};
  // Widths that can't form a triangle give NaN: 1000, 1000 and 3000 lead to acos(-3.5). NaN is
  // never less than the minimum, so the next loop alone wouldn't notice it.
  for (double a : angles)
    if (!std::isfinite(a))
      return Tx("Fehler bei Eckwandangaben: Bei den gewählten Breiten entstehen ungültige Winkel.");
  // Widths of 1000, 1000 and 100 do form a triangle, but its smallest angle is about 5.7° and is
  // refused.
  for (double a : angles)
    if (a < kMinCornerAngle)
      return Tx("Fehler bei Eckwandangaben: Bei den gewählten Breiten entstehen zu kleine Winkel.");
  return {};
}

bool ShaftRecord(const CVidedudProElement& wall, const CIfIwand& record, CIfIwand& shaft) {
  using W = CVidedudProElement;
  if (wall.GetTyp() != 6 && wall.GetTyp() != 7) return false;
  const double floor = wall.Eval(W::kFussbodenaufbau);
  // The copy brings along values set by CalculateWall, such as position and end fixings. The
  // heights already contain the floor there, so the next line replaces the first two and adds the
  // floor once: 1000 and 150 give 1150.
  shaft = record;
  shaft.hoehe[0] = shaft.hoehe[1] = wall.Eval(W::kHoehe2) + floor;
  shaft.deckenhoch = record.schachtDeckenhoch;
  shaft.tiefe = wall.Eval(W::kTiefe2);
  shaft.breite[0] = wall.Eval(W::kBreite2);
  return true;
}

std::vector<CIfIwandEinbauvariante> VariantRecords(const CVidedudProElement& wall) {
  std::vector<CIfIwandEinbauvariante> variants;
  if (!wall.element) return variants;
  const double floor = wall.Eval(CVidedudProElement::kFussbodenaufbau);
  // Children that aren't sanitary elements, or whose variant BathPlanner doesn't know, are left
  // out.
  for (const auto& child : wall.element->children)
    if (const CSaniElemElex* sani = SaniOf(child.get()))
      if (const CIfIwandEinbauvariante* v =
              IfIwand::getEinbauVariante(SymbolOfType(sani->GetTyp()), sani->GetVariante())) {
        // A copy: BathPlanner's catalogue record serves every element of its variant.
        CIfIwandEinbauvariante copy = *v;
        copy.seite = SideCode(wall.GetTyp(), sani->seite);
        // The element's height is raised by the floor structure, matching the wall heights in
        // CalculateWall.
        copy.einbauHoehe = floor + sani->h;
        copy.x2 = sani->GetX2();
        copy.elementId = child->id;
        variants.push_back(copy);
      }
  return variants;
}

bool CalculateWall(CVidedudProElement& wall) {
  using W = CVidedudProElement;
  // Both counters start anew, so they describe this run only.
  wall.fehler = 0;
  wall.warnungen = 0;
  const int id = wall.element ? wall.element->id : 0;
  const std::string name = DrawingName(id);
  // The old database is deleted before the same name is made current, so nothing from an earlier
  // run remains in it.
  HostRunnerInterface::deleteDb(name.c_str());
  HostRunnerInterface::setCurDb(name.c_str(), true);
  const CIfIwandSettings settings = SettingsRecord(wall);
  CIfIwand record = WallRecord(wall);
  // This return comes before veraltet is cleared, so a wall marked as outdated keeps asking for a
  // recalculation. Its error count is then exactly 1.
  if (std::string error = CornerError(record, wall.GetTyp()); !error.empty()) {
    LogWallMessage({2, kModule, id, error, 0, {}});
    wall.fehler = 1;
    return false;
  }
  const double floor = wall.Eval(W::kFussbodenaufbau);
  record.lage = wall.lage;
  record.tiefe = wall.Eval(W::kTiefe1);
  record.deckenhoch = wall.LinksDeckenhoch();
  record.schachtDeckenhoch = wall.SchachtDeckenhoch();
  record.gueltig = 1;
  for (double& h : record.hoehe) h += floor;
  record.linksFest = wall.linksFest != 0;
  record.rechtsFest = wall.rechtsFest != 0;
  CIfIwand shaft;
  // The record must be complete by now, because the shaft starts as a copy of it.
  const bool hasShaft = ShaftRecord(wall, record, shaft);
  const std::vector<CIfIwandEinbauvariante> variants = VariantRecords(wall);
  std::vector<CIfIwandReport> messages;
  IfIwand::create(messages, wall.module, wall.material1, wall.material2, wall.flaeche, settings, record,
                  hasShaft ? &shaft : nullptr, variants);
  for (const CIfIwandReport& m : messages) {
    // Messages of other kinds are neither logged nor counted.
    if (m.art != 1 && m.art != 2) continue;
    LogWallMessage({m.art, kModule, id, IfIwand::text(m.text), m.id, m}, true);
    (m.art == 2 ? wall.fehler : wall.warnungen) += 1;
  }
  // The wall counts as calculated even if BathPlanner reported errors; these show in fehler, while
  // the result stays true.
  wall.veraltet = false;
  return true;
}

int CalculateWalls(gw::CElement& top) {
  int count = 0;
  // Only walls that pass the corner check are counted; a failed one doesn't stop the rest.
  if (CVidedudProElement* wall = WallOf(&top)) count += CalculateWall(*wall) ? 1 : 0;
  for (auto& child : top.children) count += CalculateWalls(*child);
  return count;
}

CStatusLines WallStatus(const CVidedudProElement& wall) {
  CStatusLines s;
  if (wall.veraltet) {
    s.left = {Tx("@Teilsatz von: Die Installationswandkonstruktion muss neu berechnet werden@Die "
                 "Installationswandkonstruktion"),
              Tx("@Teilsatz von: Die Installationswandkonstruktion muss neu berechnet werden@muss neu "
                 "berechnet werden.")};
    return s;
  }
  if (wall.fehler > 0 || wall.warnungen > 0) {
    s.left = {Tx("Das Protokoll enthält Warungen/Fehler!"), ""};
    // The right column gets two empty lines as well, so that both material lists begin on the same
    // row.
    s.right = {"", ""};
  }
  for (const auto& row : wall.material1) s.left.push_back(StatusLine(row, wall.anzahl));
  for (const auto& row : wall.material2) s.right.push_back(StatusLine(row, wall.anzahl));
  return s;
}

CStatusLines LevelStatus(const gw::CElement& level) {
  CStatusLines s;
  bool outdated = false, messages = false;
  std::vector<std::pair<std::string, std::pair<double, std::string>>> left, right;
  // The sums cover every wall below the level, each multiplied by its own count.
  ForEachWall(level, [&](const CVidedudProElement& wall) {
    outdated = outdated || wall.veraltet;
    messages = messages || wall.fehler > 0 || wall.warnungen > 0;
    AddRows(left, wall.material1, wall.anzahl);
    AddRows(right, wall.material2, wall.anzahl);
  });
  // A single outdated wall is enough to hide the sums of the whole level.
  if (outdated) {
    s.left = {
        Tx("@Teilsatz von: Mindestens eine Installationswandkonstruktion muss neu berechnet werden@"
           "Mindestens eine Installationswandkonstruktion"),
        Tx("@Teilsatz von: Mindestens eine Installationswandkonstruktion muss neu berechnet werden@muss "
           "neu berechnet werden.")};
    return s;
  }
  if (messages) {
    s.left = {Tx("Das Protokoll enthält Fehlerhinweise!"), ""};
    s.right = {"", ""};
  }
  // The temporary vector lives until the loop ends, so its lines can be moved out.
  for (std::string& line : SumLines(left)) s.left.push_back(std::move(line));
  for (std::string& line : SumLines(right)) s.right.push_back(std::move(line));
  return s;
}

}  // namespace videdud
