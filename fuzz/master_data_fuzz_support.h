// Shared set-up of the master-data fuzz targets: a program folder of their
// own, files written into it, headless message boxes that are forgotten
// after every input.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "classlib/error.h"
#include "fuzz/scratch_folder.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "testing.h"

namespace fuzz_support {

inline void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The folder the loaders read from: the run's scratch folder.
inline const std::string& Folder() {
  static const std::string folder = [] {
    setenv("WG_HEADLESS", "1", 1);
    const std::string f = ScratchFolder();
    SetProgramFolder(f);
    return f;
  }();
  return folder;
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(Folder() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline void RemoveFile(const std::string& name) { unlink((Folder() + "/" + name).c_str()); }

// Writes a file where the game looks for `name` of a data folder category
// (its "qp" folder below the program folder), making the folder first.
inline void WriteDataFile(int category, const char* name, const std::string& bytes) {
  Folder();
  std::string path;
  BuildDataPath(path, name, category);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A game whose master data starts afresh for each input. Making a whole game
// costs far more than reading most inputs, so one (or, which = 1, a second
// one) serves every input of the run.
inline NRXCGame& FreshMasterGame(int which = 0) {
  static NRXCGame* games[2] = {new NRXCGame, new NRXCGame};
  NRXCGame& game = *games[which & 1];
  game.Master() = NRXCMasterData{};
  return game;
}

// Runs a loader that may throw the library's errors for damaged input; a
// thrown error is deleted, anything else escapes and fails the run.
template <typename F>
void Guarded(F&& f) {
  try {
    f();
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
  plat::testing::ClearMessageBoxCalls();
}

}  // namespace fuzz_support
