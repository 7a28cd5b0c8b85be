/*
 * Finds components, segments and flow paths of an installation by number or by drawing handle. The
 * free functions do the searching, a linear walk over a list of pointers that skips null entries
 * and stops at the first match, and the methods choose the lists to be walked. When nothing
 * matches they return false and leave the output pointer as it was. The report and text lists are
 * created at the first request.
 */
#include "NetAnlage.h"

#include "Fliessweg.h"
#include "NetBauteil.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"

mvkNetAnlage::mvkNetAnlage(int32_t anlageNumber) : number(anlageNumber) {}

// Defined here, where ReportUtil.h makes mvkReportUtil a complete type, which deleting the owned
// report list requires.
mvkNetAnlage::~mvkNetAnlage() = default;

bool findBauteilInList(const std::vector<mvkNetBauteil*>& list, int32_t number, mvkNetBauteil*& found) {
  for (mvkNetBauteil* component : list)
    if (component && component->getNumber() == number) {
      found = component;
      return true;
    }
  return false;
}

bool findBauteilInList(const std::vector<mvkNetBauteil*>& list, const std::string& handle,
                       mvkNetBauteil*& found) {
  for (mvkNetBauteil* component : list)
    if (component && component->getHandle() == handle) {
      found = component;
      return true;
    }
  return false;
}

bool findTeilstreckeInList(const std::vector<mvkNetTeilstrecke*>& list, int32_t number,
                           mvkNetTeilstrecke*& found) {
  for (mvkNetTeilstrecke* segment : list)
    if (segment && segment->number == number) {
      found = segment;
      return true;
    }
  return false;
}

// The handle is that of a component, not of the segment: the result is the first segment that
// contains the component.
bool findTeilstreckeInList(const std::vector<mvkNetTeilstrecke*>& list, const std::string& handle,
                           mvkNetTeilstrecke*& found) {
  mvkNetBauteil* component = nullptr;
  for (mvkNetTeilstrecke* segment : list)
    if (segment && segment->findBauteilByHandle(handle, component)) {
      found = segment;
      return true;
    }
  return false;
}

bool mvkNetAnlage::findBauteilByNumber(int32_t wanted, mvkNetBauteil*& found) const {
  return findBauteilInList(bauteile, wanted, found);
}

bool mvkNetAnlage::findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  return findBauteilInList(bauteile, handle, found);
}

// The normal segments are searched before the ring segments, so a number present in both lists
// yields the normal one.
bool mvkNetAnlage::findTeilstreckeByNumber(int32_t wanted, mvkNetTeilstrecke*& found) const {
  return findTeilstreckeInList(teilstrecken, wanted, found) ||
         findTeilstreckeInList(ringTeilstrecken, wanted, found);
}

bool mvkNetAnlage::findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const {
  return findTeilstreckeInList(teilstrecken, handle, found) ||
         findTeilstreckeInList(ringTeilstrecken, handle, found);
}

bool findFliesswegInList(const std::vector<mvkNetFliessweg*>& list, int32_t number, mvkNetFliessweg*& found) {
  for (mvkNetFliessweg* path : list)
    if (path && path->number == number) {
      found = path;
      return true;
    }
  return false;
}

bool mvkNetAnlage::findFliesswegByNumber(int32_t wanted, mvkNetFliessweg*& found) const {
  return findFliesswegInList(fliesswege, wanted, found);
}

// Goes two levels down, asking each path whether one of its segments holds the component. If
// several paths run through it, the first in the list wins.
bool mvkNetAnlage::findFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const {
  mvkNetTeilstrecke* segment = nullptr;
  for (mvkNetFliessweg* path : fliesswege)
    if (path && path->findTeilstreckeOf(handle, segment)) {
      found = path;
      return true;
    }
  return false;
}

// The installation keeps ownership: callers must not delete the list, and the pointer is valid
// only as long as the installation lives. Later calls return the same list.
mvkReportUtil* mvkNetAnlage::getReportList() {
  if (!reportList_) reportList_ = std::make_unique<mvkReportUtil>();
  return reportList_.get();
}

std::vector<std::string>* mvkNetAnlage::getTextList() {
  if (!textList_) textList_ = std::make_unique<std::vector<std::string>>();
  return textList_.get();
}
