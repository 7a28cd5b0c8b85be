/*
 * Supplies a translated report title, one shared edition profile, help ids for dialog templates
 * and fixed version numbers. Callers of the accessor get a reference to the same profile, so a
 * reset through Activate shows wherever that reference is held.
 */
#include "CtrString.h"
#include "HeatingCadApp.h"

#include <map>

std::string CEditionProfile::GetReportTitle() const {
  return CtrString::translate("Marvek Heizungsrohrnetz");
}

void CEditionProfile::Activate() {
  *this = CEditionProfile();
}

CEditionProfile& getEditionProfile() {
  static CEditionProfile profile;
  return profile;
}

// The module's dialog templates and the framework's it shows, with their help topics.
unsigned getHeatingDialogHelpId(unsigned templateId) {
  static const std::map<unsigned, unsigned> topics = {
      {102, 7001},   {151, 7002},   {254, 7003},   {2112, 7004},  {14117, 7005}, {27100, 7000}, {27152, 7008},
      {27153, 7075}, {27154, 7009}, {27155, 7010}, {27157, 7011}, {27158, 7012}, {27160, 7013}, {27161, 7014},
      {27166, 7015}, {27167, 7016}, {27168, 7017}, {27210, 7018}, {27401, 7019}, {27410, 7080}, {30002, 7020},
      {30003, 7021}, {30004, 7022}, {30005, 7023}, {30007, 7024}, {30013, 7025}, {30015, 7026}, {30032, 7104},
      {30033, 7082}, {30042, 7027}, {30043, 7028}, {30045, 7029}, {30047, 7030}, {30074, 7031}, {30075, 7032},
      {30076, 7033}, {30077, 7034}, {30078, 7035}, {30079, 7036}};
  auto it = topics.find(templateId);
  // The topic sits above the low 16 bits: template 102 gives 7001 · 65536 = 458817536. An unlisted
  // template gives 0.
  return it == topics.end() ? 0 : it->second * 65536u;
}

int AcadVersionInfo::getDwgVersion(int* version) {
  // Callers that need only the returned number may pass null.
  if (version) *version = 31;
  return 8;
}

int AcadVersionInfo::releaseMinorVersion() {
  return 0;
}
