/*
 * Stores valve data in tree nodes and restores it from them. Values joined in a leaf are read back
 * by position, so the order in writeToNode and the indexes in readFromNode belong together. The
 * mvkArmaturLeaf helpers split and convert the text, and a missing value becomes an empty string
 * or 0. The derived valves leave the common X leaf to mvkArmatur and add their own leaves or child
 * nodes. Copying takes over the data but not the owner.
 */
#include "mvkArmatur.h"

#include "DataTree.h"
#include "mvkArmaturLeaf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mvkArmaturLeaf {

// Splits at every ':' and keeps empty parts: "a::b" gives "a", "" and "b", and an empty leaf gives
// one empty string. An empty vector therefore means that the leaf is missing. The node must not be
// null, but found may be.
std::vector<std::string> fields(const CNode* node, const char* leafName, bool* found) {
  std::vector<std::string> out;
  const CLeaf* leaf = node->FindLeaf(leafName);
  if (found != nullptr) *found = leaf != nullptr;
  if (leaf == nullptr) return out;
  const std::string raw = leaf->GetRawData();
  size_t start = 0;
  for (;;) {
    const size_t colon = raw.find(':', start);
    out.push_back(raw.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

// An index past the end gives an empty string, so a leaf with fewer values than expected can still
// be read.
std::string field(const std::vector<std::string>& values, size_t index) {
  return index < values.size() ? values[index] : std::string();
}

double number(const std::vector<std::string>& values, size_t index) {
  const std::string text = field(values, index);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod leaves end at the start when it converts nothing. Text after a number is ignored, so
  // "12abc" gives 12.
  return end == text.c_str() ? 0.0 : value;
}

std::string format(const char* fmt, double value) {
  // Room for the largest double under %f, which takes 317 characters with its sign; snprintf would
  // cut off anything longer.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, fmt, value);
  return buffer;
}

void add(CNode* node, const char* leafName, const std::string& value) {
  node->AddLeaf(leafName, value.c_str(), true);
}

}  // namespace mvkArmaturLeaf

// The base object has no data to exchange, so both directions report success without touching the
// node.
bool mvkArmaturObject::readFromNode(CNode*) {
  return true;
}
bool mvkArmaturObject::writeToNode(CNode*) {
  return true;
}

bool mvkArmatur::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool found = false;
  const auto x = mvkArmaturLeaf::fields(node, "X", &found);
  // Checked before the first assignment, so a node without the leaf leaves the valve unchanged.
  if (!found) return false;
  artikelNummer = mvkArmaturLeaf::field(x, 0);
  text2 = mvkArmaturLeaf::field(x, 1);
  const double dnValue = mvkArmaturLeaf::number(x, 2);
  // Converting a double outside the int range is undefined in C++, so such a value becomes 0, and
  // so does NaN, which fails both comparisons. Fractions are cut off: 50.7 gives 50.
  dn = (dnValue > -2147483648.0 && dnValue < 2147483648.0) ? static_cast<int>(dnValue) : 0;
  tmx = mvkArmaturLeaf::number(x, 3);
  pmx = mvkArmaturLeaf::number(x, 4);
  dpm = mvkArmaturLeaf::number(x, 5);
  qmx = mvkArmaturLeaf::number(x, 6);
  kvs = mvkArmaturLeaf::number(x, 7);
  return true;
}

bool mvkArmatur::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  std::string x = artikelNummer + ":" + text2 + ":" + std::to_string(dn);
  // These five follow as positions 3 to 7. %f keeps six decimals, so finer digits are lost on the
  // way through the text.
  for (double v : {tmx, pmx, dpm, qmx, kvs}) x += ":" + mvkArmaturLeaf::format("%f", v);
  mvkArmaturLeaf::add(node, "X", x);
  return true;
}

mvkArmatur& mvkArmatur::assign(const mvkArmatur& other) {
  artikelNummer = other.artikelNummer;
  text2 = other.text2;
  dn = other.dn;
  tmx = other.tmx;
  pmx = other.pmx;
  dpm = other.dpm;
  qmx = other.qmx;
  kvs = other.kvs;
  return *this;
}

bool mvkArmaturDross::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  // The common values are taken over even if a curve leaf turns out to be missing and the call
  // returns false.
  mvkArmatur::readFromNode(node);
  const CLeaf* kvw = node->FindLeaf("KVW");
  const CLeaf* kve = node->FindLeaf("KVE");
  if (kvw == nullptr || kve == nullptr) return false;
  kvListe = mvkArmaturLeaf::field(mvkArmaturLeaf::fields(node, "KVW", nullptr), 0);
  einstellungListe = mvkArmaturLeaf::field(mvkArmaturLeaf::fields(node, "KVE", nullptr), 0);
  return true;
}

bool mvkArmaturDross::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  // mvkArmaturenAusf::readFromNode picks the class by this node name, so both places must use the
  // same one.
  node->SetName("DRO");
  mvkArmatur::writeToNode(node);
  mvkArmaturLeaf::add(node, "KVW", kvListe);
  mvkArmaturLeaf::add(node, "KVE", einstellungListe);
  return true;
}

void mvkArmaturDross::copyFrom(const mvkArmaturDross& other) {
  kvListe = other.kvListe;
  einstellungListe = other.einstellungListe;
  assign(other);
}

bool mvkTSTRVEinstellung::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  bool hasX = false;
  const auto x = mvkArmaturLeaf::fields(node, "X", &hasX);
  // All three leaves are required and checked first, so a refused node changes nothing in this
  // setting.
  if (!hasX || node->FindLeaf("KVW") == nullptr || node->FindLeaf("TZW") == nullptr) return false;
  sollwert = mvkArmaturLeaf::number(x, 0);
  kvThermisch = mvkArmaturLeaf::number(x, 1);
  setKvListe(mvkArmaturLeaf::field(mvkArmaturLeaf::fields(node, "KVW", nullptr), 0));
  setTempListe(mvkArmaturLeaf::field(mvkArmaturLeaf::fields(node, "TZW", nullptr), 0));
  return true;
}

bool mvkTSTRVEinstellung::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("EIN");
  mvkArmaturLeaf::add(
      node, "X", mvkArmaturLeaf::format("%f", sollwert) + ":" + mvkArmaturLeaf::format("%f", kvThermisch));
  mvkArmaturLeaf::add(node, "KVW", kvListe);
  mvkArmaturLeaf::add(node, "TZW", tempListe);
  return true;
}

// The list owns the new setting. The returned pointer stays valid while the list grows, because
// only the unique_ptr moves and not the object.
mvkTSTRVEinstellung* mvkArmaturTSTRV::addEinstellung() {
  einstellungen.push_back(std::make_unique<mvkTSTRVEinstellung>());
  einstellungen.back()->owner = this;
  return einstellungen.back().get();
}

bool mvkArmaturTSTRV::readFromNode(CNode* node) {
  if (node == nullptr) return false;
  mvkArmatur::readFromNode(node);
  for (unsigned i = 0; i < node->NrOfChildren(); ++i) {
    CNode* child = node->GetChild(i);
    // Settings are appended in node order, behind those the valve already holds.
    if (child->GetName() == "EIN") addEinstellung()->readFromNode(child);
  }
  return true;
}

bool mvkArmaturTSTRV::writeToNode(CNode* node) {
  if (node == nullptr) return false;
  node->SetName("TST");
  mvkArmatur::writeToNode(node);
  for (const auto& e : einstellungen) e->writeToNode(node->AddChild(static_cast<const char*>(nullptr)));
  return true;
}

void mvkArmaturTSTRV::copyFrom(const mvkArmaturTSTRV& other) {
  einstellungen.clear();
  bool outOfOrder = false;
  double previous = 0;
  for (const auto& source : other.einstellungen) {
    mvkTSTRVEinstellung* e = addEinstellung();
    e->sollwert = source->sollwert;
    e->kvThermisch = source->kvThermisch;
    e->setKvListe(source->getKvListe());
    e->setTempListe(source->getTempListe());
    // Setpoints of 50, 60 and 55 set the flag at 55. The first entry cannot set it, because
    // previous still is 0 then.
    if (e->sollwert < previous && previous > 0) outOfOrder = true;
    previous = e->sollwert;
  }
  // Sorting is done only when a drop was seen; settings with equal setpoints keep their order.
  if (outOfOrder)
    std::stable_sort(einstellungen.begin(), einstellungen.end(),
                     [](const auto& a, const auto& b) { return a->sollwert < b->sollwert; });
  assign(other);
}
