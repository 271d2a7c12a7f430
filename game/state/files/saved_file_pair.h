// A saved game and its history companion, replaced as one: after a failed or
// interrupted save the old pair loads as it was, or the new pair whole.
//
// Both files are first written complete under temporary names. A small
// journal beside the saved game then names them, and the old history under
// a temporary name of its own; once the journal is on disk the renames that
// follow are finished by Recover when a kill cut them short. A save whose
// game cannot take its place turns the journal round and puts the old
// history back, so it fails with the old pair standing. Without the
// journal, the temporary files are an abandoned save and the old pair stands.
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
  // Makes the staged files the saved pair. Throws ktCFileError* unless the
  // new pair is in place; the old pair then stands, or, when even putting
  // it back failed, the journal keeps the new pair whole for Recover.
  void Commit(Stop stop = Stop::kNever);

  // Where a load reads the pair from. While a rename that Recover has to
  // make keeps failing, the pair the journal stands for is read from the
  // names its files have, so that no load mixes two saves.
  struct Sources {
    std::string game;
    std::string companionName;  // empty: no journal, every file where it belongs
    std::string companion;
    // Where the companion of the given path is read from.
    std::string CompanionOf(const std::string& companionPath) const;
  };
  // Finishes (or, without its journal, leaves to the next save) the save of
  // path that a kill interrupted. Loaders call it before they read.
  static Sources Recover(const std::string& path);
  static std::string JournalPath(const std::string& path);

 private:
  void Forget();
  // Takes a save back whose game could not be renamed; false when the old
  // pair could not be put back and the journal still stands.
  bool TakeBack(const std::string& journal, const std::string& backup);

  std::string path_;
  std::string companion_;
  std::string gameTemp_;
  std::string companionTemp_;
};

}  // namespace nrxc
