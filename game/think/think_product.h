// The computer side's production phase: what to buy, where, and how much of
// the funds to spend, answering what the target side fields.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

class NRXCGame;

class NRXCThinkProduct {
 public:
  struct Site {
    int col = 0;
    int row = 0;
    int homeDistance = 0;
    int targetDistance = 0;
    int slots = 0;
    uint16_t layerMask = 0;
  };

  static constexpr int kTypes = 57;
  static constexpr int kPasses = 4;

  NRXCThinkProduct(NRXCGame& game, int side);

  // The whole phase; 0.
  int Run();

  void GatherSites();
  void BuyPass(int pass, int percent);
  bool TryProduce(int weaponId, bool byTarget);
  // A weapon of the layer and type (-1 = any) worth buying, -1 when none.
  int PickWeapon(int layer, int type);
  void AddCandidate(int pass, int weaponId);
  bool IsWorthProducing(int weaponId) const;
  bool WithinTypeCaps(int weaponId) const;
  void DistributeGeneralSites();
  void PickRoleCandidates();

  // Steps of Run, open to tests.
  void CountBuildings();
  void SetQuotas();
  void CountTroops();
  void FindThreatAtHome();
  void FindSeaMines();
  void ListProducible();

  int side;
  int targetSide = -1;
  bool threatAtHome = false;
  std::vector<Site> sites;
  int targetByLayer[6] = {};
  int ownByLayer[6] = {};
  int ownByType[kTypes] = {};
  int boughtByType[kTypes] = {};
  int plannedByType[kTypes] = {};
  int ownAirborneCapture = 0;
  int ownCount = 0;
  int64_t budget = 0;
  int64_t spent = 0;
  bool outOfMoney = false;
  std::vector<int> candidates[kPasses];
  int64_t plannedCost = 0;
  int siteCount = 0;
  int siteLimit = 0;
  int ownAirports = 0, foreignAirports = 0, ownPorts = 0;
  int friendlyBuildings = 0, otherBuildings = 0;
  int fixedWingBases = 0, shipBases = 0;
  int producibleByLayer[6] = {};
  int needAirSupply = 0, needLandSupply = 0, needSeaSupply = 0;
  int airQuota = 0, landQuota = 0, seaQuota = 0;
  bool seaMinesOnMap = false;

 private:
  int Limit() const;
  int Pct(int percent) const;
  int OwnPlanned(std::initializer_list<int> types) const;
  int FullPrice(int weaponId) const;
  // Like PickWeapon, falling back to the second type when the first has none.
  int PickOr(int type, int fallback);
  bool PickWeaponExists(int type) const;
  void ChoosePack(int troop, int weaponId);
  int SidesInPlay() const;

  NRXCGame& game_;
  // Weapon ids of the side's product type that may be built, in id order.
  std::vector<int> producible_;
};
