#pragma once
// The calculation subsystem's connection-set dialog and operations as the heat consumer's tests need
// them: the dialog answers one set; the set brings the elbow the test names.

#include "HzDialogServices.h"

#include <cstdint>
#include <string>

// The connection-set dialog answering one set, as the calculation subsystem would.
class HzWvSetDialog : public HzDialogServices {
 public:
  int runTemperaturDialog(ui::CWnd*) override { return 2; }
  int runAnschlussSetDialog(HzAnschlussSetRequest& request) override {
    shown = request;
    request.setName = "Kit.A.Flach#x#y#z#Rechts";
    request.side = "#AR";
    request.count = 3;
    request.connectionCode = "HGX";
    return 1;
  }
  bool loadConnectionSet(CRohrNetzSystem&, const std::string&, CMatArtikelSet&, const int*, int*) override {
    return false;
  }
  uint32_t findConnectionFitting(CRohrNetzSystem&, const CMatArtikelSet&, int kind) override {
    return kind == 0 ? fitting : 0;
  }
  void fitConnectionSet(CRohrNetzSystem&, CMatArtikelSet&, int, int) override {}
  bool getConnectionFittingSizes(CRohrNetzSystem&, const CMatArtikelSet&, int&, int&) override {
    return false;
  }
  bool hasKeyTableArticle(CRohrNetzSystem&, const CMatArtikelSet&) override { return false; }
  int findCrossArticle(CRohrNetzSystem&, uint32_t&, const double*, double*) override { return 0; }
  HzAnschlussSetRequest shown;
  uint32_t fitting = 0;  // the set's elbow
};
