/*
 * Keeps one loaded tree as the owner of the profiles, raw pointers into it for lookup, and a
 * separate working copy of the selected profile's styles.
 */
#pragma once
// The style editor: creates, copies, deletes and edits the format profiles of "format.tree".

#include "AnnotatorDialog.h"
#include "LabelStyle.h"

#include <array>
#include <map>
#include <string>

class CDlgEditProfiles : public CListEditDialog {
 public:
  CDlgEditProfiles(std::string path, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void OnPaint(ui::CDC* dc) override;

  const CProNodeBase* tree() const { return tree_.get(); }
  // The style being edited: 0 Text, 1 Highlight, 2 Header.
  const CLabelStyle& style(int index) const { return styles_[static_cast<size_t>(index)]; }

 private:
  void SetEditMode(bool edit) override;
  void ShowEntry() override;
  void ChooseFont(int index);
  void Apply() override;
  void NewEntry() override;
  void CopyEntry() override;
  void DeleteEntry() override;
  CProNodeBase* Current() const;
  void AddToList(CProNodeBase* profile);

  std::string path_;
  ProNodePtr tree_;
  // Profiles by name; the nodes belong to tree_, so an entry must go when its node is deleted.
  std::map<std::string, CProNodeBase*> profiles_;
  ui::CComboBox combo_;
  // Heights here are in tenths of a point, not screen units.
  std::array<CLabelStyle, 3> styles_{};
};
