#pragma once
// What the sixteen gas component classes share: a component kind with the gas extension as second
// base, records and keywords read in one order (kind, extension, class), the calculation frame with its
// calculation record, the common label tags, the description lines and the connection set-up.

#include "GasBauteilEditor.h"
#include "GasNetBauteil.h"
#include "GasNetTopology.h"
#include "mvkNetBauteilGasExt.h"

#include "XDataFiler.h"

#include <string>
#include <vector>

namespace fuelnet {

// The segment a component lies on (its owner); null before the network is captured.
mvkNetTeilstrecke* gasSegmentOf(const mvkNetBauteil& component);
// The gas segment holding the component, or null (without a type walk).
const mvkGasTeilstrecke* gasStreckeOf(const mvkNetBauteil& component);
// Every existing connection: the type name of the size and connection kind, the material mark cleared,
// the calculation size the nominal size and both diameters the size in m.
void gasSetUpConnections(mvkNetBauteil& component, int nominalSize, int variant);
// The same with the segment's size and diameters (inlet and outlet).
void gasSetUpConnectionsFromSegment(mvkNetBauteil& component, const mvkNetTeilstrecke& segment);
// Whether the active container calculates by ÖVGW G11.
bool gasMethodOevgw();
// The hint (level 10) that a line part's neighbour is no pipe; the text takes the component number.
void gasNoPipeHint(const mvkNetBauteil& component, const char* text);
// A hint of a component's calculation with its level and title (both texts translated, the text
// formatted with the component number): to the active container's current installation, else to the
// module's list.
void gasHint(const mvkNetBauteil& component, int level, const char* title, const char* text);
// Whether the calculation log is on; the component's heading on the log "GS" while it is.
bool gasTraceOn();
void gasTraceHeading(const mvkNetBauteil& component);
// The description for the material determination: designation, class lines, passive protection,
// operating pressure (Pa) in mbar, connection types; one a line.
std::string gasDescription(const mvkNetBauteil& component, const mvkNetBauteilGasExt& extension,
                           const std::vector<std::string>& classLines, double operatingPressure);
// The common label tags of a component ("NUM", "DN", and with a record "DPG", "DPZ", "L_Z", "ZTA",
// "DPA"); false for other tags.
bool gasCommonAttribute(const mvkNetBauteil& component, const std::string& tag, int nominalSize,
                        const GasCalcRecord* record, std::string& text);
// Every position of the list added to the target (a null target is skipped).
void gasAddArticles(StLList& from, StLList* to);
// A keyword's value read as the master data mean it.
double gasTecReal(const std::string& value);
int gasTecInt(const std::string& value);
// Reads a connection variant: -1 when the record lacks it.
void gasReadVariant(mvkDbXDataFiler& filer, int32_t& variant);

template <class Kind>
class mvkGasBauteil : public Kind, public mvkNetBauteilGasExt {
 public:
  mvkNetBauteilGasExt* asGasExt() final { return this; }
  using Kind::asGasExt;
  // Kind, extension, then the class's items of the filer's record kind.
  int readData(mvkDbXDataFiler& filer) override {
    Kind::readData(filer);
    mvkNetBauteilGasExt::readData(filer);
    readOwnData(filer);
    return filer.status();
  }
  int writeData(mvkDbXDataFiler& filer) override {
    Kind::writeData(filer);
    mvkNetBauteilGasExt::writeData(filer);
    writeOwnData(filer);
    return filer.status();
  }
  bool setTecData(const mvkTecData& data) override {
    Kind::setTecData(data);
    this->resetCalcValues();
    for (const mvkTecDataEx& pair : this->tecData.extras) readKeyword(pair.name, pair.value);
    return true;
  }
  // The class's dialog, through the editor the module's windows registered for it (GasBauteilEditor.h).
  int edit(ui::CWnd* parent) override { return runGasEditor(*this, parent); }
  bool getBillOfMaterials(StLList* own, StLList* connections, double /*count*/) override {
    gasAddArticles(this->ownArticles, own);
    gasAddArticles(this->connectionArticles, connections);
    return true;
  }
  // The description lines of the component for its material.
  std::string getBeschreibung() const {
    std::vector<std::string> lines;
    classDescriptionLines(lines);
    return gasDescription(*this, *this, lines, descriptionPressure());
  }

 protected:
  virtual void readOwnData(mvkDbXDataFiler&) {}
  virtual void writeOwnData(mvkDbXDataFiler&) {}
  virtual void readKeyword(const std::string&, const std::string&) {}
  virtual void classDescriptionLines(std::vector<std::string>&) const {}
  virtual double descriptionPressure() const { return 0.0; }
};

// A class that calculates its share of the segment and keeps the record of it.
template <class Kind>
class mvkGasRechenBauteil : public mvkGasBauteil<Kind> {
 public:
  bool getCalcRecord(GasCalcRecord* target) const override {
    if (!target) return false;
    *target = calc;
    return true;
  }
  // The frame: the record zeroed, -1 without segment; the size of the segment (or the class's fixed
  // one), the class's losses, its log lines and the connections; 99.
  int checkDesign() override {
    calc = GasCalcRecord();
    mvkNetTeilstrecke* segment = gasSegmentOf(*this);
    if (!segment) return -1;
    betriebsdruck = segment->getBetriebsdruck(0);
    nennweite = fixedNominalSize() > 0 ? fixedNominalSize() : segment->getNennweite();
    computeLosses(*segment);
    if (gasTraceOn()) {
      gasTraceHeading(*this);
      traceLines();
    }
    setUpConnections();
    return 99;
  }

  GasCalcRecord calc;
  double betriebsdruck = 0.0;  // Pa
  int32_t nennweite = 0;

 protected:
  virtual int fixedNominalSize() const { return 0; }
  virtual int connectionVariant() const { return -1; }
  virtual void computeLosses(mvkNetTeilstrecke&) {}
  virtual void traceLines() const {}
  virtual void setUpConnections() { gasSetUpConnections(*this, nennweite, connectionVariant()); }
  double descriptionPressure() const override { return betriebsdruck; }
};

}  // namespace fuelnet
