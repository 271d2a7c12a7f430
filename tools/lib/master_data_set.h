// Turns the readable sources of data/ into the master-data files of the
// program folder, checking every value against what the game reads.
#pragma once
#include <string>

// Writes land.dat, warm.dat, weapon.dat, sweapon.dat, the weapon texts,
// the product-type files, the rule sets, the production ratios, anthem.lst
// and the scenario catalogue into programDir and its "qp" folders. Throws
// DataSourceError naming the source file and line of the first fault.
void GenerateMasterData(const std::string& dataDir, const std::string& programDir);
