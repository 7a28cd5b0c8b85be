#pragma once
// What the valve-like components (balancing valve, differential-pressure controller, shut-off valve,
// mixing valve) share: their messages in the current system, the medium's values at a temperature,
// the valve record in their data blocks and the dimension they take from their neighbours.

#include "HzNetBauteil.h"
#include "VentilDaten.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class mvkReportUtil;

namespace heating {

// The current system's message list; null without a network container or a current system.
mvkReportUtil* hzCurrentMessages();
// The medium's density (kg/m³) and heat capacity (J/(kg K)) at a temperature in kelvin; 0 without one.
double hzDensityAt(double kelvin);
double hzHeatCapacityAt(double kelvin);
// x rounded to n decimals, halves away from zero.
double hzRoundTo(double x, int n);
// The display name with every "\r\n" replaced by a blank, as the dialogs' titles show it.
std::string hzDialogTitle(const std::string& displayName);
// A label's value: the number in the format, and with the unit's text ("%.2f %s").
std::string hzFormatValue(const char* format, double value);
std::string hzFormatValueUnit(const char* format, double value, const char* unit);
// The volume flow's kv relation: Δp = (ṁ·3600/(ρ·kv))²·10⁵ Pa; 0 without a density or a kv.
double hzValveLoss(double massFlow, double density, double kv);

// The valve record in its stored form (492 bytes) and back (the presetting link cleared).
void hzPutVentil(const VentilDaten& valve, uint8_t* bytes);
void hzGetVentil(VentilDaten& valve, const uint8_t* bytes);
// Where an older block holds the record with 8-bit texts (code page 1252); each text is read up to its
// terminator within its field.
struct HzNarrowVentilLayout {
  size_t manufacturer, manufacturerSize, type, typeSize, article, articleSize, version, versionSize;
  size_t nominalSize;  // an int16
};
void hzGetNarrowVentil(VentilDaten& valve, const uint8_t* bytes, const HzNarrowVentilLayout& layout);
// The name of the presetting at the index of the record's table; empty without one.
std::string hzPresettingName(const VentilDaten& valve, int index);
// "%s %s %s" of manufacturer, type and version.
std::string hzVentilTitle(const VentilDaten& valve);

// The neighbour at connection 0 is a pipe with a series: the series' dimension of `fixedDn` (its dn and
// inner diameter) with that pipe's display size, else all three of the pipe's record towards the
// component. False (dimension unchanged) without such a neighbour or record.
bool hzTakeFixedDimension(mvkNetBauteil& component, int fixedDn, HzRohrDimension& dimension);
// The neighbour's display size as dn and display size, its inner diameter, the name of that size.
void hzTakeNeighbourDimension(const HzRohrDimension& neighbour, HzRohrDimension& dimension);

// Components with one dimension record per connection (0 and 1): the record of the neighbour's
// connection (null for another component); the neighbours' sizes taken where they differ, the
// calculation record's dn when both agree (else 0): false when a neighbour or its record is missing.
HzRohrDimension* hzConnectionRecordOf(const mvkNetBauteil& component, HzRohrDimension* records,
                                      const mvkNetBauteil* neighbour);
bool hzAdoptConnectionDimensions(mvkNetBauteil& component, HzRohrDimension* records);
// The size text of two records: one size when they agree, else "first/second" (each when above 0).
std::string hzTwoSizeText(const HzRohrDimension* records);

}  // namespace heating
