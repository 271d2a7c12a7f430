/*
 * Resolves a program's path to a native one and reads that file whole into memory, failing when it
 * does not exist or exceeds the size limit.
 */
#include "platform/sound/sound_files.h"

#include <fstream>

#include "platform/kernel/codepage.h"
#include "platform/kernel/path.h"
#include "platform/kernel/start_report.h"

namespace plat::sound {
namespace {

bool ReadNative(const std::string& native, std::vector<uint8_t>* out) {
  std::ifstream in(native, std::ios::binary);
  if (!in) return false;
  kernel::NoteFileRead(native);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Checked before the resize, so an oversized file costs no memory.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxSoundFileBytes) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(out->data()), size);
  return static_cast<bool>(in) || size == 0;
}

}  // namespace

bool ReadSoundFile(const std::string& programPath, std::vector<uint8_t>* out) {
  const kernel::ResolvedPath resolved = kernel::ResolvePath(programPath);
  return resolved.exists && ReadNative(resolved.native, out);
}

bool ReadSoundFileUtf8(const std::string& utf8Path, std::vector<uint8_t>* out) {
  // Converted to the program encoding so that both kinds of name take the same path lookup.
  return ReadSoundFile(Utf8ToCp932(utf8Path), out);
}

}  // namespace plat::sound
