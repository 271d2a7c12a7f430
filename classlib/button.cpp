/*
 * Draws an owner-drawn button from up to four bitmaps, which it frees when destroyed. SetBitmaps
 * and SetFocusBitmap cut them from files through LoadPart and replace the old ones only after
 * loading succeeds. OnDrawItem then picks one for the item's state and adds edges, caption and
 * focus frame. pictureRect, set from the normal picture, gives the place and size for all of them.
 */
#include "classlib/button.h"

#include <memory>
#include <string>

#include "classlib/dc.h"
#include "classlib/error.h"

namespace {

constexpr COLORREF kFocusFrameColor = 0x2404040;
constexpr COLORREF kCaptionColor = 0xFFFFFF;

// Delete() must come first: destroying a ktCBitmap leaves its handle alone, so delete by itself
// would leak it. Clearing the caller's pointer turns a second call into a no-op.
void Free(ktCBitmap*& picture) {
  if (!picture) return;
  picture->Delete();
  delete picture;
  picture = nullptr;
}

// A part of a picture file as a new bitmap; errors are shown and give null.
ktCBitmap* LoadPart(const char* file, RECT part) {
  auto picture = std::make_unique<ktCBitmap>();
  try {
    picture->LoadFilePart(file, part, 0);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e);
    // The unique_ptr destroys only the object, so a handle made before the error has to be freed
    // here.
    picture->Delete();
    return nullptr;
  }
  return picture.release();
}

}  // namespace

ktCButton::~ktCButton() {
  Free(normalPicture);
  Free(pushedPicture);
  Free(disabledPicture);
  Free(focusPicture);
}

// All three loads finish before an old picture is freed, so a failure at the third still leaves
// the former set in use.
void ktCButton::SetBitmaps(const char* file, RECT normal, RECT pushed, RECT disabled) {
  ktCBitmap* newNormal = LoadPart(file, normal);
  if (!newNormal) return;
  ktCBitmap* newPushed = LoadPart(file, pushed);
  if (!newPushed) {
    Free(newNormal);
    return;
  }
  ktCBitmap* newDisabled = LoadPart(file, disabled);
  if (!newDisabled) {
    Free(newNormal);
    Free(newPushed);
    return;
  }
  Free(normalPicture);
  Free(pushedPicture);
  Free(disabledPicture);
  normalPicture = newNormal;
  pushedPicture = newPushed;
  disabledPicture = newDisabled;
  // A normal part {10, 20, 90, 44} gives {0, 0, 80, 24}; the other pictures are drawn at this size
  // too.
  pictureRect = RECT{0, 0, normal.right - normal.left, normal.bottom - normal.top};
}

void ktCButton::SetFocusBitmap(const char* file, RECT rect) {
  ktCBitmap* picture = LoadPart(file, rect);
  if (!picture) return;
  Free(focusPicture);
  focusPicture = picture;
}

void ktCButton::OnDrawItem(DRAWITEMSTRUCT* item) {
  if (!item) return;
  ktCDC dc(item->hDC);
  const bool selected = (item->itemState & ODS_SELECTED) || latched;
  const bool disabled = item->itemState & ODS_DISABLED;
  const bool focused = item->itemState & ODS_FOCUS;
  auto draw = [&](ktCBitmap* picture, int dx, int dy) {
    if (!picture || !picture->Handle()) return;
    RECT source{0, 0, pictureRect.right - pictureRect.left, pictureRect.bottom - pictureRect.top};
    if (transparent)
      dc.DrawBitmapKeyed(pictureRect.left + dx, pictureRect.top + dy, picture->Handle(), &source, transparentColor);
    else
      dc.DrawBitmap(pictureRect.left + dx, pictureRect.top + dy, picture->Handle(), &source);
  };
  if (normalPicture && pushedPicture) {
    ktCBitmap* picture = normalPicture;
    // Pushed wins over disabled, and disabled over focus.
    if (selected) picture = pushedPicture;
    else if (disabled && !ignoreDisabled && disabledPicture) picture = disabledPicture;
    else if (focused && focusPicture) picture = focusPicture;
    draw(picture, 0, 0);
  } else if (selected) {
    // The pressed look comes from shifting the normal picture one pixel right and down within a
    // sunken edge.
    draw(normalPicture, 1, 1);
    dc.DrawSunkenEdge(&item->rcItem);
  } else {
    draw(focused && focusPicture ? focusPicture : normalPicture, 0, 0);
    if (!disabled) dc.DrawRaisedEdge(&item->rcItem);
  }
  if (caption) {
    const int length = GetWindowTextLengthA(item->hwndItem);
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    GetWindowTextA(item->hwndItem, text.data(), int(text.size()));
    // Cuts the string at its NUL, so DrawTextA is not given the spare place as a character.
    text.resize(std::char_traits<char>::length(text.c_str()));
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(item->hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(item->hDC, font) : nullptr;
    SetTextColor(item->hDC, kCaptionColor);
    SetBkMode(item->hDC, TRANSPARENT);
    RECT r = item->rcItem;
    DrawTextA(item->hDC, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (old) SelectObject(item->hDC, old);
  }
  if (focused && !focusPicture) {
    const RECT& p = pictureRect;
    dc.FrameRect(p.left + 3, p.top + 3, p.right - 4, p.bottom - 4, kFocusFrameColor);
  }
}
