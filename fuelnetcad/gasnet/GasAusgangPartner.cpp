// The gas outlet's link to its partner inlet.
#include "mvkGasAusgang.h"

#include "GasNetContainer.h"

#include "CtrString.h"
#include "EntityUtil.h"
#include "NetModel.h"
#include "cad/Database.h"

namespace fuelnet {

const mvkRuntimeClass mvkGasAusgang::classMvkGasAusgang = {"mvkGasAusgang", sizeof(mvkGasAusgang),
                                                           &mvkGasAusgang::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasAusgang::CreateObject() {
  return std::make_unique<mvkGasAusgang>();
}

mvkGasAusgang::mvkGasAusgang() = default;
mvkGasAusgang::~mvkGasAusgang() = default;

// Only the first stored handle counts. An empty list and an invalid handle both give an empty
// text, which getPartner takes as no partner.
std::string mvkGasAusgang::getPartnerHandle() const {
  if (partnerHandles.empty() || !isValidHandle(partnerHandles.front())) return {};
  return partnerHandles.front();
}

// From calcState 2 on the partner is looked up among the container's components. Before that it is
// built from the drawing entity and owned by partnerCopy_, so the next such call or unlinkPartner
// ends the life of the pointer returned here.
mvkNetBauteil* mvkGasAusgang::getPartner() const {
  const std::string text = getPartnerHandle();
  mvkNetContainer* container = getNetContainer();
  if (text.empty() || !container) return nullptr;
  if (container->calcState >= 2) return container->findBauteilByHandle(text);
  partnerCopy_ = container->createComponentFromEntity(text, {2, 8, 9});
  return partnerCopy_.get();
}

// The old link is dropped before the new handle is checked, so an empty, invalid or unknown handle
// leaves the outlet without a partner.
void mvkGasAusgang::setPartner(const std::string& text) {
  partnerHandles.clear();
  partners.clear();
  mvkNetContainer* container = getNetContainer();
  if (text.empty() || !isValidHandle(text) || !container) return;
  if (container->calcState >= 2) {
    if (mvkNetBauteil* partner = container->findBauteilByHandle(text)) {
      partners.push_back(partner);
      partnerHandles.push_back(text);
    }
    return;
  }
  // Before calcState 2 only the handle is kept, because this partner object ends with the block.
  // Its data is written back to the entity, and partners stays empty.
  if (std::unique_ptr<mvkNetBauteil> partner = container->createComponentFromEntity(text, {2, 8, 9})) {
    partnerHandles.assign(1, text);
    partner->writeToEntity(cad::workingDatabase(), {2, 8, 9});
  }
}

std::string mvkGasAusgang::getPartnerName() const {
  const mvkNetBauteil* partner = getPartner();
  return partner ? CtrString::translate(partner->getTypeName().c_str()) : std::string();
}

void mvkGasAusgang::unlinkPartner() {
  partnerHandles.clear();
  partners.clear();
  partnerCopy_.reset();
}

}  // namespace fuelnet
