#include "classlib/mci.h"

namespace {
DWORD NotifyFlags(HWND notify) { return notify ? MCI_NOTIFY : MCI_WAIT; }
}  // namespace

ktCMCI::ktCMCI(const char* deviceType, const char* file) {
  MCI_OPEN_PARMSA open = {};
  open.lpstrDeviceType = deviceType;
  open.lpstrElementName = file;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)) !=
      0)
    throw new ktCMCIError(ktCMCIError::kOpen, file);
  device_ = open.wDeviceID;
}

ktCMCI::~ktCMCI() { Close(); }

MCIERROR ktCMCI::Close() {
  if (!device_) return 0;
  MCI_GENERIC_PARMS params = {};
  const MCIERROR result = Send(MCI_CLOSE, MCI_WAIT, &params);
  // A closed id may be given to another device; never close it twice.
  device_ = 0;
  return result;
}

MCIERROR ktCMCI::Play(HWND notify) {
  MCI_PLAY_PARMS params = {};
  params.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
  return Send(MCI_PLAY, NotifyFlags(notify), &params);
}

MCIERROR ktCMCI::SetTimeFormat(DWORD format, HWND notify) {
  MCI_SET_PARMS params = {};
  params.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
  params.dwTimeFormat = format;
  return Send(MCI_SET, MCI_SET_TIME_FORMAT | NotifyFlags(notify), &params);
}

MCIERROR ktCMCI::Command(UINT message, HWND notify) {
  MCI_SEEK_PARMS params = {};  // begins with the callback, as every parameter block
  params.dwCallback = reinterpret_cast<DWORD_PTR>(notify);
  DWORD flags = NotifyFlags(notify);
  if (message == MCI_SEEK) flags |= MCI_SEEK_TO_START;
  return Send(message, flags, &params);
}

MCIERROR ktCMCI::Send(UINT message, DWORD flags, void* parameters) {
  return mciSendCommandA(device_, message, flags, reinterpret_cast<DWORD_PTR>(parameters));
}
