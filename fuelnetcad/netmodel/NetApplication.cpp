// The module's network application: one container, label and display-colour object per open drawing.
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"

#include "cad/Database.h"

#include <algorithm>

namespace fuelnet {

namespace {
std::unique_ptr<mvkNetObject> createNetApplication() {
  return std::make_unique<mvkNetApplication>();
}

// Holds the one application object. As a function-local static it exists from the first call on,
// whichever code asks first.
std::unique_ptr<mvkNetApplication>& applicationInstance() {
  static std::unique_ptr<mvkNetApplication> instance;
  return instance;
}

// The cast is tested before ownership moves. If the class is unknown or of another type the result
// is null, and an object of the wrong type is destroyed with `made`. Releasing before the test
// would leak it.
template <class T>
std::unique_ptr<T> createByName(const std::string& className) {
  std::unique_ptr<mvkNetObject> made = createObjectByName(className);
  auto* typed = dynamic_cast<T*>(made.get());
  if (!typed) return nullptr;
  made.release();
  return std::unique_ptr<T>(typed);
}
}  // namespace

const mvkRuntimeClass mvkNetApplication::classMvkNetApplication = {
    "mvkNetApplication", sizeof(mvkNetApplication), &createNetApplication};

mvkNetApplication::mvkNetApplication() {
  deleteAll();
}

mvkNetApplication::~mvkNetApplication() {
  deleteAll();
}

// Created on first use, with the class named by getApplicationClassName(). The result is null when
// that class is not registered or is not an application; the next call then tries again.
mvkNetApplication* mvkNetApplication::getInstance() {
  if (!applicationInstance())
    applicationInstance() = createByName<mvkNetApplication>(getApplicationClassName());
  return applicationInstance().get();
}

void mvkNetApplication::releaseInstance() {
  applicationInstance().reset();
}

void mvkNetApplication::hideWaitMessage() {
  if (gasWait().hide) gasWait().hide();
}

// Points the three active pointers at the drawing's objects and leaves null where it has none. The
// answer is true only when all three were found; openDrawing() reads the null pointers to see what
// is missing.
bool mvkNetApplication::activate(cad::Database* db) {
  activeContainer = nullptr;
  for (const auto& container : containers)
    if (container->database() == db) activeContainer = container.get();
  activeLabel = nullptr;
  for (const auto& label : labels)
    if (label.db == db) activeLabel = label.object.get();
  activeColor = nullptr;
  for (const auto& colour : colours)
    if (colour.db == db) activeColor = colour.object.get();
  return activeContainer && activeLabel && activeColor;
}

// Follows a change of the working drawing when asked, and switches label and colour along with the
// container. If the working drawing has no container, the previous active one is returned
// unchanged.
mvkNetContainer* mvkNetApplication::getActiveContainer() {
  cad::Database* working = cad::workingDatabase();
  if (working && (!activeContainer || activeContainer->database() != working))
    for (const auto& container : containers)
      if (container->database() == working) {
        activate(working);
        break;
      }
  return activeContainer;
}

// activate() has just cleared the pointers of missing kinds, so each test below stands for this
// drawing. The add methods make the new object the active one. The settings are read at the end,
// once the container knows its database, and also when only a label or colour had to be added.
void mvkNetApplication::openDrawing(cad::Database* db) {
  if (activate(db)) return;
  // Only the kinds the drawing lacks are made: a drawing never gets a second container.
  if (!activeContainer)
    if (std::unique_ptr<mvkNetContainer> container = createByName<mvkNetContainer>(getContainerClassName())) {
      container->setDatabase(db);
      addContainer(std::move(container));
    }
  if (!activeColor)
    if (std::unique_ptr<mvkNetObject> colour = createObjectByName("mvkGasDisplayColor"))
      addDisplayColor(std::move(colour), db);
  if (!activeLabel)
    if (std::unique_ptr<mvkNetObject> label = createObjectByName("mvkGasLabel"))
      addLabel(std::move(label), db);
  mvkNetObject::registerRegApps();
  if (activeContainer) activeContainer->readSettings();
}

// Answers true only if a container, a label and a colour object were all found and removed;
// whatever exists is removed in either case.
bool mvkNetApplication::closeDrawing(cad::Database* db) {
  bool container = false, label = false, colour = false;
  // Going backwards keeps the remaining indexes valid, since erase() moves only the elements
  // behind the removed one. The active pointer is compared and cleared before the erase, or it
  // would point at a destroyed object.
  for (size_t i = containers.size(); i-- > 0;)
    if (containers[i]->database() == db) {
      if (activeContainer == containers[i].get()) activeContainer = nullptr;
      containers.erase(containers.begin() + static_cast<std::ptrdiff_t>(i));
      container = true;
    }
  // The same removal for labels and colours; taking the active pointer by reference lets it clear
  // the member itself.
  auto drop = [db](std::vector<PerDrawing<mvkNetObject>>& list, mvkNetObject*& active) {
    bool found = false;
    for (size_t i = list.size(); i-- > 0;)
      if (list[i].db == db) {
        if (active == list[i].object.get()) active = nullptr;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        found = true;
      }
    return found;
  };
  label = drop(labels, activeLabel);
  colour = drop(colours, activeColor);
  return container && label && colour;
}

std::vector<cad::Database*> mvkNetApplication::getDatabases() const {
  std::vector<cad::Database*> databases;
  for (const auto& container : containers) databases.push_back(container->database());
  return databases;
}

// The active pointers do not own anything and point into these lists, so they have to be cleared
// together with them.
void mvkNetApplication::deleteAll() {
  containers.clear();
  labels.clear();
  colours.clear();
  activeContainer = nullptr;
  activeLabel = nullptr;
  activeColor = nullptr;
}

// Takes ownership and makes the container active. The pointer is to the object and not to the list
// slot, so it stays valid when the vector grows. A null container leaves the active one unchanged.
void mvkNetApplication::addContainer(std::unique_ptr<mvkNetContainer> container) {
  if (!container) return;
  containers.push_back(std::move(container));
  activeContainer = containers.back().get();
}

// The label object is stored with its database beside it, because activate() and closeDrawing()
// find it by that pointer.
void mvkNetApplication::addLabel(std::unique_ptr<mvkNetObject> label, cad::Database* db) {
  if (!label) return;
  labels.push_back({std::move(label), db});
  activeLabel = labels.back().object.get();
}

void mvkNetApplication::addDisplayColor(std::unique_ptr<mvkNetObject> colour, cad::Database* db) {
  if (!colour) return;
  colours.push_back({std::move(colour), db});
  activeColor = colours.back().object.get();
}

}  // namespace fuelnet
