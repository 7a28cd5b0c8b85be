#pragma once
// "Layer wählen": switches one layer-group setting between the automatic layers and a choice by hand.

#include "DllDialog.h"
#include "skinkit/DesktopButton.h"
#include "ui/Controls.h"

#include <list>
#include <string>
#include <vector>

class CLayerDialogScaffex : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30015, kLayerList = 21034, kAutomaticButton = 30063, kHelpButton = 9 };
  explicit CLayerDialogScaffex(ui::CWnd* parent = nullptr);

  // Replaces the automatic layers by the names of the list.
  void stringListToArray(const std::list<std::string>& names);
  // Appends the ';'-fields of the text to the automatic layers, up to the first empty field.
  void splitToStringArray(const std::string& text);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;
  void onAutomatic();
  void onSelChangeLayerList();

  std::vector<std::string> automaticLayers;
  std::vector<std::string> manualLayers;
  bool automatic = true;
  ui::CListBox layerList;
  CDesktopButton automaticButton;
  std::string title;
  std::string settingsKey;

 private:
  void fillLayerList();
  void updateCaption();
};
