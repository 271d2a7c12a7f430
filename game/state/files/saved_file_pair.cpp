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
// A rename that leaves the temporary files of path alone (the old history
// kept until the game is in place is one of them).
bool Move(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

[[noreturn]] void FailClose() { throw new ktCFileError(ktCFileError::kClose, nullptr); }

// The journal's lines: the staged game, the history's name, the staged
// history, the old history's temporary name (empty when there was none) and,
// only while a failed save is taken back, the mark kUndo.
constexpr char kUndo[] = "undo";

struct Journal {
  std::string gameTemp, companion, companionTemp, backup;
  bool undo = false;

  std::vector<uint8_t> Bytes() const {
    std::string text = gameTemp + "\n" + companion + "\n" + companionTemp + "\n" + backup + "\n";
    if (undo) text += std::string(kUndo) + "\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }
};

// The journal of path; false when there is none or it is not one of ours.
// A journal that names anything but our own temporary files of this pair is
// not ours to follow. Journals of three lines come from saves made before
// the old history was kept aside.
bool ReadJournal(const std::string& path, Journal* out) {
  const std::string journal = SavedFilePair::JournalPath(path);
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileImage(journal.c_str(), kMaxJournal);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
  std::string lines[5];
  size_t line = 0;
  for (uint8_t b : bytes) {
    if (b == '\n') {
      if (++line == 5) break;
    } else if (line < 5) {
      lines[line] += static_cast<char>(b);
    }
  }
  Journal j{lines[0], lines[1], lines[2], line >= 4 ? lines[3] : std::string(), line >= 5 && lines[4] == kUndo};
  const std::string name = NameOf(path);
  const bool valid = line >= 3 && ktCFile::IsTemporaryNameOf(j.gameTemp, name) && IsPlainName(j.companion) &&
                     j.companion != name && ktCFile::IsTemporaryNameOf(j.companionTemp, j.companion) &&
                     (j.backup.empty() || ktCFile::IsTemporaryNameOf(j.backup, j.companion));
  if (valid) *out = std::move(j);
  return valid;
}

bool Exists(const std::string& path) { return ktCFile::Exists(path.c_str()); }

}  // namespace

SavedFilePair::SavedFilePair(std::string path, std::string companion)
    : path_(std::move(path)), companion_(std::move(companion)) {}

SavedFilePair::~SavedFilePair() {
  if (!gameTemp_.empty()) DeleteFileA(gameTemp_.c_str());
  if (!companionTemp_.empty()) DeleteFileA(companionTemp_.c_str());
}

std::string SavedFilePair::JournalPath(const std::string& path) { return path + kJournalSuffix; }

std::string SavedFilePair::Sources::CompanionOf(const std::string& companionPath) const {
  if (companionName.empty() || lstrcmpiA(NameOf(companionPath).c_str(), companionName.c_str()) != 0)
    return companionPath;
  return companion;
}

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
  const bool hadHistory = Exists(companion_);
  const std::string backup = hadHistory ? ktCFile::NewTemporaryPath(companion_) : std::string();
  Journal j{NameOf(gameTemp_), NameOf(companion_), NameOf(companionTemp_), NameOf(backup)};
  const std::string journal = JournalPath(path_);
  WriteFileImage(journal.c_str(), j.Bytes());
  if (stop == Stop::kAfterJournal) return Forget();
  // Nothing replaced yet when either of these fails: the old pair stands.
  if (hadHistory && !Move(companion_, backup)) {
    DeleteFileA(journal.c_str());
    FailClose();
  }
  if (!Move(companionTemp_, companion_)) {
    if (hadHistory) Move(backup, companion_);
    DeleteFileA(journal.c_str());
    FailClose();
  }
  companionTemp_.clear();
  if (stop == Stop::kAfterCompanion) return Forget();
  if (!Rename(gameTemp_, path_)) {
    if (!TakeBack(journal, backup)) Forget();
    FailClose();
  }
  gameTemp_.clear();
  if (hadHistory) DeleteFileA(backup.c_str());
  DeleteFileA(journal.c_str());
  ktCFile::RemoveTemporaryLeftovers(companion_, std::string());
}

bool SavedFilePair::TakeBack(const std::string& journal, const std::string& backup) {
  // The journal turns first, so that a kill halfway leaves a take-back for
  // Recover to finish instead of a save to finish with the old history.
  Journal j{NameOf(gameTemp_), NameOf(companion_), NameOf(companionTemp_), NameOf(backup), true};
  try {
    WriteFileImage(journal.c_str(), j.Bytes());
  } catch (ktCError* e) {
    ktCError::Take(e);
    return false;
  }
  DeleteFileA(gameTemp_.c_str());
  gameTemp_.clear();
  const bool back = backup.empty() ? DeleteFileA(companion_.c_str()) != FALSE : Move(backup, companion_);
  if (back) DeleteFileA(journal.c_str());
  return back;
}

SavedFilePair::Sources SavedFilePair::Recover(const std::string& path) {
  Sources sources{path, {}, {}};
  const std::string journal = JournalPath(path);
  if (!Exists(journal)) return sources;
  Journal j;
  if (!ReadJournal(path, &j)) {
    DeleteFileA(journal.c_str());
    return sources;
  }
  const std::string folder = FolderOf(path);
  const std::string companion = folder + j.companion, companionTemp = folder + j.companionTemp;
  const std::string gameTemp = folder + j.gameTemp, backup = j.backup.empty() ? std::string() : folder + j.backup;
  bool done = true;
  if (j.undo) {
    // A save that failed: the old pair comes back.
    DeleteFileA(gameTemp.c_str());
    if (backup.empty())
      done = !Exists(companion) || DeleteFileA(companion.c_str()) != FALSE;
    else if (Exists(backup))
      done = Move(backup, companion);
    sources.companionName = j.companion;
    // A new history that could not be removed is not read with the old game.
    sources.companion = done ? companion : backup;
  } else {
    // A save that holds: the new pair is finished.
    if (Exists(companionTemp) && !Rename(companionTemp, companion)) done = false;
    if (done && Exists(gameTemp) && !Rename(gameTemp, path)) done = false;
    sources.companionName = j.companion;
    sources.companion = Exists(companionTemp) ? companionTemp : companion;
    if (Exists(gameTemp)) sources.game = gameTemp;
    if (done && !backup.empty()) DeleteFileA(backup.c_str());
  }
  if (done) DeleteFileA(journal.c_str());
  return sources;
}

}  // namespace nrxc
