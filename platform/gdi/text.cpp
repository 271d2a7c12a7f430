// Fonts and text: CP932 strings laid out with the realised fonts, drawn in
// the text colour with an optional background, and the DrawText layout
// (alignment, word breaks, prefixes, ellipses).
#include <cstring>

#include "platform/font/font_library.h"
#include "platform/gdi/bitmap_internal.h"
#include "platform/kernel/codepage.h"

namespace plat::gdi {

namespace {

struct TextChar {
  char32_t c = 0;
  int bytes = 1;
  bool underline = false;  // a prefixed character of DrawText
  std::string raw;         // its CP932 bytes
};

std::vector<TextChar> Decode(const char* text, int length) {
  std::vector<TextChar> out;
  if (!text || length <= 0) return out;
  const char* p = text;
  const char* end = text + length;
  while (p < end) {
    const char* start = p;
    TextChar tc;
    tc.c = DecodeCp932(p, end);
    if (p == start) ++p;  // never stall on a bad byte
    tc.bytes = int(p - start);
    tc.raw.assign(start, p);
    out.push_back(std::move(tc));
  }
  return out;
}

std::shared_ptr<font::RealizedFont> FontOf(const DeviceContext& dc) {
  LOGFONTA lf{};
  if (dc.state.font) lf = dc.state.font->logfont;
  return font::Realize(lf);
}

const LOGFONTA* LogFontOf(const DeviceContext& dc) { return dc.state.font ? &dc.state.font->logfont : nullptr; }

int Advance(font::RealizedFont& f, const TextChar& tc, int extra) { return f.GlyphFor(tc.c, tc.bytes).advance + extra; }

int Width(font::RealizedFont& f, const std::vector<TextChar>& chars, int extra) {
  int w = 0;
  for (const TextChar& tc : chars) w += Advance(f, tc, extra);
  return w;
}

// The glyphs of a run of characters, fetched from the font in one go.
std::vector<const font::Glyph*> GlyphsOf(font::RealizedFont& f, const std::vector<TextChar>& chars) {
  std::vector<char32_t> codes(chars.size());
  std::vector<int> bytes(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) codes[i] = chars[i].c, bytes[i] = chars[i].bytes;
  std::vector<const font::Glyph*> glyphs(chars.size());
  if (!chars.empty()) f.GlyphsFor(codes.data(), bytes.data(), chars.size(), glyphs.data());
  return glyphs;
}

// Writes the ink colour over target pixels [x0, x1) of row y, inside `box`
// (when given) and the target's clip.
class InkWriter {
 public:
  InkWriter(DrawTarget& t, const RECT* box) : t_(t), v_(t.view()), ink_(t.Raw(t.dc().state.textColor)) {
    simple_ = t.simpleClip();
    limit_ = t.box();
    if (box) limit_ = RECT{std::max(limit_.left, box->left), std::max(limit_.top, box->top),
                           std::min(limit_.right, box->right), std::min(limit_.bottom, box->bottom)};
  }

  void Span(int y, int x0, int x1) const {
    if (y < limit_.top || y >= limit_.bottom) return;
    x0 = std::max(x0, int(limit_.left));
    x1 = std::min(x1, int(limit_.right));
    if (x0 >= x1) return;
    if (simple_ && v_.bpp == 32) {
      std::fill_n(reinterpret_cast<uint32_t*>(v_.Row(y)) + x0, x1 - x0, ink_);
      return;
    }
    for (int x = x0; x < x1; ++x)
      if (simple_ || t_.Visible(x, y)) v_.SetRaw(x, y, ink_);
  }

 private:
  DrawTarget& t_;
  const PixelView& v_;
  const uint32_t ink_;
  bool simple_ = true;
  RECT limit_{};
};

// Draws characters with their left cell edge at pen x and the cell top at
// `top` (target pixels), `advances` giving each step; pixels outside `box`
// (when given) are left alone.
void DrawRun(DrawTarget& t, font::RealizedFont& f, int x, int top, const std::vector<TextChar>& chars,
             const std::vector<const font::Glyph*>& glyphs, const std::vector<int>& advances, const RECT* box,
             bool underlineAll, bool strikeOut, bool prefixUnderlines) {
  const InkWriter ink(t, box);
  const int baseline = top + f.ascent;
  const int underY = baseline + std::max(1, f.descent / 2);
  const int strikeY = baseline - f.ascent / 3;
  int pen = x;
  for (size_t i = 0; i < chars.size(); ++i) {
    const font::Glyph& g = *glyphs[i];
    const int gx = pen + g.left, gy = baseline - g.top;
    for (const font::GlyphRun& r : g.runs) ink.Span(gy + r.row, gx + r.start, gx + r.start + r.length);
    const int adv = advances[i];
    if (underlineAll || (prefixUnderlines && chars[i].underline)) ink.Span(underY, pen, pen + g.advance);
    if (strikeOut) ink.Span(strikeY, pen, pen + adv);
    pen += adv;
  }
}

void FillBackground(DrawTarget& t, const RECT& r) {
  BrushObject bk;
  bk.color = t.dc().state.bkColor;
  FillWithBrush(t, r, bk, 0xF0);
}

// The common part of TextOutA and ExtTextOutA.
BOOL TextOutImpl(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, int length, const INT* dx) {
  auto d = FindDC(dc);
  if (!d) return FALSE;
  auto font = FontOf(*d);
  std::vector<TextChar> chars = Decode(text, length);
  const std::vector<const font::Glyph*> glyphs = GlyphsOf(*font, chars);
  std::vector<int> advances(chars.size());
  int width = 0;
  size_t byte = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    int adv;
    if (dx) {
      // One entry a byte; a double-byte character steps by both of its entries.
      adv = dx[byte];
      if (chars[i].bytes == 2) adv += dx[byte + 1];
    } else {
      adv = glyphs[i]->advance + d->state.charExtra;
    }
    byte += size_t(chars[i].bytes);
    advances[i] = adv;
    width += adv;
  }
  const UINT align = d->state.textAlign;
  const bool updateCp = align & TA_UPDATECP;
  if (updateCp) {
    x = d->state.current.x;
    y = d->state.current.y;
  }
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (align & TA_RIGHT)
    left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - font->ascent;
  else if (align & TA_BOTTOM)
    top = y - font->height;
  // The current position moves past the text (centred text leaves it).
  if (updateCp && (align & TA_CENTER) != TA_CENTER) d->state.current.x = (align & TA_RIGHT) ? x - width : x + width;

  DrawTarget t(*d);
  if (!t.valid()) return TRUE;
  RECT box{};
  const RECT* clip = nullptr;
  if (rect) {
    box = RECT{t.X(rect->left), t.Y(rect->top), t.X(rect->right), t.Y(rect->bottom)};
    if (options & ETO_OPAQUE) FillBackground(t, box);
    if (options & ETO_CLIPPED) clip = &box;
  }
  const int tx = t.X(left), ty = t.Y(top);
  if (d->state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    RECT cell{tx, ty, tx + width, ty + font->height};
    if (clip) cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top),
                          std::min(cell.right, clip->right), std::min(cell.bottom, clip->bottom)};
    FillBackground(t, cell);
  }
  const LOGFONTA* lf = LogFontOf(*d);
  DrawRun(t, *font, tx, ty, chars, glyphs, advances, clip, lf && lf->lfUnderline, lf && lf->lfStrikeOut, false);
  return TRUE;
}

// ---- DrawText layout ----

struct Line {
  std::vector<TextChar> chars;
};

std::vector<TextChar> Ellipsis() {
  std::vector<TextChar> e(3);
  for (TextChar& tc : e) tc.c = U'.', tc.raw = ".";
  return e;
}

std::vector<TextChar> EndEllipsis(font::RealizedFont& f, const std::vector<TextChar>& line, int maxWidth, int extra,
                                  bool wordsOnly) {
  const std::vector<TextChar> dots = Ellipsis();
  const int dotsWidth = Width(f, dots, extra);
  std::vector<TextChar> out;
  int w = 0;
  size_t lastWordEnd = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const int adv = Advance(f, line[i], extra);
    if (w + adv + dotsWidth > maxWidth) break;
    w += adv;
    out.push_back(line[i]);
    if (line[i].c == U' ' || (i + 1 < line.size() && line[i + 1].c == U' ')) lastWordEnd = out.size();
  }
  if (wordsOnly && out.size() < line.size() && lastWordEnd > 0) out.resize(lastWordEnd);
  while (!out.empty() && wordsOnly && out.back().c == U' ') out.pop_back();
  out.insert(out.end(), dots.begin(), dots.end());
  return out;
}

std::vector<TextChar> PathEllipsis(font::RealizedFont& f, const std::vector<TextChar>& line, int maxWidth,
                                   int extra) {
  size_t slash = line.size();
  for (size_t i = line.size(); i-- > 0;)
    if (line[i].c == U'\\' || line[i].c == U'/') {
      slash = i;
      break;
    }
  // Without a separator the middle goes: keep the head and the last half.
  const size_t tailStart = slash < line.size() ? slash : line.size() / 2;
  std::vector<TextChar> head(line.begin(), line.begin() + ptrdiff_t(tailStart));
  const std::vector<TextChar> tail(line.begin() + ptrdiff_t(tailStart), line.end());
  const std::vector<TextChar> dots = Ellipsis();
  const int fixedWidth = Width(f, dots, extra) + Width(f, tail, extra);
  while (!head.empty() && Width(f, head, extra) + fixedWidth > maxWidth) head.pop_back();
  std::vector<TextChar> out = head;
  out.insert(out.end(), dots.begin(), dots.end());
  out.insert(out.end(), tail.begin(), tail.end());
  if (Width(f, out, extra) > maxWidth) return EndEllipsis(f, out, maxWidth, extra, false);
  return out;
}

// Lines of the text: hard breaks, then word breaks within `maxWidth`.
std::vector<Line> LayOut(font::RealizedFont& f, const std::vector<TextChar>& chars, UINT format, int maxWidth,
                         int extra) {
  std::vector<Line> hard(1);
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i].c;
    if (c == U'\r' || c == U'\n') {
      if (format & DT_SINGLELINE) continue;
      if (c == U'\r' && i + 1 < chars.size() && chars[i + 1].c == U'\n') ++i;
      hard.emplace_back();
      continue;
    }
    hard.back().chars.push_back(chars[i]);
  }
  // Tabs become spaces to the next stop of eight average widths.
  if (format & DT_EXPANDTABS) {
    const int stop = std::max(1, 8 * f.aveCharWidth);
    for (Line& l : hard) {
      std::vector<TextChar> out;
      int w = 0;
      for (const TextChar& tc : l.chars) {
        if (tc.c == U'\t') {
          TextChar sp;
          sp.c = U' ';
          sp.raw = " ";
          const int next = (w / stop + 1) * stop;
          while (w < next) {
            out.push_back(sp);
            w += Advance(f, sp, extra);
          }
          continue;
        }
        out.push_back(tc);
        w += Advance(f, tc, extra);
      }
      l.chars = std::move(out);
    }
  }
  if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return hard;
  std::vector<Line> lines;
  for (const Line& l : hard) {
    const auto& cs = l.chars;
    size_t start = 0;
    if (cs.empty()) {
      lines.emplace_back();
      continue;
    }
    while (start < cs.size()) {
      int w = 0;
      size_t i = start;
      size_t lastBreak = start;  // a line may end before index lastBreak
      while (i < cs.size()) {
        const int adv = Advance(f, cs[i], extra);
        if (w + adv > maxWidth && i > start) break;
        w += adv;
        ++i;
        // Breaks after spaces and around double-byte characters.
        if (i < cs.size() && (cs[i - 1].c == U' ' || cs[i - 1].bytes == 2 || cs[i].bytes == 2)) lastBreak = i;
      }
      size_t end = i;
      if (i < cs.size()) {
        if (cs[i].c == U' ') {
          end = i;
        } else if (lastBreak > start) {
          end = lastBreak;
        } else {
          // One word longer than the line: it runs on to its end.
          while (end < cs.size() && cs[end].c != U' ' && cs[end].bytes != 2) ++end;
        }
      }
      Line line;
      line.chars.assign(cs.begin() + ptrdiff_t(start), cs.begin() + ptrdiff_t(end));
      while (!line.chars.empty() && line.chars.back().c == U' ') line.chars.pop_back();
      lines.push_back(std::move(line));
      start = end;
      while (start < cs.size() && cs[start].c == U' ') ++start;
    }
  }
  return lines;
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->logfont = *font;
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(f));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  return TextOutImpl(dc, x, y, 0, nullptr, text, length, nullptr);
}

BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                        const INT* dx) {
  return TextOutImpl(dc, x, y, options, rect, text, int(length), dx);
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size) {
  auto d = FindDC(dc);
  if (!d || !size || length < 0) return FALSE;
  auto font = FontOf(*d);
  size->cx = Width(*font, Decode(text, length), d->state.charExtra);
  size->cy = font->height;
  return TRUE;
}

BOOL WINAPI GetTextExtentExPointA(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  auto d = FindDC(dc);
  if (!d || !size || length < 0) return FALSE;
  auto font = FontOf(*d);
  const auto chars = Decode(text, length);
  int w = 0, fitted = 0, byte = 0;
  bool fitting = true;
  for (const TextChar& tc : chars) {
    w += Advance(*font, tc, d->state.charExtra);
    if (fitting && w <= maxExtent)
      fitted += tc.bytes;
    else
      fitting = false;
    // Partial extents are reported per byte, both bytes of a character alike.
    if (dx)
      for (int b = 0; b < tc.bytes; ++b) dx[byte + b] = w;
    byte += tc.bytes;
  }
  if (fit) *fit = fitted;
  size->cx = w;
  size->cy = font->height;
  return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA tm) {
  auto d = FindDC(dc);
  if (!d || !tm) return FALSE;
  auto font = FontOf(*d);
  const LOGFONTA* lf = LogFontOf(*d);
  *tm = TEXTMETRICA{};
  tm->tmHeight = font->height;
  tm->tmAscent = font->ascent;
  tm->tmDescent = font->descent;
  tm->tmInternalLeading = 0;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = font->aveCharWidth;
  tm->tmMaxCharWidth = font->maxCharWidth;
  tm->tmWeight = font->weight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFC;
  tm->tmDefaultChar = 0x81;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = font->italic ? 1 : 0;
  tm->tmUnderlined = lf && lf->lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf && lf->lfStrikeOut ? 1 : 0;
  // As on the platform, the pitch bit is set for variable-pitch fonts.
  tm->tmPitchAndFamily = BYTE((font->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                              (lf ? (lf->lfPitchAndFamily & 0xF0) : FF_MODERN));
  tm->tmCharSet = SHIFTJIS_CHARSET;
  return TRUE;
}

int WINAPI GetTextFaceA(HDC dc, int count, LPSTR face) {
  auto d = FindDC(dc);
  if (!d) return 0;
  const LOGFONTA* lf = LogFontOf(*d);
  const char* name = lf ? lf->lfFaceName : "";
  const int n = int(strnlen(name, LF_FACESIZE));
  if (!face) return n + 1;
  if (count <= 0) return 0;
  const int copy = std::min(n, count - 1);
  std::memcpy(face, name, size_t(copy));
  face[copy] = 0;
  return copy;
}

BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) {
  auto d = FindDC(dc);
  if (!d || !widths || last < first) return FALSE;
  auto font = FontOf(*d);
  for (UINT code = first; code <= last; ++code) {
    char bytes[2];
    int n = 0;
    if (code > 0xFF) bytes[n++] = char(code >> 8);
    bytes[n++] = char(code & 0xFF);
    const auto chars = Decode(bytes, n);
    widths[code - first] = chars.empty() ? 0 : Width(*font, chars, 0);
  }
  return TRUE;
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  auto d = FindDC(dc);
  if (!d || !rect || !text) return 0;
  if (length < 0) length = int(std::strlen(text));
  auto font = FontOf(*d);
  const int extra = d->state.charExtra;

  // Prefix characters: '&' underlines the next character, "&&" is one '&'.
  std::vector<TextChar> chars = Decode(text, length);
  if (!(format & DT_NOPREFIX)) {
    std::vector<TextChar> out;
    for (size_t i = 0; i < chars.size(); ++i) {
      if (chars[i].c == U'&') {
        if (i + 1 < chars.size() && chars[i + 1].c == U'&') {
          out.push_back(chars[++i]);
        } else if (i + 1 < chars.size()) {
          TextChar next = chars[++i];
          next.underline = !(format & DT_HIDEPREFIX);
          out.push_back(next);
        }
        continue;
      }
      out.push_back(chars[i]);
    }
    chars = std::move(out);
  }

  const int maxWidth = rect->right - rect->left;
  std::vector<Line> lines = LayOut(*font, chars, format, maxWidth, extra);
  const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  bool modified = false;
  if (ellipsis) {
    for (Line& l : lines) {
      if (Width(*font, l.chars, extra) <= maxWidth) continue;
      if (format & DT_PATH_ELLIPSIS)
        l.chars = PathEllipsis(*font, l.chars, maxWidth, extra);
      else
        l.chars = EndEllipsis(*font, l.chars, maxWidth, extra, (format & DT_WORD_ELLIPSIS) != 0);
      modified = true;
    }
  }
  if (modified && (format & DT_MODIFYSTRING) && lines.size() == 1) {
    std::string s;
    for (const TextChar& tc : lines[0].chars) s += tc.raw;
    // The caller's buffer holds length + 4 bytes when it asks for this.
    const size_t n = std::min(s.size(), size_t(length) + 4);
    std::memcpy(const_cast<char*>(text), s.data(), n);
    if (n < size_t(length) + 4) const_cast<char*>(text)[n] = 0;
  }

  const int lineHeight = font->height;
  const int total = lineHeight * int(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, Width(*font, l.chars, extra));

  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  int top = rect->top;
  int result = total;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
      result = top - rect->top + lineHeight;
    } else if (format & DT_BOTTOM) {
      top = rect->bottom - lineHeight;
      result = rect->bottom - rect->top;
    }
  }

  DrawTarget t(*d);
  if (!t.valid()) return result;
  const RECT box{t.X(rect->left), t.Y(rect->top), t.X(rect->right), t.Y(rect->bottom)};
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
  const LOGFONTA* lf = LogFontOf(*d);
  const bool onlyPrefix = format & DT_PREFIXONLY;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const std::vector<const plat::font::Glyph*> glyphs = GlyphsOf(*font, l.chars);
    std::vector<int> advances(l.chars.size());
    int w = 0;
    for (size_t k = 0; k < l.chars.size(); ++k) w += advances[k] = glyphs[k]->advance + extra;
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (maxWidth - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    const int y = top + int(i) * lineHeight;
    const int tx = t.X(x), ty = t.Y(y);
    if (d->state.bkMode == OPAQUE && !onlyPrefix) {
      RECT cell{tx, ty, tx + w, ty + lineHeight};
      if (clip) cell = RECT{std::max(cell.left, clip->left), std::max(cell.top, clip->top),
                            std::min(cell.right, clip->right), std::min(cell.bottom, clip->bottom)};
      FillBackground(t, cell);
    }
    if (onlyPrefix) {
      // Only the underlines of prefixed characters.
      std::vector<TextChar> blanks = l.chars;
      for (TextChar& tc : blanks) tc.c = U' ';
      DrawRun(t, *font, tx, ty, blanks, GlyphsOf(*font, blanks), advances, clip, false, false, true);
      continue;
    }
    DrawRun(t, *font, tx, ty, l.chars, glyphs, advances, clip, lf && lf->lfUnderline, lf && lf->lfStrikeOut, true);
  }
  return result;
}

int WINAPI DrawTextExA(HDC dc, LPSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  if (!rect) return 0;
  if (!params) return DrawTextA(dc, text, length, rect, format);
  RECT inner{rect->left + params->iLeftMargin, rect->top, rect->right - params->iRightMargin, rect->bottom};
  const int h = DrawTextA(dc, text, length, &inner, format);
  if (format & DT_CALCRECT) {
    rect->right = inner.right + params->iRightMargin;
    rect->bottom = inner.bottom;
  }
  params->uiLengthDrawn = UINT(length < 0 ? (text ? std::strlen(text) : 0) : size_t(length));
  return h;
}
