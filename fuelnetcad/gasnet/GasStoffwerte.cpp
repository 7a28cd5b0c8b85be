// The fuel-gas table and its file "Stoffwerte.fld" (a bracket text tree).
#include "GasStoffwerte.h"

#include "CtrString.h"
#include "LeafValueWriter.h"
#include "ModulePaths.h"
#include "ProNode.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <filesystem>

namespace fuelnet {

namespace {

constexpr const char* kStoffwerteKnoten = "Stoffwerte";
constexpr const char* kStoffwertKnoten = "Stoffwert";

struct GasStandardStoffwert {
  const char* name;
  double heizwert;
  double dichte;
  double viskositaet;
};

// Built-in records for when the file gives none. The names are source texts that
// gasStoffwerteStandard translates.
constexpr GasStandardStoffwert kGasStandardStoffwerte[] = {
    {"Wasserstoff", 2.995, 0.08989, 1.06e-4}, {"Ethin (Acetylen)", 15.72, 1.171, 9.5e-6},
    {"Propan", 25.866, 2.01, 4.4e-6},         {"n-Butan", 34.405, 2.709, 3.0e-6},
    {"Methan", 9.971, 0.7175, 1.67e-5},       {"Erdgas L", 8.819, 0.829, 1.57e-5},
    {"Erdgas H", 10.337, 0.783, 1.49e-5},
};

// The tree reader reports a damaged file in a box of its own; the table falls back without one.
class GasStoffwerteStilleBoxen : public os::MessageBoxHost {
 public:
  // Installs itself as the host and keeps the former one for the destructor. Lifetimes must nest,
  // which a local variable in a block ensures.
  GasStoffwerteStilleBoxen() : previous_(os::SetMessageBoxHost(this)) {}
  ~GasStoffwerteStilleBoxen() override { os::SetMessageBoxHost(previous_); }
  // A copy would put the former host back a second time, at the wrong moment.
  GasStoffwerteStilleBoxen(const GasStoffwerteStilleBoxen&) = delete;
  GasStoffwerteStilleBoxen& operator=(const GasStoffwerteStilleBoxen&) = delete;
  // Shows nothing and answers as if the default button of the request had been pressed.
  int Show(const os::MessageBoxRequest& request) override {
    return os::MessageBoxDefaultAnswer(request.style);
  }

 private:
  os::MessageBoxHost* previous_;
};

// The order name, heizwert, dichte, viskositaet is the file format: gasStoffwerteLesen reads by
// position.
std::string gasStoffwertWert(const GasStoffwert& record) {
  std::string value;
  beginValues();
  addTextValue(record.name);
  addRealValue(record.heizwert);
  addRealValue(record.dichte);
  addRealValue(record.viskositaet);
  endValues(value);
  return value;
}

}  // namespace

// Zero counts as missing, so each of the three numbers must be greater than 0.
bool GasStoffwert::vollstaendig() const {
  return !name.empty() && heizwert > 0 && dichte > 0 && viskositaet > 0;
}

std::vector<GasStoffwert> gasStoffwerteStandard() {
  std::vector<GasStoffwert> records;
  for (const GasStandardStoffwert& gas : kGasStandardStoffwerte)
    records.push_back({CtrString::translate(gas.name), gas.heizwert, gas.dichte, gas.viskositaet});
  return records;
}

std::string gasStoffwerteDatei() {
  return getModulePaths().userStandardsFolder + "Stoffwerte.fld";
}

// False means that the file or its node is missing. A node without entries gives true and an empty
// list.
bool gasStoffwerteLesen(const std::string& path, std::vector<GasStoffwert>& records) {
  records.clear();
  ProNodePtr root;
  {
    // Confined to this block, so that message boxes appear again as soon as the file is loaded.
    GasStoffwerteStilleBoxen quiet;
    root = ProNodeLoadFile(path, false);
  }
  const CProNodeBase* node = root ? root->FindNode(kStoffwertKnoten) : nullptr;
  if (!node) return false;
  for (const auto& att : node->Atts()) {
    GasStoffwert record;
    // The readers share one text position, which points into the attribute's own string and moves
    // on with each value.
    ProNodeSetTextPos(att->value.c_str());
    ProNodeReadString(record.name, true);
    ProNodeReadDouble(record.heizwert, false);
    ProNodeReadDouble(record.dichte, false);
    ProNodeReadDouble(record.viskositaet, false);
    records.push_back(std::move(record));
  }
  // The tree is freed on return, and the shared position would otherwise still point into it.
  ProNodeSetTextPos(nullptr);
  return true;
}

// Never returns an empty table: a failed read and a file without records both lead to the standard
// gases.
std::vector<GasStoffwert> gasStoffwerteLaden(const std::string& path) {
  std::vector<GasStoffwert> records;
  if (!gasStoffwerteLesen(path, records)) records.clear();
  if (records.empty()) records = gasStoffwerteStandard();
  return records;
}

bool gasStoffwerteSchreiben(const std::string& path, const std::vector<GasStoffwert>& records) {
  CProNodeBase root(kStoffwerteKnoten);
  std::string version;
  beginValues();
  addTextValue("1");
  endValues(version);
  root.AddAtt("DATAVERSION", version);
  std::string comment;
  beginValues();
  addTextValue("Stoffwertetabellen für technische Brenngase");
  endValues(comment);
  root.AddAtt("Kommentar", comment);
  CProNodeBase* list = root.AddNode(kStoffwertKnoten);
  // The records all carry the same attribute name. The reader goes through the attributes in order
  // and does not look at names.
  for (const GasStoffwert& record : records) list->AddAtt("Bez_Hu_Rho_Vis", gasStoffwertWert(record));
  // A bare file name has an empty parent path, and then there is no folder to create.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !os::FileExists(folder)) os::CreateDirectories(folder);
  return root.SaveFile(path, false, true);
}

}  // namespace fuelnet
