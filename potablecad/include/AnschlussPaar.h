#pragma once
// The connection records of components that keep one per connection: the record offered to an asking
// neighbour, the sizes taken over from the neighbours and the dimension text of two sizes.

#include <cstdint>
#include <string>

struct AnschlussDaten;
class mvkNetBauteil;

// The record of the connection that holds the asker; null when none of the first count does.
AnschlussDaten* findAnschlussRecord(const mvkNetBauteil& component, AnschlussDaten* records, int count,
                                    mvkNetBauteil* asker);

// How the two records take their neighbours' sizes.
struct AnschlussPaarRegel {
  // The record takes over when its last-filled size differs from the neighbour's last-filled size
  // (else: from the neighbour's size).
  bool compareFilled = true;
  // The text of a size taken over (null: the module's size text).
  std::string (*text)(int dn) = nullptr;
  // The record giving the diameters: recordWhenInflow when the inflow connection is inflowIndex, else the
  // other one.
  int inflowIndex = 0;
  int recordWhenInflow = 1;
};

// Takes both neighbours' sizes into the records and the component's dimension record (common size or
// 0); the size, or -4 when a neighbour gives no record.
int16_t takePairSizes(mvkNetBauteil& component, AnschlussDaten (&records)[2], const AnschlussPaarRegel& rule);

// The text of equal sizes once, of different ones joined (each only above 0).
std::string formatSizePair(int first, int second, const char* joiner);
