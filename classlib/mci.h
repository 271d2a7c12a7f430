// One MCI device opened on one file (the game's MIDI music on "sequencer").
// A command given a window notifies it with MM_MCINOTIFY when done; without
// one it returns when done.
#pragma once
#include "classlib/mci_error.h"
#include "windows.h"

class ktCMCI {
 public:
  // Throws ktCMCIError kOpen, with the file name as caption.
  ktCMCI(const char* deviceType, const char* file);
  virtual ~ktCMCI();
  ktCMCI(const ktCMCI&) = delete;
  ktCMCI& operator=(const ktCMCI&) = delete;

  MCIERROR Close();
  // From the current position to the end.
  MCIERROR Play(HWND notify);
  MCIERROR SetTimeFormat(DWORD format, HWND notify);
  // A command that takes only the callback: MCI_STOP, MCI_PAUSE, MCI_RESUME,
  // MCI_SEEK (to the start).
  MCIERROR Command(UINT message, HWND notify);
  MCIERROR Send(UINT message, DWORD flags, void* parameters);

  MCIDEVICEID DeviceId() const { return device_; }

 private:
  MCIDEVICEID device_ = 0;
};
