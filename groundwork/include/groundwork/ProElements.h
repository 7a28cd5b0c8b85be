#pragma once
// The project elements as the desktop modules use them: element kinds, attributes, numbering,
// element data nodes, module extensions (CProElex) registered per kind and saved with the project,
// creation, insertion, copies and removal, riser lists, the registrations of a module (title, view
// pages, main kinds, command images, report theme trees) and named services.

#include "ProNode.h"
#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "groundwork/ProjectCommands.h"
#include "ui/ImageList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {

// Element kinds of the project library as the desktop modules know them.
enum enProType : int {
  kProProjekt = 0,
  kProGebaeude = 1,
  kProBauabschnitt = 2,
  kProGeschoss = 3,
  kProWohnung = 4,
  kProRaum = 5,
  kProStrang = 8,
  kProVerteiler = 9,
  kProVorwand = 24,
  kProStrangTw = 25,
  kProStrangGas = 26,
  kProHeizflaeche = 5000,
  kProStrangAnbindung = 5002,
};

// A 32-bit attribute key from its four characters as they are stored ("GEBD" is 0x44424547).
constexpr uint32_t AttributeKey(const char (&tag)[5]) {
  return static_cast<uint32_t>(static_cast<unsigned char>(tag[0])) |
         static_cast<uint32_t>(static_cast<unsigned char>(tag[1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(tag[2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(tag[3])) << 24;
}

using ElexFactory = std::function<std::unique_ptr<CProElex>()>;
// Every element of the kind gets an extension of the factory's class under the key.
GW_API void RegisterElexClass(int kind, const std::string& key, int module, ElexFactory factory);
// Removes the module's classes (the extensions already made stay with their elements).
GW_API void UnregisterElexClasses(int module);
// Makes the registered extensions the element lacks (its stored data, if any, read into them); deep:
// also those of the elements below.
GW_API void AttachExtensions(CElement& element, bool deep);
GW_API CProElex* GetElex(const CElement& element, const std::string& key);
GW_API CProElex* GetElexOfModule(const CElement& element, int module);

// Attributes: 0 when not set.
GW_API int GetAttribute(const CElement& element, uint32_t key);
GW_API void SetAttribute(CElement& element, uint32_t key, int value);

// Children of a kind: the index-th, the first, how many; the next element of a kind after `after` in
// the subtree of `top` (depth first; from the top when after is null).
GW_API CElement* GetChildOfKind(const CElement& parent, int kind, int index);
GW_API CElement* FirstChildOfKind(const CElement& parent, int kind);
GW_API int CountChildrenOfKind(const CElement& parent, int kind);
GW_API CElement* NextOfKind(const CElement& top, int kind, const CElement* after);
// The element's index among its parent's children of its kind; -1 without parent.
GW_API int IndexAmongKind(const CElement& element);

// New elements (ProjectCommands.h NewElement) come with their registered extensions.
// Inserts at the position among all children (-1 or beyond the end appends); the element.
GW_API CElement* InsertChildAt(CElement& parent, std::unique_ptr<CElement> child, int position = -1);
// A deep copy with fresh ids: names, numbers, attributes, data, extensions' data.
GW_API std::unique_ptr<CElement> CopyElement(const CElement& element);
// Removes the child and deletes it; false when it is no child of parent.
GW_API bool RemoveChild(CElement& parent, const CElement* child);
// Marks the element for the next project update and the project as changed.
GW_API void MarkModified(CElement& element);

// The data node of a room, storey or distributor; a copy (null without data).
GW_API ProNodePtr GetElementData(const CElement& element);
GW_API void SetElementData(CElement& element, const CProNodeBase* node);

// The project: its element (kind 0), its root element (the first building; null without), the riser
// list of a network (0 drinking water, 1 heating, 2 gas; the riser root holds them all) and the
// riser kind of a network.
GW_API CElement& ProjectElement();
GW_API CElement* RootElement();
GW_API CElement* GetRiserList(int netType);
GW_API int RiserKindOf(int netType);

// Project state seen by the modules.
GW_API bool IsProjectLoadingOrClosing();
GW_API void SetProjectLoadingOrClosing(bool on);
// Brings the project up to date: every element marked modified since the last update has its
// extensions recalculate it (event 2), then the views are refreshed. The check run's update (12144) too.
GW_API int UpdateProject();
GW_API int SelectProjectElementInTree();
// A show-element request (module number, element id) for the navigator; false when nothing shows it.
GW_API bool PostShowElement(int module, int elementId);
// The three project-information values: the window messages the desktop sends about a project
// element dragged from its tree (registered on first use): [0] asks whether a window takes desktop
// elements (lParam 0), [1] an element dragged over a window, [2] an element dropped on it (lParam the
// element each).
GW_API const unsigned* ProjectInfoValues();
GW_API void SetProjectInfoValues(unsigned a, unsigned b, unsigned c);

// What a module registers.
struct GW_API CViewPageRecord {
  int module = 0;
  int kind = 0;
  std::string caption;
  std::string caption2;
  std::string viewClass;
  int flag = 0;
};
// A report theme entry: caption, module, element kind, routine (Calc entries) or fill routine (the
// CAD module's), flags, and the child entries it owns.
struct GW_API CReportThemeEntry {
  ~CReportThemeEntry();
  std::string caption;
  int module = 0;
  int kind = 0;
  std::function<bool(int, int)> routine;
  void* fill = nullptr;
  bool flag = false;
  int value = 0;
  std::vector<std::unique_ptr<CReportThemeEntry>> entries;
};
// A module's element kind that the user may insert below elements of the parent kind.
struct GW_API CInsertableKind {
  int module = 0;
  int kind = 0;
  int parentKind = 0;
  std::string key;
  std::string caption;
};
// A module's command for the frame: its picture (an image of the module's strip, 20 x 20), its text
// as the module's string table has it ("<status prompt>\n<tool tip>"), and the view class that answers
// it (empty: every view of the module). The frame shows it as a tool-bar button and in the module's
// menu while a view that answers it is shown.
struct GW_API CModuleCommand {
  int module = 0;
  int command = 0;
  int image = -1;
  std::shared_ptr<const ui::CImageList> strip;
  std::string text;
  std::string viewClass;
};
struct GW_API CModuleRegistrations {
  std::vector<std::pair<int, std::string>> titles;
  std::vector<CViewPageRecord> viewPages;
  std::vector<std::pair<int, int>> mainKinds;  // module, kind
  std::vector<CModuleCommand> commands;
  std::vector<std::pair<int, int>> disabledCommands;
  std::vector<CReportThemeEntry*> reportRoots;  // owned by the modules
  std::vector<CInsertableKind> insertableKinds;
};
GW_API CModuleRegistrations& Registrations();
GW_API void RegisterModuleTitle(int module, const std::string& title);
GW_API void RegisterViewPage(const CViewPageRecord& record, int flag);
GW_API void RegisterMainKind(int module, int kind, CElement* root);
// The tool-bar image of a module's command; a module's command registered again replaces its record.
// Modules may register the same command (each for its own view).
GW_API void SetCommandImage(const CModuleCommand& command);
// Takes out a module's commands (its end).
GW_API void UnregisterCommandImages(int module);
GW_API void RegisterReportRoot(CReportThemeEntry* root);
GW_API void RegisterInsertableKind(const CInsertableKind& record);
// The kinds a module lets the user insert below an element of the parent kind, in registration order.
GW_API std::vector<CInsertableKind> InsertableKindsBelow(int parentKind);
GW_API void UnregisterReportRoot(CReportThemeEntry* root);

// Named services with a node: the answer node, null for an unknown service. "CreateDefHk" is the
// library's own: a leaf "room:riser:a:b:c:d:value" makes a heating surface in the room with a riser
// link to the riser and answers a leaf with its id.
using ServiceFn = std::function<ProNodePtr(const CProNodeBase&)>;
GW_API void RegisterService(const std::string& name, ServiceFn fn);
GW_API ProNodePtr CallService(const std::string& name, const CProNodeBase& request);
// The requests the library's "CreateDefHk" served, as their leaf texts.
GW_API std::vector<std::string>& CreateDefHkRequests();

// The project's print-layout setting (a file or folder of the report layouts).
GW_API std::string GetPrintLayoutSetting();
GW_API void SetPrintLayoutSetting(const std::string& setting);

// Profile name of a module key (the program's profile for every key).
GW_API std::string ProfileNameOfModule(const std::string& key);

// Tests: forgets the registrations, classes, services and requests.
GW_API void ResetModuleRegistrations();

}  // namespace gw
