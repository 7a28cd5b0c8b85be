// The kept curves of the thermostatic presettings answer as if built anew: after the data change and
// in copies.
#include "LinearInterpolation.h"
#include "mvkArmatur.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets 50, 55 and 60 °C with staggered curves and a thermal kv at the middle one only. The kvs of
// 0.9 is below the first kv of each list (1.0, 1.2, 1.4), so changing it alters the curves.
void kurvenCacheFill(mvkArmaturTSTRV& v) {
  v.kvs = 0.9;
  const char* kv[] = {"1.0;0.5;0.1", "1.2;0.6;0.2", "1.4;0.8;0.3"};
  const char* temps[] = {"40;50;60", "45;55;65", "50;60;70"};
  for (int i = 0; i < 3; ++i) {
    mvkTSTRVEinstellung* e = v.addEinstellung();
    e->sollwert = 50 + 5 * i;
    e->kvThermisch = i == 1 ? 1.5 : 0;
    e->setKvListe(kv[i]);
    e->setTempListe(temps[i]);
  }
}

// Everything the searches answer, in one list.
std::vector<double> kurvenCacheAnswers(const mvkArmaturTSTRV& v) {
  std::vector<double> out{v.getKvMax(), v.getKvAtFirstSollwert(), v.getKvAtTemperature(52),
                          v.getKvOnCurve(57.5, 48), v.getKvOnCurve(55, 58)};
  for (const auto& e : v.einstellungen) out.push_back(e->getTemperatureForKv(0.45));
  double s = -5;
  // -99 stands for a failed search and cannot be mistaken for a set temperature.
  out.push_back(v.findSollwert(0.45, 48, s, false) ? s : -99);
  // Asked twice: the second answer is the kept one.
  for (int pass = 0; pass < 2; ++pass) {
    const mvkArmaturTSTRV::SollwertWahl& wahl = v.chooseSollwert(0.45, 48);
    out.insert(out.end(), {wahl.found ? 1.0 : 0.0, wahl.sollwert, wahl.kvOnCurve, wahl.kvAtFirstSollwert});
  }
  // In the unchanged valve 52.5 lies between two presettings and needs a mixed curve, while 55 is
  // a presetting itself.
  for (double sollwert : {52.5, 55.0}) {
    CLinearInterpolation curve;
    out.push_back(v.buildCurveForSollwert(curve, sollwert, true) ? 1 : 0);
    for (int i = 0; i < curve.GetSize(); ++i) {
      out.push_back(curve.GetX(i));
      out.push_back(curve.GetY(i));
    }
  }
  return out;
}

TEST(ArmaturKurvenCache, ChangedDataGiveTheAnswersOfAFreshValve) {
  struct Change {
    const char* what;
    std::function<void(mvkArmaturTSTRV&)> apply;
  };
  const std::vector<Change> changes{
      {"kv list", [](mvkArmaturTSTRV& v) { v.einstellungen[0]->setKvListe("2.0;0.9;0.05"); }},
      {"temperature list", [](mvkArmaturTSTRV& v) { v.einstellungen[1]->setTempListe("30;52;66"); }},
      {"thermal kv", [](mvkArmaturTSTRV& v) { v.einstellungen[0]->kvThermisch = 0.7; }},
      {"set temperature", [](mvkArmaturTSTRV& v) { v.einstellungen[1]->sollwert = 57; }},
      {"valve kvs", [](mvkArmaturTSTRV& v) { v.kvs = 0.3; }},
      {"presetting replaced",
       [](mvkArmaturTSTRV& v) {
         // The copy enters the list without addEinstellung, so its owner has to be set by hand.
         auto other = std::make_unique<mvkTSTRVEinstellung>(*v.einstellungen[2]);
         other->owner = &v;
         v.einstellungen[0] = std::move(other);
       }},
      {"presetting removed", [](mvkArmaturTSTRV& v) { v.einstellungen.pop_back(); }},
      // Both took part in the kept answer, each in the other's place now.
      {"presettings swapped", [](mvkArmaturTSTRV& v) { std::swap(v.einstellungen[0], v.einstellungen[1]); }},
      // It took part in the same question's answer of its former valve.
      {"presetting moved from another valve",
       [](mvkArmaturTSTRV& v) {
         // The donor is destroyed when the lambda ends. The owner must therefore point to the new
         // valve, or the moved presetting would keep a pointer to a dead one.
         mvkArmaturTSTRV donor;
         kurvenCacheFill(donor);
         donor.einstellungen[1]->sollwert = 57;
         donor.chooseSollwert(0.45, 48);
         donor.einstellungen[1]->owner = &v;
         v.einstellungen[1] = std::move(donor.einstellungen[1]);
       }},
  };
  for (const Change& change : changes) {
    mvkArmaturTSTRV kept;
    kurvenCacheFill(kept);
    // Asking before the change fills the kept curves. Without this call the change would meet a
    // valve with nothing kept and the comparison would prove nothing.
    const std::vector<double> before = kurvenCacheAnswers(kept);
    change.apply(kept);
    mvkArmaturTSTRV fresh;
    kurvenCacheFill(fresh);
    // This valve gets the change before its first question, so its answers cannot come from older
    // data.
    change.apply(fresh);
    const std::vector<double> after = kurvenCacheAnswers(fresh);
    EXPECT_NE(before, after) << change.what;  // the change matters to the answers
    EXPECT_EQ(kurvenCacheAnswers(kept), after) << change.what;
  }
}

TEST(ArmaturKurvenCache, CopiesAnswerLikeTheSourceAndChangeOnTheirOwn) {
  mvkArmaturTSTRV source;
  kurvenCacheFill(source);
  const std::vector<double> answers = kurvenCacheAnswers(source);

  mvkArmaturTSTRV copy;
  // The source has already answered at this point, so the copy is taken from a valve with kept
  // curves.
  copy.copyFrom(source);
  EXPECT_EQ(kurvenCacheAnswers(copy), answers);

  mvkTSTRVEinstellung presetting(*source.einstellungen[0]);
  EXPECT_DOUBLE_EQ(presetting.getTemperatureForKv(0.45), source.einstellungen[0]->getTemperatureForKv(0.45));
  // Changing the copied presetting must not reach the source, which the last comparison of this
  // block checks at kv 0.45. The assignment below then starts from data that differ from the
  // source, with 1.5 lying between its points 2.0 and 1.0.
  presetting.setKvListe("3.0;2.0;1.0");
  mvkTSTRVEinstellung assigned;
  assigned = presetting;
  EXPECT_DOUBLE_EQ(assigned.getTemperatureForKv(1.5), presetting.getTemperatureForKv(1.5));
  EXPECT_NE(presetting.getTemperatureForKv(0.45), source.einstellungen[0]->getTemperatureForKv(0.45));

  // The same change as "kv list" above, made on the copy alone: the source must repeat its old
  // answers and the copy must not.
  copy.einstellungen[0]->setKvListe("2.0;0.9;0.05");
  EXPECT_EQ(kurvenCacheAnswers(source), answers);
  EXPECT_NE(kurvenCacheAnswers(copy), answers);
}

}  // namespace
