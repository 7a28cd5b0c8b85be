#pragma once
// SchemeCad's service object for the desktop pipe-network modules: they register their module object
// under their net type and open the planner's windows, draw the scheme and query its symbols here.

#include "SchemaData.h"
#include "SchemeCadApi.h"
#include "SchemeServices.h"

#include <string>

class CBqRnModuleExports;
class CModelessDialog;
class CNode;
class CStrangSchema;
class CVxRnModuleExports;
namespace ui {
class CDialogUtils;
class CWnd;
}  // namespace ui

class SCHEMECAD_API CVxUiInterface {
 public:
  static CVxUiInterface* GetImplPtr();

  CVxUiInterface() = default;
  CVxUiInterface(const CVxUiInterface&) = delete;
  CVxUiInterface& operator=(const CVxUiInterface&) = delete;

  virtual CModelessDialog* OpenSchemeAssistant(CStrangSchema& scheme, ui::CWnd* parent);
  virtual CModelessDialog* OpenSchemeOptions(CStrangSchema& scheme, ui::CWnd* parent);
  // The docked storey options (a child of parent; the caller owns the dialog); null when not made.
  virtual ui::CDialogUtils* OpenStoreyOptions(CStrangSchema& scheme, ui::CWnd* parent);
  virtual int DrawScheme(CStrangSchema& scheme, int labelSymbols, int titleArgument);
  // Erases the drawn scheme and stores empty extents.
  virtual int UpdateSchemeExtents();
  virtual int FindSymbolOfType(CStrangSchema& scheme, int type, SchemaData::tSymbolPos& pos);
  virtual int FindSymbolByBqId(CStrangSchema& scheme, int id, SchemaData::tSymbolPos& pos);
  // The symbol a drawn entity belongs to; 0 (position all -1) when none.
  virtual int CollectSchemeEntities(cad::ObjectId id, SchemaData::tSymbolPos& pos);
  virtual int Reserved();
  virtual int SetLabelAttribute(const std::string& tag, const std::string& text);
  // Net types 0 to 2; another net type is ignored. A null module unregisters.
  virtual int RegisterModule(CBqRnModuleExports* module, int netType);
  virtual CBqRnModuleExports* GetModule(int netType);
  virtual CVxRnModuleExports* GetExports(int netType);
  virtual void CollectRadiatorIds(CStrangSchema& scheme, CArrayEx<int>& ids);
  virtual void ReadRadiatorData(SchemaData::tSymbol& symbol, CNode* node);
  virtual void SetProjectInfo(unsigned a, unsigned b, unsigned c);
  virtual int PrepareDrawing();
  virtual void AssignDrawnEntities(CStrangSchema& scheme);
  // The desktop module's way to its check log (null: none); SchemeCad tells it what it repaired in a
  // loaded drawing.
  virtual void SetCheckLog(SchemeCheckLogSink sink);
  virtual SchemeCheckLogSink CheckLog() const;
  // Last, after the operations the desktop modules call by position.
  virtual ~CVxUiInterface();

  unsigned ProjectMessage(int index) const { return index >= 0 && index < 3 ? messages_[index] : 0; }

 private:
  unsigned messages_[3] = {0, 0, 0};
};

// A title-block text as one line: each CR LF pair a blank, no white space at the end.
SCHEMECAD_API std::string LabelAttributeText(const std::string& text);
// The net type of the scheme the planner works on (set when the assistant opens); -1 before.
SCHEMECAD_API int CurrentSchemeNetType();
