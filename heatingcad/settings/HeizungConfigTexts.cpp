// The calculation and strand-valve settings as the desktop heating module exchanges them.
#include "CadHelpers.h"
#include "HeizungConfig.h"

#include <variant>

namespace {

using HzDesktopField = std::variant<int32_t CHeizungConfigFields::*, double CHeizungConfigFields::*>;

// In the order of the texts.
const HzDesktopField kHzCalcSettingsFields[] = {&CHeizungConfigFields::balancing,
                                                &CHeizungConfigFields::dimFalling,
                                                &CHeizungConfigFields::maxVelocityConnection,
                                                &CHeizungConfigFields::calcMode,
                                                &CHeizungConfigFields::maxPressureGradient,
                                                &CHeizungConfigFields::rlvOpen,
                                                &CHeizungConfigFields::searchCombination,
                                                &CHeizungConfigFields::maxVelocity,
                                                &CHeizungConfigFields::alwaysRecalcMaterials,
                                                &CHeizungConfigFields::maxDpThermostaticValve,
                                                &CHeizungConfigFields::surchargePercent};
// The position in this array is the position in the text, for reading and writing alike; moving an
// entry changes the format.
const HzDesktopField kHzStrandValveFields[] = {
    &CHeizungConfigFields::strvMode, &CHeizungConfigFields::strvAuthorityMin,
    &CHeizungConfigFields::strvAuthorityMax, &CHeizungConfigFields::strvDpMin,
    &CHeizungConfigFields::strvDpMax};

// N comes from the array itself, so the loop covers exactly the fields of the table. It runs over
// the table and not over the parts: surplus parts are ignored, and a short text still assigns each
// of the N fields.
template <size_t N>
void hzReadDesktopFields(CHeizungConfigFields& config, const HzDesktopField (&fields)[N],
                         const std::string& text) {
  const std::vector<std::string> parts = splitDesktopFields(text);
  for (size_t i = 0; i < N; ++i)
    std::visit(
        [&](auto member) {
          // std::visit instantiates the lambda for both member types; the compile-time choice
          // gives each its own conversion.
          if constexpr (std::is_same_v<decltype(member), int32_t CHeizungConfigFields::*>)
            config.*member = desktopFieldInt(parts, i);
          else
            config.*member = desktopFieldReal(parts, i);
        },
        fields[i]);
}

template <size_t N>
std::string hzWriteDesktopFields(const CHeizungConfigFields& config, const HzDesktopField (&fields)[N]) {
  std::string text;
  for (size_t i = 0; i < N; ++i) {
    // The colon goes before each field but the first, so the five strand-valve fields give four
    // colons and none at the end.
    if (i) text += ':';
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), int32_t CHeizungConfigFields::*>)
            text += std::to_string(config.*member);
          else
            text += desktopRealText(config.*member);
        },
        fields[i]);
  }
  return text;
}

}  // namespace

// An empty text means defaults, not a row of empty fields. The two default pipes are not part of
// this text, so they are put aside and restored around SetDefaults.
void CHeizungConfig::ReadCalcSettingsText(const std::string& text) {
  if (text.empty()) {
    const std::string rigid = defaultRigidPipe;
    const std::string flex = defaultFlexPipe;
    SetDefaults();
    defaultRigidPipe = rigid;
    defaultFlexPipe = flex;
    return;
  }
  hzReadDesktopFields(*this, kHzCalcSettingsFields, text);
}

std::string CHeizungConfig::WriteCalcSettingsText() const {
  return hzWriteDesktopFields(*this, kHzCalcSettingsFields);
}

// A filled text changes the five strand-valve fields alone, whereas an empty one goes through
// SetDefaults, which works on the whole settings object.
void CHeizungConfig::ReadStrandValveText(const std::string& text) {
  if (text.empty()) {
    SetDefaults();
    return;
  }
  hzReadDesktopFields(*this, kHzStrandValveFields, text);
}

std::string CHeizungConfig::WriteStrandValveText() const {
  return hzWriteDesktopFields(*this, kHzStrandValveFields);
}
