#pragma once

#include "ProNode.h"
#include "groundwork/Api.h"
#include "groundwork/Project.h"

#include <functional>
#include <string>
#include <vector>

// What the library keeps for the exchange of elements with a CAD program beside the desktop: the
// drawing handles of elements, the selected element, the project's state, view requests, notes, the
// building-takeover request, the room-label settings and the handle map. Elements are those of the
// central object's project; they are kept by id, so a deleted element is simply not found.
namespace gw {

// Element types the exchange tells apart.
enum ElementType : int {
  kTypeBuilding = 2,
  kTypeStorey = 3,
  kTypeRadiator = 5000,
};

// Handles: two kinds, each in two variants, kept on the element (CElement::cadHandles), so they end
// with it.
enum HandleKind : int { kHandleFirst = 0, kHandleSecond = 1 };
GW_API std::string GetElementHandle(const CElement* element, int kind, int variant);
GW_API void SetElementHandle(const CElement* element, int kind, int variant, const std::string& handle);
GW_API void ClearElementHandles();
// The element of the project that has the handle as a handle of the kind (either variant); null for
// an empty handle or none.
GW_API CElement* FindElementByHandle(const std::string& handle, int kind);
// The drawing objects that belong to an element besides its own handles (pipes of a circuit, the
// parts of a radiator ...).
GW_API void AddElementObjectHandle(const CElement* element, const std::string& handle);
// The element itself or its first descendant, depth first, that has the handle in any kind or
// variant or among its drawing objects; null when none has.
GW_API CElement* SearchHandle(CElement* from, const std::string& handle);
// The elements of a type in the project, depth first.
GW_API std::vector<CElement*> GetElementList(int type);

// The library's selection: the element last selected in an element tree (or set here); null when
// none or when it is no longer in the project (any of its roots).
GW_API CElement* GetSelectedElement();
GW_API void SetSelectedElement(const CElement* element);

// The project's state: open (with a view) from a new or opened project until it is emptied, and
// the library's CAD mode.
GW_API bool IsProjectOpen(bool withView);
GW_API void SetProjectOpen(bool open, bool withView);
GW_API bool GetCadMode();
GW_API void SetCadMode(bool on);
GW_API bool CanTakeDataOver(int a, int b);
GW_API void SetCanTakeDataOver(bool can);
// The drawing the project was taken from.
GW_API std::string GetProjectCadDrawing();
GW_API void SetProjectCadDrawing(const std::string& drawing);

// A view request: what the takeover view or a found element's view is asked to show.
struct GW_API CViewRequest {
  int first = 0;
  int second = 0;
  int elementKey = 0;
};
// The building-takeover request: one record for the whole run.
GW_API CViewRequest& GetBuildingTakeoverRequest();
// The view kind of the CAD takeover, and the value the library gives for an element key (the type of
// the element with that key, 0 for none).
inline constexpr int kCadTakeoverValue = 0x90;
GW_API int GetCadTakeoverValue();
GW_API int GetTakeoverValueForKey(int key);

// Entry points whose work lies in the library's views; each is recorded in call order with its
// arguments ("PrepareTakeover", "ShowTakeoverView 144 0 7" ...).
GW_API void PrepareTakeover();
GW_API void RefreshElementState();
GW_API void ShowTakeoverView(const CViewRequest& request);
GW_API void TakeBuildingOver(int argument);
GW_API void CompleteNewProject();
GW_API void NotifyProjectChanged();
// The library's own zoom to an element's drawing object.
GW_API void ZoomToElement(const CElement* element, const std::string& handle);
GW_API const std::vector<std::string>& InterplayCalls();
GW_API void ClearInterplayCalls();

// Shows an element in a view of the kind (with its owner for kind 0x60): recorded, then handed to the
// handler when one is set.
struct GW_API CShowRequest {
  int kind = 0;
  int elementId = 0;
  const CElement* element = nullptr;
};
using ShowRequestHandler = std::function<void(const CShowRequest&)>;
GW_API void SetShowRequestHandler(ShowRequestHandler handler);
GW_API void RequestShow(int kind, int elementId, const CElement* element = nullptr);
GW_API const std::vector<CShowRequest>& ShowRequests();

// A note in the output pane: one block of text (text kind 0 of the output receiver); also kept.
GW_API void WriteNote(const std::string& text);
GW_API const std::vector<std::string>& Notes();

// A new building element appended below the project's data root (a fresh id, type 2).
GW_API CElement* NewBuildingElement();
// The first building below the data root, null when there is none.
GW_API CElement* GetFirstBuilding();
// The building's storeys as a node: "Gebaeude" (value: the building's name) with one child
// "Geschoss" per storey (value: its name) holding the child "Id" (the storey's id).
GW_API ProNodePtr GetBuildingNode(const CElement* building);
// The handle map of a drawing ("DwgHdlMap"): each child names an element id and carries the
// drawing handle as its value, which becomes the element's first handle (variant 0). Children with
// unknown ids or no handle are passed over. Answers the number of handles taken.
GW_API int TakeDrawingHandles(const CProNodeBase& map);

// Room-label settings (per drawing). The colour is a colour index: 0 by block, 1-255, 256 by layer.
struct GW_API CLabelSettings {
  std::string blockName;
  int colour = 256;
  std::string layer;
};
GW_API CLabelSettings& GetLabelSettings();
// The colour as the CAD program takes it; indexes outside 0-256 become 256 (by layer).
GW_API double ConvertLabelColour(int colour);

// Programs the library names: the product browser, and the companion program of the project
// (empty when there is none).
GW_API std::string GetProductBrowserPath();
GW_API void SetProductBrowserPath(const std::string& path);
GW_API std::string GetProjectProgram();
GW_API void SetProjectProgram(const std::string& path);

// Back to a fresh state (tests).
GW_API void ResetInterplayState();

}  // namespace gw
