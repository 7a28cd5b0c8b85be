#include "GasTestDrawing.h"
#include "GasTestKatalog.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include "ArticleDb.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "RohrNetzSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

using Names = std::vector<std::string>;

// The catalogue "GAS1" with its gas tables and the pipe system "Gas" of "Gassys.Systeme.ST".
class GasKandidatenTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    ASSERT_NE(systemTable_ = gastest::gasTestKatalog("GasKandidaten.txt", boxes_), nullptr);
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    getActiveGasContainer()->herstellerKatalog = "GAS1";
  }
  void TearDown() override {
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    GasTestDrawing::TearDown();
  }
  template <class T>
  std::unique_ptr<T> part(int dn) {
    auto made = std::make_unique<T>();
    gastest_point(*made, 0);
    gastest_point(*made, 100);
    made->nennweite = dn;
    made->pipesOnly = 0;
    made->setRohrsystemDaten(CRohrNetzSystem::Get(systemTable_, "Gas"));
    return made;
  }
  static void gastest_point(mvkNetBauteil& component, double x) {
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point = {x, 0, 0};
    component.addAnschluss(std::move(connection));
  }
  // The handles the component offers for the catalogue (its own when empty).
  Names offered(mvkNetBauteil& component, const std::string& catalogue = "") {
    Names handles, texts;
    component.getAdditionalData(catalogue, handles, texts);
    EXPECT_EQ(handles.size(), texts.size());
    return handles;
  }
  void meterAt(mvkNetBauteil& component, int type, int onePipe) {
    if (meter_.getAnschlussAnzahl() == 0) {
      gastest_point(meter_, 100);
      gastest_point(meter_, 200);
    }
    meter_.meterType = type;
    meter_.onePipe = onePipe;
    component.getAnschluss(1)->neighbour = &meter_;
    meter_.getAnschluss(0)->neighbour = &component;
  }

  os::RecordingMessageBoxHost boxes_;
  CMatTableBody* systemTable_ = nullptr;
  mvkGasZaehler meter_;
};

TEST_F(GasKandidatenTest, CocksOfTheirFormVariantAndSize) {
  auto cock = part<mvkGasHahn>(25);
  Names handles, texts;
  cock->getAdditionalData("", handles, texts);
  EXPECT_EQ(handles, Names{"HAHN25"});
  EXPECT_EQ(texts, Names{"Kugelhahn DN 25"});
  cock->angleForm = 1;
  EXPECT_EQ(offered(*cock), Names{"HAHN25E"});
  cock->angleForm = 0;
  cock->variantFlag = 1;
  EXPECT_EQ(offered(*cock), Names{"HAHN25V"});
  // An unknown catalogue offers nothing, and the cock's own catalogue comes back.
  cock->catalogue = "EIGEN";
  EXPECT_EQ(offered(*cock, "KEINER"), Names{});
  EXPECT_EQ(cock->catalogue, "EIGEN");
  EXPECT_EQ(offered(*cock, "GAS1"), Names{"HAHN25V"});
  EXPECT_EQ(cock->catalogue, "EIGEN");
  // "#FED": the lists stay as they are.
  cock->fed = 1;
  handles = {"alt"};
  cock->getAdditionalData("GAS1", handles, texts);
  EXPECT_EQ(handles, Names{"alt"});
  // Without pipe-system data nothing is looked up.
  cock->fed = 0;
  cock->setRohrsystemDaten(nullptr);
  EXPECT_EQ(offered(*cock), Names{});
}

TEST_F(GasKandidatenTest, MeterCocksFitTheMeter) {
  struct Case {
    int type, onePipe;
    Names cock, tae;
  } cases[] = {{3, 1, {"ZH1"}, {"ZH2"}}, {5, 1, {"ZH3"}, {}}, {3, 0, {"ZH5"}, {}}, {0, 1, {}, {}}};
  for (const Case& c : cases) {
    auto cock = part<mvkGasHahn>(25);
    cock->meterCock = 1;
    meterAt(*cock, c.type, c.onePipe);
    EXPECT_EQ(offered(*cock), c.cock) << c.type << " " << c.onePipe;
    auto tae = part<mvkGasTAE>(25);
    tae->meterDevice = 1;
    meterAt(*tae, c.type, c.onePipe);
    EXPECT_EQ(offered(*tae), c.tae) << c.type << " " << c.onePipe;
  }
  // A second cock behind the meter asks for the pair.
  auto cock = part<mvkGasHahn>(25);
  auto behind = part<mvkGasHahn>(25);
  cock->meterCock = 1;
  meterAt(*cock, 3, 1);
  meter_.getAnschluss(1)->neighbour = behind.get();
  behind->getAnschluss(0)->neighbour = &meter_;
  EXPECT_EQ(offered(*cock), Names{"ZH6"});
  // No meter: nothing.
  cock->getAnschluss(1)->neighbour = nullptr;
  EXPECT_EQ(offered(*cock), Names{});
}

TEST_F(GasKandidatenTest, ThermalShutOffDevicesByVariantCode) {
  auto tae = part<mvkGasTAE>(25);
  EXPECT_EQ(offered(*tae), Names{"TAE25"});
  tae->gkh = 1;
  tae->variantFlag = 0;
  EXPECT_EQ(offered(*tae), Names{"TAE25Z"});
  tae->variantFlag = 1;  // code 2: none in the catalogue
  EXPECT_EQ(offered(*tae), Names{});
  tae->gkh = 0;
  tae->angleForm = 1;
  EXPECT_EQ(offered(*tae), Names{"TAE25E"});
}

TEST_F(GasKandidatenTest, GasSocketsAndHoses) {
  auto socket = part<mvkGasVerbraucher>(15);
  socket->gasSocket = 1;
  socket->setKey = "HERDSET";
  EXPECT_EQ(offered(*socket), (Names{"SET-AP", "SD-AP"}));
  socket->surfaceMounted = 0;
  EXPECT_EQ(offered(*socket), (Names{"SET-UP", "SD-UP"}));
  socket->socketWithTae = 0;
  socket->setKey = "KEINSET";
  EXPECT_EQ(offered(*socket), Names{});

  auto appliance = part<mvkGasVerbraucher>(15);
  Names handles, texts;
  appliance->getAdditionalData("", handles, texts);
  EXPECT_EQ(handles, (Names{"", "SCHL15"}));
  EXPECT_EQ(texts, (Names{"Kein Schlauchset verwenden", "Schlauch DN 15"}));
  // Every neighbour a pipe and the chosen catalogue: the pipe system's own hoses.
  appliance->pipesOnly = 1;
  EXPECT_EQ(offered(*appliance), (Names{"", "SCHL15S"}));
  EXPECT_EQ(offered(*appliance, "GAS2"), (Names{""}));
  appliance->setRohrsystemDaten(nullptr);
  EXPECT_EQ(offered(*appliance), (Names{""}));
  appliance->noChoice = 1;
  EXPECT_EQ(offered(*appliance), Names{});
}

}  // namespace
}  // namespace fuelnet
