#include "game/windows/weapon_text_scroller.h"

#include "classlib/dc.h"
#include "classlib/error.h"
#include "game/state/master/data_path.h"
#include "game/windows/weapon_capability_pages.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

constexpr int kArrowHeight = 20;
constexpr int kThumbWidth = 18, kThumbHeight = 24;

}  // namespace

NRXCWeaponButton::NRXCWeaponButton(ktCScrollControl* control, int width, int height)
    : ktCScrollThumb(control, 1, kArrowHeight, width, height, 0) {
  std::string path;
  try {
    BuildDataPath(path, "weapon_btn.bmp", kDataFolderBitmap);
    picture_.LoadFilePart(path.c_str(), RECT{41, 0, 59, 24}, 0);
    loaded_ = picture_.Handle() != nullptr;
  } catch (ktCError* e) {
    ktCError::Take(e);
  }
}

NRXCWeaponButton::~NRXCWeaponButton() { picture_.Delete(); }

void NRXCWeaponButton::Paint(ktCDC& dc) {
  RECT r;
  GetClientRect(handle, &r);
  if (!loaded_) {
    ktCScrollThumb::Paint(dc);
    return;
  }
  const int width = r.right, height = r.bottom;
  if (height > kThumbHeight) {
    // Caps at both ends, the middle stretched.
    const RECT top{0, 0, 18, 8}, middle{0, 8, 18, 16}, bottom{0, 16, 18, 24};
    dc.DrawBitmap(0, 0, picture_.Handle(), &top);
    const RECT stretched{0, 8, width, height - 8};
    dc.StretchBitmap(&stretched, picture_.Handle(), &middle);
    dc.DrawBitmap(0, height - 8, picture_.Handle(), &bottom);
  } else {
    const int a = height / 2;
    const RECT upper{0, 0, 18, a + 1}, lower{0, 24 - (height - a), 18, 24};
    dc.DrawBitmap(0, 0, picture_.Handle(), &upper);
    dc.DrawBitmap(0, a, picture_.Handle(), &lower);
  }
}

NRXCWeaponTextScroller::NRXCWeaponTextScroller(ktCWindow* parentWindow, int id, int x, int y, int width,
                                               int height)
    : ktCScrollControl(parentWindow, id, x, y, width, height, 0) {}

NRXCWeaponTextScroller::~NRXCWeaponTextScroller() { track_.Delete(); }

void NRXCWeaponTextScroller::SetBackground(HBITMAP picture, int x, int y, int width, int height) {
  track_.Delete();
  HDC screen = GetDC(nullptr);
  track_.CreateCompatible(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, track_.Handle());
  info_page::DrawPicture(dc, picture, 0, 0, RECT{x, y, x + width, y + height});
  info_page::BitmapFilePart(dc, "weapon_btn.bmp", 0, 0, RECT{0, 0, 20, 20}, true);
  info_page::BitmapFilePart(dc, "weapon_btn.bmp", 0, height - kArrowHeight, RECT{20, 0, 40, 20}, true);
  SelectObject(dc, old);
  DeleteDC(dc);
  background = &track_;
  track = RECT{1, kArrowHeight, 19, height - kArrowHeight};
  if (!thumb) SetThumb(new NRXCWeaponButton(this, kThumbWidth, kThumbHeight));
}

int CountWeaponTextLines(const std::string& text) {
  int lines = 0, inLine = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      ++i;
      ++inLine;
    } else if (c == '\n') {
      ++lines;
      inLine = 0;
    } else {
      ++inLine;
    }
  }
  return lines + (inLine > 0 ? 1 : 0);
}

std::string WeaponTextLine(const std::string& text, int n) {
  std::string out;
  int line = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0' && line <= n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      if (line == n) out.append(text, i, 2);
      ++i;
    } else if (c == '\n') {
      ++line;
    } else if (c != '\r' && line == n) {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}
