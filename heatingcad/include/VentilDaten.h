#pragma once
// The valve data of the calculation subsystem as the heating model uses them: the valve record with its
// presetting table (also the stored form of a heat consumer's valve and return fitting), the valve data
// base of the module's valve files, the presetting look-ups and the valve catalogue containers. The
// calculation subsystem implements the data base and the look-ups and registers them when the module
// loads (HzSubsystem12.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class CComboBox;
}

// A valve's presettings: per setting its value (the kv in m³/h; a differential-pressure controller's
// setpoint in units of 100 Pa) and its name, in setting order.
struct VentilVoreinstellung {
  static constexpr int kMaxSettings = 120;
  int32_t reserved = 0;
  int32_t count = 0;
  float values[kMaxSettings] = {};
  char16_t names[kMaxSettings][11] = {};
};

struct VentilDaten {
  char16_t manufacturer[11] = {};
  char16_t type[81] = {};
  char16_t articleNumber[21] = {};
  char16_t version[129] = {};
  int32_t nominalSize = 0;
  int32_t further = 0;
  const VentilVoreinstellung* presettings = nullptr;  // the data base's; null when none

  // Empties the texts and values and drops the link.
  void Clear() { *this = VentilDaten(); }
  // The setting for a required Δp (Pa): its index, its name and setpoint; -1 without table, with an
  // empty table or a negative demand.
  static int FindVoreinstellung(const VentilDaten& record, double dp, std::string& text, double& setpoint);
  // The setting for a required kv: its index and name (at most 10 characters); -1 without table, for a
  // kv not above 0 or outside the table's range.
  static int GetVoreinstellung(const VentilDaten& record, double kv, std::string& text);
};
// The stored form is the record without the link.
constexpr size_t kVentilDatenStoredSize = offsetof(VentilDaten, further) + sizeof(int32_t);
static_assert(kVentilDatenStoredSize == 492, "the stored valve record is 492 bytes");

// Valve kinds of the data base.
enum : int { kVentilThermostat = 0, kVentilRuecklauf = 1, kVentilStrang = 2, kVentilAlle = 16 };

// The valve data base: constructed empty; Load reads the module's valve files into its lists per kind.
class VentilDatenbank {
 public:
  virtual ~VentilDatenbank() = default;
  virtual bool Load() = 0;
  virtual void Clear() = 0;
  // 5100 when the files of the kind hold a valve of the record's manufacturer, type and version (the
  // record then takes article number, presettings and perhaps a larger size); -5001 otherwise.
  virtual int FindVentil(VentilDaten& record, int kind) = 0;
  // The automatic choice from the kind's pre-selection for a kv (0: the largest); 5100 or -5001.
  virtual int AutoAuswahlKv(VentilDaten& record, double kv, int kind) = 0;
  virtual int AutoAuswahlKvErsatz(VentilDaten& record, double kv, int kind) = 0;
  // The valve choice dialog of a kind (16 all): 1 on OK (the record filled), 2 otherwise.
  virtual int AuswahlDialog(VentilDaten& record, int kind) = 0;
  // The nominal sizes the files hold for the record's valve, "%d" each.
  virtual void FillNennweitenListe(const VentilDaten& record, ui::CComboBox& combo) = 0;
};

class HzValveServices {
 public:
  virtual ~HzValveServices() = default;
  virtual std::unique_ptr<VentilDatenbank> createDatabase() = 0;
  // Deletes the five valve catalogue containers that exist.
  virtual void releaseCatalogueContainers() = 0;
  virtual int findVoreinstellung(const VentilDaten& record, double dp, std::string& text,
                                 double& setpoint) = 0;
  virtual int getVoreinstellung(const VentilDaten& record, double kv, std::string& text) = 0;
};
