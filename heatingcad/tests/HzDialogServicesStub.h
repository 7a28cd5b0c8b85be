/*
 * Lets a test derive from it and override just the service it needs, while the others report
 * failure or nothing found: 2, the Windows value of IDCANCEL, from the two dialogs, and false or 0
 * from the lookups.
 */
#pragma once
// The calculation subsystem's dialog services answering nothing: each test double overrides what
// its test asks.

#include "HzDialogServices.h"

#include <cstdint>
#include <string>

class HzDialogServicesStub : public HzDialogServices {
 public:
  int runTemperaturDialog(ui::CWnd*) override { return 2; }
  int runAnschlussSetDialog(HzAnschlussSetRequest&) override { return 2; }
  bool loadConnectionSet(CRohrNetzSystem&, const std::string&, CMatArtikelSet&, const int*, int*) override {
    return false;
  }
  uint32_t findConnectionFitting(CRohrNetzSystem&, const CMatArtikelSet&, int) override { return 0; }
  void fitConnectionSet(CRohrNetzSystem&, CMatArtikelSet&, int, int) override {}
  bool getConnectionFittingSizes(CRohrNetzSystem&, const CMatArtikelSet&, int&, int&) override {
    return false;
  }
  bool hasKeyTableArticle(CRohrNetzSystem&, const CMatArtikelSet&) override { return false; }
  // The reference and the result array keep the caller's values, so they mean nothing after this
  // 0.
  int findCrossArticle(CRohrNetzSystem&, uint32_t&, const double[4], double[4]) override { return 0; }
};
