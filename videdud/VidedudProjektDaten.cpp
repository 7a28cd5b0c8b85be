/*
 * Keeps the settings shared by the walls of a project and the actions that change them.
 * Construction and output settings lie in one array, divided at kVerkleidung, and each part has
 * its own setter: the first marks the project as modified itself, the second leaves that to
 * ChooseDruckOption. New walls take cladding and floor build-up from here, while existing walls
 * are updated by SetConstruction and, after a question, by ChangeStandardAufbau.
 */
#include "VidedudProjektDaten.h"

#include "VidedudProElement.h"
#include "VidedudValues.h"
#include "groundwork/ProElements.h"
#include "os/MessageBox.h"

namespace videdud {

CVidedudProjektDaten::CVidedudProjektDaten() : gw::CProElex("VIDEDUD", kModule) {}

bool CVidedudProjektDaten::SetFussbodenaufbau(double value) {
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!(value >= 0 && value <= 250)) return false;
  if (value != fussbodenaufbau_) {
    fussbodenaufbau_ = value;
    if (element) gw::MarkModified(*element);
  }
  return true;
}

void CVidedudProjektDaten::SetConstruction(Field f, int value) {
  if (f > kVerkleidung || values_[f] == value) return;
  values_[f] = value;
  if (element) gw::MarkModified(*element);
  // Only the cladding is also stored in the walls. Walls that already have the value are left
  // alone and need no new calculation.
  if (f != kVerkleidung) return;
  for (gw::CElement* e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, nullptr); e;
       e = gw::NextOfKind(gw::ProjectElement(), gw::kProVorwand, e))
    if (CVidedudProElement* wall = WallOf(e))
      if (wall->verkleidung != value) {
        wall->verkleidung = value;
        wall->MarkModified();
      }
}

void CVidedudProjektDaten::SetOutput(Field f, int value) {
  if (f > kVerkleidung && f < kFieldCount) values_[f] = value;
}

// The node holds the thirteen integers and, as a fourteenth value, the standard floor build-up.
bool CVidedudProjektDaten::ReadData(ProNodePtr node) {
  if (!node || node->name != "VIDEDUD") return false;
  const CProAttBase* list = node->FindAtt("Liste");
  std::vector<double> v;
  // A missing, unreadable or short list leaves the present values in place and is still reported
  // as read.
  if (!list || !SplitValues(list->value, v) || v.size() < kFieldCount) return true;
  for (int i = 0; i < kFieldCount; ++i)
    values_[static_cast<std::size_t>(i)] = static_cast<int>(v[static_cast<std::size_t>(i)]);
  // A build-up that is missing or outside 0 to 250, the range SetFussbodenaufbau accepts, becomes
  // 100.
  fussbodenaufbau_ =
      v.size() > kFieldCount && v[kFieldCount] >= 0 && v[kFieldCount] <= 250 ? v[kFieldCount] : 100;
  return true;
}

ProNodePtr CVidedudProjektDaten::WriteData() {
  auto node = std::make_unique<CProNodeBase>("VIDEDUD");
  std::vector<double> v(values_.begin(), values_.end());
  v.push_back(fussbodenaufbau_);
  node->AddAtt("Liste", JoinValues(v));
  return node;
}

void CVidedudProjektDaten::OnEvent(int event) {
  (void)event;
}

// Null if the project carries no such data; callers have to provide their own defaults.
CVidedudProjektDaten* ProjektDaten() {
  return dynamic_cast<CVidedudProjektDaten*>(gw::GetElex(gw::ProjectElement(), "VIDEDUD"));
}

void ShowAquaKsHinweis() {
  os::AfxMessageBox(Tx("Zur Befestigung der Aqua-KS Verkleidungsplatten\nsind bauseitige Eternit "
                       "Hydropanel-Schrauben\nerforderlich."),
                    os::MB_ICONINFORMATION);
}

// The hint appears whenever 1 is chosen, even if it was set before.
void ChooseVerkleidung(CVidedudProjektDaten& data, int value) {
  data.SetConstruction(CVidedudProjektDaten::kVerkleidung, value);
  if (value == 1) ShowAquaKsHinweis();
}

// False means only that the value was refused. Answering no still returns true, because the
// project standard has already changed and just the walls keep theirs.
bool ChangeStandardAufbau(CVidedudProjektDaten& data, double value) {
  const double before = data.GetFussbodenaufbau();
  if (!data.SetFussbodenaufbau(value)) return false;
  gw::CElement& project = gw::ProjectElement();
  if (value == before || !gw::NextOfKind(project, gw::kProVorwand, nullptr)) return true;
  if (os::AfxMessageBox(Tx("Soll die geänderte Aufbauhöhe auf alle Vorwände im Projekt übertragen werden?"),
                        os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
    return true;
  for (gw::CElement* e = gw::NextOfKind(project, gw::kProVorwand, nullptr); e;
       e = gw::NextOfKind(project, gw::kProVorwand, e))
    if (CVidedudProElement* wall = WallOf(e))
      wall->Set(CVidedudProElement::kFussbodenaufbau, CVidedudMass::Number(value));
  return true;
}

void ChooseDruckOption(CVidedudProjektDaten& data, CVidedudProjektDaten::Field field, int value) {
  const int before = data.Get(field);
  data.SetOutput(field, value);
  // Only these four output settings mark the project as modified; the others change without a
  // trace in its state.
  const bool marks = field == CVidedudProjektDaten::kSchienen || field == CVidedudProjektDaten::kVerbinder ||
                     field == CVidedudProjektDaten::kBeplankungAusgabe ||
                     field == CVidedudProjektDaten::kSpachtel;
  if (marks && before != value && data.element) gw::MarkModified(*data.element);
}

}  // namespace videdud
