// The map compiler: readable map descriptions (terrain rows as text, sides,
// buildings, troops, labels, briefing texts, victory conditions) turned into
// the scenario, map and campaign files the game reads, with the game's own
// record writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The weapons a description may name: id, name (Shift-JIS), layer 0-5.
struct MapWeapon {
  int id = 0;
  std::string name;
  int layer = 0;
};
struct MapWeaponList {
  std::vector<MapWeapon> weapons;
  const MapWeapon* Find(int id) const;
};
// From weapons.csv or simple_weapons.csv.
MapWeaponList ReadMapWeapons(const std::string& csvPath);

// A scenario or map file image from one description (UTF-8 text). Throws
// DataSourceError naming the file and line of the first fault.
std::vector<uint8_t> CompileMapDescription(const std::string& path, const MapWeaponList& weapons);
// A campaign file image from a campaign description: its record and the
// compiled maps it lists (paths relative to the description's folder).
std::vector<uint8_t> CompileCampaignDescription(const std::string& path, const MapWeaponList& normal,
                                                const MapWeaponList& simple);

// Where a description's file goes under the program folder ("qpVmap/x.n5s"),
// empty for a map that is only a campaign member.
std::string DescriptionOutput(const std::string& path);

// Compiles every *.map and *.campaign of mapsDir that names an output into
// programDir. Returns the number of files written.
int CompileAllMaps(const std::string& mapsDir, const std::string& dataDir, const std::string& programDir);
