/*
 * Gives the heating network's components their shared base: the constructor takes over the
 * extended data, normalises it, reads the stored numbers and builds the connections. Connections
 * and neighbours belong together by index but may differ in length, so loops that pair them stop
 * at the shorter list. Values pass between components through accessValue with a numeric code,
 * where 0 means not answered; the pipe values and the connection text are gathered from the
 * neighbours this way. Labels are filled by asking getLabelValue for each tag, which derived
 * classes extend and fall back from to the tags known here.
 */
#include "HzNetBauteil.h"

#include "ArticleDbImport.h"
#include "CtrString.h"
#include "EntityUtil.h"
#include "Format.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "NetCapture.h"
#include "PipeMedium.h"
#include "sketchport/Sketchport.h"

#include <cstdarg>
#include <cstdio>

namespace heating {

std::string hzLang(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

// The translation itself serves as the format, so it must keep the placeholders of the original in
// number, type and order.
std::string hzFormatLang(const char* format, ...) {
  const std::string translated = hzLang(format);
  va_list args;
  va_start(args, format);
  std::string text = toolshelf::FormatV(translated.c_str(), args);
  va_end(args);
  return text;
}

mvkNetBauteil::mvkNetBauteil(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdText, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> xdata, uint16_t typeCode)
    : typeName(typeName),
      systemKey(systemKey),
      thirdText(thirdText),
      typeCode(typeCode),
      calcValues(std::make_unique<HzBerechnungsWerte>()),
      articles(std::make_unique<matdb::ArtikelSet>()),
      connectionArticles(std::make_unique<matdb::ArtikelSet>()),
      xdata(std::move(xdata)) {
  this->handle = handle;
  // The this-> is needed: the parameter of the same name was moved from in the initialiser list
  // and is empty by now. Without stored data buildConnections does not run.
  if (this->xdata) {
    normalizeStoredData(*this->xdata);
    // Find leaves the cursor on the item it found and Cursor reads from there, so nothing may move
    // the cursor between the two.
    if (this->xdata->Find(1070)) fixedDn = static_cast<int16_t>(this->xdata->Cursor()->asInt());
    if (this->xdata->Find(1071)) number = static_cast<int32_t>(this->xdata->Cursor()->asInt());
    buildConnections();
  }
}

mvkNetBauteil::~mvkNetBauteil() = default;

// Averages all connection points, where getMidPoint uses just the first two; without connections
// the result is 0, 0, 0.
mvkBasePoint3d mvkNetBauteil::getCenter() const {
  mvkBasePoint3d sum{0, 0, 0};
  if (connections.empty()) return sum;
  for (const auto& connection : connections) {
    sum.x += connection->point.x;
    sum.y += connection->point.y;
    sum.z += connection->point.z;
  }
  const double n = static_cast<double>(connections.size());
  return {sum.x / n, sum.y / n, sum.z / n};
}

std::string mvkNetBauteil::getDisplayName() const {
  const std::string name = getTypeName();
  const char* translated = CtrString::translate(name.c_str());
  return translated ? translated : name;
}

bool mvkNetBauteil::getLabelValue(const std::string& tag, std::string& text) {
  if (tag == "NAME") {
    text = getDisplayName();
    return true;
  }
  if (tag == "NUM") {
    // The component number counts from 0, the label from 1.
    text = std::to_string(componentNumber + 1);
    return true;
  }
  // Answered even when no flow path is found; text then keeps what the caller passed, in
  // updateLabelAttributes the attribute's present value.
  if (tag == "FL") {
    const mvkNetContainer* network = getHzNetContainer();
    if (const mvkNetFliessweg* path = network ? network->findFliesswegOf(this) : nullptr)
      text = std::to_string(path->number);
    return true;
  }
  return false;
}

bool mvkNetBauteil::collectPipeValues(std::vector<int32_t>& values) {
  bool answered = false;
  const size_t count = std::min(connections.size(), neighbours.size());
  // The list has to grow before the loop takes addresses into it. Entries follow the connection
  // index, and those without a pipe neighbour keep their value.
  if (values.size() < count) values.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = neighbours[i];
    if (neighbour && neighbour->typeCode == kHzRohr && neighbour->accessValue(130, &values[i], 0) != 0)
      answered = true;
  }
  return answered;
}

mvkNetAnschluss* mvkNetBauteil::getAnschluss(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= connections.size()) return nullptr;
  return connections[static_cast<size_t>(index)].get();
}

bool mvkNetBauteil::setConnectionObject(int index, mvkNetComponent* object) {
  mvkNetAnschluss* connection = getAnschluss(index);
  if (!connection) return false;
  connection->object = object;
  return true;
}

void mvkNetBauteil::countLinkedConnections(int& linked, int& total) const {
  linked = 0;
  for (const auto& connection : connections)
    if (connection->object) ++linked;
  total = static_cast<int>(connections.size());
}

// With no connections or no neighbours there is nothing to test and the answer is true.
bool mvkNetBauteil::allNeighboursSet() const {
  const size_t count = std::min(connections.size(), neighbours.size());
  for (size_t i = 0; i < count; ++i)
    if (!neighbours[i]) return false;
  return true;
}

int mvkNetBauteil::missingConnections() const {
  // A manifold may have more connections than neighbour slots: beyond them its connections' links count.
  int linked = 0;
  for (size_t i = 0; i < connections.size(); ++i)
    if (i < neighbours.size() ? neighbours[i] != nullptr : connections[i]->object != nullptr) ++linked;
  switch (typeCode) {
    case kHzTStueck:
      return 3 - linked;
    case kHzEnthalpieuebertrager:
    case kHzTStueckKreuz:
      return 4 - linked;
    case kHzEndbauteil:
      return 1 - linked;
    // A manifold needs at least 2 links and may have up to 36; above that the result is the
    // surplus, so 1 link gives 1 and 38 links give 2.
    case kHzAnbindeverteiler:
      if (linked < 2) return 2 - linked;
      return linked <= 36 ? 0 : linked - 36;
    case kHzRohr:
    case kHzKessel:
    case kHzWaermeverbraucher:
    case kHzAbsperrventil:
    case kHzPumpe:
    case kHzFormstueck:
    case kHzStrangeingang:
    case kHzStrangausgang:
    case kHzStrangventil:
    case kHzMischventil:
    case kHzDifferenzdruckregler:
      return 2 - linked;
    default:
      return 0;
  }
}

// Destroys the removed connections and moves the later ones down, so indices taken before the call
// no longer fit; neighbours is left as it is.
void mvkNetBauteil::removeUnlinkedConnections() {
  std::erase_if(connections, [](const std::unique_ptr<mvkNetAnschluss>& c) { return !c->object; });
}

mvkBasePoint3d mvkNetBauteil::getFirstConnectionPoint() const {
  return connections.empty() ? mvkDefaultPoint : connections[0]->point;
}

mvkBasePoint3d mvkNetBauteil::getSecondConnectionPoint() const {
  if (connections.size() > 1) return connections[1]->point;
  return getFirstConnectionPoint();
}

mvkBasePoint3d mvkNetBauteil::getMidPoint() const {
  if (connections.size() > 1) {
    const mvkBasePoint3d& a = connections[0]->point;
    const mvkBasePoint3d& b = connections[1]->point;
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  }
  return getFirstConnectionPoint();
}

// This setter and the two below change member and stored text together; slots 0, 1 and 2 hold type
// name, system key and third text.
void mvkNetBauteil::setTypeName(const std::string& text) {
  typeName = text;
  setStoredText(0, text);
}

void mvkNetBauteil::setSystemKey(const std::string& text) {
  systemKey = text;
  setStoredText(1, text);
}

void mvkNetBauteil::setThirdText(const std::string& text) {
  thirdText = text;
  setStoredText(2, text);
}

std::string mvkNetBauteil::getConnectionMaterialText() {
  const std::vector<std::string> variants = getStoredVariants();
  const size_t count = std::min(connections.size(), neighbours.size());
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  if (typeCode == kHzTStueck && count >= 3 && neighbours[0] && neighbours[2]) {
    const HzRohrDimension* towards0 = getConnectionRecord(neighbours[0]);
    const HzRohrDimension* towards2 = getConnectionRecord(neighbours[2]);
    // Starts a T piece at the larger of its ends 0 and 2, so that end's material is named first;
    // connection 1 stays in the middle.
    if (towards0 && towards2 && towards0->dn < towards2->dn) order = {2, 1, 0};
  }
  const std::string heading = hzLang("Ggf. weiteres Material für Verbindung(en):");
  std::string text, reference, last;
  bool allEqual = true, first = true, unnamedSeen = false;
  for (size_t position = 0; position < order.size(); ++position) {
    const size_t index = order[position];
    mvkNetBauteil* neighbour = neighbours[index];
    if (!neighbour) continue;
    std::string answer;
    if (neighbour->accessValue(36, &answer, 0) == 0) continue;
    // An answer with a colon is reduced to empty but still counts as an answer, so it can make
    // allEqual false.
    if (answer.find(':') != std::string::npos) answer.clear();
    if (first)
      reference = answer;
    else if (answer != reference)
      allEqual = false;
    first = false;
    last = answer;
    if (text.empty()) text = heading + "\n";
    const std::string field = index < variants.size() ? variants[index] : std::string();
    if (!field.empty()) {
      text += answer + " auf " + field + "\n";
    } else if (!unnamedSeen) {
      unnamedSeen = true;
      text += answer;
      if (connections.size() == 2 && position == 1) text += hzLang(" - Objektanschluß");
    } else {
      text += " - " + answer;
    }
  }
  if (typeCode == kHzWaermeverbraucher) return {};
  // Equal answers collapse into one: A and A give A, while A and B without stored variants give A
  // - B. With no answer at all the text stays empty.
  if (!first && allEqual) text = heading + "\n" + last;
  if (!text.empty() && text.back() != '\n') text += "\n";
  return text;
}

// Density at the calculated temperature times 9.81, so 1000 kg/m3 gives 9810 N/m3; 0 without a
// medium.
float mvkNetBauteil::getSpecificWeight() const {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? static_cast<float>(medium->GetDensity(calcValues->temperature) * 9.81) : 0.0f;
}

void mvkNetBauteil::clearCalcValues() {
  calcValues->ResetValues();
  // Set after the reset, so the side agrees with the component's supplySide whatever the reset
  // does to it.
  calcValues->side = supplySide;
}

}  // namespace heating

namespace heating {

// A component without a label, or whose label block cannot be read, counts as done and returns
// true. The block is written once, with the answered attributes together, and not at all when no
// tag was answered.
bool mvkNetBauteil::updateLabelAttributes() {
  std::vector<::Attribute> attributes;
  const std::string label = getLabelHandle();
  if (label.empty() || !getBlockAttributes(label, attributes)) return true;
  // From the last to the first; a tag the component does not know is left as it is.
  for (size_t i = attributes.size(); i-- > 0;)
    if (!getLabelValue(attributes[i].tag, attributes[i].value))
      attributes.erase(attributes.begin() + static_cast<std::ptrdiff_t>(i));
  if (!attributes.empty()) setBlockAttributes(label, attributes);
  return true;
}

void mvkNetBauteil::highlight() {
  highlightEntity(handle);
}

void mvkNetBauteil::unhighlight() {
  unhighlightEntity(handle);
}

bool mvkNetBauteil::getColor(int16_t& color) const {
  return getEntityColor(handle, color);
}

}  // namespace heating
