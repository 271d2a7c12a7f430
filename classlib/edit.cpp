#include "classlib/edit.h"

#include <cstring>

namespace {

char* CopyOf(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Whether a character code (one byte, or lead and trail in the high and low
// bytes) is in the set, stepping over the set's double-byte characters whole.
bool Contains(const char* set, unsigned code) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(set); *p;) {
    if (IsLeadByte(*p) && p[1]) {
      if (code == ((unsigned(p[0]) << 8) | p[1])) return true;
      p += 2;
    } else {
      if (code == *p) return true;
      ++p;
    }
  }
  return false;
}

constexpr char kNumberChars[] = "0123456789.-";

}  // namespace

ktCEdit::~ktCEdit() {
  delete[] acceptChars;
  delete[] rejectChars;
}

void ktCEdit::SetAcceptChars(const char* text) {
  delete[] acceptChars;
  acceptChars = CopyOf(text);
}

void ktCEdit::SetRejectChars(const char* text) {
  delete[] rejectChars;
  rejectChars = CopyOf(text);
}

int ktCEdit::OnMessage(ktCMessage* msg) {
  if (msg->message == WM_CHAR && msg->wParam >= 20) {
    const unsigned byte = unsigned(msg->wParam & 0xFF);
    unsigned code = byte;
    int lead = -1;
    if (pendingLead_ >= 0) {
      lead = pendingLead_;
      pendingLead_ = -1;
      code = (unsigned(lead) << 8) | byte;
    } else if (IsLeadByte(static_cast<unsigned char>(byte))) {
      // Typed text arrives a byte at a time: the pair is judged when its second byte comes.
      pendingLead_ = int(byte);
      msg->result = 0;
      return 1;
    }
    if ((acceptChars && !Contains(acceptChars, code)) || (rejectChars && Contains(rejectChars, code))) {
      msg->result = 0;
      return 1;
    }
    if (lead >= 0) CallWindowProcA(previousProc, handle, WM_CHAR, WPARAM(lead), msg->lParam);
  }
  return ktCControl::OnMessage(msg);
}

ktCNumberEdit::ktCNumberEdit(ktCWindow* parent, int id, DWORD style) : ktCEdit(parent, id, style) {
  SetAcceptChars(kNumberChars);
}
