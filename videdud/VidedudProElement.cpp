/*
 * Holds the input of one wall and turns it into usable numbers. A dimension is a number or a
 * keyword, and Eval resolves keywords when asked, so they follow the storey and the other
 * dimensions. Set, SetTyp and MarkModified flag the stored results as outdated; a project event
 * has them calculated again. WriteData and ReadData carry the input through one list of numbers
 * whose order both must share. Free functions add storey heights, type names, choice lists and the
 * way from an element to its wall.
 */
#include "VidedudProElement.h"

#include "SaniElemElex.h"
#include "VidedudCalc.h"
#include "VidedudProjektDaten.h"
#include "VidedudValues.h"
#include "groundwork/ProElements.h"
#include "os/DebugOutput.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace videdud {

namespace {

// tolower needs values in the range of unsigned char; without the cast the bytes of umlauts could
// be negative.
std::string LowerText(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// In millimetres; used for walls that lie in no storey.
constexpr double kNoStoreyHeight = 2550;
// The keyword of a width the corner types complete ("auto").
constexpr const char* kAutoText = "@automatisch berechnet@auto";

}  // namespace

// Turns typed text into the exact spelling that EvalKeyword compares, whatever the case:
// "RAUMHOCH" becomes "raumhoch", "geschoss" becomes "Geschoss". An empty result means that the
// text is no keyword.
std::string CVidedudProElement::CheckKeyword(const std::string& text) const {
  const std::string t = LowerText(text);
  if (t == LowerText(Tx(kAutoText))) return Tx(kAutoText);
  if (t == "mittig") return "mittig";
  if (t == LowerText(Tx("@Raumhoch@RH")) || t == "raumhoch") return "raumhoch";
  if (t == LowerText(Tx("@Geschosshoch@GH")) || t == "geschoss") return "Geschoss";
  return {};
}

// The position in the table is the type number, so the order must not change. Numbers outside it
// give an empty text, never null.
const char* WallTypeName(int typ) {
  static const char* const kNames[] = {
      "teilhoch/raumhoch", "Mit Dachschräge",   "Im Giebel Typ 1",   "Im Giebel Typ 2", "Im Eck",
      "Über Eck",          "Mit Schacht links", "Mit Schacht rechts"};
  return typ >= 0 && typ < 8 ? Tx(kNames[typ]) : "";
}

// Takes the nearest storey above the wall in the tree and subtracts the upper level of the storey
// listed before it. Levels of 2.8 and 5.6 give 2800 for the second storey; the first is measured
// from 0. This relies on storeys being listed from bottom to top.
double StoreyHeight(const gw::CElement* element) {
  for (const gw::CElement* e = element; e; e = e->parent) {
    if (e->kind != gw::kProGeschoss) continue;
    double lower = 0;
    if (e->parent)
      for (const auto& sibling : e->parent->children) {
        if (sibling.get() == e) break;
        if (sibling->kind == gw::kProGeschoss) lower = sibling->upperLevel;
      }
    return (e->upperLevel - lower) * 1000;
  }
  return kNoStoreyHeight;
}

// Without project data the cladding starts at 0 and the floor build-up at 100. The type defaults
// come last and replace the start values of the dimensions that the type uses.
CVidedudProElement::CVidedudProElement() : gw::CProElex("VIDEDUD", kModule) {
  CVidedudProjektDaten* projekt = ProjektDaten();
  verkleidung = projekt ? projekt->Get(CVidedudProjektDaten::kVerkleidung) : 0;
  dims_[kRaumhoehe] = CVidedudMass::Keyword("Geschoss");
  dims_[kFussbodenaufbau] = CVidedudMass::Number(projekt ? projekt->GetFussbodenaufbau() : 100);
  // Indexed by Dim. The loop begins at kBreite1, so the leading zeros only keep the places of the
  // dimensions set above.
  const double initial[] = {0, 0, 2500, 1000, 1500, 240, 240, 1130, 1130, 2600};
  for (int d = kBreite1; d < kDimCount; ++d) dims_[d] = CVidedudMass::Number(initial[d]);
  ApplyTypeDefaults();
}

// With no storey and a build-up of 100, "raumhoch" gives 2550 - 100 = 2450. The 0 for "auto" is
// what EffektiveBreite takes as the sign to work out the width.
double CVidedudProElement::EvalKeyword(const std::string& keyword) const {
  if (keyword == "raumhoch") return Eval(kRaumhoehe) - Eval(kFussbodenaufbau);
  if (keyword == "Geschoss") return StoreyHeight(element);
  return 0;  // "auto", "mittig" and any other text
}

double CVidedudProElement::Eval(Dim d) const {
  const CVidedudMass& m = dims_[d];
  if (m.keyword.empty()) return m.value;
  // The room height and the floor build-up cannot refer to themselves.
  if (m.keyword == "raumhoch" && (d == kRaumhoehe || d == kFussbodenaufbau)) return 0;
  return EvalKeyword(m.keyword);
}

void CVidedudProElement::MarkModified() {
  veraltet = true;
  if (element) gw::MarkModified(*element);
}

// Compares evaluated values, so the old one must be read before the assignment. Replacing 2450 by
// "raumhoch" in a room where both give 2450 keeps the new keyword but does not outdate the wall.
void CVidedudProElement::Set(Dim d, const CVidedudMass& value) {
  const double before = Eval(d);
  CVidedudMass old = dims_[d];
  dims_[d] = value;
  if (Eval(d) != before) {
    MarkModified();
  } else if (old.keyword == value.keyword) {
    dims_[d] = old;
  }
  // Type 0 has a single height, so the second follows the first. The call cannot repeat itself, as
  // it sets another dimension.
  if (d == kHoehe1 && typ_ == 0) Set(kHoehe2, value);
}

// A real change discards the entered dimensions that the new type uses. The new number must be
// stored first, since the defaults are chosen by it.
void CVidedudProElement::SetTyp(int typ) {
  if (typ == typ_ || typ < 0 || typ > 7) return;
  MarkModified();
  typ_ = typ;
  ApplyTypeDefaults();
}

// Resets position, side fixings and the dimensions named for the type; other dimensions, the
// number of walls and the cladding keep their values.
void CVidedudProElement::ApplyTypeDefaults() {
  using M = CVidedudMass;
  const M rh = M::Keyword("raumhoch"), au = M::Keyword(Tx(kAutoText));
  auto n = [](double v) { return M::Number(v); };
  lage = 1;
  switch (typ_) {
    case 0:
      linksFest = 1, rechtsFest = 0;
      dims_[kHoehe1] = n(1150), dims_[kHoehe2] = n(1150), dims_[kBreite1] = n(2000), dims_[kTiefe1] = n(185);
      break;
    case 1:
      linksFest = 1, rechtsFest = 1;
      dims_[kHoehe1] = n(1000), dims_[kHoehe2] = rh, dims_[kBreite1] = n(2000), dims_[kTiefe1] = n(185);
      break;
    case 2:
      linksFest = 1, rechtsFest = 1;
      dims_[kHoehe1] = n(1000), dims_[kHoehe2] = rh, dims_[kHoehe3] = n(1000);
      dims_[kBreite1] = n(1500), dims_[kBreite2] = n(1500), dims_[kTiefe1] = n(185);
      break;
    case 3:
      linksFest = 1, rechtsFest = 1;
      dims_[kHoehe1] = n(1000), dims_[kHoehe2] = rh, dims_[kHoehe3] = n(1000);
      dims_[kBreite1] = n(1000), dims_[kBreite2] = n(1000), dims_[kBreite3] = n(1000),
      dims_[kTiefe1] = n(185);
      break;
    case 4:
      linksFest = 1, rechtsFest = 1;
      // The front is left to EffektiveBreite, which gets about 1174 from two sides of 830.
      dims_[kHoehe1] = n(1150), dims_[kBreite1] = au, dims_[kBreite2] = n(830), dims_[kBreite3] = n(830);
      break;
    case 5:
      linksFest = 0, rechtsFest = 0;
      dims_[kHoehe1] = n(1150), dims_[kBreite1] = au, dims_[kBreite2] = n(1000), dims_[kBreite3] = n(1000);
      break;
    case 6:
      linksFest = 1, rechtsFest = 0;
      dims_[kHoehe1] = rh, dims_[kHoehe2] = n(1150), dims_[kBreite1] = n(1000), dims_[kBreite2] = n(1500);
      dims_[kTiefe1] = n(185), dims_[kTiefe2] = n(185);
      break;
    case 7:
      linksFest = 0, rechtsFest = 1;
      dims_[kHoehe1] = n(1150), dims_[kHoehe2] = rh, dims_[kBreite1] = n(1500), dims_[kBreite2] = n(1000);
      dims_[kTiefe1] = n(185), dims_[kTiefe2] = n(185);
      break;
  }
}

// Treats the three widths of a corner wall as a right triangle with the front as hypotenuse and
// fills in one that is 0; other types return the width as it is. If just one side is known, both
// are taken as equal. The index must be 0 to 2.
double CVidedudProElement::EffektiveBreite(int index) const {
  const double b[3] = {Eval(kBreite1), Eval(kBreite2), Eval(kBreite3)};
  if ((typ_ != 4 && typ_ != 5) || b[index] != 0) return b[index];
  const double c45 = std::cos(M_PI / 4);
  if (index == 0) {
    if (b[1] > 0 && b[2] > 0) return std::sqrt(b[1] * b[1] + b[2] * b[2]);
    if (b[1] > 0) return std::sqrt(2.0) * b[1];
    if (b[2] > 0) return std::sqrt(2.0) * b[2];
    return 0;
  }
  const double other = b[index == 1 ? 2 : 1];
  // A front of 1500 and a side of 1200 leave 900 for the other side. With the front alone, 1000
  // gives about 707 for each side.
  if (b[0] > 0 && other > 0) return std::sqrt(b[0] * b[0] - other * other);
  if (b[0] > 0) return c45 * b[0];
  return other > 0 ? other : 0;
}

bool CVidedudProElement::LinksDeckenhoch() const {
  if (typ_ == 7) return false;
  if (typ_ == 1 || typ_ == 2 || typ_ == 3 || typ_ == 6) return true;
  // With a room height of 2550 and a build-up of 100, a height of 2450 reaches the ceiling and
  // 1150 does not. The tolerance absorbs rounding in the subtraction.
  return std::fabs(Eval(kRaumhoehe) - Eval(kFussbodenaufbau) - Eval(kHoehe1)) <= 1e-10;
}

bool CVidedudProElement::SchachtDeckenhoch() const {
  if (typ_ != 6) return true;
  return std::fabs(Eval(kRaumhoehe) - Eval(kFussbodenaufbau) - Eval(kHoehe2)) <= 1e-10;
}

// "GD": six integers, then width 1-3, height 1-3, depth 1-2, room height, floor build-up.
ProNodePtr CVidedudProElement::WriteData() {
  auto node = std::make_unique<CProNodeBase>("VIDEDUD");
  std::vector<double> v{double(anzahl),     double(typ_), double(linksFest),
                        double(rechtsFest), double(lage), double(verkleidung)};
  // Evaluated numbers are saved, so a keyword comes back from ReadData as a plain number.
  for (Dim d : {kBreite1, kBreite2, kBreite3, kHoehe1, kHoehe2, kHoehe3, kTiefe1, kTiefe2, kRaumhoehe,
                kFussbodenaufbau})
    v.push_back(Eval(d));
  node->AddAtt("GD", JoinValues(v));
  node->AddAtt("Mat", zusatzmaterial);
  return node;
}

bool CVidedudProElement::ReadData(ProNodePtr node) {
  if (!node || node->name != "VIDEDUD") return false;
  std::vector<double> v;
  const CProAttBase* gd = node->FindAtt("GD");
  // Six integers and ten dimensions make 16. A list of another length or with a type outside 0 to
  // 7 is passed over whole and the wall keeps its values, yet the node still counts as read.
  if (gd && SplitValues(gd->value, v) && v.size() == 16 && v[1] >= 0 && v[1] <= 7) {
    anzahl = static_cast<int>(v[0]);
    typ_ = static_cast<int>(v[1]);
    linksFest = static_cast<int>(v[2]);
    rechtsFest = static_cast<int>(v[3]);
    lage = static_cast<int>(v[4]);
    verkleidung = static_cast<int>(v[5]);
    int i = 6;
    for (Dim d : {kBreite1, kBreite2, kBreite3, kHoehe1, kHoehe2, kHoehe3, kTiefe1, kTiefe2, kRaumhoehe,
                  kFussbodenaufbau})
      dims_[d] = CVidedudMass::Number(v[static_cast<std::size_t>(i++)]);
  }
  if (const CProAttBase* mat = node->FindAtt("Mat")) zusatzmaterial = mat->value;
  // A wall pasted beside its original takes a name of its own; a project being read keeps its names.
  if (element && element->parent && !gw::IsProjectLoadingOrClosing() && WallNameTaken(*element))
    element->name = FreeWallName(*element, element);
  return true;
}

void CVidedudProElement::OnEvent(int event) {
  // While a project loads or closes, its elements may be incomplete, so no event is handled.
  if (gw::IsProjectLoadingOrClosing()) return;
  if (event == 0) warnungen = 0;
  if (event == 2) {
    const bool called = CalculateWall(*this);
    // For whoever reads the debugger output (the demo run's test): the wall and its drawing.
    const std::string drawing = DrawingName(element ? element->id : 0);
    os::OutputDebugString(
        "Videdud: " + (element ? element->name : std::string()) +
        (called ? " calculated by the project update, " : " refused by the project update, ") + drawing +
        ": " + std::to_string(FacesOfWallDrawing(drawing)) + " 3D faces\n");
  }
  if (event == 3) veraltet = false;
}

CVidedudProElement* WallOf(const gw::CElement* element) {
  return element && element->kind == gw::kProVorwand
             ? dynamic_cast<CVidedudProElement*>(gw::GetElex(*element, "VIDEDUD"))
             : nullptr;
}

// Builds one bracket per entry, for the cladding list "<0|GKFI|0><1|Aqua KS|0>". There must be a
// code for each text.
std::string CAuswahl::GridForm() const {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i)
    out += "<" + std::to_string(codes[i]) + "|" + texts[i] + "|0>";
  return out;
}

// Texts and codes run in parallel. For position, side, cladding and type the code is the value the
// wall stores, so it need not match the place in the list: free-standing comes third with code 0.
CAuswahl AuswahlListe(Liste liste, int typ) {
  const bool corner = typ == 4 || typ == 5;
  switch (liste) {
    case Liste::kLage:
      if (corner) return {{Tx("vor einer Massivwand"), Tx("vor einer Leichtbauwand")}, {1, 2}};
      return {{Tx("vor einer Massivwand"), Tx("vor einer Leichtbauwand"), Tx("freistehend / Trennwand")},
              {1, 2, 0}};
    case Liste::kSeite:
      if (typ == 4) return {{Tx("befestigt")}, {1}};
      if (typ == 5) return {{Tx("frei")}, {0}};
      return {{Tx("befestigt"), Tx("frei")}, {1, 0}};
    case Liste::kVerkleidung:
      return {{"GKFI", "Aqua KS"}, {0, 1}};
    case Liste::kTyp: {
      CAuswahl a;
      // Display order only; the code keeps the real type number.
      for (int t : {0, 6, 7, 1, 2, 3, 4, 5}) a.texts.push_back(WallTypeName(t)), a.codes.push_back(t);
      return a;
    }
    case Liste::kHoehe:
      return {{"raumhoch", "1150"}, {0, 1}};
    case Liste::kTiefe:
      return {{"165", "185", "200", "240", "280"}, {0, 1, 2, 3, 4}};
    case Liste::kBreite:
      if (corner) return {{Tx(kAutoText), "830"}, {0, 1}};
      return {{"1000", "2000"}, {0, 1}};
  }
  return {};
}

}  // namespace videdud
