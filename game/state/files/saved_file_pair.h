// A saved game and its history companion, replaced as one: after a failed or
// interrupted save the old pair loads as it was, or the new pair whole.
//
// Both files are first written complete under temporary names. A small
// journal beside the saved game then names them; once it is on disk the new
// pair is the saved one, and the two renames that follow are finished by
// Recover when a kill cut them short. Without the journal, the temporary
// files are an abandoned save and the old pair stands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nrxc {

class SavedFilePair {
 public:
  // companion: the history file's path, empty when only the game is saved.
  SavedFilePair(std::string path, std::string companion);
  // Drops staged files that were not committed.
  ~SavedFilePair();
  SavedFilePair(const SavedFilePair&) = delete;
  SavedFilePair& operator=(const SavedFilePair&) = delete;

  // Where Commit stops as a killed program would, leaving its files behind.
  enum class Stop { kNever, kBeforeJournal, kAfterJournal, kAfterCompanion };

  // Writes the files under temporary names; the saved pair is untouched.
  // Throws ktCFileError*.
  void Stage(const std::vector<uint8_t>& game, const std::vector<uint8_t>* companion);
  // Makes the staged files the saved pair. Throws ktCFileError* only while
  // the old pair still stands; once the journal is written the save holds,
  // even when a rename has to be left to Recover.
  void Commit(Stop stop = Stop::kNever);

  // Finishes (or, without its journal, leaves to the next save) the save of
  // path that a kill interrupted. Loaders call it before they read.
  static void Recover(const std::string& path);
  static std::string JournalPath(const std::string& path);

 private:
  void Forget();

  std::string path_;
  std::string companion_;
  std::string gameTemp_;
  std::string companionTemp_;
};

}  // namespace nrxc
