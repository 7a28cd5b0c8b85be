#pragma once
// The label editor: creates, copies, deletes and edits the label types of one label file.

#include "AnnotatorDialog.h"
#include "ProNode.h"

#include <array>
#include <map>
#include <string>

class CDlgEditLabel : public CListEditDialog {
 public:
  CDlgEditLabel(std::string path, ui::CWnd* parent);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  // The controls of L1 to L12.
  static constexpr std::array<int, 12> kLengthIds{1035, 1026, 1027, 1034, 1028, 1032,
                                                  1030, 1024, 1029, 1033, 1031, 1025};
  const CProNodeBase* tree() const { return tree_.get(); }

 private:
  void SetEditMode(bool edit) override;
  void ShowEntry() override;
  void Apply() override;
  void NewEntry() override;
  void CopyEntry() override;
  void DeleteEntry() override;
  CProNodeBase* AppendLabel(const std::string& name, const std::string& dimensions);
  CProNodeBase* Current() const;

  std::string path_;
  ProNodePtr tree_;
  std::map<std::string, CProNodeBase*> labels_;
  ui::CComboBox combo_;
  std::array<double, 12> lengths_{};
  std::string unitText_;
};
