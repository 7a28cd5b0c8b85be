#pragma once
// Videdud's application object: what the module registers with the project library (pages, element
// classes, the pre-wall kind, the report theme), its unit setting and the storeys' extension.

#include "groundwork/ExtensionModule.h"
#include "groundwork/ProElements.h"
#include "groundwork/UnitSetting.h"

#include <string>

namespace videdud {

class CVidedudApp : public gw::CZyExtensionModule {
 public:
  CVidedudApp();
  ~CVidedudApp() override;
  CVidedudApp(const CVidedudApp&) = delete;
  CVidedudApp& operator=(const CVidedudApp&) = delete;

  void InitModule() override;
  void RegisterReportThemes() override;
  void ExitInstance();

  int moduleNumber = 864;
  std::string title;
  gw::CReportThemeEntry theme;
};

// The extension of storeys and flats: stores nothing; its activation shows the element.
class CVidedudAbschnittElex : public gw::CProElex {
 public:
  CVidedudAbschnittElex();
  bool ReadData(ProNodePtr node) override;
  ProNodePtr WriteData() override;
  // 7 for a storey while the project is being rebuilt, 2 without element, else 1 after asking to show it.
  int Activate();
};

// The unit of every wall and element dimension ("usVidedudMasse").
gw::mvkUnitSetting& VidedudMasse();
// The module's page captions and view classes, in registration order.
struct CVidedudPage {
  const char* caption;
  const char* viewClass;
};
const CVidedudPage* VidedudPages(int& count);

}  // namespace videdud
