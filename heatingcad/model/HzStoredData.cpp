// The "Marvek" block of a heating component's entity: brought into its fixed layout when the component
// is made, and written back.
#include "EntityUtil.h"
#include "HeizungConfig.h"
#include "HzNetBauteil.h"
#include "HzNetModel.h"
#include "NetCapture.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/ConnectedObject.h"
#include "os/CodePage.h"
#include "sketchport/Sketchport.h"

#include <optional>

namespace heating {
namespace {

constexpr char kHzApplication[] = "Marvek";
constexpr int kHzMarker = -3;

std::string hzStockListKey() {
  const CHeizungConfig* settings = getHeizungConfig();
  return settings ? settings->stockList : std::string();
}

bool hzIsText(const cad::ResItem& item) {
  return std::holds_alternative<std::string>(item.value);
}

const std::string& hzTextOf(const cad::ResItem& item) {
  static const std::string empty;
  return hzIsText(item) ? std::get<std::string>(item.value) : empty;
}

// An integer item's value; none for an item of another kind.
std::optional<int64_t> hzIntOf(const cad::ResItem& item) {
  if (const auto* v = std::get_if<int16_t>(&item.value)) return *v;
  if (const auto* v = std::get_if<int32_t>(&item.value)) return *v;
  if (const auto* v = std::get_if<int64_t>(&item.value)) return *v;
  return std::nullopt;
}

std::vector<cad::ResItem> hzItemsOf(const RESBUFCLASS& list) {
  return cad::itemsFromChain(list.Get());
}

void hzReplaceChain(RESBUFCLASS& list, const std::vector<cad::ResItem>& items) {
  list.Clear();
  list.Append(cad::chainFromItems(items));
}

size_t hzFindMarker(const std::vector<cad::ResItem>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].restype == kHzMarker) return i;
  return items.size();
}

}  // namespace

int mvkNetBauteil::normalizeStoredData(RESBUFCLASS& list) {
  std::vector<cad::ResItem> items = hzItemsOf(list);
  const size_t marker = hzFindMarker(items);
  const std::string stockKey = hzStockListKey();
  std::array<std::string, 3> texts;
  std::optional<std::string> stockValue;
  std::optional<std::string> firstHandle, secondHandle;
  int16_t fixed = 0;
  int32_t number = -1;
  std::vector<cad::ResItem> chunks;

  if (marker < items.size()) {
    // The application groups: the stock-list value wherever it stands, the three texts after "Marvek".
    size_t application = items.size();
    for (size_t i = marker + 1; i < items.size(); ++i) {
      if (items[i].restype != 1001) continue;
      const std::string& name = hzTextOf(items[i]);
      if (!stockKey.empty() && os::EqualNoCaseUtf8(name, stockKey)) {
        for (size_t j = i + 1; j < items.size() && items[j].restype != 1001; ++j)
          if (items[j].restype == 1000) {
            stockValue = hzTextOf(items[j]);
            break;
          }
        if (application < items.size()) break;  // the one behind "Marvek"
      } else if (application == items.size() && os::EqualNoCaseUtf8(name, kHzApplication)) {
        application = i;
        // Only an application group right behind "Marvek" is looked at further.
        size_t next = i + 1;
        while (next < items.size() && items[next].restype != 1001) ++next;
        if (next >= items.size() || !os::EqualNoCaseUtf8(hzTextOf(items[next]), stockKey) || stockKey.empty())
          break;
      }
    }
    if (application < items.size()) {
      size_t text = 0;
      for (size_t j = application + 1; j < items.size() && items[j].restype != 1001 && text < 3; ++j)
        if (items[j].restype == 1000) texts[text++] = hzTextOf(items[j]);
    }
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].restype != 1005) continue;
      firstHandle = hzTextOf(items[i]);
      if (i + 1 < items.size() && items[i + 1].restype == 1005) secondHandle = hzTextOf(items[i + 1]);
      break;
    }
    // The first of each; one of another kind counts as missing.
    for (const cad::ResItem& item : items)
      if (item.restype == 1070) {
        fixed = static_cast<int16_t>(hzIntOf(item).value_or(0));
        break;
      }
    for (const cad::ResItem& item : items)
      if (item.restype == 1071) {
        number = static_cast<int32_t>(hzIntOf(item).value_or(-1));
        break;
      }
    for (size_t i = marker + 1; i < items.size(); ++i) {
      if (items[i].restype != 1004) continue;
      for (size_t j = i; j < items.size() && items[j].restype == 1004; ++j) chunks.push_back(items[j]);
      break;
    }
  }

  items.resize(marker);
  items.push_back({kHzMarker, {}});
  items.push_back({1001, std::string(kHzApplication)});
  items.push_back({1002, std::string("{")});
  for (const std::string& text : texts) items.push_back({1000, text});
  items.push_back({1002, std::string("}")});
  items.push_back({1005, firstHandle.value_or(std::string())});
  if (secondHandle) items.push_back({1005, *secondHandle});
  items.push_back({1070, fixed});
  items.push_back({1071, number});
  items.insert(items.end(), chunks.begin(), chunks.end());
  if (stockValue) {
    items.push_back({1001, stockKey});
    items.push_back({1000, *stockValue});
  }
  hzReplaceChain(list, items);
  return kHzOk;
}

mvkNetBauteil* mvkNetBauteil::findLinkedComponent(const RESBUFCLASS& list) {
  std::string own, linkedHandle;
  for (const cad::ResBuf* item = list.Get(); item; item = item->next()) {
    if (item->restype == 5 && own.empty()) own = item->asText();
    if (item->restype == 1005 && linkedHandle.empty()) linkedHandle = item->asText();
  }
  mvkNetErfassung* capture = getNetErfassung();
  if (!capture || !isValidHandle(linkedHandle)) return nullptr;
  auto* linked = dynamic_cast<mvkNetBauteil*>(capture->findByHandle(linkedHandle));
  if (!linked) return nullptr;
  const mvkNetContainer* network = getHzNetContainer();
  auto pathOf = [network](const mvkNetBauteil* component) -> const mvkNetFliessweg* {
    return network && component ? network->findFliesswegOf(component) : nullptr;
  };
  const auto* self = dynamic_cast<const mvkNetBauteil*>(own.empty() ? nullptr : capture->findByHandle(own));
  return pathOf(linked) == pathOf(self) ? linked : nullptr;
}

uint16_t mvkNetBauteil::getEntityTypeCode(const RESBUFCLASS& list) {
  for (const cad::ResBuf* item = list.Get(); item; item = item->next())
    if (item->restype == 0) {
      const std::string& name = item->asText();
      return os::EqualNoCaseUtf8(name, "MVKDBPIPEAREA") || os::EqualNoCaseUtf8(name, "MVKDBNETCOMPONENT")
                 ? kHzStrangausgang
                 : 0;
    }
  return 0;
}

void mvkNetBauteil::setStoredText(int index, const std::string& text) {
  if (!xdata) return;
  std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  for (size_t i = hzFindMarker(items); i < items.size(); ++i) {
    if (items[i].restype != 1001 || !os::EqualNoCaseUtf8(hzTextOf(items[i]), kHzApplication)) continue;
    int seen = 0;
    for (size_t j = i + 1; j < items.size() && items[j].restype != 1001; ++j)
      if (items[j].restype == 1000 && seen++ == index) {
        items[j].value = text;
        hzReplaceChain(*xdata, items);
        return;
      }
    return;
  }
}

bool mvkNetBauteil::writeToEntity() {
  if (!xdata) return false;
  cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForWrite);
  if (!entity) return false;
  std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  const size_t marker = hzFindMarker(items);
  if (marker >= items.size()) return false;

  if (typeCode != kHzRohr) {
    // Only a pipe keeps its number; the others read -1 next time.
    size_t fixedAt = marker;
    while (fixedAt < items.size() && items[fixedAt].restype != 1070) ++fixedAt;
    if (fixedAt < items.size()) {
      size_t end = fixedAt + 1;
      while (end < items.size() && items[end].restype != 1004) ++end;
      if (end >= items.size()) {
        end = fixedAt + 1;
        while (end < items.size() && items[end].restype != 1001) ++end;
      }
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(fixedAt + 1),
                  items.begin() + static_cast<std::ptrdiff_t>(end));
    }
  }
  for (size_t i = marker; i < items.size(); ++i)
    if (items[i].restype == 1005) {
      const std::string& value = hzTextOf(items[i]);
      if (value != "0" && !isValidHandle(value)) items[i].value = std::string("0");
    }

  const std::vector<cad::ResItem> block(items.begin() + static_cast<std::ptrdiff_t>(marker + 1), items.end());
  const cad::ResBufPtr chain = cad::chainFromItems(block);
  if (entity->setXData(chain.get()) != cad::eOk) return false;
  // The held list becomes what the entity now holds.
  items.resize(marker + 1);
  for (const cad::ResItem& item : cad::itemsFromChain(entity->xData().get())) items.push_back(item);
  hzReplaceChain(*xdata, items);
  return true;
}

int mvkNetBauteil::writeToEntity(cad::Database*, const std::vector<int>&) {
  // The heating components keep everything in their one block under "Marvek", not in the network
  // records of the other modules.
  return writeToEntity() ? 0 : static_cast<int>(cad::eInvalidInput);
}

namespace {
// Whether a handle names a component of the drawing capture.
bool hzNamesCaptured(const std::string& handle) {
  mvkNetErfassung* capture = getNetErfassung();
  return capture && isValidHandle(handle) && capture->findByHandle(handle) != nullptr;
}
}  // namespace

std::string mvkNetBauteil::getLabelHandle() const {
  if (!xdata) return {};
  const std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].restype != 1005) continue;
    const std::string& first = hzTextOf(items[i]);
    if (!hzNamesCaptured(first)) return first;
    return i + 1 < items.size() && items[i + 1].restype == 1005 ? hzTextOf(items[i + 1]) : std::string();
  }
  return {};
}

void mvkNetBauteil::setLabelHandle(const char* labelHandle) {
  if (!xdata) return;
  const std::string value = labelHandle ? labelHandle : "";
  std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].restype != 1005) continue;
    if (!hzNamesCaptured(hzTextOf(items[i])))
      items[i].value = value;
    else if (i + 1 < items.size() && items[i + 1].restype == 1005)
      items[i + 1].value = value;
    else
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(i + 1), cad::ResItem{1005, value});
    hzReplaceChain(*xdata, items);
    break;
  }
  if (CHeizungConfig* settings = getHeizungConfig()) settings->saved = 0;
}

void mvkNetBauteil::refreshFixedDn() {
  if (xdata && xdata->Find(1070)) fixedDn = static_cast<int16_t>(xdata->Cursor()->asInt());
  setStartDimension();
}

void mvkNetBauteil::storeFixedDn() {
  if (xdata) xdata->Set(1070, static_cast<int64_t>(fixedDn));
}

std::vector<std::string> mvkNetBauteil::getStoredVariants() const {
  std::vector<std::string> fields;
  const std::string stockKey = hzStockListKey();
  if (!xdata || stockKey.empty()) return fields;
  const std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  std::string list;
  for (size_t i = hzFindMarker(items); i < items.size(); ++i) {
    if (items[i].restype != 1001 || !os::EqualNoCaseUtf8(hzTextOf(items[i]), stockKey)) continue;
    if (i + 1 < items.size() && items[i + 1].restype == 1000) list = hzTextOf(items[i + 1]);
    break;
  }
  if (list.find(':') != std::string::npos) return fields;
  size_t start = 0;
  while (start < list.size()) {
    const size_t end = list.find(';', start);
    fields.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

void mvkNetBauteil::setStoredVariants(const std::vector<std::string>& keys) {
  std::string list;
  for (const std::string& key : keys) list += key + ";";
  setStockListValue(list);
}

void mvkNetBauteil::setStockListValue(const std::string& list) {
  const std::string stockKey = hzStockListKey();
  if (!xdata || stockKey.empty()) return;
  std::vector<cad::ResItem> items = hzItemsOf(*xdata);
  size_t at = hzFindMarker(items);
  if (at >= items.size()) return;
  while (at < items.size() &&
         !(items[at].restype == 1001 && os::EqualNoCaseUtf8(hzTextOf(items[at]), stockKey)))
    ++at;
  if (at >= items.size()) {
    items.push_back({1001, stockKey});
    items.push_back({1000, list});
  } else if (at + 1 < items.size() && items[at + 1].restype == 1000) {
    items[at + 1].value = list;
  } else {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at + 1), cad::ResItem{1000, list});
  }
  hzReplaceChain(*xdata, items);
  if (CHeizungConfig* settings = getHeizungConfig()) settings->saved = 0;
}

void mvkNetBauteil::buildConnections() {
  connections.clear();
  mvkNetErfassung::collectConnectionPoints(handle, "P[1-9],H*,R*,V*,X*,P*", connections);
  // A network object: its connections of flow in and out.
  cad::ObjectPointer<mvkDbConnectedObject> object(handleToObjectId(handle), cad::OpenMode::kForRead);
  if (!object) return;
  for (const MvkAnschluss& connection : object->getConnections()) {
    if (connection.getConAnsNr() == -3) continue;
    const std::string& use = connection.getBauteilData().getVerwendung();
    if (!use.starts_with("Eingang") && !use.starts_with("Ausgang") && !use.starts_with("Strangeingang") &&
        !use.starts_with("Strangausgang"))
      continue;
    const cad::Point3d at = connection.getPosition();
    auto record = std::make_unique<mvkNetAnschluss>();
    record->point = {at.x, at.y, at.z};
    connections.push_back(std::move(record));
  }
}

}  // namespace heating
