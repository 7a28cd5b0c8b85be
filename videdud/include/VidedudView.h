#pragma once
// "Detailerfassung": every value of one wall in fields and lists, the picture of its construction,
// its sanitary elements side by side in a grid with one tab per side, and the additional material.

#include "GridCtrl.h"
#include "VidedudProElement.h"
#include "VidedudViews.h"
#include "groundwork/ProjectData.h"

#include <array>
#include <string>

struct NMGRIDCELL;

namespace videdud {

inline constexpr ui::UINT kAnzahlFeld = 30014;
inline constexpr ui::UINT kTypListe = 14211, kLageListe = 14206, kLinksListe = 14207, kRechtsListe = 14208;
inline constexpr ui::UINT kVerkleidungListe = 14213, kSeitenTabs = 14221, kZusatzmaterial = 14224;
inline constexpr ui::UINT kBildFeld = 1093;
// The dimension fields in the wall's order of dimensions.
inline constexpr std::array<ui::UINT, CVidedudProElement::kDimCount> kMassFelder = {
    14218, 14220, 14210, 14216, 14217, 14212, 14219, 14209, 14214, 14215};

// The construction picture: a bitmap file shown unstretched in the middle of a frame.
class CWandBild : public ui::CWnd {
 public:
  // False when the file is missing or no picture (the frame then stays empty).
  bool SetPath(const std::string& path);
  const std::string& Path() const { return path_; }
  bool HasPicture() const { return picture_.HasBitmap(); }
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }
  void OnPaint(ui::CDC* dc) override;

 private:
  std::string path_;
  gw::CBitmapButton picture_;
};

// Two tabs: a click on a tab selects it and tells the parent (WM_COMMAND with code 1).
class CSeitenTabs : public ui::CWnd {
 public:
  void SetCaptions(const std::string& first, const std::string& second);
  const std::string& Caption(int tab) const { return captions_[tab == 1 ? 1 : 0]; }
  int GetCurSel() const { return selected_; }
  void SetCurSel(int tab);
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return 1; }
  void OnPaint(ui::CDC* dc) override;
  static constexpr int kTabWidth = 170;

 private:
  std::string captions_[2];
  int selected_ = 0;
};

class CVidedudView : public CVidedudPageBase {
 public:
  CVidedudView() { helpBase_ = 0x36B00000; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  CMvkGridCtrl& Grid() { return grid_; }
  CSeitenTabs& Tabs() { return tabs_; }
  const CWandBild& Bild() const { return bild_; }
  // The sanitary elements of the side the tab shows, in the wall's order.
  std::vector<gw::CElement*> Rows() const;

 protected:
  void CreateControls() override;
  ui::RECT StatusRect() const override { return ui::RECT{790, 12, 1040, 300}; }
  void Show() override;
  bool Take() override;
  bool Notify(ui::UINT id, ui::UINT code) override;
  bool Command(ui::UINT id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;

 private:
  void FillLists(const CVidedudProElement& wall);
  void OnGridNotify(NMGRIDCELL& cell);
  void OnCheckLogEntry(ui::WPARAM entry);
  void Changed(CVidedudProElement& wall);
  bool Paste(CVidedudProElement& wall, const char* record);
  void EditZusatzmaterial(CVidedudProElement& wall);
  ui::CComboBox& Combo(ui::UINT id);
  std::array<ui::CComboBox, 15> combos_;
  CWandBild bild_;
  CSeitenTabs tabs_;
  CMvkGridCtrl grid_;
  const CVidedudProElement* filledFor_ = nullptr;
  bool zweiterTab_ = false;
  // The element the grid's last insert made, until a pasted record is read into it.
  gw::CElement* inserted_ = nullptr;
};

// The construction picture of the wall on the tab: "WandTyp_<type>_<in front of a wall>_<left>_
// <right>_<left part to the ceiling>_<tab>.bmp" below the data folder's "Videdud/Support/".
std::string ConstructionPicture(const CVidedudProElement& wall, int tab);
// Whether the wall's type uses the dimension.
bool UsesDimension(int typ, CVidedudProElement::Dim dim);

}  // namespace videdud
