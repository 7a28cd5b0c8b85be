// What the build checks and tells after forming the network: the mixing valves along the flow paths,
// the report marks, the systems' names and list, the calculation of every system.
#include "EntityUtil.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "ReportUtil.h"

#include <cstdlib>

using heating::mvkNetAnlage;
using heating::mvkNetBauteil;
using heating::mvkNetFliessweg;
using heating::mvkNetTeilstrecke;

namespace {

// Checks the formed network and presents its results. checkMixers pairs the mixing valves of each
// flow path like nested brackets and stores the pairs in the path. showReportMarks draws markers
// and links on request, fillAnlagenList names and lists the systems, and calculateAll runs the
// calculation for each of them. The methods work on the container's flow paths and systems, so the
// network has to be built first.
void checksMixerError(mvkReportUtil& messages, const mvkNetFliessweg& path, const mvkNetBauteil& component) {
  // The message shows componentNumber plus one, so 4 reads as 5. The const_cast is there because
  // addError takes a pointer to a non-const part.
  messages.addError(
      2, heating::hzLang("Fehler Mischer"),
      heating::hzFormatLang("Bauteil %ld: Anzahl Mischer und Gegenbauteile stimmen nicht überein !",
                            static_cast<long>(component.componentNumber) + 1),
      path.number, 0, const_cast<mvkNetBauteil*>(&component), HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

void checksDrawLink(const mvkNetBauteil& from, const mvkNetBauteil& to) {
  drawLine({from.getCenter(), to.getCenter()}, "REPORT", 4, 0.0);
}

}  // namespace

// Valves before the consumer are pushed into mischer, and valves after it are popped against them
// into gegenbauteile. Supply valves M1, M2 and then return valves R1, R2 give slot 1 = M2/R1 and
// slot 0 = M1/R2. False means the count does not work out, or more than five valves follow each
// other.
bool mvkNetContainer::checkMixers() {
  mvkReportUtil& messages = *getReportList();
  // Index 0 is the holder of the segments, not a flow path.
  for (size_t i = 1; i < fliesswege.size(); ++i) {
    mvkNetFliessweg& path = *fliesswege[i];
    if (path.endBauteil && path.endBauteil->typeCode == heating::kHzEndbauteil) continue;
    // The slots may still hold valves from an earlier check, which would upset the comparison
    // below.
    std::fill(std::begin(path.mischer), std::end(path.mischer), nullptr);
    std::fill(std::begin(path.gegenbauteile), std::end(path.gegenbauteile), nullptr);
    int depth = 0;
    bool returnSide = false;
    for (const mvkNetTeilstrecke* segment : path.teilstrecken) {
      // Asks each segment for one valve, so a segment fills at most one slot.
      if (mvkNetBauteil* mixer = segment->findComponentByType(heating::kHzMischventil)) {
        if (!returnSide) {
          // The path has five slots, 0 to 4. A sixth supply valve would be written behind the
          // array.
          if (depth == 5) {
            messages.addError(
                2, heating::hzLang("Fehler Mischer"),
                heating::hzFormatLang("Fehler in Fließweg %ld:\n   Mehr als 5 Mischer hintereinander "
                                      "werden nicht berechnet !",
                                      static_cast<long>(path.number)),
                path.number);
            return false;
          }
          path.mischer[depth++] = mixer;
        } else if (depth == 0) {
          // A return-side valve without a supply-side partner: no slot to store it in.
          checksMixerError(messages, path, *mixer);
          if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
          return false;
        } else {
          path.gegenbauteile[--depth] = mixer;
        }
      }
      // Set after the valve test, so a valve in the same segment as the consumer still counts as
      // supply side.
      if (segment->hasEndComponent()) returnSide = true;
    }
    if (depth != 0) {
      // Finds the innermost valve without a partner. With M1, M2 and a single return valve R1,
      // slot 1 is complete and depth stays 1, so M1 in slot 0 is reported.
      for (int slot = 4; slot >= 0; --slot) {
        if ((path.mischer[slot] != nullptr) == (path.gegenbauteile[slot] != nullptr)) continue;
        checksMixerError(messages, path,
                         path.mischer[slot] ? *path.mischer[slot] : *path.gegenbauteile[slot]);
        if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
        return false;
      }
    }
    for (int slot = 0; slot < 5; ++slot) {
      mvkNetBauteil* mixer = path.mischer[slot];
      if (!mixer) continue;
      const RESBUFCLASS* list = mixer->getXData();
      const mvkNetBauteil* partner = list ? mvkNetBauteil::findLinkedComponent(*list) : nullptr;
      // Compares the pair found along the path with the partner named in the valve's own data. A
      // difference, or missing data, is reported but does not make the check fail.
      if (partner != path.gegenbauteile[slot]) checksMixerError(messages, path, *mixer);
    }
  }
  return true;
}

void mvkNetContainer::showReportMarks() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  int mark = 0;
  vars->addInt("MARKIERUNG", &mark, kVarsConfig);
  // Without a stored value, or with 0, nothing is drawn.
  if (!vars->getInt("MARKIERUNG", &mark, kVarsConfig) || mark == 0) return;
  showMarkers();
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture) return;
  const FliesswegLookup lookup(*this);  // each link compares the flow paths of both ends
  for (const auto& component : capture->components) {
    auto* part = dynamic_cast<mvkNetBauteil*>(component.get());
    const RESBUFCLASS* list = part ? part->getXData() : nullptr;
    if (const mvkNetBauteil* linked = list ? mvkNetBauteil::findLinkedComponent(*list) : nullptr)
      checksDrawLink(*part, *linked);
  }
  for (mvkNetObject* object : capture->thirdList) {
    auto* outlet = dynamic_cast<mvkNetBauteil*>(object);
    mvkNetBauteil* inlet = nullptr;
    // inlet stays null for entries that are not strand outlets, and these draw no link.
    if (outlet && outlet->typeCode == heating::kHzStrangausgang) outlet->accessValue(76, &inlet, 0);
    if (inlet) checksDrawLink(*outlet, *inlet);
  }
}

// Gives unnamed systems a numbered name and, if a list is passed, fills it with names and systems.
// Returns the position of the current system in that list; 0 also stands for no list or no match.
int mvkNetContainer::fillAnlagenList(std::vector<std::pair<std::string, mvkNetAnlage*>>* list) {
  if (list) list->clear();
  const std::string unnamed = heating::hzLang("Unbenannte Anlage");
  const std::string prefix = unnamed + " ";
  long highest = 0;
  // The highest number in use is found before any name is given, so new names do not collide. With
  // "Unbenannte Anlage 3" and "Unbenannte Anlage 7" present, the next one gets 8. A suffix that is
  // not a number counts as 0.
  for (mvkNetAnlage* system : anlagen) {
    const std::string name = system->getSourceName();
    if (name.compare(0, prefix.size(), prefix) == 0)
      highest = std::max(highest, std::strtol(name.c_str() + prefix.size(), nullptr, 10));
  }
  long counter = highest + 1;
  int current = 0;
  for (mvkNetAnlage* system : anlagen) {
    // A system's name is its source's (a boiler's or strand inlet's comment).
    if (system->getSourceName().empty()) system->setSourceName(unnamed + " " + std::to_string(counter++));
    if (!list) continue;
    if (system == currentAnlage) current = static_cast<int>(list->size());
    list->emplace_back(system->getSourceName(), system);
  }
  return current;
}

void mvkNetContainer::calculateAll() {
  // currentAnlage points to the system being calculated during each run, so the user's choice is
  // kept here and restored at the end.
  mvkNetAnlage* kept = currentAnlage;
  if (HzCalculationRun* run = getHzCalculationRun())
    for (mvkNetAnlage* system : anlagen) {
      currentAnlage = system;
      run->calculateNetwork(*system);
    }
  // Reset even when there is no calculation run to carry out.
  if (CHeizungConfig* config = getHeizungConfig()) config->temperatureChoice = 0;
  currentAnlage = kept;
}

// Looks at each system's own report list, not the common one, and returns the first system with
// errors, or null if there is none.
mvkNetAnlage* mvkNetContainer::findAnlageWithErrors() {
  for (mvkNetAnlage* system : anlagen)
    if (system->getReportList()->hasErrors()) return system;
  return nullptr;
}
