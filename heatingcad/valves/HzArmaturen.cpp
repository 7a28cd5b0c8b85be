// The heating valve catalogue's tree: nodes, copies, look-ups, its tree form and the module's five
// containers.
#include "HzArmaturen.h"

#include "ArmaturenBaum.h"
#include "DataTree.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "PvfFile.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>

namespace heating {

namespace {

// One text per leaf; the tree's multi-value form keeps separators inside it.
void ArmLeafAdd(CNode* node, const char* name, const std::string& value) {
  // An empty value writes no leaf. ArmLeafText returns an empty string for an absent leaf, so the
  // value still reads back as it was.
  if (!value.empty()) node->AddLeaf(name, value.c_str());
}
// Zero is treated as "not given" and leaves no leaf. 17 significant digits are enough to restore a
// double exactly, so 0.1 is stored as 0.10000000000000001 and does not drift over repeated saves.
void ArmLeafAdd(CNode* node, const char* name, double value) {
  if (value == 0) return;
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  node->AddLeaf(name, text, true);
}
std::string ArmLeafText(const CNode* node, const char* name) {
  // A missing leaf and an empty one look the same to the caller. The ':' is the separator that
  // toText and fromText also pass, so the three must change together.
  const CLeaf* leaf = node->FindLeaf(name);
  return leaf ? leaf->GetOnlyValue(':') : std::string();
}
double ArmLeafNumber(const CNode* node, const char* name) {
  return pvfNumber(ArmLeafText(node, name));
}

// Field n (from 1) of a list value.
std::string ArmListField(const std::string& list, int n) {
  // Positions count from 1. A position below 1 or beyond the end gives an empty string instead of
  // an error: asking for field 3 of a two-field list returns "". The getters below rely on this to
  // detect the end of a list.
  if (n < 1) return {};
  const std::vector<std::string> fields = pvfListFields(list, static_cast<size_t>(n));
  return static_cast<int>(fields.size()) >= n ? fields[n - 1] : std::string();
}

// Group numbers are 1 and 2 for callers, while the member arrays are indexed with group - 1. This
// check has to come before any such access.
bool ArmGroupValid(int group) {
  return group == 1 || group == 2;
}

// The order matters: mvkArmaturenAusf::readFromNode picks the class by index into this table. The
// texts must match the names that the writeToNode methods give their nodes.
const char* const kArmValveNodes[] = {"ARM", "THK", "DRO", "AST"};

}  // namespace

// The base class has no data of its own to read, so the result only tells whether there was a
// node.
bool mvkArmaturObject::readFromNode(const CNode* node) {
  return node != nullptr;
}

bool mvkArmaturObject::writeToNode(CNode* node) const {
  return node != nullptr;
}

// Each field is overwritten, also when its leaf is missing, so nothing from an earlier state of
// the object survives a read. Without a node the object stays unchanged.
bool mvkArmatur::readFromNode(const CNode* node) {
  if (!node) return false;
  bestellNummer = ArmLeafText(node, "BSN");
  text2 = ArmLeafText(node, "TX2");
  dn = pvfInteger(ArmLeafText(node, "DIM"));
  tmx = ArmLeafNumber(node, "TMX");
  pmx = ArmLeafNumber(node, "PMX");
  dpm = ArmLeafNumber(node, "DPM");
  qmx = ArmLeafNumber(node, "QMX");
  kvs = ArmLeafNumber(node, "KVS");
  return true;
}

// Derived classes call this first and then replace the node name "ARM" with their own. Calling it
// after their SetName would turn the node back into a plain valve, and its lists would be ignored
// on reading.
bool mvkArmatur::writeToNode(CNode* node) const {
  if (!node) return false;
  node->SetName("ARM");
  ArmLeafAdd(node, "BSN", bestellNummer);
  ArmLeafAdd(node, "TX2", text2);
  // The dimension goes through the text overload, so 0 is stored as "0", whereas the numbers below
  // are omitted when they are zero.
  ArmLeafAdd(node, "DIM", std::to_string(dn));
  ArmLeafAdd(node, "TMX", tmx);
  ArmLeafAdd(node, "PMX", pmx);
  ArmLeafAdd(node, "DPM", dpm);
  ArmLeafAdd(node, "QMX", qmx);
  ArmLeafAdd(node, "KVS", kvs);
  return true;
}

// Copies the values but not the owner. Whoever puts the copy into a list has to set that link, as
// mvkArmaturenAusf::assign does.
void mvkArmatur::assign(const mvkArmatur& other) {
  bestellNummer = other.bestellNummer;
  text2 = other.text2;
  dn = other.dn;
  tmx = other.tmx;
  pmx = other.pmx;
  dpm = other.dpm;
  qmx = other.qmx;
  kvs = other.kvs;
}

bool mvkArmaturTHKV::readFromNode(const CNode* node) {
  if (!mvkArmatur::readFromNode(node)) return false;
  // One row per group, with the columns in the order kv values, setting names, xp values.
  // writeToNode has its own copy of this table, and the two must stay identical or saved lists
  // come back in the wrong member.
  static const char* const kLeaves[2][3] = {{"KV1", "KE1", "XP1"}, {"KV2", "KE2", "XP2"}};
  for (int g = 0; g < 2; ++g) {
    kvListe[g] = ArmLeafText(node, kLeaves[g][0]);
    nameListe[g] = ArmLeafText(node, kLeaves[g][1]);
    xpListe[g] = ArmLeafText(node, kLeaves[g][2]);
  }
  return true;
}

bool mvkArmaturTHKV::writeToNode(CNode* node) const {
  if (!mvkArmatur::writeToNode(node)) return false;
  // The name decides which class is created on reading, so it has to be set after the base call,
  // which writes "ARM".
  node->SetName("THK");
  static const char* const kLeaves[2][3] = {{"KV1", "KE1", "XP1"}, {"KV2", "KE2", "XP2"}};
  for (int g = 0; g < 2; ++g) {
    ArmLeafAdd(node, kLeaves[g][0], kvListe[g]);
    ArmLeafAdd(node, kLeaves[g][1], nameListe[g]);
    ArmLeafAdd(node, kLeaves[g][2], xpListe[g]);
  }
  return true;
}

void mvkArmaturTHKV::assign(const mvkArmatur& other) {
  mvkArmatur::assign(other);
  // A source of another class hands over only the common fields; the lists here then keep their
  // previous contents.
  if (const auto* same = dynamic_cast<const mvkArmaturTHKV*>(&other)) {
    for (int g = 0; g < 2; ++g) {
      kvListe[g] = same->kvListe[g];
      nameListe[g] = same->nameListe[g];
      xpListe[g] = same->xpListe[g];
    }
  }
}

int mvkArmaturTHKV::getXpCount(int group) const {
  return ArmGroupValid(group) ? static_cast<int>(pvfListFields(xpListe[group - 1]).size()) : 0;
}

// xp is written only on success. An empty field counts as missing even if later positions hold
// values.
bool mvkArmaturTHKV::getXp(int group, int n, double& xp) const {
  if (!ArmGroupValid(group)) return false;
  const std::string field = ArmListField(xpListe[group - 1], n);
  if (field.empty()) return false;
  xp = pvfNumber(field);
  return true;
}

// A position counts as a setting when it has a kv value or a name; one of them is enough. With a
// valid group, kv and name are overwritten even when the result is false, while xp is set only on
// success.
bool mvkArmaturTHKV::getSetting(int group, int n, std::string& name, double& kv, double& xp) const {
  if (!ArmGroupValid(group)) return false;
  kv = pvfNumber(ArmListField(kvListe[group - 1], n));
  name = ArmListField(nameListe[group - 1], n);
  if (kv == 0 && name.empty()) return false;
  // A list with a single xp value applies to each setting: with one field, setting 4 reads field
  // 1. With several fields, setting 4 reads field 4.
  xp = pvfNumber(ArmListField(xpListe[group - 1], getXpCount(group) == 1 ? 1 : n));
  return true;
}

// One value gives a single number, several give the range from smallest to largest. The list need
// not be sorted: the values 2, 0.5 and 1 become "0.5...2.0". An invalid group or an empty list
// gives an empty text.
std::string mvkArmaturTHKV::getXpText(int group) const {
  if (!ArmGroupValid(group)) return {};
  const std::vector<std::string> fields = pvfListFields(xpListe[group - 1]);
  if (fields.empty()) return {};
  char text[80];
  if (fields.size() == 1) {
    std::snprintf(text, sizeof text, "%1.1f", pvfNumber(xpListe[group - 1]));
    return text;
  }
  // Both limits start at the first value. Starting at 0 would put a false lower limit of 0.0 on a
  // list of positive values.
  double low = pvfNumber(fields[0]), high = low;
  for (const std::string& field : fields) {
    low = std::min(low, pvfNumber(field));
    high = std::max(high, pvfNumber(field));
  }
  std::snprintf(text, sizeof text, "%1.1f...%1.1f", low, high);
  return text;
}

bool mvkArmaturDross::readFromNode(const CNode* node) {
  if (!mvkArmatur::readFromNode(node)) return false;
  // "KVW" is also used by mvkArmaturASTRV for its own list. The leaves do not clash because each
  // valve has its own node, and the node name selects the class.
  kvListe = ArmLeafText(node, "KVW");
  nameListe = ArmLeafText(node, "KVE");
  return true;
}

bool mvkArmaturDross::writeToNode(CNode* node) const {
  if (!mvkArmatur::writeToNode(node)) return false;
  node->SetName("DRO");
  ArmLeafAdd(node, "KVW", kvListe);
  ArmLeafAdd(node, "KVE", nameListe);
  return true;
}

void mvkArmaturDross::assign(const mvkArmatur& other) {
  mvkArmatur::assign(other);
  if (const auto* same = dynamic_cast<const mvkArmaturDross*>(&other)) {
    kvListe = same->kvListe;
    nameListe = same->nameListe;
  }
}

// Both outputs are overwritten whatever the result. False means that the position has neither a kv
// value nor a name, which is also the answer beyond the end of the lists.
bool mvkArmaturDross::getSetting(int n, std::string& name, double& kv) const {
  kv = pvfNumber(ArmListField(kvListe, n));
  name = ArmListField(nameListe, n);
  return kv != 0 || !name.empty();
}

bool mvkArmaturASTRV::readFromNode(const CNode* node) {
  if (!mvkArmatur::readFromNode(node)) return false;
  dpListe = ArmLeafText(node, "DPW");
  dpNameListe = ArmLeafText(node, "DPE");
  kvListe = ArmLeafText(node, "KVW");
  return true;
}

bool mvkArmaturASTRV::writeToNode(CNode* node) const {
  if (!mvkArmatur::writeToNode(node)) return false;
  node->SetName("AST");
  ArmLeafAdd(node, "DPW", dpListe);
  ArmLeafAdd(node, "DPE", dpNameListe);
  ArmLeafAdd(node, "KVW", kvListe);
  return true;
}

void mvkArmaturASTRV::assign(const mvkArmatur& other) {
  mvkArmatur::assign(other);
  if (const auto* same = dynamic_cast<const mvkArmaturASTRV*>(&other)) {
    dpListe = same->dpListe;
    dpNameListe = same->dpNameListe;
    kvListe = same->kvListe;
  }
}

// Works like mvkArmaturDross::getSetting, but on the dp lists; kvListe plays no part in deciding
// whether a setting exists.
bool mvkArmaturASTRV::getDpSetting(int n, std::string& name, double& dp) const {
  dp = pvfNumber(ArmListField(dpListe, n));
  name = ArmListField(dpNameListe, n);
  return dp != 0 || !name.empty();
}

// Kinds 1 and 2 share one class. An unknown kind adds nothing and returns null. The valve belongs
// to this object; the returned pointer stays valid when the list grows, because the list moves
// only the owning pointers, not the valves.
mvkArmatur* mvkArmaturenAusf::addArmatur(int kind) {
  std::unique_ptr<mvkArmatur> valve;
  switch (kind) {
    case 0:
      valve = std::make_unique<mvkArmaturTHKV>();
      break;
    case 1:
    case 2:
      valve = std::make_unique<mvkArmaturDross>();
      break;
    case 3:
      valve = std::make_unique<mvkArmaturASTRV>();
      break;
    default:
      return nullptr;
  }
  valve->owner = this;
  armaturen.push_back(std::move(valve));
  return armaturen.back().get();
}

namespace {

// A new valve of the other's exact class; null for none of the four.
std::unique_ptr<mvkArmatur> ArmSameClass(const mvkArmatur& other) {
  // typeid gives the object's actual class, and the comparison is exact. A class derived further
  // from one of these yields null instead of a copy that silently lacks its additional fields.
  const std::type_info& type = typeid(other);
  if (type == typeid(mvkArmatur)) return std::make_unique<mvkArmatur>();
  if (type == typeid(mvkArmaturTHKV)) return std::make_unique<mvkArmaturTHKV>();
  if (type == typeid(mvkArmaturDross)) return std::make_unique<mvkArmaturDross>();
  if (type == typeid(mvkArmaturASTRV)) return std::make_unique<mvkArmaturASTRV>();
  return nullptr;
}

}  // namespace

// Replaces the present valves, so pointers to them become invalid. The source must be a different
// object, because the list is emptied before the source is read.
void mvkArmaturenAusf::assign(const mvkArmaturenAusf& other) {
  armaturen.clear();
  for (const auto& source : other.armaturen) {
    std::unique_ptr<mvkArmatur> copy = source ? ArmSameClass(*source) : nullptr;
    // Empty entries and valves of an unknown class are skipped, so the copy can hold fewer valves
    // than the source and positions can shift.
    if (!copy) continue;
    // The copy already has the source's class, so the class check inside assign succeeds and the
    // lists are taken over too.
    copy->assign(*source);
    copy->owner = this;
    armaturen.push_back(std::move(copy));
  }
  name = other.name;
}

std::string mvkArmaturenAusf::getHerstellerName() const {
  // The search runs through the owner links, which is why each add, copy and read sets them.
  // Without a manufacturer the name is empty.
  const auto* maker = armaturenbaum::herstellerOf<mvkArmaturenContainer>(this);
  return maker ? maker->name : std::string();
}

std::string mvkArmaturenAusf::getModellName() const {
  const auto* modell = armaturenbaum::modellOf<mvkArmaturenContainer>(this);
  return modell ? modell->name : std::string();
}

// Valves are appended to those already present; nothing is cleared here. The callers in this tree
// read into a newly made object.
bool mvkArmaturenAusf::readFromNode(const CNode* node) {
  if (!node) return false;
  name = ArmLeafText(node, "NAM");
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    const CNode* child = node->GetChild(i);
    std::unique_ptr<mvkArmatur> valve;
    const std::string& kind = child->GetName();
    if (kind == kArmValveNodes[0]) valve = std::make_unique<mvkArmatur>();
    if (kind == kArmValveNodes[1]) valve = std::make_unique<mvkArmaturTHKV>();
    if (kind == kArmValveNodes[2]) valve = std::make_unique<mvkArmaturDross>();
    if (kind == kArmValveNodes[3]) valve = std::make_unique<mvkArmaturASTRV>();
    // Children with a name outside the table are passed over, and reading continues with the next
    // one.
    if (!valve) continue;
    valve->readFromNode(child);
    valve->owner = this;
    armaturen.push_back(std::move(valve));
  }
  return true;
}

bool mvkArmaturenAusf::writeToNode(CNode* node) const {
  if (!node) return false;
  node->SetName("AUS");
  ArmLeafAdd(node, "NAM", name);
  // "ARM" is only a starting name; each valve's writeToNode sets the one belonging to its class.
  for (const auto& valve : armaturen) valve->writeToNode(node->AddChild("ARM"));
  return true;
}

// Names are not checked for duplicates, so a second call with the same name adds a second entry.
// The model owns the result.
mvkArmaturenAusf* mvkArmaturenModell::addAusf(const std::string& ausfName) {
  ausfuehrungen.push_back(std::make_unique<mvkArmaturenAusf>());
  ausfuehrungen.back()->owner = this;
  ausfuehrungen.back()->name = ausfName;
  return ausfuehrungen.back().get();
}

mvkArmaturenAusf* mvkArmaturenModell::findAusf(const std::string& ausfName) const {
  return armaturenbaum::findAusf(*this, ausfName);
}

namespace {
// The armaturenbaum functions are shared templates and receive the copying of the valves as this
// function. It serves the model, manufacturer and container copies as well as the insertion of a
// single entry.
void CopyHzAusf(mvkArmaturenAusf& target, const mvkArmaturenAusf& source) {
  target.assign(source);
}
}  // namespace

void mvkArmaturenModell::copyFrom(const mvkArmaturenModell& other) {
  armaturenbaum::copyModell(*this, other, CopyHzAusf);
}

bool mvkArmaturenModell::readFromNode(const CNode* node) {
  if (!node) return false;
  name = ArmLeafText(node, "NAM");
  const std::string kind = ArmLeafText(node, "ART");
  // A missing "ART" leaf becomes -1, which keeps it apart from a stored kind 0.
  art = kind.empty() ? -1 : pvfInteger(kind);
  // The entry is created with an empty name first, so that its owner is set, and then takes its
  // name from the node.
  for (unsigned i = 0; i < node->NrOfChildren(); ++i)
    if (node->GetChild(i)->GetName() == "AUS") addAusf({})->readFromNode(node->GetChild(i));
  return true;
}

bool mvkArmaturenModell::writeToNode(CNode* node) const {
  if (!node) return false;
  node->SetName("MOD");
  ArmLeafAdd(node, "NAM", name);
  // Written as text because the number overload would drop kind 0, which would then read back as
  // -1.
  ArmLeafAdd(node, "ART", std::to_string(art));
  for (const auto& ausf : ausfuehrungen) ausf->writeToNode(node->AddChild("AUS"));
  return true;
}

mvkArmaturenModell* mvkArmaturenHersteller::addModell(const std::string& modellName, int kind) {
  modelle.push_back(std::make_unique<mvkArmaturenModell>());
  modelle.back()->owner = this;
  modelle.back()->name = modellName;
  modelle.back()->art = kind;
  return modelle.back().get();
}

void mvkArmaturenHersteller::copyFrom(const mvkArmaturenHersteller& other) {
  armaturenbaum::copyHersteller(*this, other, CopyHzAusf);
}

bool mvkArmaturenHersteller::readFromNode(const CNode* node) {
  if (!node) return false;
  name = ArmLeafText(node, "NAM");
  mmd = pvfCut(ArmLeafText(node, "MMD"), 4);
  quelle = ArmLeafText(node, "SRC");
  // The empty name and kind -1 are placeholders that the model's own readFromNode replaces.
  for (unsigned i = 0; i < node->NrOfChildren(); ++i)
    if (node->GetChild(i)->GetName() == "MOD") addModell({}, -1)->readFromNode(node->GetChild(i));
  return true;
}

bool mvkArmaturenHersteller::writeToNode(CNode* node) const {
  if (!node) return false;
  node->SetName("HER");
  ArmLeafAdd(node, "NAM", name);
  ArmLeafAdd(node, "MMD", mmd);
  ArmLeafAdd(node, "SRC", quelle);
  for (const auto& modell : modelle) modell->writeToNode(node->AddChild("MOD"));
  return true;
}

// The old contents go before the node is checked, so a missing node or one not named "CON" leaves
// an empty container and returns false.
bool mvkArmaturenContainer::readFromNode(const CNode* node) {
  clear();
  if (!node || node->GetName() != "CON") return false;
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    if (node->GetChild(i)->GetName() != "HER") continue;
    hersteller.push_back(std::make_unique<mvkArmaturenHersteller>());
    hersteller.back()->owner = this;
    hersteller.back()->readFromNode(node->GetChild(i));
  }
  return true;
}

bool mvkArmaturenContainer::writeToNode(CNode* node) const {
  if (!node) return false;
  node->SetName("CON");
  // The reading side does not look at this leaf.
  node->AddLeaf("VER", "1");
  for (const auto& maker : hersteller) maker->writeToNode(node->AddChild("HER"));
  return true;
}

std::string mvkArmaturenContainer::toText() const {
  // An empty container is stored as an empty text instead of a bare root node; fromText turns that
  // back into an empty container.
  if (hersteller.empty()) return {};
  CNode root("CON");
  writeToNode(&root);
  std::string text;
  root.WriteToString(text, false, false, true, 0, ':');
  return text;
}

bool mvkArmaturenContainer::fromText(const std::string& text) {
  clear();
  if (text.empty()) return true;
  // The text is parsed completely into this separate tree first. If parsing throws, none of the
  // half-read nodes reach the container, which was already cleared above.
  CNode root;
  try {
    const char* pos = text.c_str();
    root.ReadFromMem(pos, ':');
  } catch (const CExcRead&) {
    return false;  // a damaged setting leaves the preselection empty
  }
  return readFromNode(&root);
}

// False is returned only for an empty key. Without the variables object nothing is stored, yet the
// result is true, so true does not prove that the text was written.
bool mvkArmaturenContainer::saveToSetting(const std::string& key) const {
  if (key.empty()) return false;
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return true;
  const std::string text = toText();
  // setString comes first to update an existing setting; only when it reports failure is the
  // setting added.
  if (!vars->setString(key, &text, kVarsDrawing, 0)) vars->addString(key, &text, kVarsDrawing);
  return true;
}

// An empty key leaves the contents untouched; any other key clears them first. A damaged text
// therefore ends as an empty container, still with the result true.
bool mvkArmaturenContainer::loadFromSetting(const std::string& key) {
  if (key.empty()) return false;
  clear();
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return true;
  std::string text;
  if (!vars->getString(key, &text, kVarsDrawing)) {
    // A setting that does not exist yet is created with an empty text, which stands for an empty
    // preselection.
    vars->addString(key, &text, kVarsDrawing);
    return true;
  }
  fromText(text);
  return true;
}

// True for an empty container as well, and manufacturers without models do not count against it.
bool mvkArmaturenContainer::hasOnlyKind(int kind) const {
  for (const auto& maker : hersteller)
    for (const auto& modell : maker->modelle)
      if (modell->art != kind) return false;
  return true;
}

// Models go first, then the manufacturers left without any, since the second step depends on the
// result of the first. Removed entries are destroyed, so pointers to them must not be kept.
void mvkArmaturenContainer::keepOnlyKind(int kind) {
  for (const auto& maker : hersteller)
    std::erase_if(maker->modelle, [kind](const auto& modell) { return modell->art != kind; });
  std::erase_if(hersteller, [](const auto& maker) { return maker->modelle.empty(); });
}

mvkArmaturenAusf* mvkArmaturenContainer::findArmatur(const std::string& herstellerName,
                                                     const std::string& modellName,
                                                     const std::string& ausfName) const {
  return armaturenbaum::findArmatur(*this, herstellerName, modellName, ausfName);
}

bool mvkArmaturenContainer::addAusfuehrung(const mvkArmaturenAusf* ausf) {
  return armaturenbaum::insertAusf(*this, ausf, CopyHzAusf);
}

void mvkArmaturenContainer::removeAusfuehrung(mvkArmaturenAusf* ausf) {
  armaturenbaum::removeAusf(*this, ausf);
}

mvkArmaturenAusf* mvkArmaturenContainer::getArmaturAt(int index) const {
  return armaturenbaum::getArmaturAt(this, index);
}

void mvkArmaturenContainer::copyFrom(const mvkArmaturenContainer& other) {
  armaturenbaum::copyContainer(*this, other, CopyHzAusf);
}

namespace {

// The slots stay null until ArmMade fills them on first access.
struct HzArmaturenKataloge {
  std::unique_ptr<mvkArmaturenContainer> katalog, strv, astrv, thkv, rlv;
};

HzArmaturenKataloge& ArmKataloge() {
  static HzArmaturenKataloge containers;
  return containers;
}

// Getters can hand out a reference at any time because a missing container is made here. Repeated
// calls give the same object until releaseArmaturenKataloge runs.
mvkArmaturenContainer& ArmMade(std::unique_ptr<mvkArmaturenContainer>& slot) {
  if (!slot) slot = std::make_unique<mvkArmaturenContainer>();
  return *slot;
}

// Holds the getter instead of the container itself, so the table creates nothing at start-up and
// still finds the current container after a release.
struct ArmVorwahl {
  mvkArmaturenContainer& (*container)();
  const char* key;
};
// The general catalogue is absent here, so loading and saving the preselections leaves it alone.
const ArmVorwahl kArmVorwahlen[] = {{getVorwahlSTRV, "HEIZUNG_STRV"},
                                    {getVorwahlASTRV, "HEIZUNG_ASTRV"},
                                    {getVorwahlTHKV, "HEIZUNG_THKV"},
                                    {getVorwahlRLV, "HEIZUNG_RLV"}};

}  // namespace

mvkArmaturenContainer& getArmaturenKatalog() {
  return ArmMade(ArmKataloge().katalog);
}
mvkArmaturenContainer& getVorwahlSTRV() {
  return ArmMade(ArmKataloge().strv);
}
mvkArmaturenContainer& getVorwahlASTRV() {
  return ArmMade(ArmKataloge().astrv);
}
mvkArmaturenContainer& getVorwahlTHKV() {
  return ArmMade(ArmKataloge().thkv);
}
mvkArmaturenContainer& getVorwahlRLV() {
  return ArmMade(ArmKataloge().rlv);
}

void loadArmaturenVorwahlen() {
  for (const ArmVorwahl& vorwahl : kArmVorwahlen) vorwahl.container().loadFromSetting(vorwahl.key);
}

// Call loadArmaturenVorwahlen first: a container that was never loaded is created empty by its
// getter, and saving it replaces the stored setting with an empty text.
void saveArmaturenVorwahlen() {
  for (const ArmVorwahl& vorwahl : kArmVorwahlen) vorwahl.container().saveToSetting(vorwahl.key);
}

// Destroys the five containers at once, so references from the getters become invalid. The next
// getter call starts with an empty container, and the preselections have to be loaded again.
void releaseArmaturenKataloge() {
  ArmKataloge() = HzArmaturenKataloge();
}

}  // namespace heating
