// Whole-file reads and atomic whole-file writes of the master-data and
// editor files, through the class library's file class.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file exists and is not a folder.
bool DataFileExists(const std::string& path);

// The file's bytes; failures are thrown as ktCFileError*.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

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
