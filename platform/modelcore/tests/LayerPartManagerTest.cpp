#include "cad/Database.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"

#include <gtest/gtest.h>

namespace {

class LayerPartManagers : public ::testing::Test {
 protected:
  void SetUp() override {
    mvkGewerkRecord trade;
    trade.designation = "Sanitär";
    trade.abbreviation = "SAN";
    ASSERT_TRUE(mvkGewerkeManager::instance()->add("S", trade, &db));
    mvkKomponenteRecord texts;
    texts.designation = "Texte";
    texts.abbreviation = "TXT";
    ASSERT_TRUE(mvkKomponentenManager::add("TEXTE", texts, &db));
    mvkMedienRecord none;
    none.designation = "Ohne";
    none.layerAbbreviation = "$OHNE$";
    ASSERT_TRUE(mvkMedienManager::add("$OHNE$", none, &db));
    mvkMedienRecord cold;
    cold.layerAbbreviation = "TWK";
    ASSERT_TRUE(mvkMedienManager::add("KW", cold, &db));
  }
  cad::Database db;
};

TEST_F(LayerPartManagers, PartsAreFoundAsIdsPerKind) {
  mvkBaseLayerPartManager* trades = mvkGewerkeManager::instance();
  const cad::ObjectId s = trades->getAtDictkuerzel("S", &db);
  ASSERT_FALSE(s.isNull());
  EXPECT_EQ(mvkBaseLayerPartManager::getLayerkuerzel(s), "SAN");
  EXPECT_EQ(mvkBaseLayerPartManager::getBezeichnung(s), "Sanitär");
  // Each kind looks in its own dictionary.
  EXPECT_TRUE(mvkKomponentenManager::instance()->getAtDictkuerzel("S", &db).isNull());
  EXPECT_FALSE(mvkKomponentenManager::instance()->getAtDictkuerzel("TEXTE", &db).isNull());
  EXPECT_TRUE(mvkMedienManager::instance()->getAtDictkuerzel("TEXTE", &db).isNull());
  // The active part is kept per kind.
  EXPECT_EQ(trades->getActDictkuerzel(&db), "");
  ASSERT_TRUE(trades->setActDictkuerzel("S", &db));
  EXPECT_EQ(trades->getActDictkuerzel(&db), "S");
  EXPECT_EQ(mvkKomponentenManager::instance()->getActDictkuerzel(&db), "");
  EXPECT_TRUE(trades->getAtDictkuerzel("H", &db).isNull());
  EXPECT_TRUE(trades->getAtDictkuerzel("S", nullptr).isNull());
  EXPECT_TRUE(trades->getAtDictkuerzel("", &db).isNull());
  EXPECT_EQ(mvkBaseLayerPartManager::getLayerkuerzel({}), "");
  // The record form stays.
  EXPECT_EQ(mvkGewerkeManager::instance()->getAtDictkuerzel("S", &db)->abbreviation, "SAN");
}

TEST(LayerPartDictionaries, AKindsDictionaryIsMadeOnlyForWriting) {
  cad::Database db;
  mvkBaseLayerPartManager* components = mvkKomponentenManager::instance();
  EXPECT_TRUE(components->getDict(&db, false).isNull());
  const cad::ObjectId made = components->getDict(&db, true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(components->getDict(&db, false), made);
  EXPECT_EQ(components->getDict(&db, true), made);
  EXPECT_NE(mvkMedienManager::instance()->getDict(&db, true), made);
  EXPECT_TRUE(components->getDict(nullptr, true).isNull());
}

TEST_F(LayerPartManagers, LayerNameFromPartIds) {
  const mvkBaseLayerPartManager* trades = mvkGewerkeManager::instance();
  const cad::ObjectId trade = trades->getAtDictkuerzel("S", &db);
  const cad::ObjectId texts = mvkKomponentenManager::instance()->getAtDictkuerzel("TEXTE", &db);
  const cad::ObjectId none = mvkMedienManager::instance()->getAtDictkuerzel("$OHNE$", &db);
  const cad::ObjectId cold = mvkMedienManager::instance()->getAtDictkuerzel("KW", &db);
  const cad::ObjectId missing = mvkMedienManager::instance()->getAtDictkuerzel("ZK", &db);
  EXPECT_EQ(mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &texts, &none, true, false),
            "SAN_TXT");
  EXPECT_EQ(mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &texts, &cold, true, false),
            "SAN_TXT_TWK");
  EXPECT_EQ(
      mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &texts, &missing, true, false),
      "SAN_TXT");
  EXPECT_EQ(
      mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &texts, &missing, false, false),
      "");
  EXPECT_EQ(
      mvkFrameworkManager::getLayername(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, false),
      "");
}

}  // namespace

TEST(StoreyManager, StoreysAreCountedAndFoundByNumber) {
  cad::Database db;
  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  EXPECT_EQ(storeys->getCount(&db), 0);
  EXPECT_TRUE(storeys->getAtNummer(0, &db).isNull());
  ASSERT_TRUE(storeys->add("OG1", "1. OG", 1, &db));
  ASSERT_TRUE(storeys->add("EG", "Erdgeschoss", 0, &db));
  EXPECT_FALSE(storeys->add("", "x", 2, &db));
  EXPECT_FALSE(storeys->add("KG", "x", -1, nullptr));
  EXPECT_EQ(storeys->getCount(&db), 2);
  EXPECT_EQ(mvkBaseLayerPartManager::getBezeichnung(storeys->getAtNummer(0, &db)), "Erdgeschoss");
  EXPECT_EQ(mvkBaseLayerPartManager::getBezeichnung(storeys->getAtNummer(1, &db)), "1. OG");
  EXPECT_TRUE(storeys->getAtNummer(2, &db).isNull());
  EXPECT_EQ(mvkGewerkeManager::instance()->getCount(&db), 0);
  EXPECT_EQ(storeys->getCount(nullptr), 0);
}

TEST(StoreyManager, StoreyRecordsKeepTheirLevelsInDictionaryOrder) {
  cad::Database db;
  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  mvkGeschossRecord cellar{"KG", "Keller", 0, true, -2800, 0, 0, 0};
  mvkGeschossRecord ground{"EG", "Erdgeschoss", 1, false, 3000, 120, 300, 200};
  ASSERT_TRUE(storeys->add(cellar, &db));
  ASSERT_TRUE(storeys->add(ground, &db));
  ASSERT_TRUE(storeys->add("OG", "Obergeschoss", 2, &db));
  std::vector<cad::ObjectId> ids = storeys->getIds(&db);
  ASSERT_EQ(ids.size(), 3u);
  std::unique_ptr<mvkGeschossRecord> first = mvkGeschossManager::getRecord(ids[0]);
  std::unique_ptr<mvkGeschossRecord> second = mvkGeschossManager::getRecord(storeys->getAtNummer(1, &db));
  std::unique_ptr<mvkGeschossRecord> plain = mvkGeschossManager::getRecord(storeys->getAtNummer(2, &db));
  ASSERT_TRUE(first && second && plain);
  EXPECT_EQ(first->key, "KG");
  EXPECT_EQ(first->height, -2800);
  EXPECT_EQ(second->key, "EG");
  EXPECT_EQ(second->designation, "Erdgeschoss");
  EXPECT_FALSE(second->active);
  EXPECT_EQ(second->floorBuildUp, 120);
  EXPECT_EQ(second->suspendedCeiling, 300);
  EXPECT_EQ(second->slab, 200);
  EXPECT_TRUE(plain->active);
  EXPECT_EQ(plain->height, 0);
  EXPECT_EQ(mvkGeschossManager::getRecord(cad::ObjectId()), nullptr);
}

TEST(LayerFramework, AppendedPartsKeepTheFirstRecordAndNameTheLayer) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  EXPECT_TRUE(FrameworkHelpers::appendMedium("Rücklauf", "RL", "RL", 172, 35, "RL"));
  EXPECT_TRUE(FrameworkHelpers::appendMedium("anders", "RL", "XX", 1, 1, "Continuous"));
  EXPECT_TRUE(FrameworkHelpers::appendGewerk("Heizung", "H", "HZ", "Planung Heizung 2D"));
  EXPECT_TRUE(FrameworkHelpers::appendKomponente("Zeichnen", "ZEICHNEN", "ZCH", 256, -1));
  EXPECT_FALSE(FrameworkHelpers::appendKomponente("leer", "", "", 7, 25));
  auto medium = mvkMedienManager::getAtDictkuerzel("RL", &db);
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->designation, "Rücklauf");
  EXPECT_EQ(medium->lineType, "RL");
  EXPECT_EQ(medium->colorIndex, 172);
  EXPECT_EQ(mvkGewerkeManager::instance()->getAtDictkuerzel("H", &db)->description, "Planung Heizung 2D");
  EXPECT_EQ(FrameworkHelpers::GetLayerNameFor("H", "ZEICHNEN", "RL", true), "HZ_ZCH_RL");
  EXPECT_EQ(FrameworkHelpers::GetLayerNameFor("G", "SYMBOLE", "$OHNE$", true), "G_SYMBOLE");
  cad::setWorkingDatabase(nullptr);
}

TEST(LayerFramework, StoreyLevelsStackFromTheGround) {
  cad::Database db;
  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  const int heights[] = {-2500, 3000, 2800};
  for (int i = 0; i < 3; ++i) {
    mvkGeschossRecord record;
    record.height = heights[i];
    ASSERT_TRUE(storeys->appendRec("S" + std::to_string(i), record, i, &db));
  }
  storeys->updateRecordPoints(&db);
  const double levels[] = {-2500, 0, 3000};
  for (int i = 0; i < 3; ++i) {
    auto record = mvkGeschossManager::getRecord(storeys->getAtNummer(i, &db));
    ASSERT_TRUE(record);
    EXPECT_DOUBLE_EQ(record->level, levels[i]) << i;
    EXPECT_EQ(record->key, "S" + std::to_string(i));
  }
  auto first = mvkGeschossManager::getRecord(storeys->getAtNummer(0, &db));
  first->active = false;
  EXPECT_TRUE(mvkGeschossManager::putRecord(storeys->getAtNummer(0, &db), *first));
  EXPECT_FALSE(mvkGeschossManager::getRecord(storeys->getAtNummer(0, &db))->active);
  EXPECT_FALSE(mvkGeschossManager::putRecord(cad::ObjectId(), *first));
}
