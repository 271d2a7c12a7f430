// The save-game dialog: the system's save-file dialog for the running game's
// kind of saved file, asking before it overwrites. Built on the caller's
// stack; the map ignores hovering while it exists.
#pragma once
#include <string>

class ktCWindow;

class NRXCSaveGameDialog {
 public:
  static constexpr const char* kTitle = "名前を付けてｹﾞｰﾑを保存";

  explicit NRXCSaveGameDialog(ktCWindow* owner);
  ~NRXCSaveGameDialog();
  NRXCSaveGameDialog(const NRXCSaveGameDialog&) = delete;
  NRXCSaveGameDialog& operator=(const NRXCSaveGameDialog&) = delete;

  // True when a file was chosen and may be written: then Path() and Folder()
  // hold it. `network` is always 0 here.
  bool Run(const std::string& folder, int network, const std::string& proposedName);
  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }

 private:
  ktCWindow* owner_;
  std::string path_;
  std::string folder_;
};
