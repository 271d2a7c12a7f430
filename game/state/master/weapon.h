// A weapon type (unit type) of "weapon.dat", "sweapon.dat" and
// "uweapon.dat", as its loader fills it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class NRXCGame;
struct NRXCArmament;

inline constexpr int kWeaponTypeCount = 57;
inline constexpr int kWeaponSlotCount = 5;
inline constexpr int kWeaponPackCount = 4;
inline constexpr int kWeaponCarrySlotCount = 8;
inline constexpr int kWeaponEvasionClassCount = 7;

// Id spaces: standard below 5000, saved data 5000-9999, the player's
// 10000-14999.
inline constexpr int kWeaponSavedIdBase = 5000;
inline constexpr int kWeaponUserIdBase = 10000;
inline constexpr int kWeaponIdLimit = 15000;

// Attribute word bits.
enum NRXCWeaponAttribute : uint16_t {
  kWeaponClearsLandMines = 0x0001,
  kWeaponSweepsSeaMines = 0x0002,
  kWeaponColumn15 = 0x0040,
  kWeaponCaptures = 0x0080,
  kWeaponStructureWork = 0x0100,
  kWeaponAirborne = 0x0400,
  kWeaponProducible = 0x0800,
  kWeaponEngineering = 0x1000,
  kWeaponArmoured = 0x2000,
  kWeaponLandingShip = 0x4000,
};

// Carry-class bits.
enum NRXCCarryClass : uint8_t {
  kCarryHovercraft = 0x01,
  kCarryInfantry = 0x02,
  kCarryLightVehicle = 0x04,
  kCarryVehicle = 0x08,
  kCarryHeavyVehicle = 0x10,
  kCarryHelicopter = 0x20,
  kCarryVtol = 0x40,
  kCarryShipborne = 0x80,
};

// Supplier classes.
enum NRXCSupplierClass : uint8_t {
  kSupplierVehicle = 0x01,
  kSupplierTanker = 0x02,
  kSupplierShip = 0x04,
};

struct NRXCArmamentSlot {
  char name[18];
  char secondName[10];
  uint8_t shots;  // per unit
  uint8_t reserved;
  uint16_t armamentId;  // 0 = empty or not found
};
static_assert(sizeof(NRXCArmamentSlot) == 32);

// Pack value k is byte k: 0-4 ammunition, 5 move points, 6 second move
// points, 7 countermeasure, 8-9 fuel.
struct NRXCWeaponPack {
  uint8_t ammo[kWeaponSlotCount];
  uint8_t movePoints;
  uint8_t secondMovePoints;
  uint8_t countermeasure;
  uint16_t fuel;
};
static_assert(sizeof(NRXCWeaponPack) == 10);

struct NRXCWeapon {
  uint16_t listNumber;
  uint16_t id;
  char name[34];
  uint8_t inProduct;
  uint8_t layer;
  uint8_t moveType;
  uint8_t weaponType;
  uint8_t unitsPerTroop;
  uint16_t attributes;
  uint8_t strengthPerUnit;
  uint8_t productionTurns;
  uint8_t detection;
  uint8_t concealedDetection;
  uint8_t secondDetection;
  uint8_t nightPercent;
  uint8_t coverageRadius;
  uint8_t sight[6];
  uint8_t interception[6];
  int32_t price;
  uint8_t carryAccept[kWeaponCarrySlotCount];
  uint8_t carryCapacity[kWeaponCarrySlotCount];
  uint8_t carryClass;
  uint16_t evasion[kWeaponEvasionClassCount];  // by target class 0-6
  uint8_t supplierClasses;
  uint8_t defaultPack;
  uint16_t baseWeapon;  // id + 1 of the other form, 0 = none
  NRXCArmamentSlot slots[kWeaponSlotCount];
  NRXCWeaponPack packs[kWeaponPackCount];
  uint16_t pictureId;
  uint16_t displayIds[7];
  uint16_t textId;

  bool HasAttribute(uint16_t bit) const { return (attributes & bit) != 0; }

  // ---- Queries (weapon_queries.cpp). s: armament slot 0-4, p: pack 0-3,
  //      c: target class 0-8. Out-of-range numbers and missing armaments
  //      give 0, false or -1; "inherited" values come from the base weapon
  //      where this one has none. ----
  int Layer() const { return layer; }
  int TargetClass() const;
  int DefenceClass() const;
  int FormLevel() const { return packs[0].movePoints; }
  const NRXCWeapon* BaseWeapon(const NRXCGame& game) const;
  bool HasArmamentSlot(int s) const;
  bool SlotHasArmament(const NRXCGame& game, int s) const;
  const NRXCArmamentSlot* ArmamentSlot(int s) const;
  const NRXCArmament* SlotArmament(const NRXCGame& game, int s) const;
  int SlotValue(int s) const;
  int SlotRange(const NRXCGame& game, int s) const;
  int SlotArmamentDamage(const NRXCGame& game, int s) const;
  int SlotAttackValue(const NRXCGame& game, int s, int c) const;
  int SlotAttackValueInherited(const NRXCGame& game, int s, int c) const;
  int SlotArmamentBuildingDamage(const NRXCGame& game, int s) const;
  int SlotArmamentKind(const NRXCGame& game, int s) const;
  int SlotArmamentKindInherited(const NRXCGame& game, int s) const;
  int SlotArmamentShotPrice(const NRXCGame& game, int s) const;
  int SlotArmamentFlags(const NRXCGame& game, int s) const;
  int SlotArmamentLaunchedWeapon(const NRXCGame& game, int s) const;
  int SlotArmamentReloadTurns(const NRXCGame& game, int s) const;
  bool SlotIsMissileWeapon(const NRXCGame& game, int s) const;
  int PackSlotCount(const NRXCGame& game, int p, int s) const;
  int OwnPackSlotCount(int p, int s) const;
  bool HasPack(int p) const;
  bool HasSeveralPacks() const;
  bool PackCanAttackClass(const NRXCGame& game, int p, int c) const;
  int MainSlotOfPack(const NRXCGame& game, int p) const;
  int BestTargetClassOfPack(const NRXCGame& game, int p) const;
  bool CanAttackSomeClass(const NRXCGame& game) const;
  int MainTargetLayer() const;
  int MaxSightValue() const;
  int MainSightLayer() const;
  int CarrySlotCount() const;
  bool CarriesClass(int bits) const;
  bool HasBuildingAttackSlot(const NRXCGame& game) const;
  int BestDirectFireValue(const NRXCGame& game, int p) const;
  bool HasSupplySlot(const NRXCGame& game) const;
  bool HasDamagingLaunchSlot(const NRXCGame& game) const;
  bool HasEcmSlot(const NRXCGame& game) const;
  bool HasSelfDestructSlot(const NRXCGame& game) const;
  bool HasCoverageRadius() const { return coverageRadius != 0; }
  int ProductionTurns() const { return productionTurns; }
  bool OutranksBaseForm(const NRXCGame& game) const;
  int IconIndex(const NRXCGame& game, int variantFlag) const;
  // Picture of the unit folder; code 1-4 for the suffixes "h", "p", "a",
  // "s", 0 for none.
  void PictureFile(std::string* path, int* code) const;
  void TextFileName(std::string* path, int playerFlag) const;
  void LoadText(std::string* text) const;
};

extern const char* const kWeaponTypeNames[kWeaponTypeCount];
extern const char* const kLayerNames[6];

// Carry class names and their bits (column 54).
inline constexpr int kCarryClassNameCount = 9;
extern const char* const kCarryClassNames[kCarryClassNameCount];
extern const uint8_t kCarryClassBits[kCarryClassNameCount];

// Accept mask of a carry-slot word ("艦載", ..., "なし", or eight 0/1
// characters, bit 7 first).
uint8_t ParseCarryAcceptMask(const char* text);

// Platform classes of the terrain masks: 0 fixed-wing aircraft, 1 VTOL
// (type 4), 2 helicopter (types 13-18), 3 ground, 4 ship or submarine,
// 5 hovercraft (movement types 22 and 23).
int WeaponPlatformClass(const NRXCWeapon& weapon);

// The weapon type has an entry of its own in the weapon-type filters.
bool IsSelectableWeaponType(int type, bool simpleMode);

namespace weapon_columns {
inline constexpr int kId = 0, kName = 1, kInProduct = 2, kLayer = 3, kMoveType = 4,
                     kWeaponType = 5, kUnits = 7, kStrength = 8, kProductionTurns = 9,
                     kDetection = 11, kConcealedDetection = 12, kSecondDetection = 13,
                     kCoverage = 14, kAttrColumn15 = 15, kAttrCapture = 16,
                     kAttrStructure = 17, kAttrEngineering = 18, kAttrAirborne = 19,
                     kAttrProducible = 20, kAttrArmoured = 21, kAttrMineClear = 22,
                     kAttrMineSweep = 23, kNight = 24, kSight = 25, kInterception = 31,
                     kPrice = 37, kCarry = 38, kCarryClass = 54, kLandingShip = 55,
                     kEvasion = 56, kSupplierTanker = 63, kSupplierVehicle = 64,
                     kSupplierShip = 65, kDefaultPack = 72, kBaseWeapon = 73, kSlots = 74,
                     kPacks = 94, kPictureId = 130, kDisplayIds = 131, kTextId = 138,
                     kCount = 139;
// Columns 135 and later are optional: a line holds at least the columns before them.
inline constexpr int kMinimumCount = kDisplayIds + 4;
}
// weapon.dat's evasion columns 56-62 in target-class order.
inline constexpr int kWeaponEvasionColumnClass[kWeaponEvasionClassCount] = {0, 1, 2, 3, 6, 4, 5};
