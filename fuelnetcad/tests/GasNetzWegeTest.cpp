#include "GasNetzWege.h"
#include "mvkGasBauteile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fuelnet {
namespace {

// A small network whose parts are linked by hand: connection 1 of a part feeds connection 0 of the
// next, so a walk on the second side goes downstream.
class WegeNetz {
 public:
  template <class T>
  T* add(int connections, double pipeLength = 0.0) {
    auto part = std::make_unique<T>();
    for (int i = 0; i < connections; ++i) {
      auto connection = std::make_unique<mvkNetAnschluss>();
      connection->point = {i * 100.0, 0, 0};
      part->addAnschluss(std::move(connection));
    }
    if constexpr (std::is_base_of_v<mvkNetRohr, T>) part->fixedLength = pipeLength;
    T* raw = part.get();
    parts_.push_back(std::move(part));
    return raw;
  }
  // Links a's connection ia with b's connection ib; the directions say where gas flows out.
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->getAnschluss(ia)->neighbour = b;
    b->getAnschluss(ib)->neighbour = a;
    a->getAnschluss(ia)->kind = 1;
    b->getAnschluss(ib)->kind = 0;
  }
  // Links the parts in a row, each connection 1 to the next one's connection 0.
  static void chain(const std::vector<mvkNetBauteil*>& row) {
    for (size_t i = 1; i < row.size(); ++i) link(row[i - 1], 1, row[i], 0);
  }

 private:
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
};

TEST(GasNetzWege, FolgeBauteilCountsItsStepsAndStopsWhereTheChainEndsOrBranches) {
  WegeNetz net;
  auto* cock = net.add<mvkGasHahn>(2);
  auto* pipe1 = net.add<mvkGasRohr>(2, 2.0);
  auto* pipe2 = net.add<mvkGasRohr>(2, 1.5);
  auto* meter = net.add<mvkGasZaehler>(2);
  auto* appliance = net.add<mvkGasVerbraucher>(1);
  WegeNetz::chain({cock, pipe1, pipe2, meter, appliance});

  struct Case {
    const mvkNetBauteil* from;
    bool second;
    int steps;
    GasKlassenTest isClass;
    const mvkNetBauteil* expected;
    double length;
  };
  const Case cases[] = {
      {cock, true, 3, &GasIstKlasse<mvkGasZaehler>, meter, 3.5},
      // Not found: the length holds the pipes passed.
      {cock, true, 2, &GasIstKlasse<mvkGasZaehler>, nullptr, 3.5},
      {cock, true, 9, &GasIstKlasse<mvkGasZaehler>, meter, 3.5},
      // A pipe of the wanted class counts its own length; derived classes pass the class test.
      {cock, true, 3, &GasIstKlasse<mvkNetRohr>, pipe1, 2.0},
      // The appliance at the end has one connection: never an answer.
      {cock, true, 9, &GasIstKlasse<mvkGasVerbraucher>, nullptr, 3.5},
      // The end component starts through its only connection, whichever side was asked.
      {appliance, true, 1, &GasIstKlasse<mvkGasZaehler>, meter, 0.0},
      {appliance, false, 3, &GasIstKlasse<mvkGasHahn>, nullptr, 3.5},
      {meter, false, 3, &GasIstKlasse<mvkGasHahn>, cock, 3.5},
      {cock, false, 3, &GasIstKlasse<mvkGasZaehler>, nullptr, 0.0},
      {cock, true, 0, &GasIstKlasse<mvkGasRohr>, nullptr, 0.0},
      {nullptr, true, 3, &GasIstKlasse<mvkGasRohr>, nullptr, 0.0},
      {cock, true, 3, nullptr, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    double length = 99.0;
    EXPECT_EQ(GasFolgeBauteilMitLaenge(c.from, c.second, c.steps, c.isClass, &length), c.expected) << c.steps;
    EXPECT_DOUBLE_EQ(length, c.length) << c.steps;
    EXPECT_EQ(GasFolgeBauteil(c.from, c.second, c.steps, c.isClass), c.expected) << c.steps;
  }
  EXPECT_EQ(GasFolgeBauteil<mvkGasZaehler>(cock, true, 3), meter);
}

TEST(GasNetzWege, FolgeBauteilStopsAtATee) {
  WegeNetz net;
  auto* cock = net.add<mvkGasHahn>(2);
  auto* tee = net.add<mvkGasAbzweig>(3);
  auto* meter = net.add<mvkGasZaehler>(2);
  WegeNetz::chain({cock, tee, meter});
  EXPECT_EQ(GasFolgeBauteil<mvkGasZaehler>(cock, true, 3), nullptr);
}

TEST(GasNetzWege, RohrwegZuKlasseSumsGasPipesUpToTheClass) {
  WegeNetz net;
  auto* bend = net.add<mvkGasRichtungsaenderung>(2);
  auto* a = net.add<mvkGasRohr>(2, 2.0);
  auto* b = net.add<mvkGasRohr>(2, 2.0);
  auto* c = net.add<mvkGasRohr>(2, 2.0);
  auto* nextBend = net.add<mvkGasRichtungsaenderung>(2);
  auto* d = net.add<mvkGasRohr>(2, 1.0);
  auto* cock = net.add<mvkGasHahn>(2);
  auto* lastBend = net.add<mvkGasRichtungsaenderung>(2);
  WegeNetz::chain({bend, a, b, c, nextBend, d, cock, lastBend});

  struct Case {
    const mvkNetBauteil* from;
    bool second;
    bool expected;
    double length;
  };
  const Case cases[] = {
      {bend, true, true, 6.0},       // three pipes to the next bend
      {nextBend, false, true, 6.0},  // and back
      {nextBend, true, false, 1.0},  // a cock in between
      {bend, false, false, 0.0},     // open connection
      {lastBend, true, false, 0.0}, {nullptr, true, false, 0.0},
  };
  for (const Case& k : cases) {
    double length = 99.0;
    EXPECT_EQ(GasRohrwegZuKlasse(k.from, k.second, &GasIstKlasse<mvkGasRichtungsaenderung>, length),
              k.expected);
    EXPECT_DOUBLE_EQ(length, k.length);
  }
}

TEST(GasNetzWege, RohrwegZuKlasseEndsInARingOfPipes) {
  WegeNetz net;
  auto* bend = net.add<mvkGasRichtungsaenderung>(2);
  auto* a = net.add<mvkGasRohr>(2, 1.0);
  auto* b = net.add<mvkGasRohr>(2, 1.0);
  auto* c = net.add<mvkGasRohr>(2, 1.0);
  WegeNetz::chain({bend, a, b, c});
  c->getAnschluss(1)->neighbour = a;
  double length = 0.0;
  EXPECT_FALSE(GasRohrwegZuKlasse(bend, true, &GasIstKlasse<mvkGasHahn>, length));
  EXPECT_DOUBLE_EQ(length, 3.0);
}

TEST(GasNetzWege, AlleAnschluesseAnRohrLooksOnlyAtLinkedConnections) {
  WegeNetz net;
  auto* reducer = net.add<mvkGasUebergang>(2);
  auto* pipe = net.add<mvkGasRohr>(2, 1.0);
  WegeNetz::link(pipe, 1, reducer, 0);
  auto* cockBetween = net.add<mvkGasUebergang>(2);
  WegeNetz::chain({net.add<mvkGasRohr>(2, 1.0), cockBetween, net.add<mvkGasHahn>(2)});
  auto* bare = net.add<mvkGasUebergang>(0);
  auto* open = net.add<mvkGasUebergang>(2);

  EXPECT_TRUE(GasAlleAnschluesseAnRohr(reducer));
  EXPECT_FALSE(GasAlleAnschluesseAnRohr(cockBetween));
  EXPECT_TRUE(GasAlleAnschluesseAnRohr(bare));
  EXPECT_TRUE(GasAlleAnschluesseAnRohr(open));
  EXPECT_FALSE(GasAlleAnschluesseAnRohr(nullptr));
}

TEST(GasNetzWege, MeterAtAConnectionAndBehindATee) {
  WegeNetz net;
  auto* cock = net.add<mvkGasHahn>(2);
  auto* meter = net.add<mvkGasZaehler>(2);
  WegeNetz::chain({cock, meter});
  EXPECT_EQ(GetZaehlerAmAnschluss(1, cock), meter);
  EXPECT_EQ(GetZaehlerAmAnschluss(0, cock), nullptr);
  EXPECT_EQ(GetZaehlerAmAnschluss(5, cock), nullptr);
  EXPECT_EQ(GetZaehlerAmAnschluss(1, nullptr), nullptr);

  // Tee 1 feeds a meter directly at connection 2; tee 2 feeds one behind a cock and two pipes.
  auto* tee1 = net.add<mvkGasAbzweig>(3);
  auto* direct = net.add<mvkGasZaehler>(2);
  WegeNetz::link(tee1, 2, direct, 0);
  auto* tee2 = net.add<mvkGasAbzweig>(3);
  auto* cock2 = net.add<mvkGasHahn>(2);
  auto* p1 = net.add<mvkGasRohr>(2, 1.0);
  auto* p2 = net.add<mvkGasRohr>(2, 1.0);
  auto* behind = net.add<mvkGasZaehler>(2);
  WegeNetz::link(tee2, 1, cock2, 0);
  WegeNetz::chain({cock2, p1, p2, behind});
  // Tee 3 reaches a meter only through its inflow connection; tee 4 only four parts away.
  auto* tee3 = net.add<mvkGasAbzweig>(3);
  WegeNetz::link(net.add<mvkGasZaehler>(2), 1, tee3, 0);
  auto* tee4 = net.add<mvkGasAbzweig>(3);
  auto* far = net.add<mvkGasRohr>(2, 1.0);
  WegeNetz::link(tee4, 1, far, 0);
  WegeNetz::chain({far, net.add<mvkGasRohr>(2, 1.0), net.add<mvkGasRohr>(2, 1.0), net.add<mvkGasRohr>(2, 1.0),
                   net.add<mvkGasZaehler>(2)});

  EXPECT_EQ(GasZaehlerHinterAbzweig(tee1), direct);
  EXPECT_EQ(GasZaehlerHinterAbzweig(tee2), behind);
  EXPECT_EQ(GasZaehlerHinterAbzweig(tee3), nullptr);
  EXPECT_EQ(GasZaehlerHinterAbzweig(tee4), nullptr);
  EXPECT_EQ(GasZaehlerHinterAbzweig(nullptr), nullptr);
}

TEST(GasNetzWege, NachbarVerteilerAbzweigFollowsTheRunConnectionsByDirection) {
  WegeNetz net;
  auto* upstream = net.add<mvkGasAbzweig>(3);
  auto* piece = net.add<mvkGasAbzweig>(3);
  auto* downstream = net.add<mvkGasAbzweig>(3);
  auto* plain = net.add<mvkGasAbzweig>(3);
  upstream->manifold = 1;
  downstream->manifold = 1;
  WegeNetz::link(upstream, 2, piece, 0);
  WegeNetz::link(piece, 2, downstream, 0);
  WegeNetz::link(piece, 1, net.add<mvkGasZaehler>(2), 0);
  WegeNetz::link(downstream, 2, plain, 0);

  EXPECT_EQ(GasNachbarVerteilerAbzweig(piece, false), upstream);
  EXPECT_EQ(GasNachbarVerteilerAbzweig(piece, true), downstream);
  EXPECT_EQ(GasNachbarVerteilerAbzweig(upstream, false), nullptr);   // open
  EXPECT_EQ(GasNachbarVerteilerAbzweig(downstream, true), nullptr);  // not a manifold piece
  EXPECT_EQ(GasNachbarVerteilerAbzweig(nullptr, true), nullptr);
}

}  // namespace
}  // namespace fuelnet
