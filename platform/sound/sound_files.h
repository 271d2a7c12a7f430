// Reading the sound files the programs name with Windows paths.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat::sound {

// Largest sound file read whole into memory.
constexpr size_t kMaxSoundFileBytes = 256u * 1024u * 1024u;

// Reads a whole file named by a program path (Shift-JIS, backslashes, any case).
bool ReadSoundFile(const std::string& programPath, std::vector<uint8_t>* out);
// The same for a UTF-8 name (DirectMusic's wide-character names).
bool ReadSoundFileUtf8(const std::string& utf8Path, std::vector<uint8_t>* out);

}  // namespace plat::sound
