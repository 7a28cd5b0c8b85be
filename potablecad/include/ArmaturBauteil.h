#pragma once
// What the components with a manufacturer's valve series share: choosing the series entry, the kv
// pressure loss, the sizing hint, the series' master-data keys, the sizes taken from both neighbours
// and the dimension text of two connections.

#include <initializer_list>
#include <string>

#include "NetBauteil.h"

struct AnschlussDaten;
class BauteilStammdatensatz;
class CArmatur;
class CArmaturListe;
class mvkNetBauteil;
class mvkDbXDataFiler;
class mvkReportUtil;

// The entry of the chosen size when the series holds it (0 or less chooses none); else the first that
// passes the flow (m³/h) within the limit (mbar) and reaches the reference size; else the largest. Null
// for an empty series or a reference size below 1.
CArmatur* chooseArmaturEntry(CArmaturListe& series, int chosenDn, double limitMbar, double flow,
                             int referenceDn);
// The larger nominal size the two connection records were last filled for.
int armaturReferenceDn(const AnschlussDaten (&anschluss)[2]);
// A valve of the kvs value (m³/h) at the flow (m³/h): Q·|Q|·100000/kvs² Pa; 0 without kvs.
double armaturKvLoss(double flow, double kvs);
// The calculation record's flow in m³/s; for a circulation component with a circulation record, the
// volume flow of normal operation.
double armaturFlow(const mvkNetBauteil& component);
// The flow a dialog shows (m³/s): for a circulation component with a circulation record the volume flow
// of thermal disinfection while the circulation calculation runs for it, else of normal operation; else the
// calculation record's flow.
double armaturDialogFlow(const mvkNetBauteil& component);

// The message lists of the current installation (supply calculation) and, for the circulation
// calculation, of the circulation installation being calculated; null when there is none.
mvkReportUtil* armaturInstallationReportList();
mvkReportUtil* armaturCirculationReportList();
// Files a sizing hint ("Hinweis Armaturenauslegung", level 5, merged) for the component.
void addArmaturHint(mvkReportUtil* list, mvkNetBauteil& component, const std::string& text);

// The start of a valve-series component's master data: the record is remembered and the series emptied;
// whether master values apply (the material-database text emptied then). False for a null record.
bool beginArmaturStammdaten(mvkNetBauteil& component, CArmaturListe& series,
                            const BauteilStammdatensatz* record, bool& apply);
// The calculation record of a design check: the medium taken, loss coefficient and the first two losses
// 0; the flow in m³/h.
double resetArmaturCalcRecord(mvkNetBauteil& component);

// Applies a series key ("#HER", "#MMD", "#KVD", "#ZTD", "#ZPD", "#POD", "#BSN", "#ANS", "#AN1",
// "#AN2", "#TMI", "#TMA", "#PMI", "#PMA"); false for any other key.
bool applyArmaturKey(mvkNetBauteil& component, CArmaturListe& series, const std::string& key,
                     const std::string& value);
// After the keys: the designation as type name when the display name is empty, the record's manufacturer
// and material database ("USER" when it has none) where the component has none; the series takes both
// and is validated.
void completeArmaturStammdaten(mvkNetBauteil& component, CArmaturListe& series,
                               const BauteilStammdatensatz& record);
// Whether the series has kvs values and a material database other than empty or "USER".
bool armaturHasCatalogue(const CArmaturListe& series);
// The circulation run's fixed loss of a valve entered by hand (mode 2: the loss coefficient on the flow
// area; mode 0: the kv value); false where a series with a catalogue or loss coefficients decides.
bool armaturZirkLossTerm(const CArmaturListe& series, int modus, float zeta, double kv,
                         const RohrDimension& dimension, mvkNetBauteil::ZirkLossTerm& term);

// Takes the neighbours' sizes into the connection records (their text "DN%d", or the module's size text)
// and the dimension record; the common size (0 when they differ), -4 when a neighbour offers no record.
int takeArmaturDimensions(mvkNetBauteil& component, AnschlussDaten (&anschluss)[2],
                          bool resourceText = false);
// The text of connection 0 when both sizes agree, else both sizes joined by "/"; connection 0's size.
int armaturConnectionText(const AnschlussDaten (&anschluss)[2], std::string& text);
// The connection record of the connection that holds the asker; null when none does.
AnschlussDaten* armaturAnschlussOf(mvkNetBauteil& component, AnschlussDaten (&anschluss)[2],
                                   const mvkNetBauteil* asker);

// "DP" and "DP+": the normal state's zeta and valve losses of a circulation component with a
// circulation record, else the calculation record's three losses; false for another tag.
bool armaturLossAttribute(const mvkNetBauteil& component, const std::string& tag, std::string& value);
// Both states of the circulation record: the zeta loss from the loss coefficient and the dimension
// record, the valve loss from the opening pressure (Pa); or the kv value and the valve loss from it
// plus the opening pressure. Densities at each state's mean temperature.
void setArmaturZirkZeta(mvkNetBauteil& component, float zeta, double openingPressure);
void setArmaturZirkKv(mvkNetBauteil& component, double kv, double openingPressure);

// The class's items of the BT record behind the base's: the reals, then the 32-bit integers; a missing
// item leaves its field and those behind it as they were. The filer's status.
int readArmaturItems(mvkDbXDataFiler& filer, std::initializer_list<float*> reals,
                     std::initializer_list<int*> ints);
int writeArmaturItems(mvkDbXDataFiler& filer, std::initializer_list<float> reals,
                      std::initializer_list<int> ints);
// The hint that names the component (number plus one, base display name) by the format, with the
// loss (0 decimals) and the unit text when the format has them.
void addArmaturNamedHint(mvkReportUtil* list, mvkNetBauteil& component, const char* format);
void addArmaturLossHint(mvkReportUtil* list, mvkNetBauteil& component, const char* format, double loss);
