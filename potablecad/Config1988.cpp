#include "Config1988.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

C1988Config& getC1988Config() {
  static C1988Config config;
  return config;
}

PotableCommands& getPotableCommands() {
  static PotableCommands commands;
  return commands;
}

void C1988Config::SetDefaults() {
  C1988Config fresh;
  fresh.catalogName = catalogName;
  fresh.catalogId = catalogId;
  fresh.calcState = calcState;
  fresh.setFromOutside = setFromOutside;
  fresh.defaultRigid = defaultRigid;
  fresh.defaultFlex = defaultFlex;
  *this = fresh;
}

namespace {
// Fields between ':' (empty ones included).
std::vector<std::string> Config1988Fields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return fields;
}

double Config1988Real(std::string field) {
  for (char& c : field)
    if (c == ',') c = '.';
  double value = std::strtod(field.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  return std::round(value * 1e10) / 1e10;
}

std::string Config1988RealText(double value) {
  if (value == 0) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
}  // namespace

void C1988Config::ReadSettingsText(const std::string& text) {
  setFromOutside = true;
  if (text.empty() || text[0] == '\n' || text[0] == '\r') {
    SetDefaults();
    return;
  }
  std::vector<std::string> fields = Config1988Fields(text);
  int* ints[] = {&building,  nullptr, nullptr, nullptr,          nullptr,     nullptr,
                 nullptr,    nullptr, nullptr, &alwaysRecalcMat, &dimFalling, &pipeListSingle,
                 &makerZeta, &method, nullptr, nullptr};
  double* reals[] = {nullptr, &temperatureK, &pminTol,        &maxRestPressure, &vmax1,  &vmax2,
                     &vmax3,  &vmaxD,        &vmaxFlex,       nullptr,          nullptr, nullptr,
                     nullptr, nullptr,       &maxWithoutCirc, &maxVolCold};
  for (std::size_t i = 0; i < 16 && i < fields.size(); ++i) {
    const std::string& field = fields[i];
    // The method and the two limits keep their values for an empty field; the others become 0.
    if (field.empty() && i >= 13) continue;
    if (ints[i])
      *ints[i] = field.empty() ? 0 : std::atoi(field.c_str());
    else
      *reals[i] = field.empty() ? 0 : Config1988Real(field);
  }
}

std::string C1988Config::WriteSettingsText() const {
  std::string text = std::to_string(building);
  for (double v : {temperatureK, pminTol, maxRestPressure, vmax1, vmax2, vmax3, vmaxD, vmaxFlex})
    text += ":" + Config1988RealText(v);
  for (int v : {alwaysRecalcMat, dimFalling, pipeListSingle, makerZeta, method})
    text += ":" + std::to_string(v);
  for (double v : {maxWithoutCirc, maxVolCold}) text += ":" + Config1988RealText(v);
  return text;
}
