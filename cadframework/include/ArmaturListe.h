#pragma once
// Technical data of a valve (meter, filter, backflow preventer ...): per nominal diameter an article
// number, connection, designation, kvs or resistance coefficient and pressure data, filled from the
// key lines of its technical-data record ("dn:value[:value]").

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CComboBox;
}

class CArmatur {
 public:
  std::string articleNumber;
  std::string connection;
  std::string designation;
  int32_t dn = 0;
  double reserved1 = 0;
  double reserved2 = 0;
  double kvs = 0;  // m³/h
  double zeta = 0;
  double openingPressure = 0;  // mbar
};

class CArmaturListe {
 public:
  CArmaturListe();

  void RemoveAll() { entries.clear(); }
  CArmatur* FindByDn(int dn) const;
  CArmatur* GetFirst() const { return entries.empty() ? nullptr : entries.front().get(); }
  CArmatur* GetLast() const { return entries.empty() ? nullptr : entries.back().get(); }
  // By rising diameter; entries of equal diameter keep their order.
  void SortByDn();

  // Each takes a line whose first ':'-field is the diameter (nothing happens unless it is above 0)
  // and stores its second field (SetPressureData: zeta and, from the third, the opening pressure) in
  // the entry of that diameter, made when missing.
  void SetBestellnummer(const std::string& line);
  void SetAnschluss(const std::string& line);
  void SetBezeichnung(const std::string& line);
  void SetKvs(const std::string& line);
  void SetZeta(const std::string& line);
  void SetOpeningPressure(const std::string& line);
  void SetPressureData(const std::string& line);

  bool HasKvs() const;
  bool HasZeta() const;
  const std::string& GetMmdKuerzel() const { return shortKey; }
  // A series of the user's own: no material-database key, or "USER".
  bool IsUser() const { return shortKey.empty() || shortKey == "USER"; }
  // The first entry (by diameter) whose pressure loss at the flow (m³/h) is at most the maximum
  // (mbar) and, with a minimum diameter of 1 or more, whose diameter reaches it; an entry without kvs
  // has no loss.
  CArmatur* FindForFlow(double maxPressureLoss, double flow, int minDn);
  // One line per entry, its diameter as item data.
  void FillCombo(ui::CComboBox& combo) const;
  // Checks the data and files what it finds as one hint of the network's message list; false for an
  // empty list.
  bool Validate();

  std::string manufacturer;
  std::string shortKey;
  std::array<double, 4> limits;  // unset: the negative huge value
  std::vector<std::unique_ptr<CArmatur>> entries;

 private:
  CArmatur* entryOfLine(const std::string& line);
};

// The translated description of a resistance-coefficient reference key ("RefZeta_Inox"), compared
// without regard to case; "<nicht ausgewählt>" for any other.
std::string getRefZetaText(const std::string& key);
