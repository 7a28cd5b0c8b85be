#pragma once

#include "groundwork/Api.h"

#include <cstdint>
#include <string>

namespace gw {

// The drawing settings the library holds for the modules; the desktop program loads and saves them
// with its own settings. The first field is 1 once they have been loaded.
struct GW_API CDrawSettings {
  int32_t loaded = 0;
  int32_t acEinheit = 0;
  int32_t acDraw3d = 1;
  int32_t acMStab = 0;
  int32_t acHoeheuefb = 100;
  int32_t acHKFilled = 0;
  int32_t acWandabstand = 30;
  std::string acColorRahmen = "VONLAYER";
  std::string acColorTexte = "VONLAYER";
  std::string acColorHk = "VONLAYER";
  std::string acLayerRahmen;
  std::string acLayerTexte;
  std::string acLayerTexteHK;
  std::string acLayerHk;
  std::string acHKBLOCK = "HKBLOCK";
  std::string acHKVBLOCK = "HKVBLOCK";
  std::string acHkVentil = "HkVentil";
  std::string acHKText3d = "HK_TEXT_G";
  std::string acHKTextss = "HK_TEXT_S";
  std::string acSttextg = "ST_TEXTG";
  std::string acColorVorl = "VONLAYER";
  std::string acColorRuekl = "VONLAYER";
  std::string acLayerVorl;
  std::string acLayerRuekl;
  float acSsTextHoehe = 3.5f;
  int32_t acSsAbstandHkHk = 600;
  int32_t acSsHkTextYOff = 1600;
  int32_t acSsAbstandStSt = 400;
  int32_t acSsAbstandVR = 40;
  int32_t acSsAbstandsde = 10;
  int32_t acSsAbstandsfb = 10;
  int32_t acSsbDrawDecke = 1;
  int32_t acSsbHkGleich = 0;
  std::string acRatextg = "RA_TEXTG_COMPLETE";
  std::string acWotextg = "WO_TEXTG";
  std::string acGetextg = "GE_TEXTG";
  std::string acBatextg = "BA_TEXTG";
  int32_t acDrawAnsichtsEbene = 0;
  int32_t acAutoUpdate = 0;
  std::string strHkAnschlussset = "Heizung.ArtikelSetGruppen";
  std::string strHkAnschlussGroup = "AN019";
  bool acUseAcad2k = true;
  bool useSIeinheiten = true;
};
GW_API CDrawSettings& GetDrawSettings();

// Settings of the project object that the desktop program loads and saves.
struct GW_API CProjectSettings {
  std::string headLogo;
  int32_t opPgmvDrucken = 1;
  int32_t bruttozuerst = 1;
};
GW_API CProjectSettings& GetProjectSettings();

}  // namespace gw
