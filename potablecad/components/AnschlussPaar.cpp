/*
 * Helps components with two connections take over their neighbours' sizes and derive one pipe
 * dimension from them. takePairSizes does this under a rule given by the caller, and the other
 * functions find the record for a neighbour and format two sizes.
 */
#include "AnschlussPaar.h"

#include "ComponentPattern.h"
#include "NetBauteil.h"

AnschlussDaten* findAnschlussRecord(const mvkNetBauteil& component, AnschlussDaten* records, int count,
                                    mvkNetBauteil* asker) {
  const int connection = findConnectionOf(component, asker);
  // Null for an asker that is not connected or lies beyond the array.
  if (connection < 0 || connection >= count) return nullptr;
  return &records[connection];
}

int16_t takePairSizes(mvkNetBauteil& component, AnschlussDaten (&records)[2],
                      const AnschlussPaarRegel& rule) {
  std::string (*text)(int) = rule.text ? rule.text : &formatDnText;
  if (rule.compareFilled) {
    bool attached[2] = {};
    if (!takeNeighbourSizes(component, records, 2, text, attached) || !attached[0] || !attached[1]) return -4;
  } else {
    AnschlussDaten* neighbours[2] = {getNeighbourAnschlussData(component, 0),
                                     getNeighbourAnschlussData(component, 1)};
    if (!neighbours[0] || !neighbours[1]) return -4;
    for (int i = 0; i < 2; ++i) {
      // Copies only if the neighbour's dn changed since the last fill. With filledDn 50 and dn
      // altered to 40, a neighbour still at 50 leaves the 40 alone.
      if (records[i].filledDn == neighbours[i]->dn) continue;
      records[i].filledDn = records[i].dn = neighbours[i]->dn;
      records[i].innerDiameter = neighbours[i]->innerDiameter;
      records[i].dimensionText = text(records[i].dn);
    }
  }
  RohrDimension& dimension = component.dimension;
  // Unequal sizes such as 50 and 40 give 0, meaning no common size.
  dimension.dn = records[0].dn == records[1].dn ? records[0].dn : 0;
  const AnschlussDaten& source =
      records[component.inflowConnection == rule.inflowIndex ? rule.recordWhenInflow
                                                             : 1 - rule.recordWhenInflow];
  dimension.innerDiameter = source.innerDiameter * 0.001;
  dimension.outerDiameter = source.outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

// Equal sizes appear once; 50 and 40 are joined.
std::string formatSizePair(int first, int second, const char* joiner) {
  std::string text = first > 0 ? formatDnText(first) : std::string();
  if (first != second && second > 0) text += joiner + formatDnText(second);
  return text;
}
