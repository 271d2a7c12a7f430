// The master data of a run: terrain, armaments, weapons, product types, rule
// sets, production ratios, anthem and music lists, custom colours and the
// player's my-troops. Read from the program folder at start-up (the game
// object's Init) and by the editors; the game object owns one and offers its
// operations and tables under their established names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/state/master/armament.h"
#include "game/state/master/custom_colors.h"
#include "game/state/master/land_type.h"
#include "game/state/master/my_troop.h"
#include "game/state/master/product_def.h"
#include "game/state/master/product_type.h"
#include "game/state/master/rule_set.h"
#include "game/state/master/weapon.h"

class NRXCMasterData {
 public:
  // 1 in simple mode: its own weapon list, product types, rule set and
  // my-troop file. Set from the settings before the master data is loaded.
  uint8_t simpleMode = 0;

  // Terrain ("land.dat"); a map cell stores the index into landTypes.
  void LoadLand();
  const NRXCLandType* LandType(int index) const;
  std::vector<NRXCLandType> landTypes;
  // Index of the last terrain of each kind the rules need directly.
  int roadTerrain = 0;
  int bigCityTerrain = -1;
  int pillboxTerrain = 0;
  int wastelandTerrain = 0;
  int bridgeTerrain = 0;
  int riverTerrain = 0;
  int deepRiverTerrain = 0;
  int frozenRiverTerrain = 0;
  int snowfieldTerrain = 0;
  int seaTerrain = 0;
  int shallowsTerrain = 0;
  int missileBaseTerrain = 0;
  uint16_t bridgeTileBase = 0;

  // Armaments: flag 0 "warm.dat", flag 1 the player's "uwarm.dat".
  void LoadArmaments(int userFlag);
  // The same from a file of another folder (the weapon book's install
  // folder).
  void LoadArmamentsFrom(const std::string& path, int userFlag);
  // First armament with both names (standard, saved data, then the player's
  // when included), skipping excludedId; 0 when none.
  int FindArmamentByNames(const char* name, const char* secondName, bool includeUser,
                          int excludedId) const;
  // The armament of id, or null when no armament has it.
  NRXCArmament* ArmamentById(int id) {
    return const_cast<NRXCArmament*>(static_cast<const NRXCMasterData*>(this)->ArmamentById(id));
  }
  const NRXCArmament* ArmamentById(int id) const {
    if (id <= 0 || id >= kArmamentIdLimit) return nullptr;
    const int n = armamentIndex[id];
    if (n == 0) return nullptr;
    const std::vector<NRXCArmament>& table = id >= kArmamentUserIdBase    ? userArmaments
                                             : id >= kArmamentSavedIdBase ? savedArmaments
                                                                          : armaments;
    if (n > static_cast<int>(table.size())) return nullptr;
    return &table[n - 1];
  }
  std::vector<NRXCArmament> armaments;
  std::vector<NRXCArmament> savedArmaments;
  std::vector<NRXCArmament> userArmaments;
  std::vector<uint16_t> armamentIndex = std::vector<uint16_t>(kArmamentIdLimit);

  // Weapons: flag 0 "weapon.dat" ("sweapon.dat" in simple mode), flag 1 the
  // player's "uweapon.dat".
  void LoadWeapons(int userFlag);
  // The weapon of id, or null when no weapon has it. Asked for nearly every
  // troop question, so it is inline.
  NRXCWeapon* WeaponById(int id) {
    return const_cast<NRXCWeapon*>(static_cast<const NRXCMasterData*>(this)->WeaponById(id));
  }
  const NRXCWeapon* WeaponById(int id) const {
    if (id < 0 || id >= kWeaponIdLimit) return nullptr;
    const int n = weaponIndex[id];
    if (n == 0) return nullptr;
    const std::vector<NRXCWeapon>& table = id >= kWeaponUserIdBase    ? userWeapons
                                           : id >= kWeaponSavedIdBase ? savedWeapons
                                                                      : weapons;
    if (n > static_cast<int>(table.size())) return nullptr;
    return &table[n - 1];
  }
  std::vector<NRXCWeapon> weapons;
  std::vector<NRXCWeapon> savedWeapons;
  std::vector<NRXCWeapon> userWeapons;
  std::vector<uint16_t> weaponIndex = std::vector<uint16_t>(kWeaponIdLimit);

  // Product types: slots 0-149 standard, 150-249 the player's.
  void LoadProductTypes();
  void LoadUserProductTypes();
  // Write the files; failures throw ktCFileError* and leave the old file.
  void SaveProductTypes();
  void SaveUserProductTypes();
  NRXCProductType* GetProductType(int slot);
  void SetProductType(int slot, const NRXCProductType& record);
  void SetUserProductType(int index, const NRXCProductType& record);
  void ClearProductType(int slot);
  void CopyProductType(int destinationSlot, int sourceSlot);
  // false when the file could not be written (the error has been shown).
  bool ExportProductType(const char* path, int slot);
  // 1 done, 0 missing file or unknown magic, -1 refused (message shown).
  int ImportProductType(const char* path, int slot);
  static int ProductTypeFileKind(const char magic[16]) { return ProductTypeMagicKind(magic); }
  std::vector<NRXCProductType> productTypes;
  std::vector<NRXCProductType> userProductTypes;

  // Rule sets, one per rule class (only class 0 in simple mode).
  void LoadRuleSets();
  // Writes rule set index; failures throw ktCFileError* and leave the old
  // file.
  void SaveRuleSet(int index);
  std::vector<NRXCRuleSet> ruleSets;

  // Production ratios: ids 0-3 and 100-119.
  void LoadProductDefs();
  NRXCProductDef* FindProductDef(int id);
  void SaveProductDef(int id);
  std::vector<NRXCProductDef> productDefs;

  // Anthems ("anthem.lst") and the music of the music folder.
  void LoadAnthems();
  bool IsAnthemFile(const char* relativePath) const;
  const char* AnthemWave(int i) const;
  void EnumBgmFiles();
  std::vector<std::string> anthemNames;
  std::vector<std::string> anthemWaves;
  std::vector<std::string> bgmNames;
  std::vector<std::string> bgmPaths;

  // The player's my-troop list ("mytroop.dat", "mytroop_simple.dat").
  void LoadMyTroops();
  void SaveMyTroops();
  int GetMyTroopCapacity() const;
  NRXCMyTroop* GetMyTroop(int i);
  int FindFreeMyTroopSlot() const;
  int AddMyTroop(const int32_t values[23], int16_t last);
  void ClearMyTroop(int i);
  NRXCMyTroop myTroops[kMyTroopCapacity] = {};

  // Custom side and overlay colours ("cstmcl.dat").
  void LoadCustomColors();
  NRXCCustomColors customColors;
};
