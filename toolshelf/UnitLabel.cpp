#include "UnitLabel.h"

#include "CtrString.h"

#include <algorithm>
#include <iterator>

namespace mvkUnits {
namespace {

struct Label {
  int code;
  const char* text;
  bool translated;  // "@...@" keys go through the translation service; the others stand as they are
};

constexpr Label kLabels[] = {
    {1010, "@Einheit Meter@m", true},
    {1020, "@Einheit Dezimeter@dm", true},
    {1030, "@Einheit Zentimeter@cm", true},
    {1040, "@Einheit Millimeter@mm", true},
    {1050, "@Einheit Yard@yd", true},
    {1060, "@Einheit Fuß@ft", true},
    {1070, "-", false},
    {1110, "@Einheit Meter@m²", true},
    {1120, "@Einheit Dezimeter@dm²", true},
    {1130, "@Einheit Zentimeter@cm²", true},
    {1140, "@Einheit Millimeter@mm²", true},
    {1150, "@Einheit Yard@yd²", true},
    {1160, "@Einheit Fuß@ft²", true},
    {1170, "in²", false},
    {1310, "@Einheit Meter@m³", true},
    {1320, "@Einheit Dezimeter@dm³", true},
    {1330, "@Einheit Zentimeter@cm³", true},
    {1340, "@Einheit Millimeter@mm³", true},
    {1350, "@Einheit Yard@yd³", true},
    {1360, "@Einheit Fuß@ft³", true},
    {1370, "in³", false},
    {3010, "@Einheit Kelvin@K", true},
    {3020, "@Einheit Grad Celsius@°C", true},
    {3030, "@Einheit Grad Fahrenheit@°F", true},
    {3040, "@Einheit Grad Celsius@°C", true},
    {3110, "@Einheit Kelvin@K", true},
    {3120, "@Einheit Grad Celsius@°C", true},
    {3130, "@Einheit Grad Fahrenheit@°F", true},
    {3140, "@Einheit Grad Rankine@°R", true},
    {4010, "@Einheit Megawatt@MW", true},
    {4020, "@Einheit Kilowatt@kW", true},
    {4030, "@Einheit Watt@W", true},
    {4040, "@Einheit@kcal/h", true},
    {4050, "@Einheit@cal/s", true},
    {4060, "@Einheit@Btu/h", true},
    {4070, "@Einheit@Btu/s", true},
    {4120, "@Einheit Kilowatt pro m2@kW/m²", true},
    {4130, "@Einheit Watt pro m2@W/m²", true},
    {4140, "@Einheit Watt pro cm2@W/cm²", true},
    {4150, "@Einheit @kcal/(m²h)", true},
    {4160, "@Einheit @kcal/(ft²h)", true},
    {4170, "@Einheit @Btu/(ft²h)", true},
    {4180, "@Einheit @Btu/(ft²s)", true},
    {5010, "@Einheit Watt pro mK@W/(mK)", true},
    {5020, "@Einheit @cal/(cm*s*°C)", true},
    {5030, "@Einheit @kcal/(m*h*°C)", true},
    {5040, "@Einheit @kcal/(ft*h*°C)", true},
    {5050, "@Einheit @Btu/(ft*h*°F)", true},
    {5060, "@Einheit @Btu/(ft*s*°F)", true},
    {5110, "@Einheit Watt pro m2K@W/(m²K)", true},
    {5120, "@Einheit @kcal/(m²h*°C)", true},
    {5130, "@Einheit @kcal/(ft²h*°C)", true},
    {5140, "@Einheit @Btu/(ft²*h*°F)", true},
    {5150, "@Einheit @Btu/(ft²s*°F)", true},
    {5210, "@Einheit m2K pro Watt@(m²K)/W", true},
    {5220, "@Einheit @(m²h*°C)/kcal", true},
    {5230, "@Einheit @(ft²h*°C)/kcal", true},
    {5240, "@Einheit @(ft²*h*°F)/Btu", true},
    {5250, "@Einheit @(ft²s*°F)/Btu", true},
    {6010, "@Einheit @kJ/(kg*K)", true},
    {6020, "@Einheit @kJ/(kg*°C)", true},
    {6030, "@Einheit @Wh/(kg*K)", true},
    {6040, "@Einheit @Wh/(kg*°C)", true},
    {6050, "@Einheit @Btu/(lb*°F)", true},
    {6060, "@Einheit @Btu/(lb*°R)", true},
    {7010, "@Einheit @W/m³", true},
    {7020, "@Einheit @W/ft³", true},
    {7030, "@Einheit @kJ/(m³*s)", true},
    {7040, "@Einheit @kJ/(ft³*s)", true},
    {7050, "@Einheit @Btu/(m³*h)", true},
    {7060, "@Einheit @Btu/(ft³*h)", true},
    {7110, "@Einheit @m³/h", true},
    {7120, "@Einheit @m³/s", true},
    {7130, "@Einheit @ft³/h", true},
    {7140, "@Einheit @ft³/s", true},
    {7150, "@Einheit @yd³/h", true},
    {7160, "@Einheit @yd³/s", true},
    {7170, "@Einheit @gal(US)/h", true},
    {7180, "@Einheit @gal(US)/min", true},
    {7190, "@Einheit @gal(US)/s", true},
    {7210, "@Einheit @gal(UK)/h", true},
    {7220, "@Einheit @gal(UK)/min", true},
    {7230, "@Einheit @gal(UK)/s", true},
    {7310, "@Einheit @kg/h", true},
    {7320, "@Einheit @kg/min", true},
    {7330, "@Einheit @kg/s", true},
    {7340, "@Einheit @lb/h", true},
    {7350, "@Einheit @lb/min", true},
    {7360, "@Einheit @lb/s", true},
    {8010, "@Einheit Stunde@ h", true},
    {8020, "@Einheit Minute@ m", true},
    {8030, "@Einheit Sekunde@ s", true},
    {9010, "@Einheit pascal@pa", true},
    {9020, "@Einheit @N/m²", true},
    {9030, "@Einheit bar@bar", true},
    {9040, "@Einheit mbar@mbar", true},
    {9050, "@Einheit torr@Torr", true},
    {9060, "@Einheit psi@psi", true},
    {9070, "@Einheit Meter@m", true},
    {9110, "@Einheit @kg/m³", true},
    {9120, "@Einheit @kg/cm³", true},
    {9130, "@Einheit @kg/L", true},
    {9140, "@Einheit @lb/ft³", true},
    {9150, "@Einheit @lb/yd³", true},
    {9210, "@Einheit @m/s", true},
    {9220, "@Einheit @ft/s", true},
    {9230, "@Einheit @yd/s", true},
};

}  // namespace

const char* getUnitLabel(enUnit unit) {
  auto it =
      std::find_if(std::begin(kLabels), std::end(kLabels), [&](const Label& l) { return l.code == unit; });
  if (it == std::end(kLabels)) return "";
  return it->translated ? CtrString::translate(it->text) : it->text;
}

}  // namespace mvkUnits
