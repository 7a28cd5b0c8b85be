/*
 * Ties the module into its host application: it publishes the settings variables, registers the
 * drinking-water medium group, defines the drawing settings and owns the module's shared records.
 * createModuleRecords makes those records and lends them out through global pointers and hooks,
 * and releaseModuleRecords takes them back before destroying them. Both initApp and
 * registerServices call createModuleRecords, so it must stay repeatable. unRegisterServices undoes
 * the set-up, with the base class last.
 */
#include "PotableCadApp.h"

#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "DrawingData.h"
#include "LineTypeFilters.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetModelHooks.h"
#include "UmgebungDaten.h"
#include "cad/ClassDictionary.h"
#include "cad/ResBuf.h"
#include "modelcore/LayerParts.h"

#include <map>

namespace {
PotableCadApp*& PotableCadAppPointer() {
  static PotableCadApp* app = nullptr;
  return app;
}

// The module's records while its services are set up.
struct PotableModuleRecords {
  // Owned here, while other code reaches it through the pointer set by setC1988ConfigPtr; that
  // pointer must be cleared before this one is reset.
  std::unique_ptr<C1988Config> config;
  cad::ResBufPtr applications;  // (1001 "MARVEK") (1001 "MARVEK_1988")
  std::unique_ptr<BauteilStammdatenManager> stammdaten;
};
PotableModuleRecords& ModuleRecords() {
  static PotableModuleRecords records;
  return records;
}

struct PotableDrawingSetting {
  const char* key;
  enum Kind { kReal, kText, kInt } kind;
  // Used for kReal and kInt rows only; kText rows start as an empty string whatever stands here.
  double number;
};
constexpr PotableDrawingSetting kPotableDrawingSettings[] = {
    {"ZEICHNUNGSEINHEIT", PotableDrawingSetting::kReal, 1.0},
    {"STDVERTEILER_1988", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_SYM", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TWK", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TWW", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TWM", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TWR", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TWZ", PotableDrawingSetting::kText, 0},
    {"LAYER_TW_TEXT", PotableDrawingSetting::kText, 0},
    {"TW_BUILDINGMAX", PotableDrawingSetting::kInt, 1},
    {"TW_MODE", PotableDrawingSetting::kInt, 0},
};

struct PotableLineAttribute {
  // lineTypes is one string with the line types joined by semicolons, so KW covers four of them
  // and the other rows one.
  const char *key, *display, *lineTypes;
};
constexpr PotableLineAttribute kPotableLineAttributes[] = {{"KW", "Kaltwasser", "TWK;TWKE;TWKR;FEL"},
                                                           {"WW", "Warmwasser", "TWW"},
                                                           {"MW", "Mischwasser", "TWM"},
                                                           {"RW", "Ringleitung", "TWR"},
                                                           {"ZK", "Zirkulation", "TWZ"}};
}  // namespace

PotableCadApp* getPotableCadApp() {
  return PotableCadAppPointer();
}

void setPotableCadApp(PotableCadApp* app) {
  PotableCadAppPointer() = app;
}

// Publishes its own variables at once, so the application object constructed last provides the
// settings that getMarvekVars returns.
PotableCadApp::PotableCadApp(os::HINSTANCE instance)
    : MvkAppDbx("PotableCad12", instance), vars_(new MARVEKVARS()) {
  setMarvekVars(vars_);
}

// The module never destroys its application object; one made and destroyed elsewhere takes its
// settings service with it.
PotableCadApp::~PotableCadApp() {
  // Withdraws the global pointer only if it still refers to this object's variables; a later
  // application's settings stay installed. It must come before the delete, or the pointer would
  // dangle.
  if (getMarvekVars() == vars_) setMarvekVars(nullptr);
  delete vars_;
}

std::shared_ptr<const cad::RxClass> PotableCadApp::isA() {
  // The lookup runs once and its result is kept for the process, so the class has to be registered
  // before the first call.
  static const std::shared_ptr<const cad::RxClass> descriptor = cad::findClass("PotableCadApp");
  return descriptor;
}

int PotableCadApp::initApp() {
  if (MvkAppDbx::initApp() != kRetOK) return kRetError;
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  // The group may exist from an earlier call; the check keeps the group and its attributes from
  // being added twice.
  if (!groups.FindGroup("MG_TW", "", "")) {
    groups.AddGroup("MG_TW", getLangText("Rohrnetz Trinkwasser"), "S");
    for (const PotableLineAttribute& a : kPotableLineAttributes)
      groups.AddAttribute("MG_TW", a.key, a.display, a.lineTypes);
  }
  readDrawingSettings(vars_);
  createModuleRecords();
  return kRetOK;
}

// Lowers the calculation level to kCaptured when a drawing is set up, so results of an earlier
// calculation do not count for it. A lower level is left as it is.
int PotableCadApp::initDwg() {
  if (C1988Config* config = getC1988ConfigPtr(); config && config->calcLevel > C1988Config::kCaptured)
    config->calcLevel = C1988Config::kCaptured;
  return MvkAppDbx::initDwg();
}

int PotableCadApp::saveDwg() {
  return MvkAppDbx::saveDwg();
}

int PotableCadApp::registerServices() {
  // A base class failure is passed on unchanged, and no records are made in that case.
  if (int status = MvkAppDbx::registerServices(); status != kRetOK) return status;
  createModuleRecords();
  return kRetOK;
}

int PotableCadApp::unRegisterServices() {
  // Goes first, so the records and their hooks are gone before the base class takes down its own
  // services.
  releaseModuleRecords();
  removeMediumGroups();
  return MvkAppDbx::unRegisterServices();
}

void PotableCadApp::readDrawingSettings(MARVEKVARS* vars) {
  if (!vars) return;
  for (const PotableDrawingSetting& s : kPotableDrawingSettings) {
    switch (s.kind) {
      case PotableDrawingSetting::kReal:
        vars->addDouble(s.key, &s.number, kVarsDrawing);
        break;
      case PotableDrawingSetting::kText: {
        // The add calls take the start value by address, so a named variable is needed even for an
        // empty text or a converted integer.
        const std::string empty;
        vars->addString(s.key, &empty, kVarsDrawing);
        break;
      }
      case PotableDrawingSetting::kInt: {
        const int value = static_cast<int>(s.number);
        vars->addInt(s.key, &value, kVarsDrawing);
        break;
      }
    }
  }
}

void PotableCadApp::removeMediumGroups() {
  CMediumGroups::GetInstance()->RemoveGroup("MG_TW");
}

// Safe to repeat in one session: the configuration and the component data manager are made only if
// missing, so settings already changed survive a second call. The application names, drawing
// hooks, ambient medium key and line type filters are set again on each call.
void createModuleRecords() {
  PotableModuleRecords& records = ModuleRecords();
  setTwAppNames({"MARVEK", "MARVEK_1988"});
  installDrawingDataHooks();
  if (!records.config) {
    records.config = std::make_unique<C1988Config>();
    // Defaults are filled in before the pointer is published, so readers never see a half-prepared
    // configuration.
    records.config->SetDefaults();
    setC1988ConfigPtr(records.config.get());
  }
  if (!records.stammdaten) {
    records.stammdaten = std::make_unique<BauteilStammdatenManager>();
    setBauteilStammdatenManager(records.stammdaten.get());
    // The network model reads record values through this.
    setStammdatenValueLookup([](const BauteilStammdatensatz* record, const std::string& key) {
      // A null record yields an empty list, so the network model can ask without checking first.
      return record ? record->getValues(key) : std::vector<std::string>();
    });
  }
  setAmbientMediumKey("DIN1988");
  fillLineTypeFilters();
}

// Order matters here: the drawing data goes first, while the records still exist, and global
// access to a record is withdrawn before the record is destroyed. Afterwards createModuleRecords
// can build everything anew, because the emptied pointers count as missing.
void releaseModuleRecords() {
  PotableModuleRecords& records = ModuleRecords();
  releaseDrawingData();
  // Clears the global pointer only if it refers to this configuration; one installed by other code
  // is left alone.
  if (getC1988ConfigPtr() == records.config.get()) setC1988ConfigPtr(nullptr);
  records.config.reset();
  // Removed before the manager goes, so no lookup can reach records that are being destroyed.
  setStammdatenValueLookup(nullptr);
  records.stammdaten.reset();  // unregisters itself
  records.applications.reset();
}

const cad::ResBuf* getTwAppNames() {
  return ModuleRecords().applications.get();
}

// Builds a chain with one 1001 item per name, in the given order. An empty list leaves no chain,
// so getTwAppNames then returns null. The old chain is freed, which ends pointers fetched earlier.
void setTwAppNames(const std::vector<std::string>& names) {
  std::vector<cad::ResItem> items;
  for (const std::string& name : names) items.push_back({1001, name});
  PotableModuleRecords& records = ModuleRecords();
  records.applications.reset();
  if (!items.empty()) records.applications = cad::chainFromItems(items);
}

std::string CModuleProfile::GetReportTitle() const {
  return getLangText("Marvek Trinkwasserberechnung");
}

void CModuleProfile::Fill() {
  stockListKey = "M1988STL";
  manufacturerKey = "MARVEK";
  userCatalogueKey = "RN_USER";
}

CModuleProfile& getModuleProfile() {
  static CModuleProfile profile;
  return profile;
}

// Turns a dialog template number into a help id by placing the topic in the upper 16 bits:
// template 129 has topic 8114 and gives 8114 * 65536 = 531759104. A template that is not in the
// table gives 0.
unsigned mapPotableDialogHelpId(unsigned templateId) {
  static const std::map<unsigned, unsigned> topics = {
      {129, 8114},   {151, 8098},   {190, 8115},   {206, 8069},   {254, 8137},   {2110, 8090},  {2112, 8101},
      {2113, 8102},  {6040, 8118},  {9003, 8145},  {20105, 8001}, {20130, 8047}, {20135, 8108}, {20136, 8046},
      {20138, 8023}, {20141, 8022}, {20142, 8024}, {20147, 8049}, {20149, 8045}, {20151, 8016}, {20152, 8010},
      {20153, 8006}, {20154, 8004}, {20155, 8015}, {20156, 8009}, {20157, 8014}, {20158, 8005}, {20159, 8017},
      {20160, 8012}, {20161, 8011}, {20163, 8018}, {20167, 8008}, {20168, 8019}, {20170, 8003}, {20171, 8007},
      {20172, 8002}, {20176, 8058}, {20177, 8054}, {20178, 8059}, {20179, 8031}, {20189, 8035}, {26109, 8071},
      {26127, 8070}, {26133, 8121}, {26134, 8122}, {27210, 8067}, {27225, 8110}, {30003, 8091}, {30005, 8068},
      {30015, 8066}, {30036, 8117}, {30037, 8116}, {30038, 8143}, {30040, 8074}, {30041, 8075}, {30042, 8077},
      {30043, 8076}, {30044, 8093}, {30045, 8078}, {30046, 8079}, {30047, 8131}, {30048, 8130}, {30049, 8144},
      {30050, 8126}, {30051, 8123}, {30052, 8138}, {30053, 8139}, {30054, 8133}, {30055, 8113}, {30056, 8111},
      {30057, 8112}, {30058, 8109}, {30061, 8129}, {30063, 8128}, {30065, 8140}, {30066, 8141}, {30067, 8132},
      {30068, 8136}, {30069, 8120}, {30070, 8134}, {30071, 8119}, {30072, 8135}, {30073, 8142}, {30076, 8013},
      {30079, 8127}, {30080, 8124}};
  // This template is its own help id and is returned unshifted, so it must not go through the
  // table.
  if (templateId == 26128) return 26128;
  auto it = topics.find(templateId);
  return it == topics.end() ? 0 : it->second * 65536u;
}
