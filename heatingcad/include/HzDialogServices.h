#pragma once
// The dialogs and connection-set operations of the calculation subsystem that the heating model opens
// and calls: the temperature question, the connection-set dialog and the operations of a pipe system's
// connection sets and cross tees. The calculation subsystem implements them and registers them when the
// module loads (HzSubsystem12.h).

#include <cstdint>
#include <string>

class CMatArtikelSet;
class CRohrNetzSystem;
namespace ui {
class CWnd;
}

// What the connection-set dialog is preset with and gives back on OK.
struct HzAnschlussSetRequest {
  std::string title;
  std::string setName;
  std::string side;  // "#AL" or "#AR"
  int32_t count = 0;
  CMatArtikelSet* articles = nullptr;  // the consumer's set
  std::string articleKey;
  std::string connectionCode;  // the radiator's; the dialog may change it
};

class HzDialogServices {
 public:
  virtual ~HzDialogServices() = default;
  // CTemperaturDialog: 1 on OK (the option left in the settings' temperatureChoice), 2 otherwise.
  virtual int runTemperaturDialog(ui::CWnd* parent) = 0;
  // CAnschlussSetDlg for the trade "Heizung": 1 on OK with the choice in the request.
  virtual int runAnschlussSetDialog(HzAnschlussSetRequest& request) = 0;
  // The set's articles ("<name><side>") into the set; with sizes (two) also the sizes of its fitting.
  virtual bool loadConnectionSet(CRohrNetzSystem& system, const std::string& setKey, CMatArtikelSet& set,
                                 const int* sizes, int* fittingSizes) = 0;
  // The fitting of a kind (0 elbow, 1 "R", 2 tee) of the set; 0 when none.
  virtual uint32_t findConnectionFitting(CRohrNetzSystem& system, const CMatArtikelSet& set, int kind) = 0;
  virtual void fitConnectionSet(CRohrNetzSystem& system, CMatArtikelSet& set, int flowSize,
                                int returnSize) = 0;
  virtual bool getConnectionFittingSizes(CRohrNetzSystem& system, const CMatArtikelSet& set, int& first,
                                         int& second) = 0;
  virtual bool hasKeyTableArticle(CRohrNetzSystem& system, const CMatArtikelSet& set) = 0;
  // The cross-tee article joining four pipe values: -1 when one was taken, 0 when none was found.
  virtual int findCrossArticle(CRohrNetzSystem& system, uint32_t& article, const double values[4],
                               double matched[4]) = 0;
};
