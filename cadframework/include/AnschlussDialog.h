#pragma once
// The connection dialogs of a component: the kind and the variant of one connection (template 30003) and
// the connections of a component with several (template 30005). Kinds and variants are article keys of
// the current material database record ("Anschlussvarianten", "NextAnschluss", "Dimensionkurzel").

#include "ArticleDb.h"
#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>
#include <vector>

// One connection as the dialogs exchange it.
struct AnschlussAuswahl {
  std::string name;         // "%d. Anschluß" with its number from 1
  std::string key;          // the article key of the connection; empty when none is chosen
  std::string description;  // a read-only line about the connection
};

// The connection dialogs over the records: the dialog of several connections (perConnection) or the one
// of a single variant for the first record; 1 on OK with the chosen keys in the records, else 2.
int chooseAnschluesse(const std::string& componentName, std::vector<AnschlussAuswahl>& records,
                      bool perConnection, ui::CWnd* parent);

// The kind of a connection key: the part before the first "!", else "IG" or "AG" when the key holds one
// (in this order), else the whole key.
std::string anschlussKind(const std::string& key);

class CAnschlussDialog : public CDllDialog {
 public:
  enum { IDD = 30003 };
  explicit CAnschlussDialog(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;

  AnschlussAuswahl anschluss;
  MATHANDLE handle = 0;  // the chosen connection; taken from the key when 0
  std::string description;
  std::string componentName;
  ui::CListBox kinds;     // item data: the key handle of a kind
  ui::CListBox variants;  // item data: a connection handle

 private:
  void FillVariants();
};

class CMAnschlussDialog : public CDllDialog {
 public:
  enum { IDD = 30005 };
  explicit CMAnschlussDialog(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::vector<AnschlussAuswahl*> records;  // the caller's
  AnschlussAuswahl* current = nullptr;
  std::string componentName;
  bool allConnections = false;
  ui::CComboBox connections;

 private:
  void ListRecords();
  void SelectFirst();
  void Edit();
  void SwitchAllConnections();
};
