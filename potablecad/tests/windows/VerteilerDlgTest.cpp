/*
 * Tests the manifold's edit dialog and its pressure loss attributes on a small network built by
 * the test fixture. The dialog writes to two places: the coefficients belong to the component,
 * while the search radius and the calculation stage sit in the config shared through
 * setC1988ConfigPtr(). The tests therefore check that new coefficients leave the config alone and
 * that a new radius lowers the stage. The last test works without the dialog and reads the losses
 * through getAttributeValue().
 */
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "ModuleHelpers.h"
#include "NetTestSupport.h"
#include "PressureDisplay.h"
#include "RohrTestSupport.h"
#include "Teilstrecke.h"
#include "Verteiler.h"
#include "VerteilerDlg.h"
#include "ZirkDaten.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

namespace {

// A manifold on a drawing entity fed from its own segment, with two outlets in segments of their own.
class VerteilerDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    // The config is handed over by pointer and is destroyed with the test fixture, so TearDown()
    // has to set the pointer back to null.
    setC1988ConfigPtr(&config_);
    config_.method = C1988Config::kDin1988_3;
    config_.manifoldSearchRadius =
        200.1;  // not exact as a float: an untouched field must not count as a change
    config_.calcLevel = C1988Config::kMaterials;
    installTestNetworkWithAnlage();
    manifold_ = makeComponent<Verteiler>(kTwVerteiler, handle_);
    ASSERT_TRUE(manifold_);
    // Pipe i meets connection i of the manifold with its own connection 0 and lies in segment i.
    // The manifold itself is added to segment 0, the feeding one, after the loop.
    for (int i = 0; i < 3; ++i) {
      addComponentConnection(*manifold_);
      pipes_[i] = makeTestRohr(20);
      addComponentConnection(*pipes_[i]);
      NetTestParts::link(manifold_.get(), i, pipes_[i].get(), 0);
      segments_[i] = makeNetTestSegment({pipes_[i].get()}, 1, i);
      pipes_[i]->owningSegment = segments_[i].get();
    }
    segments_[0]->addBauteil(manifold_.get());
    manifold_->owningSegment = segments_[0].get();
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setC1988ConfigPtr(nullptr);
    ComponentRecords::TearDown();
  }

  C1988Config config_;
  std::unique_ptr<Verteiler> manifold_;
  std::unique_ptr<Rohr> pipes_[3];
  std::unique_ptr<mvkNetTeilstrecke> segments_[3];
  ui::ScriptedHost host_;
};

}  // namespace

TEST_F(VerteilerDialog, CoefficientsAloneLeaveRadiusAndCalculationStage) {
  manifold_->zetaEin.setUser(1.2);
  EXPECT_EQ(runComponentEdit(host_, *manifold_, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, CVerteilerDlg::kZetaEin), "1.2");
                               EXPECT_EQ(componentDlgText(d, CVerteilerDlg::kZetaAus), "0");
                               // The reset is open because zetaEin holds a user value; the next
                               // test finds it disabled once no user value is left.
                               EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, CVerteilerDlg::kReset)));
                               componentDlgType(d, CVerteilerDlg::kZetaAus, "0.7");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(manifold_->zetaAus.user, 0.7);
  EXPECT_DOUBLE_EQ(manifold_->zetaEin.user, 1.2);
  // Compared as doubles: a radius that had passed through a float would come back as about
  // 200.100006 and fail here.
  EXPECT_DOUBLE_EQ(config_.manifoldSearchRadius, 200.1);
  EXPECT_EQ(config_.calcLevel, C1988Config::kMaterials);
  // The user's values are in the component's records.
  auto read = makeComponent<Verteiler>(kTwVerteiler, handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->zetaAus.user, 0.7);
}

TEST_F(VerteilerDialog, RadiusIsRangeCheckedAndAChangeLowersTheStage) {
  os::RecordingMessageBoxHost boxes;
  manifold_->zetaAus.setUser(2.0);
  EXPECT_EQ(runComponentEdit(host_, *manifold_,
                             {[&](ui::HWND d) {
                                componentDlgType(d, CVerteilerDlg::kRadius, "20000");
                                ui::Click(ui::GetDlgItem(d, ui::IDOK));
                              },
                              [&](ui::HWND d) {
                                // Refused: the dialog is still open with the range message.
                                ASSERT_EQ(boxes.boxes.size(), 1u);
                                ui::Click(ui::GetDlgItem(d, CVerteilerDlg::kReset));
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, CVerteilerDlg::kReset)));
                                componentDlgType(d, CVerteilerDlg::kRadius, "250");
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(config_.manifoldSearchRadius, 250);
  // A changed radius takes the stage back from kMaterials to kSized, which coefficients alone do
  // not do, as the test above shows.
  EXPECT_EQ(config_.calcLevel, C1988Config::kSized);
  // -1 is the state without a user value, so the reset made in the dialog has reached the
  // component.
  EXPECT_DOUBLE_EQ(manifold_->zetaAus.user, -1);
}

TEST_F(VerteilerDialog, PressureLossAttributesAndCirculationLosses) {
  // With no coefficients set by the user, the type values apply: 1.25 for the inlet and 0.5 for
  // the outlet, written with two decimals.
  manifold_->typeValues[0] = 1.25f;
  manifold_->typeValues[1] = 0.5f;
  std::string value;
  ASSERT_TRUE(manifold_->getAttributeValue("ZETAEIN", value));
  EXPECT_EQ(value, "1.25");
  ASSERT_TRUE(manifold_->getAttributeValue("ZETAAUS", value));
  EXPECT_EQ(value, "0.50");

  config_.pressureUnit = 0;  // Pa
  manifold_->checkDesign();
  manifold_->calcRecord->singleLoss = 300;
  manifold_->calcRecord->additionalLoss = 20;
  std::string plain, withUnit;
  ASSERT_TRUE(manifold_->getAttributeValue("DP", plain));
  ASSERT_TRUE(manifold_->getAttributeValue("DP+", withUnit));
  EXPECT_EQ(withUnit, plain + " " + getPressureUnitText(-1));

  // In a circulation the losses of normal operation, from the inlet coefficient at the state's flow.
  manifold_->zetaEin.setUser(2.0);
  manifold_->zirkRecord = std::make_unique<ZirkDaten>();
  // Both states get 328.15 K (55 °C), so the water is the same and the losses differ by mass flow
  // alone.
  for (ZirkWerte* state : {&manifold_->zirkRecord->betrieb, &manifold_->zirkRecord->desinfektion})
    state->tEin = state->tAus = 328.15;
  manifold_->zirkRecord->betrieb.massenstrom = 0.05;
  manifold_->zirkRecord->desinfektion.massenstrom = 0.1;
  manifold_->dimension.innerDiameter = 0.02;
  manifold_->checkDesign();
  const double normal = manifold_->zirkRecord->GetDpEinzelwiderstaendeBetrieb();
  EXPECT_GT(normal, 0);
  // The loss grows with the square of the flow: 0.1 / 0.05 = 2, and 2 * 2 = 4.
  EXPECT_NEAR(manifold_->zirkRecord->desinfektion.dpEinzelwiderstaende / normal, 4.0, 1e-9);
  // The flag switches DP from the losses in calcRecord to those of normal operation in zirkRecord.
  manifold_->calcRecord->mediumFlags |= kTwZirkulation;
  std::string circulation;
  ASSERT_TRUE(manifold_->getAttributeValue("DP", circulation));
  std::string expected;
  formatPressure(expected, normal, -1);
  EXPECT_EQ(circulation, expected);
}
