// Whole-file reads and atomic whole-file writes of the master-data and
// editor files, through the class library's file class.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file exists and is not a folder.
bool DataFileExists(const std::string& path);

// Largest master-data files the game reads, each far above any data set of
// its kind (the game holds 256 terrain types, 15,000 weapon and 60,000
// armament ids, lines of at most 1 KB): anything larger is a damaged or
// foreign file, refused before it costs memory or time.
inline constexpr std::size_t kMaxLandFile = std::size_t{1} << 20;
inline constexpr std::size_t kMaxArmamentFile = std::size_t{64} << 20;
inline constexpr std::size_t kMaxWeaponFile = std::size_t{16} << 20;
// The anthem list, the scenario catalogue and results, rule sets and
// production ratios.
inline constexpr std::size_t kMaxListFile = std::size_t{4} << 20;
// The binary record files: product types, the player's troops, colours.
inline constexpr std::size_t kMaxRecordFile = std::size_t{16} << 20;

// The file's bytes; failures are thrown as ktCFileError*, a file larger
// than maxBytes as one of code size.
std::vector<uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes);

// False, after the box "<what> が大きすぎるため読み込めません" (no owner,
// caption "警告", error icon, as for a missing file), when the file at path
// is larger than maxBytes; a file the game cannot run without (required)
// then throws a ktCError of code 0 instead. True otherwise.
bool CheckMasterFileSize(const std::string& path, std::size_t maxBytes, const char* what, bool required);

// Writes the bytes to a temporary file beside path and renames it over path,
// so that a failure leaves the old file as it was. Failures are thrown as
// ktCFileError*.
void WriteWholeFile(const std::string& path, const void* bytes, std::size_t size);
inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteWholeFile(path, bytes.data(), bytes.size());
}
inline void WriteWholeFile(const std::string& path, const std::string& text) {
  WriteWholeFile(path, text.data(), text.size());
}

// Little-endian field access of the binary records.
inline uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t GetS16(const uint8_t* p) { return int16_t(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetS32(const uint8_t* p) { return int32_t(GetU32(p)); }
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
