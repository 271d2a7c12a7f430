#include "game/state/files/saved_file_pair.h"

#include <utility>

#include "classlib/file.h"
#include "game/state/files/byte_stream.h"

namespace nrxc {

namespace {

constexpr char kJournalSuffix[] = ".~pair";
constexpr size_t kMaxJournal = 4096;

size_t NameStart(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? 0 : cut + 1;
}

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }
std::string NameOf(const std::string& path) { return path.substr(NameStart(path)); }

// A name inside the saved game's folder, never a way out of it.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string::npos;
}

std::string StageOne(const std::string& path, const std::vector<uint8_t>& bytes) {
  ktCFile file(path.c_str(), ktCFile::kCreate);
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<DWORD>(bytes.size()));
  return file.CloseStaged();
}

bool Rename(const std::string& temp, const std::string& path) { return ktCFile::ReplaceWithTemporary(temp, path); }

[[noreturn]] void FailClose() { throw new ktCFileError(ktCFileError::kClose, nullptr); }

}  // namespace

SavedFilePair::SavedFilePair(std::string path, std::string companion)
    : path_(std::move(path)), companion_(std::move(companion)) {}

SavedFilePair::~SavedFilePair() {
  if (!gameTemp_.empty()) DeleteFileA(gameTemp_.c_str());
  if (!companionTemp_.empty()) DeleteFileA(companionTemp_.c_str());
}

std::string SavedFilePair::JournalPath(const std::string& path) { return path + kJournalSuffix; }

void SavedFilePair::Forget() {
  gameTemp_.clear();
  companionTemp_.clear();
}

void SavedFilePair::Stage(const std::vector<uint8_t>& game, const std::vector<uint8_t>* companion) {
  gameTemp_ = StageOne(path_, game);
  if (companion && !companion_.empty()) companionTemp_ = StageOne(companion_, *companion);
}

void SavedFilePair::Commit(Stop stop) {
  if (stop == Stop::kBeforeJournal) return Forget();
  if (companionTemp_.empty()) {
    // One file: its rename alone is the commit.
    if (!Rename(gameTemp_, path_)) FailClose();
    gameTemp_.clear();
    return;
  }
  const std::string journal = JournalPath(path_);
  const std::string text = NameOf(gameTemp_) + "\n" + NameOf(companion_) + "\n" + NameOf(companionTemp_) + "\n";
  WriteFileImage(journal.c_str(), std::vector<uint8_t>(text.begin(), text.end()));
  if (stop == Stop::kAfterJournal) return Forget();
  if (!Rename(companionTemp_, companion_)) {
    // Nothing was replaced yet: the old pair stands.
    DeleteFileA(journal.c_str());
    FailClose();
  }
  companionTemp_.clear();
  if (stop == Stop::kAfterCompanion) return Forget();
  // The journal keeps the save whole when this rename has to wait for Recover.
  if (!Rename(gameTemp_, path_)) return Forget();
  gameTemp_.clear();
  DeleteFileA(journal.c_str());
}

void SavedFilePair::Recover(const std::string& path) {
  const std::string journal = JournalPath(path);
  if (!ktCFile::Exists(journal.c_str())) return;
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileImage(journal.c_str(), kMaxJournal);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  std::string names[3];
  size_t line = 0;
  for (uint8_t b : bytes) {
    if (b == '\n') {
      if (++line == 3) break;
    } else if (line < 3) {
      names[line] += static_cast<char>(b);
    }
  }
  const std::string folder = FolderOf(path);
  const std::string& gameTemp = names[0];
  const std::string& companion = names[1];
  const std::string& companionTemp = names[2];
  // A journal that names anything but our own temporary files of this pair
  // is not ours to follow.
  const bool valid = line == 3 && ktCFile::IsTemporaryNameOf(gameTemp, NameOf(path)) && IsPlainName(companion) &&
                     companion != NameOf(path) && ktCFile::IsTemporaryNameOf(companionTemp, companion);
  if (valid) {
    const std::pair<std::string, std::string> renames[] = {{folder + companionTemp, folder + companion},
                                                           {folder + gameTemp, path}};
    for (const auto& [temp, target] : renames)
      if (ktCFile::Exists(temp.c_str()) && !Rename(temp, target)) return;
  }
  DeleteFileA(journal.c_str());
}

}  // namespace nrxc
