#include "ArmaturListe.h"

#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "MvkSubStr.h"
#include "NetModel.h"
#include "ReportUtil.h"
#include "ui/Controls.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string formatArmatur(const char* format, const std::string& name) {
  const char* translated = getLangText(format);
  const int length = std::snprintf(nullptr, 0, translated, name.c_str());
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  std::snprintf(text.data(), text.size(), translated, name.c_str());
  text.pop_back();
  return text;
}

}  // namespace

CArmaturListe::CArmaturListe() {
  limits.fill(-HUGE_VAL);
}

CArmatur* CArmaturListe::FindByDn(int dn) const {
  for (const auto& entry : entries)
    if (entry->dn == dn) return entry.get();
  return nullptr;
}

void CArmaturListe::SortByDn() {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a->dn < b->dn; });
}

CArmatur* CArmaturListe::entryOfLine(const std::string& line) {
  const int dn = mvkToInt(mvkStrUtil::GetSubStr(line.c_str(), 1, ':'));
  if (dn <= 0) return nullptr;
  if (CArmatur* entry = FindByDn(dn)) return entry;
  entries.push_back(std::make_unique<CArmatur>());
  entries.back()->dn = dn;
  return entries.back().get();
}

void CArmaturListe::SetBestellnummer(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line)) entry->articleNumber = mvkStrUtil::GetSubStr(line.c_str(), 2, ':');
}

void CArmaturListe::SetAnschluss(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line)) entry->connection = mvkStrUtil::GetSubStr(line.c_str(), 2, ':');
}

void CArmaturListe::SetBezeichnung(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line)) entry->designation = mvkStrUtil::GetSubStr(line.c_str(), 2, ':');
}

void CArmaturListe::SetKvs(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line))
    entry->kvs = mvkToDouble(mvkStrUtil::GetSubStr(line.c_str(), 2, ':'));
}

void CArmaturListe::SetZeta(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line))
    entry->zeta = mvkToDouble(mvkStrUtil::GetSubStr(line.c_str(), 2, ':'));
}

void CArmaturListe::SetOpeningPressure(const std::string& line) {
  if (CArmatur* entry = entryOfLine(line))
    entry->openingPressure = mvkToDouble(mvkStrUtil::GetSubStr(line.c_str(), 2, ':'));
}

void CArmaturListe::SetPressureData(const std::string& line) {
  CArmatur* entry = entryOfLine(line);
  if (!entry) return;
  entry->zeta = mvkToDouble(mvkStrUtil::GetSubStr(line.c_str(), 2, ':'));
  entry->openingPressure = mvkToDouble(mvkStrUtil::GetSubStr(line.c_str(), 3, ':'));
}

bool CArmaturListe::HasKvs() const {
  return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->kvs > 0; });
}

bool CArmaturListe::HasZeta() const {
  return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->zeta > 0; });
}

CArmatur* CArmaturListe::FindForFlow(double maxPressureLoss, double flow, int minDn) {
  SortByDn();
  for (const auto& entry : entries) {
    const double loss = entry->kvs <= 0 ? 0 : std::pow(flow / entry->kvs, 2) * 1000 + entry->openingPressure;
    if (loss <= maxPressureLoss && (minDn < 1 || entry->dn >= minDn)) return entry.get();
  }
  return nullptr;
}

void CArmaturListe::FillCombo(ui::CComboBox& combo) const {
  for (const auto& entry : entries) {
    char line[256];
    if (entry->openingPressure > 0)
      std::snprintf(line, sizeof line, getLangText("DN %d, kvs = %.1f m³/h, dpÖffn = %.1f mbar"), entry->dn,
                    entry->kvs, entry->openingPressure);
    else
      std::snprintf(line, sizeof line, getLangText("DN %d, kvs = %.1f m³/h"), entry->dn, entry->kvs);
    const int index = combo.AddString(line);
    combo.SetItemData(index, static_cast<uintptr_t>(entry->dn));
  }
}

bool CArmaturListe::Validate() {
  if (entries.empty()) return false;
  SortByDn();
  std::string text;
  const std::string name =
      entries.front()->articleNumber.empty() ? getLangText("Unbekannt") : entries.front()->articleNumber;
  if (manufacturer.empty() || shortKey.empty())
    text += formatArmatur("Hersteller oder MMD-Kürzel fehlt in der tec Datei zur Armatur \"%s\".\n", name);
  const bool kvs = HasKvs(), zeta = HasZeta();
  if (!kvs && !zeta)
    text += formatArmatur("Es wurden keine Zeta und keine kvs-Werte zur Armatur \"%s\" angegeben.\n", name);
  if (kvs && zeta)
    text += formatArmatur("Es wurden Zeta und kvs-Werte zur Armatur \"%s\" angegeben.\n", name);
  for (const auto& entry : entries) {
    if (!entry->connection.empty() && entry->designation.empty()) entry->designation = entry->connection;
    if (!entry->designation.empty() && entry->connection.empty()) entry->connection = entry->designation;
  }
  if (!text.empty())
    if (mvkReportUtil* messages = getNetReportList())
      messages->addHint(20, getLangText("Hinweis Armaturen-Prüfung"), text, 0, 0, nullptr, HUGE_VAL, HUGE_VAL,
                        HUGE_VAL, true);
  return true;
}

std::string getRefZetaText(const std::string& key) {
  static const char* const kRefZeta[][2] = {
      {"RefZeta_General", "Widerstandsbeiwerte: Allgemeine Werte"},
      {"RefZeta_Kupfer_Loet", "Widerstandsbeiwerte: Rohrsystem Kupfer gelötet"},
      {"RefZeta_Kupfer_Press", "Widerstandsbeiwerte: Rohrsystem Kupfer gepresst"},
      {"RefZeta_Inox", "Widerstandsbeiwerte: Rohrsystem Edelstahl"},
      {"RefZeta_Stahl_Schraub", "Widerstandsbeiwerte: Rohrsystem Stahl verschraubt"},
      {"RefZeta_Stahl_Schweiss", "Widerstandsbeiwerte: Rohrsystem Stahl geschweißt"},
      {"RefZeta_Stahl_Kunststoff", "Widerstandsbeiwerte: Rohrsystem Kunststoff"},
      {"RefZeta_Metall", "Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)"},
      {"RefZeta_Kunststoff", "Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE-X, Verbund)"},
      {"RefZeta_Kunststoff_Schweiss", "Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE, PB, PVC-C)"},
  };
  for (const auto& row : kRefZeta)
    if (::strcasecmp(key.c_str(), row[0]) == 0) return getLangText(row[1]);
  return getLangText("<nicht ausgewählt>");
}
