#include "StrvVorwahl.h"

#include "ComponentPattern.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "HydraulicFormulas.h"
#include "MarvekVars.h"
#include "NetCursor.h"
#include "PotableVars.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "XDataBinary.h"
#include "XDataFiler.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "mvkArmaturenContainer.h"
#include "os/CodePage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The valve-type record a riser valve stores: three names in fixed fields, code page 1252, and the DN.
constexpr int kStrvVorwahlRecordSize = 259;
constexpr size_t kStrvVorwahlDnOffset = 247;

struct StrvVorwahlTyp {
  std::string manufacturer;
  std::string model;
  std::string version;
  int dn = 0;
};

// A name read inside its field: up to its zero or the field's end.
std::string strvVorwahlField(const std::array<unsigned char, kStrvVorwahlRecordSize>& bytes, size_t begin,
                             size_t end) {
  const auto* first = reinterpret_cast<const char*>(bytes.data()) + begin;
  const std::string_view field(first, end - begin);
  return os::ToUtf8(field.substr(0, field.find('\0')), os::kAnsiCodePage);
}

// The valve's stored record; false for a record of another size or whose chunks do not hold it.
bool strvVorwahlReadRecord(const mvkNetBauteil& valve, StrvVorwahlTyp& record) {
  const RESBUFCLASS* entity = valve.getEntityData();
  if (!entity || getXDataBinaryLength(entity, kTypeXDataApp) != kStrvVorwahlRecordSize) return false;
  std::array<unsigned char, kStrvVorwahlRecordSize> bytes{};
  if (!readXDataBinary(entity, kStrvVorwahlRecordSize, bytes.data(), kTypeXDataApp, 1)) return false;
  record.manufacturer = strvVorwahlField(bytes, 0, 11);
  record.model = strvVorwahlField(bytes, 11, 113);
  record.version = strvVorwahlField(bytes, 113, 247);
  record.dn = static_cast<int16_t>(bytes[kStrvVorwahlDnOffset] | (bytes[kStrvVorwahlDnOffset + 1] << 8));
  return true;
}

int strvVorwahlKind(const mvkArmaturenAusf& version) {
  const auto* model = dynamic_cast<const mvkArmaturenModell*>(version.owner);
  return model ? model->art : -1;
}

// Takes the preselection of one valve from its stored type; true when the valve was set.
bool strvVorwahlTakeValve(Strangventil& valve, const mvkArmaturenContainer& katalog) {
  StrvVorwahlTyp record;
  if (!strvVorwahlReadRecord(valve, record)) return false;
  const mvkArmaturenAusf* found = katalog.findArmatur(record.manufacturer, record.model, record.version);
  if (!found && record.manufacturer == "Kemper")
    found = katalog.findArmatur("Neutral", record.model, record.version);
  const int kind = found ? strvVorwahlKind(*found) : -1;
  if (kind != 0 && kind != 1) return false;
  (kind == 0 ? getStrvVorwahl() : getTstrvVorwahl()).insertAusf(found);
  valve.data.manufacturer = record.manufacturer;
  valve.data.series = record.model;
  valve.data.valve = record.version;
  valve.data.valveChosen = true;
  valve.data.kind = kind;
  if (record.dn > 0) {
    valve.valveSize.fixed = true;
    valve.valveSize.dn = record.dn;
  }
  return true;
}

}  // namespace

void initValvePreselection(mvkZirkAnlage* installation) {
  if (!installation || installation->strangventile.empty()) return;
  mvkArmaturenContainer& katalog = getArmaturenKatalog();
  katalog.loadKataloge();
  if (mvkArmaturenContainer::getArmaturAt(&katalog, 0)) {
    MARVEKVARS& vars = getPotableVars();
    mvkArmaturenContainer& thermostatic = getTstrvVorwahl();
    mvkArmaturenContainer& regulating = getStrvVorwahl();
    thermostatic.loadFromSetting(&vars, "TW_TSTRV");
    regulating.loadFromSetting(&vars, "TW_STRV");
    if (!mvkArmaturenContainer::getArmaturAt(&thermostatic, 0) &&
        !mvkArmaturenContainer::getArmaturAt(&regulating, 0)) {
      bool changed = false;
      for (mvkNetBauteil* component : installation->strangventile) {
        auto* valve = dynamic_cast<Strangventil*>(component);
        if (valve && !valve->data.isValveSelectionComplete() && strvVorwahlTakeValve(*valve, katalog))
          changed = true;
      }
      if (changed) {
        thermostatic.saveToSetting(&vars, "TW_TSTRV");
        regulating.saveToSetting(&vars, "TW_STRV");
      }
    }
  }
  katalog.clear();
}

namespace {

// The segments of a flow path, those of its parent path first.
std::vector<mvkNetTeilstrecke*> strvReserveWalk(mvkNetFliessweg* path) {
  return mvkNetTeilstreckeIterator(path, true).getItems();
}

// Among the first riser valve of each segment, the one with the smallest catalogue kv above its setting.
Strangventil* strvReserveLimitingValve(const std::vector<mvkNetTeilstrecke*>& walk) {
  Strangventil* limiting = nullptr;
  double smallest = 0;
  for (mvkNetTeilstrecke* segment : walk) {
    auto* valve = dynamic_cast<Strangventil*>(segment->findBauteil(kTwStrangventil));
    if (!valve) continue;
    const double kv = valve->getKvValue();
    if (!(kv > valve->getSetting())) continue;
    if (!limiting || kv < smallest) {
      limiting = valve;
      smallest = kv;
    }
  }
  return limiting;
}

// Lowers the reserve to what every circulated segment of the walk can still carry at its velocity limit.
double strvReserveCapped(const std::vector<mvkNetTeilstrecke*>& walk, double reserve, double density) {
  for (mvkNetTeilstrecke* segment : walk) {
    if (!(reserve > 0)) break;
    if (!segment->zirkRecord) continue;
    const double limit = segment->dimension.getFlowArea() * segment->getMaxZirkVelocity() * density;
    const double flow = segment->zirkRecord->betrieb.massenstrom;
    if (flow + reserve > limit) reserve = limit - flow;
  }
  return reserve;
}

// The flow (kg/s) the limiting valve could pass more when fully open, capped along the walk; 0 when the
// path has no limiting valve.
double strvReserveOf(const std::vector<mvkNetTeilstrecke*>& walk, double density) {
  const Strangventil* valve = strvReserveLimitingValve(walk);
  if (!valve || !valve->zirkRecord) return 0;
  const ZirkWerte& values = valve->zirkRecord->betrieb;
  const double setting = valve->getSetting();
  const double kv = valve->getKvValue();
  const double massFlow = values.massenstrom;
  const double loss = pressureLossFromKv(setting, waterDensity((values.tEin + values.tAus) / 2), massFlow);
  const double open = loss > 0 ? density * (kv / 3600) * std::sqrt(loss / 100000) : 0.0;
  const double reserve = 0.9 * (open - massFlow);
  if (!std::isfinite(reserve) || !(reserve > 0)) return 0;
  return strvReserveCapped(walk, reserve, density);
}

}  // namespace

bool adjustCirculationFlows(mvkZirkAnlage* installation) {
  if (!installation) return false;
  const double density = waterDensity(getC1988Config().tempHotWater);
  int count = 0;
  double sum = 0;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    const double reserve = strvReserveOf(strvReserveWalk(path), density);
    if (reserve > 0) {
      ++count;
      sum += reserve;
    }
  }
  if (count == 0 || !(sum > 0)) return false;
  const double mean = sum / count;
  bool raised = false;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    const std::vector<mvkNetTeilstrecke*> walk = strvReserveWalk(path);
    double reserve = strvReserveOf(walk, density);
    if (!(reserve > 0)) continue;
    reserve = strvReserveCapped(walk, std::min(reserve, mean), density);
    if (!(reserve > 0)) continue;
    reserve /= 2;
    path->getCalcRecord()->betrieb.massenstrom += reserve;
    for (mvkNetTeilstrecke* segment : walk) {
      if (!segment->zirkRecord) continue;
      segment->zirkRecord->betrieb.massenstrom += reserve;
      segment->calcZirkPressureLoss();
    }
    raised = true;
  }
  return raised;
}
