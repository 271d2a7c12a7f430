/*
 * Turns the bytes of a dialog template, plain or extended, into a DialogSpec without touching any
 * window. A cursor walks the data once from front to back, so the order of the read calls is the
 * binary layout itself, and swapping two of them shifts all that follows. A read past the limit
 * gives false, which is passed straight up to the caller. The header comes first, because its item
 * count and its layout decide how the items are read.
 */
#include "platform/dialogs/dialog_template.h"

#include <cstring>

#include "platform/kernel/codepage.h"

namespace plat::dialogs {
namespace {

// Templates handed over in memory carry no size; their strings and items are
// still bounded so that garbage cannot run the reader away.
constexpr size_t kUnknownSizeLimit = size_t(1) << 20;
constexpr WORD kOrdinalMark = 0xFFFF;
constexpr WORD kExtendedSignature = 0xFFFF;

class Reader {
 public:
  Reader(const void* data, size_t size) : base_(static_cast<const uint8_t*>(data)), size_(size ? size : kUnknownSizeLimit) {}

  bool Word(WORD* out) { return Raw(out, 2); }
  bool Dword(DWORD* out) { return Raw(out, 4); }
  bool Short(short* out) { return Raw(out, 2); }
  bool Byte(BYTE* out) { return Raw(out, 1); }

  // A null-terminated UTF-16 string, returned as CP932.
  bool String(std::string* out) {
    std::u16string text;
    for (;;) {
      WORD c;
      if (!Word(&c)) return false;
      if (c == 0) break;
      text.push_back(char16_t(c));
    }
    *out = Utf16ToCp932(text);
    return true;
  }

  // Leaves the target untouched for a leading 0, so it must come in empty. 0xFFFF means that the
  // next word is the number; another word is already the first character, so the cursor steps back
  // two bytes and the string is read from its start.
  bool NameOrNumber(NameOrOrdinal* out) {
    WORD first;
    if (!Word(&first)) return false;
    if (first == 0) return true;
    if (first == kOrdinalMark) return Word(&out->ordinal);
    pos_ -= 2;
    return String(&out->name);
  }

  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    if (n > size_ - pos_) return false;
    out->assign(base_ + pos_, base_ + pos_ + n);
    pos_ += n;
    return true;
  }

  // Rounds the offset from the template's start up to a multiple of 4, so 30 becomes 32 and 32
  // stays. This may pass the end of the data, which is why Raw tests pos_ before it subtracts.
  void AlignDword() { pos_ = (pos_ + 3) & ~size_t(3); }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  bool Raw(void* out, size_t n) {
    if (pos_ > size_ || n > size_ - pos_) return false;
    std::memcpy(out, base_ + pos_, n);  // little-endian, as the platform
    pos_ += n;
    return true;
  }

  const uint8_t* base_;
  size_t size_;
  size_t pos_ = 0;
};

bool ReadItem(Reader& r, bool extended, DialogItemSpec* item) {
  r.AlignDword();
  if (extended) {
    DWORD id;
    if (!r.Dword(&item->helpId) || !r.Dword(&item->exStyle) || !r.Dword(&item->style) || !r.Short(&item->x) ||
        !r.Short(&item->y) || !r.Short(&item->cx) || !r.Short(&item->cy) || !r.Dword(&id))
      return false;
    // The extended id has 32 bits, so 0xFFFFFFFF becomes -1, while the plain layout's 16-bit
    // 0xFFFF becomes 65535.
    item->id = int(id);
  } else {
    WORD id;
    if (!r.Dword(&item->style) || !r.Dword(&item->exStyle) || !r.Short(&item->x) || !r.Short(&item->y) ||
        !r.Short(&item->cx) || !r.Short(&item->cy) || !r.Word(&id))
      return false;
    item->id = id;
  }
  NameOrOrdinal cls;
  if (!r.NameOrNumber(&cls) || !r.NameOrNumber(&item->title)) return false;
  if (cls.ordinal) {
    const char* name = PredefinedClassName(cls.ordinal);
    if (!name[0]) return false;
    item->className = name;
  } else {
    item->className = cls.name;
  }
  if (item->className.empty()) return false;
  WORD extra;
  if (!r.Word(&extra)) return false;
  // In the plain layout the count includes its own word.
  size_t n = extra;
  // A plain count of 6 thus leaves 4 bytes of data, and 0 leaves none.
  if (!extended && n >= 2) n -= 2;
  return r.Bytes(n, &item->creationData);
}

}  // namespace

const char* PredefinedClassName(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "";
  }
}

// After false, the description may hold what was read up to the damage, so callers must drop it.
bool ParseDialogTemplate(const void* data, size_t size, DialogSpec* out) {
  if (!data || !out) return false;
  *out = DialogSpec{};
  Reader r(data, size);
  WORD first, second;
  if (!r.Word(&first) || !r.Word(&second)) return false;
  WORD count = 0;
  // In a plain template these two words are the low and high half of the style: 0x00C0 and 0x80C8
  // give 0x80C800C0.
  if (first == 1 && second == kExtendedSignature) {
    out->extended = true;
    if (!r.Dword(&out->helpId) || !r.Dword(&out->exStyle) || !r.Dword(&out->style)) return false;
  } else {
    out->style = DWORD(first) | (DWORD(second) << 16);
    if (!r.Dword(&out->exStyle)) return false;
  }
  if (!r.Word(&count) || !r.Short(&out->x) || !r.Short(&out->y) || !r.Short(&out->cx) || !r.Short(&out->cy))
    return false;
  if (!r.NameOrNumber(&out->menu) || !r.NameOrNumber(&out->windowClass)) return false;
  NameOrOrdinal caption;
  if (!r.NameOrNumber(&caption)) return false;
  out->caption = caption.name;
  if (out->style & DS_SETFONT) {
    WORD points;
    if (!r.Word(&points)) return false;
    out->hasFont = true;
    out->pointSize = points;
    if (out->extended) {
      WORD weight;
      BYTE italic;
      if (!r.Word(&weight) || !r.Byte(&italic) || !r.Byte(&out->charset)) return false;
      out->weight = weight;
      out->italic = italic != 0;
    }
    if (!r.String(&out->faceName)) return false;
  }
  out->items.resize(count);
  for (DialogItemSpec& item : out->items)
    if (!ReadItem(r, out->extended, &item)) return false;
  return true;
}

}  // namespace plat::dialogs
