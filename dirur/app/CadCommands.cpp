/*
 * Carries out the frame's CAD menu commands and works out their enabled and checked states.
 * OnCommand and OnUpdate share one set of ids: the first dispatches to a handler, the second asks
 * the project and the CAD connection whether that handler can do anything. Handlers find an
 * element through the current view or the selection, turn it into a handle string and send that to
 * the CAD side; selecting runs the other way, from a picked handle back to an element. Handlers
 * that exchange commands hold a CExchangeScope meanwhile, and the callbacks in context_ are
 * optional, so they are tested before use.
 */
#include "FrameCommands.h"

#include "MainView.h"
#include "Shell.h"
#include "cadlink/CadConnection.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "os/MessageBox.h"

#include <cstdio>

namespace dirur {

namespace {

constexpr const char* kNoElementFound = "Kein zugeordnetes Element gefunden !";

cadlink::ICadConnection& Cad() {
  return cadlink::GetCadConnection();
}

// The element's handle for showing and zooming: the second handle, else the first (variant 0).
std::string ShowHandle(const gw::CElement* element) {
  std::string handle = gw::GetElementHandle(element, gw::kHandleSecond, 0);
  if (handle.empty()) handle = gw::GetElementHandle(element, gw::kHandleFirst, 0);
  return handle;
}

// Tries kinds 0 and 1, each with variants 0 and 1, and stops at the first non-empty handle.
// ShowHandle looks at variant 0 only, so an element can pass here and still yield nothing there.
bool HasAnyHandle(const gw::CElement* element) {
  for (int kind = 0; kind < 2; ++kind)
    for (int variant = 0; variant < 2; ++variant)
      if (!gw::GetElementHandle(element, kind, variant).empty()) return true;
  return false;
}

// Sends a node named by the handle; true when a reply came.
bool SendHandle(const std::string& command, const std::string& handle) {
  CProNodeBase node(handle);
  ProNodePtr reply = Cad().SendCommand(command, &node, 1);
  return reply != nullptr;
}

void NoElementMessage() {
  os::AfxMessageBox(Tr(kNoElementFound), os::MB_OK);
}

struct HandleTry {
  int kind;
  int variant;
};

}  // namespace

// The result says whether the id belongs to this class, not whether the command worked: a handler
// that gives up early still yields true.
bool CCadCommands::OnCommand(UINT id) {
  switch (id) {
    case kCmdTakeBuildingOver:
      OnTakeBuildingOver();
      return true;
    case kCmdNewProjectFromCad:
      OnNewProjectFromCad();
      return true;
    case kCmdSelectInCad:
      OnSelectInCad();
      return true;
    case kCmdShowInCad:
      OnShowInCad();
      return true;
    case kCmdZoomInCad:
      OnZoomInCad();
      return true;
    case kCmdHandStoreysOver:
      OnHandStoreysOver();
      return true;
    case kCmdTakeHandleMap:
      OnTakeHandleMap();
      return true;
    case kCmdRoomLabels:
      OnRoomLabels();
      return true;
    case kCmdLink:
      OnLink();
      return true;
    default:
      return false;
  }
}

bool CCadCommands::OnUpdate(UINT id, bool& enabled, bool& checked) {
  checked = false;
  switch (id) {
    case kCmdTakeBuildingOver: {
      // The drawing is asked for only when a takeover is possible. An empty name disables the
      // command explicitly, as otherwise an empty drawing would match a project that has no
      // drawing recorded.
      const std::string drawing = gw::CanTakeDataOver(1, 1) ? Cad().CurrentDrawing() : std::string();
      enabled = !drawing.empty() && drawing == gw::GetProjectCadDrawing();
      return true;
    }
    case kCmdNewProjectFromCad:
      enabled = gw::CanTakeDataOver(1, 1);
      return true;
    case kCmdSelectInCad:
    case kCmdShowInCad: {
      ui::CWnd* view = context_.currentView ? context_.currentView() : nullptr;
      // Without a current view, or with the main view in front, there is nothing to show or select
      // for, so both commands stay disabled.
      enabled = gw::IsProjectOpen(true) && view && !dynamic_cast<CMainView*>(view);
      return true;
    }
    case kCmdZoomInCad: {
      gw::CElement* selected = gw::GetSelectedElement();
      enabled = false;
      // Climbs from the command's element towards the root until a handle turns up. The climb
      // halts at the selected element because that one is tested separately below.
      for (gw::CElement* e = CommandElement(); e && e != selected && !enabled; e = e->parent)
        enabled = HasAnyHandle(e);
      if (!enabled && selected) enabled = HasAnyHandle(selected);
      return true;
    }
    case kCmdHandStoreysOver:
      enabled = gw::IsProjectOpen(false) && gw::GetFirstBuilding() != nullptr;
      return true;
    case kCmdTakeHandleMap:
      enabled = gw::IsProjectOpen(false) && Cad().HasCommand("BqTechGetPinAndHandle");
      return true;
    case kCmdRoomLabels:
      enabled = gw::IsProjectOpen(false);
      return true;
    case kCmdLink:
      enabled = true;
      checked = gw::GetCadMode() && Cad().IsLinked();
      return true;
    default:
      return false;
  }
}

// The view answers kMsgViewElement with an element pointer carried in the LRESULT. Zero, or no
// live view window, falls back to the selected element, so callers must still expect null.
gw::CElement* CCadCommands::CommandElement() const {
  if (ui::CWnd* view = context_.currentView ? context_.currentView() : nullptr; view && view->m_hWnd) {
    if (LRESULT r = view->SendMessage(kMsgViewElement, 0, 0)) return reinterpret_cast<gw::CElement*>(r);
  }
  return gw::GetSelectedElement();
}

void CCadCommands::ShowElementInCad(gw::CElement* element) {
  cadlink::CExchangeScope scope(0, 0);
  const std::string handle = ShowHandle(element);
  if (handle.empty()) {
    os::AfxMessageBox(Tr("CAD-Handle für dieses Element ist unbekannt."), os::MB_OK);
    return;
  }
  SendHandle("BqTechShowElements", handle);
}

void CCadCommands::OnTakeBuildingOver() {
  if (!Cad().LinkOn(3)) return;
  gw::CViewRequest& request = gw::GetBuildingTakeoverRequest();
  request.first = gw::GetCadTakeoverValue();
  const gw::CElement* selected = gw::GetSelectedElement();
  // Key 0 stands for no selection. The key has to be set first, since the second takeover value is
  // looked up from it.
  request.elementKey = selected ? selected->id : 0;
  request.second = gw::GetTakeoverValueForKey(request.elementKey);
  // The request is filled in before the switch, but preparation and display go ahead only once
  // CNoView is in place; a refused switch ends the command here.
  if (!context_.switchView || !context_.switchView("CNoView")) return;
  gw::PrepareTakeover();
  gw::RefreshElementState();
  gw::ShowTakeoverView(request);
}

void CCadCommands::OnNewProjectFromCad() {
  if (!Cad().LinkOn(3)) return;
  if (!context_.switchView || !context_.switchView("CNoView")) return;
  if (context_.newDocument) context_.newDocument();
  // A missing documentModified callback counts as unmodified. An unmodified document gets a
  // building if it has none and is completed; a modified one skips both steps.
  if (!context_.documentModified || !context_.documentModified()) {
    if (!gw::GetFirstBuilding()) gw::NewBuildingElement();
    gw::CompleteNewProject();
  }
  gw::TakeBuildingOver(1);
  gw::NotifyProjectChanged();
  // Needs no test of the callback, because the check before newDocument has already returned if it
  // was unset.
  context_.switchView("CMainView");
}

void CCadCommands::OnShowInCad() {
  // With the focus in the tree, the selected element is meant rather than the view's, and an
  // unknown handle is reported instead of being passed over silently.
  if (context_.treeHasFocus && context_.treeHasFocus()) {
    ShowElementInCad(gw::GetSelectedElement());
    return;
  }
  const std::string handle = ShowHandle(CommandElement());
  if (handle.empty()) return;
  cadlink::CExchangeScope scope(0, 0);
  if (!SendHandle("BqTechShowElements", handle)) NoElementMessage();
}

void CCadCommands::OnZoomInCad() {
  gw::CElement* element = CommandElement();
  if (const std::string handle = ShowHandle(element); !handle.empty()) {
    cadlink::CExchangeScope scope(0, 0);
    // The command is chosen by what the CAD side offers. If it has neither, command is null and
    // the short-circuit below shows the message without calling SendHandle.
    const char* command = Cad().HasCommand("BqTechZoomElements") ? "BqTechZoomElements"
                          : Cad().HasCommand("BaseZoomEntities") ? "BaseZoomEntities"
                                                                 : nullptr;
    if (!command || !SendHandle(command, handle)) NoElementMessage();
    return;
  }
  std::string found;
  const gw::CElement* owner = nullptr;
  int foundVariant = 0;
  // Stores the hit's handle, element and variant in the outer variables. Since found is
  // overwritten on each try, it is meaningful only when the lambda returns true.
  auto tryOrder = [&](const gw::CElement* e, std::initializer_list<HandleTry> order) {
    for (const HandleTry& t : order) {
      found = gw::GetElementHandle(e, t.kind, t.variant);
      if (!found.empty()) {
        owner = e;
        foundVariant = t.variant;
        return true;
      }
    }
    return false;
  };
  bool have = false;
  for (const gw::CElement* e = element; e && !have; e = e->parent)
    have = tryOrder(
        e, {{gw::kHandleFirst, 0}, {gw::kHandleFirst, 1}, {gw::kHandleSecond, 0}, {gw::kHandleSecond, 1}});
  // The selected element is the last resort, with variant 0 of both kinds before variant 1. If
  // only first/1 and second/0 exist, this order picks second/0, whereas the climb above would pick
  // first/1.
  if (!have) {
    if (const gw::CElement* selected = gw::GetSelectedElement())
      have = tryOrder(
          selected,
          {{gw::kHandleFirst, 0}, {gw::kHandleSecond, 0}, {gw::kHandleFirst, 1}, {gw::kHandleSecond, 1}});
  }
  if (!have) return;
  const int type = owner->kind;
  // Variant 1 handles of kinds 2 to 5 and 8 are zoomed through the element itself; other hits go
  // to the connection by handle alone.
  if (foundVariant == 1 && ((type >= 2 && type <= 5) || type == 8)) {
    gw::ZoomToElement(owner, found);
    return;
  }
  cadlink::CExchangeScope scope(0, 0);
  Cad().ZoomToHandle(found);
}

bool CCadCommands::ShowFound(gw::CElement* element, int kind, const char* note) {
  // Kind 0x60 is requested by the parent's id, or 0 without a parent, with the element passed
  // along; other kinds use the element's own id.
  if (kind == 0x60)
    gw::RequestShow(kind, element->parent ? element->parent->id : 0, element);
  else
    gw::RequestShow(kind, element->id);
  if (note) gw::WriteNote(note);
  return true;
}

void CCadCommands::OnSelectInCad() {
  if (!gw::GetCadMode()) return;
  std::string handle;
  cadlink::CPickResult pick;
  {
    // The inner block ends the exchange before the project is searched or a message box opens.
    cadlink::CExchangeScope scope(1, 1);
    if (Cad().HasCommand("BqTechSelectElement")) {
      if (ProNodePtr reply = Cad().SendCommand("BqTechSelectElement", nullptr, 1))
        if (const CProAttBase* code = reply->FindAtt("RetCode")) handle = code->value;
    } else if (pick.Pick(Tr("\nObjekt wählen:")) == 5100) {
      handle = pick.Handle();
    }
  }
  if (handle.empty()) return;

  // Found as a handle of the element itself.
  const bool first = gw::FindElementByHandle(handle, gw::kHandleFirst) != nullptr;
  // The first handle kind wins when both match, and that outcome also decides the view kind and
  // the command posted afterwards.
  gw::CElement* element = first ? gw::FindElementByHandle(handle, gw::kHandleFirst)
                                : gw::FindElementByHandle(handle, gw::kHandleSecond);
  if (element) {
    // Zero remains for kinds not listed. Some kinds depend on the match: 5500 found by its first
    // handle gives 0x70, by its second 0.
    int kind = 0;
    switch (element->kind) {
      case 6:
        kind = 0x40;
        break;
      case 9:
        kind = first ? 0x80 : 0;
        break;
      case 5000:
        kind = 0x60;
        break;
      case 5500:
        kind = first ? 0x70 : 0;
        break;
      case 5504:
        kind = first ? 0x80 : 0;
        break;
      default:
        break;
    }
    ShowFound(element, kind, nullptr);
    if (context_.postCommand) context_.postCommand(first ? kCmdFoundAsFirst : kCmdFoundAsSecond);
    return;
  }

  // Else the buildings' elements, then the manifolds.
  gw::CElement& root = gw::GetCentralObject().Project().Root();
  // Kept as a fallback for the manifold search below; the buildings are searched first.
  gw::CElement* projectFind = gw::SearchHandle(&root, handle);
  for (const auto& child : root.children) {
    if (child->kind != gw::kTypeBuilding) continue;
    gw::CElement* hit = gw::SearchHandle(child.get(), handle);
    if (!hit) continue;
    // A hit of a kind not handled in this loop does not end the search; the next building is
    // tried.
    if (hit->kind >= 2 && hit->kind <= 5) {
      ShowFound(hit, 0x10, nullptr);
      return;
    }
    if (hit->kind == gw::kTypeRadiator) {
      ShowFound(hit, 0x60, Tr("Heizkörper gefunden").c_str());
      return;
    }
    if (hit->kind == 6) {
      ShowFound(hit, 0x70, Tr("Heizfläche/Heizkreis gefunden").c_str());
      return;
    }
  }
  gw::CElement* manifold = nullptr;
  for (gw::CElement* listed : gw::GetElementList(8))
    if ((manifold = gw::SearchHandle(listed, handle))) break;
  if (!manifold) manifold = projectFind;
  if (manifold && (manifold->kind == 9 || manifold->kind == 10)) {
    char note[256];
    // The translated text serves as the format, so each translation must keep exactly one %d. Id 7
    // gives "Verteiler 7 gefunden" in the untranslated text; longer results are cut to the buffer.
    std::snprintf(note, sizeof note, Tr("Verteiler %d gefunden").c_str(), manifold->id);
    ShowFound(manifold, 0x71, note);
    return;
  }
  os::MessageBox(nullptr, Tr("Das gewählte Objekt ist im aktuellen Projekt nicht vorhanden."), Tr("Hinweis"),
                 os::MB_OK | os::MB_ICONERROR);
}

void CCadCommands::OnHandStoreysOver() {
  ProNodePtr node = gw::GetBuildingNode(gw::GetFirstBuilding());
  if (!node) return;
  cadlink::CExchangeScope scope(1, 1);
  ProNodePtr reply = Cad().SendCommand("BqTechSetGeschosse", node.get(), 1);
  node.reset();
  if (!reply) return;
  if (const CProAttBase* code = reply->FindAtt("RetCode"); code && code->value == "eOk")
    (void)reply->FindAtt("RetVal");
}

void CCadCommands::OnTakeHandleMap() {
  cadlink::CExchangeScope scope(1, 1);
  ProNodePtr reply = Cad().SendCommand("BqTechGetPinAndHandle", nullptr, 1);
  // A reply under another name is ignored, leaving the project's handles untouched.
  if (reply && reply->name == "DwgHdlMap") gw::TakeDrawingHandles(*reply);
}

void CCadCommands::OnRoomLabels() {
  cadlink::CExchangeScope scope(1, 0);
  Cad().BeginSettings();
  const gw::CLabelSettings& labels = gw::GetLabelSettings();
  std::string block = labels.blockName;
  // Searching from index 1 requires a character before the colon: "C:\a" matches at 1. Absolute
  // paths are used unchanged, while a plain name such as "Room" becomes
  // "User-Standards/Labels/Room.DWG" below the standards base.
  const bool absolute = block.find(":\\", 1) != std::string::npos ||
                        block.find(":/", 1) != std::string::npos || (!block.empty() && block[0] == '/');
  if (!absolute) {
    const std::string language = context_.uiLanguage ? context_.uiLanguage() : gw::GetUiLanguage();
    block =
        gw::LocalizePath(gw::GetUserStandardsBase() + "User-Standards/Labels/" + block + ".DWG", language);
  }
  // Each variable is defined before its value is set, and all three pairs sit between
  // BeginSettings and CommitSettings.
  Cad().DefineVariable("RAUMBESCHRIFTUNGS_BLOCK", "", 0);
  Cad().SetText("RAUMBESCHRIFTUNGS_BLOCK", block);
  Cad().DefineVariable("RAUMBESCHRIFTUNGS_FARBE", "", 0);
  Cad().SetNumber("RAUMBESCHRIFTUNGS_FARBE", gw::ConvertLabelColour(labels.colour));
  Cad().DefineVariable("RAUMBESCHRIFTUNGS_LAYER", "", 0);
  Cad().SetText("RAUMBESCHRIFTUNGS_LAYER", labels.layer);
  Cad().CommitSettings();
}

void CCadCommands::OnLink() {
  // The check mark's state is turned over: a shown link is cut, anything else links.
  if (gw::GetCadMode() && (!context_.takeViewData || context_.takeViewData()) && Cad().IsLinked())
    Cad().LinkOff();
  else
    Cad().LinkOn(1);
  if (context_.refreshView) context_.refreshView();
}

void CCadCommands::OnActivateApp(bool active) {
  // Losing activation is not passed on, nor is gaining it while unlinked.
  if (active && Cad().IsLinked()) Cad().DesktopActive(1);
}

void CCadCommands::OnFrameClose() {
  Cad().Shutdown();
}

}  // namespace dirur
