/*
 * Holds the data of a sanitary element in an installation wall and the catalogue of actuation
 * plates read from Betaetigungen.prd. Changing the type picks BathPlanner's first variant for it,
 * and ApplyVariant then takes height, plate and distance from that variant's record. Of the plate
 * only the article key is stored; plate and colour names are looked up from it in the catalogue.
 * Elements keep their distance x1 from the previous one on the same side, so the position x2 is a
 * running sum over the siblings. The free functions at the end insert elements and walls and
 * choose their numbers and names.
 */
#include "SaniElemElex.h"

#include "VidedudValues.h"
#include "bathplanner/IfIwand.h"
#include "groundwork/Application.h"
#include "groundwork/Designation.h"
#include "groundwork/ProElements.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace videdud {

namespace {

const CPlate* FindPlate(const CPlateGroup& g, const std::string& name) {
  for (const CPlate& p : g.plates)
    if (p.name == name) return &p;
  return nullptr;
}

// The plate and colour of an article key in the whole catalogue.
bool PlateOfKey(const std::string& key, std::string& plate, std::string& colour) {
  // The first match wins. Without a match both strings stay untouched, which is why GetPlatte and
  // GetFarbe return empty texts for an unknown key.
  for (const CPlateGroup& g : PlateCatalogue())
    for (const CPlate& p : g.plates)
      for (const auto& [c, k] : p.colours)
        if (k == key) return plate = p.name, colour = c, true;
  return false;
}

// The search goes on to the next group when a plate of this name lacks the colour, so the first
// group that has both supplies the key. An empty result means there is no such combination.
std::string KeyOf(const std::string& plate, const std::string& colour) {
  for (const CPlateGroup& g : PlateCatalogue())
    if (const CPlate* p = FindPlate(g, plate))
      for (const auto& [c, k] : p->colours)
        if (c == colour) return k;
  return {};
}

// The sanitary children of the element's wall on the element's side, in child order.
std::vector<CSaniElemElex*> SameSide(const CSaniElemElex& self) {
  std::vector<CSaniElemElex*> list;
  // An element outside a wall gets an empty list; ApplyVariant and GetX2 both rely on that to
  // recognise it.
  if (!self.element || !self.element->parent || self.element->parent->kind != gw::kProVorwand) return list;
  for (const auto& child : self.element->parent->children)
    if (CSaniElemElex* s = SaniOf(child.get()))
      if (s->seite == self.seite) list.push_back(s);
  return list;
}

}  // namespace

const std::vector<CSaniTyp>& SaniTypes() {
  static const std::vector<CSaniTyp> types{
      {0, "WC", "3DBAD_KER\\wch35x55"},
      {1, "WC barrierefrei", "3DBAD_KER\\WCBF"},
      {2, "Waschtisch", "3DBAD_KER\\wt35x25"},
      {3, "Waschtisch barierefrei", "3DBAD_KER\\WTBF_60x40"},
      {4, "Urinal", "3DBAD_KER\\ur30x25"},
      {5, "Bidet", "3DBAD_KER\\bih35x55"},
      {6, "Dusch Armatur", "3DBAD_KER\\ARMATUR_DU"},
      {7, "Badewannen Armatur", "3DBAD_KER\\ARMATUR_BW"},
      {8, "Küchenspülen Armatur", "3DBAD_KER\\ARMATUR_KUE"},
      {9, "sonstige Armatur", "3DBAD_KER\\ARMATUR_SO"},
      {10, "Ausgussbecken", "3DBAD_KER\\ab45x35"},
      {11, "Befestigungselement", "3DBAD_ACC\\BEFESTIGUNG"},
  };
  return types;
}

const std::vector<int>& SaniTypeOrder() {
  // These are type codes in the order of the choice list. Each is also used as an index into
  // SaniTypes, so it must stay within that table.
  static const std::vector<int> order{6, 7, 8, 9, 0, 1, 2, 3, 4, 5, 10, 11};
  return order;
}

const char* SymbolOfType(int code) {
  // The code is the row index, so the table must stay sorted by code and the limit 12 must grow
  // with it.
  return code >= 0 && code < 12 ? SaniTypes()[static_cast<std::size_t>(code)].symbol : "";
}

int TypeOfName(const std::string& name) {
  // The comparison uses the translated name because that is what the grid shows and hands back.
  for (const CSaniTyp& t : SaniTypes())
    if (name == Tx(t.name)) return t.code;
  return -1;
}

std::vector<CPlateGroup> ParsePlateCatalogue(const std::string& text) {
  std::vector<CPlateGroup> groups;
  // The groups are the file's top-level nodes; a damaged file gives none.
  std::vector<ProNodePtr> tops;
  const std::string zeroTerminated = text;
  const char* at = zeroTerminated.c_str();
  for (int line = 1; at && *at;) {
    while (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
    // White space after the last node ends the loop here; otherwise it would be read as a further
    // node.
    if (!*at) break;
    auto node = std::make_unique<CProNodeBase>();
    at = node->ReadFromMem(at, line);
    // One unreadable node discards the groups read before it as well.
    if (!at) return {};
    tops.push_back(std::move(node));
  }
  for (const auto& g : tops) {
    // Node names hold no blanks: "Urinal_mechanisch" is the group "Urinal mechanisch".
    CPlateGroup group{g->name, {}};
    for (char& c : group.name)
      if (c == '_') c = ' ';
    for (const auto& p : g->Nodes()) {
      CPlate plate;
      if (const CProAttBase* name = p->FindAtt("Name")) plate.name = name->value;
      for (const CProAttBase* f = p->FindAtt("Farbe"); f; f = p->FindAtt("Farbe", f)) {
        // The value is colour, colon, key and possibly more: "weiss:123:x" gives the colour
        // "weiss" and the key "123". Entries without a colon or with an empty key are skipped.
        std::size_t colon = f->value.find(':');
        if (colon == std::string::npos) continue;
        std::string key = f->value.substr(colon + 1);
        key = key.substr(0, key.find(':'));
        if (!key.empty()) plate.colours.emplace_back(f->value.substr(0, colon), key);
      }
      // Plates without a name or a colour are dropped here, so SetPlatte can take colours.front()
      // without a check.
      if (!plate.name.empty() && !plate.colours.empty()) group.plates.push_back(std::move(plate));
    }
    groups.push_back(std::move(group));
  }
  return groups;
}

// Read once per run (per data folder: the installation has one).
const std::vector<CPlateGroup>& PlateCatalogue() {
  static std::map<std::string, std::vector<CPlateGroup>> catalogues;
  const std::string path = gw::GetCommonDataFolder() + "Videdud/Support/Betaetigungen.prd";
  auto it = catalogues.find(path);
  // A file that can't be read is stored as an empty catalogue and not tried again. References
  // handed out stay valid when another path is added, since a std::map doesn't move its entries.
  if (it == catalogues.end()) {
    std::string text;
    it = catalogues
             .emplace(path, os::ReadFile(path, text) ? ParsePlateCatalogue(text) : std::vector<CPlateGroup>())
             .first;
  }
  return it->second;
}

CSaniElemElex::CSaniElemElex() : gw::CProElex("VIDEDUD", kModule) {
  SetTyp(0);
  seite = 0;
}

void CSaniElemElex::SetTyp(int code) {
  // Setting the same type again changes nothing, so a variant chosen by the user survives it.
  // Codes outside the type table are ignored.
  if (code == typ_ || code < 0 || code > 11) return;
  typ_ = code;
  std::vector<CIfIwandEinbauvariante> variants;
  if (IfIwand::getPossibleVariantenForSaniElem(variants, SymbolOfType(code)))
    variante_ = IfIwand::text(variants.front().name);
  ApplyVariant();
}

void CSaniElemElex::SetVariante(const std::string& name) {
  if (name == variante_) return;
  variante_ = name;
  ApplyVariant();
}

void CSaniElemElex::ApplyVariant() {
  // An unknown variant leaves all values as they are. A known one overwrites height and plate,
  // including a plate the user had chosen.
  const CIfIwandEinbauvariante* v = IfIwand::getEinbauVariante(SymbolOfType(typ_), variante_);
  if (!v) return;
  h = v->hoehe;
  betaetigung_ = IfIwand::text(v->betaetigung);
  std::vector<CSaniElemElex*> side = SameSide(*this);
  if (side.empty()) return;  // not in a wall yet
  CSaniElemElex *previous = nullptr, *next = nullptr;
  for (std::size_t i = 0; i < side.size(); ++i)
    if (side[i] == this) {
      if (i > 0) previous = side[i - 1];
      if (i + 1 < side.size()) next = side[i + 1];
    }
  const CIfIwandEinbauvariante* pv =
      previous ? IfIwand::getEinbauVariante(SymbolOfType(previous->typ_), previous->variante_) : nullptr;
  // The distance to a previous element is the sum of both records' shares: 300 and 250 give 550.
  // The first element on its side, or one whose predecessor has no record, takes startAbstand.
  x1 = pv ? pv->abstand + v->abstand : v->startAbstand;
  if (const CIfIwandEinbauvariante* nv =
          next ? IfIwand::getEinbauVariante(SymbolOfType(next->typ_), next->variante_) : nullptr) {
    // The next element is only pushed away, never pulled closer: with a minimum of 550 its x1 of
    // 500 becomes 550, while 700 stays. Those after it move along, as their x1 is relative.
    double minimum = nv->abstand + v->abstand;
    if (next->x1 < minimum) next->x1 = minimum;
  }
}

const CPlateGroup* CSaniElemElex::Group() const {
  // Null means that the element has no plates to choose from, and the grid leaves both cells
  // empty. For type 4 the variant text decides, and "UP-Spülsystem" is tested first.
  const char* name = nullptr;
  if (typ_ == 0 || typ_ == 1)
    name = "WC";
  else if (typ_ == 4 && variante_.find("UP-Spülsystem") != std::string::npos)
    name = "Urinal";
  else if (typ_ == 4 && variante_.find("Morla") != std::string::npos)
    name = "Urinal mechanisch";
  if (!name) return nullptr;
  for (const CPlateGroup& g : PlateCatalogue())
    if (g.name == name) return &g;
  return nullptr;
}

std::string CSaniElemElex::GetPlatte() const {
  std::string plate, colour;
  PlateOfKey(betaetigung_, plate, colour);
  return plate;
}

std::string CSaniElemElex::GetFarbe() const {
  std::string plate, colour;
  PlateOfKey(betaetigung_, plate, colour);
  return colour;
}

bool CSaniElemElex::SetPlatte(const std::string& name) {
  if (name == GetPlatte()) return false;
  // The present colour is kept if the new plate has it. Otherwise the plate must belong to the
  // element's own group, and its first colour is taken: from a white plate to one made only in
  // chrome, the key becomes that of chrome.
  std::string key = KeyOf(name, GetFarbe());
  if (key.empty()) {
    const CPlateGroup* g = Group();
    const CPlate* p = g ? FindPlate(*g, name) : nullptr;
    if (!p) return false;
    key = p->colours.front().second;
  }
  betaetigung_ = key;
  return true;
}

bool CSaniElemElex::SetFarbe(const std::string& colour) {
  if (colour == GetFarbe()) return false;
  // With an unknown key the plate name is empty. The catalogue holds no nameless plates, so KeyOf
  // finds nothing and the colour is refused.
  std::string key = KeyOf(GetPlatte(), colour);
  if (key.empty()) return false;
  betaetigung_ = key;
  return true;
}

double CSaniElemElex::GetX2() const {
  // Distances of 300, 550 and 500 put the third element at 1350. The return after the loop serves
  // an element that isn't in a wall.
  double x2 = 0;
  for (CSaniElemElex* s : SameSide(*this)) {
    x2 += s->x1;
    if (s == this) return x2;
  }
  return x1;
}

bool CSaniElemElex::SetX2(double x2) {
  // The bracket is the position of the previous element. Moving the third of 300, 550 and 500 to
  // 1500 gives 1500 - 850 = 650. A negative distance would put the element before its predecessor
  // and is refused.
  double x = x2 - (GetX2() - x1);
  if (x < 0) return false;
  x1 = x;
  return true;
}

// One value list: type, variant, actuation, X1, h, side (texts hold no ':').
ProNodePtr CSaniElemElex::WriteData() {
  auto node = std::make_unique<CProNodeBase>("VIDEDUD");
  // ReadData picks the fields by position and insists on exactly six, so both must change
  // together.
  node->AddAtt("Liste", std::to_string(typ_) + ":" + variante_ + ":" + betaetigung_ + ":" + LengthText(x1) +
                            ":" + LengthText(h) + ":" + std::to_string(seite));
  return node;
}

bool CSaniElemElex::ReadData(ProNodePtr node) {
  // Only a foreign node counts as a failure. A missing or malformed list returns true and leaves
  // the element's present values.
  if (!node || node->name != "VIDEDUD") return false;
  const CProAttBase* list = node->FindAtt("Liste");
  if (!list) return true;
  std::vector<std::string> f;
  std::size_t from = 0;
  for (std::size_t colon; (colon = list->value.find(':', from)) != std::string::npos; from = colon + 1)
    f.push_back(list->value.substr(from, colon - from));
  f.push_back(list->value.substr(from));
  std::vector<double> numbers;
  // The four numeric fields are joined again for parsing, so numbers holds type, x1, h and side in
  // this order.
  if (f.size() != 6 || !SplitValues(f[0] + ":" + f[3] + ":" + f[4] + ":" + f[5], numbers)) return true;
  if (numbers[0] < 0 || numbers[0] > 11 || numbers[1] < 0) return true;
  // The fields are set directly, because SetTyp and SetVariante would replace the stored plate,
  // height and distance with the variant's own.
  typ_ = static_cast<int>(numbers[0]);
  variante_ = f[1];
  betaetigung_ = f[2];
  x1 = numbers[1];
  h = numbers[2];
  seite = numbers[3] == 1 ? 1 : 0;
  return true;
}

CSaniElemElex* SaniOf(const gw::CElement* element) {
  return element && element->kind == kSaniKind
             ? dynamic_cast<CSaniElemElex*>(gw::GetElex(*element, "VIDEDUD"))
             : nullptr;
}

}  // namespace videdud

namespace videdud {

// The type indexes the table unchecked, so callers must pass a code from 0 to 11.
gw::CElement* InsertSaniElement(gw::CElement& wall, int typ, int seite, int position) {
  gw::CElement* element = gw::InsertChildAt(
      wall, gw::NewElement(kSaniKind, Tx(SaniTypes()[static_cast<std::size_t>(typ)].name)), position);
  // The library's flag word of a new sanitary element and the next number free in the wall.
  gw::SetElementFlags(element, 17);
  // The highest number plus one is taken and gaps aren't filled: 1, 2 and 4 give 5.
  int number = 0;
  for (const auto& child : wall.children)
    if (child.get() != element && child->kind == kSaniKind) number = std::max(number, child->number);
  element->number = number + 1;
  if (CSaniElemElex* sani = SaniOf(element)) {
    // The side must be set first, because ApplyVariant looks for neighbours on that side only.
    sani->seite = seite;
    sani->SetTyp(typ);
    // A new element already has type 0, for which SetTyp returns early. This call fits it to its
    // neighbours in that case too.
    sani->ApplyVariant();
  }
  return element;
}

// Walls are numbered across the project: a wall never takes the name of one in another room or of one
// left after a deletion.
std::string FreeWallName(const gw::CElement& within, const gw::CElement* except) {
  const gw::CElement* top = &within;
  while (top->parent) top = top->parent;
  std::set<std::string> names;
  for (const gw::CElement* wall = gw::NextOfKind(*top, gw::kProVorwand, nullptr); wall;
       wall = gw::NextOfKind(*top, gw::kProVorwand, wall))
    if (wall != except) names.insert(wall->name);
  // Counting starts behind the number of distinct names: walls 1 and 3 start the search at 3,
  // which is taken, and give 4.
  int number = static_cast<int>(names.size()) + 1;
  while (names.count(gw::ApplyDesignationPattern("IW$NR2", number))) ++number;
  return gw::ApplyDesignationPattern("IW$NR2", number);
}

bool WallNameTaken(const gw::CElement& wall) {
  const gw::CElement* top = &wall;
  while (top->parent) top = top->parent;
  for (const gw::CElement* other = gw::NextOfKind(*top, gw::kProVorwand, nullptr); other;
       other = gw::NextOfKind(*top, gw::kProVorwand, other))
    if (other != &wall && other->name == wall.name) return true;
  return false;
}

gw::CElement* InsertWall(gw::CElement& parent, int position) {
  // The name is chosen before the new wall joins the tree, so the wall can't collide with itself.
  return gw::InsertChildAt(parent, gw::NewElement(gw::kProVorwand, FreeWallName(parent, nullptr)), position);
}

}  // namespace videdud
