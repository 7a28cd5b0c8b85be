#pragma once
// What the component classes share beyond the base: the loss-coefficient record, the type-data block,
// dimension texts and the neighbours' connection records (the steps of a component dialog:
// ComponentDialogs.h).

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>

struct AnschlussDaten;
struct ZirkWerte;
class BauteilStammdatensatz;
class mvkNetBauteil;
class mvkNetTeilstrecke;

// A loss coefficient: the user's value (-1 none), the determined one and where that came from (-1 none,
// 0 standard value, 1 the pipe system's data, which the user cannot override).
struct ZetaWert {
  double user = -1;
  double determined = 0;
  int32_t source = -1;

  double effective() const;
  bool isUserSet() const { return user >= 0 && source != 1; }
  // 0 or less clears the user's value.
  void setUser(double value) { user = value > 0 ? value : -1; }
  void resetDetermined() {
    determined = 0;
    source = -1;
  }
  void reset() { *this = ZetaWert(); }
};

// The application of the type-data block on a component's entity.
inline constexpr const char* kTypeXDataApp = "MARVEK_1988";

// Reads the component's type-data block of the length, else of the shorter length (the bytes behind it
// 0; none when shorterLength is 0) into the buffer; 1 when one was found, else 0 with the buffer as it
// was.
int readTypeXDataBlock(const mvkNetBauteil& component, void* buffer, int length, int shorterLength = 0);

// The dimension text of a nominal size (the module's string 15227).
std::string formatDnText(int dn);

// The connection record the neighbour attached at the component's connection offers the component;
// null without neighbour or record.
AnschlussDaten* getNeighbourAnschlussData(mvkNetBauteil& component, int connection);
// Asks the neighbours at the first count connections for their records; a record whose DN-filled-for
// value differs from the component's own gives its size (both size fields), its inner diameter and the
// text of dnText. False (nothing taken) when a neighbour offers none; attached tells which connections
// hold a neighbour.
bool takeNeighbourSizes(mvkNetBauteil& component, AnschlussDaten* own, int count,
                        std::string (*dnText)(int dn), bool* attached = nullptr);
// The index of the connection that holds the object; -1 when none does.
int findConnectionOf(const mvkNetBauteil& component, const mvkNetBauteil* object);

// After OK: the component's records BT, ANS and MAT go to its entity in the working drawing; the
// status of the write.
int writeComponentRecords(mvkNetBauteil& component);

// The create function of a class: the object with its construction defaults, null when it cannot be
// allocated.
template <typename Component, typename... Args>
std::unique_ptr<mvkNetBauteil> createComponentOf(Args&&... args) {
  return std::unique_ptr<mvkNetBauteil>(new (std::nothrow) Component(std::forward<Args>(args)...));
}

// Master data: whether the values apply to a component whose type-data block was (1) or was not (0)
// found; a number read like atof (the leading number, else 0); each attribute whose translated value is
// not empty, in record order, with its key in capitals.
bool stammdatenApply(int typeXDataFound);
double stammdatenNumber(const std::string& value);
template <typename Visit>
void forEachStammdatenValue(const BauteilStammdatensatz& record, Visit&& visit);
std::string translateStammdatenValue(const std::string& value);
std::string upperStammdatenKey(const std::string& key);
// The record's designation as the component's type name, when there is one.
void applyStammdatenDesignation(mvkNetBauteil& component, const BauteilStammdatensatz& record);

// The capture's height mode: 1 every component has a height of its own, 3 decided per network (a
// draw-off point with a height of its own), else none.
int getCaptureHeightMode();
void setCaptureHeightMode(int mode);
// Whether a draw-off point reachable from the component through connections has a height of its own
// (answers query 6).
bool networkHasDrawOffHeight(mvkNetBauteil& component);
// Sets the component's own-height flag from the capture's height mode.
void applyCaptureHeightMode(mvkNetBauteil& component);

// The segment of the captured network that holds the component; null without network or segment.
mvkNetTeilstrecke* findOwnSegment(const mvkNetBauteil& component);
// The segment of the neighbour at a connection; null when there is none.
mvkNetTeilstrecke* findNeighbourSegment(const mvkNetBauteil& component, int connection);
// Looks a loss coefficient of the reference tables up (the segment's reference material, the fitting
// key, the nominal size) into the record's determined value and source; false when none was found.
bool lookupReferenceZeta(const mvkNetBauteil& component, mvkNetTeilstrecke* segment, const char* key, int dn,
                         ZetaWert& zeta);
// The value of the zeta tables of the pipe system for the connection kinds of the attached pipes
// (a fitting with two connections, or the branch and through-way values with three); 0 for none.
float lookupSystemFittingZeta(mvkNetBauteil& component);
bool lookupSystemBranchZeta(mvkNetBauteil& component, float& branch, float& through);
// The water density at the mean of a circulation state's temperatures.
double circulationDensity(const ZirkWerte& state);
// Each circulation state's loss from zeta (the component's dimension record).
void setCirculationZetaLosses(mvkNetBauteil& component, float zeta);
// "ZETA": the loss coefficient with two decimals; false for other tags.
bool zetaAttribute(const std::string& tag, float zeta, std::string& value);
// "DP"/"DP+" of a fitting or valve: in a circulation its valve and single losses (the current mode's),
// else its constant, additional and single losses, in the configured unit ("DP+" with the unit); false
// for other tags. With normalOperation the circulation losses are those of normal operation.
bool componentPressureLossAttribute(const mvkNetBauteil& component, const std::string& tag,
                                    std::string& value, bool normalOperation = false);

// A loss-coefficient field's value when its dialog stores: a value more than 0.001 away from the
// effective one becomes the user's (0 or less clears it).
void storeZetaField(ZetaWert& zeta, double shown);

#include "BauteilStammdaten.h"

template <typename Visit>
void forEachStammdatenValue(const BauteilStammdatensatz& record, Visit&& visit) {
  for (const auto& attribute : record.getAttributes()) {
    std::string value = translateStammdatenValue(attribute->getValue());
    if (value.empty()) continue;
    visit(upperStammdatenKey(attribute->getKey()), value);
  }
}
