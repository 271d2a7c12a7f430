// The "Edit" class: single- and multi-line text fields over CP932 text. The
// text is kept in the window (so GetWindowText works from any thread); the
// layout into lines, selection, scrolling and the caret are the control's.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/controls_internal.h"

namespace plat::controls {
namespace {

// Limits count bytes, not characters, and ReplaceSelection is where they are applied.
constexpr size_t kDefaultLimit = 0x7FFE;
constexpr size_t kMultiLineDefaultLimit = 0xFFFFFFFF;

// Offsets are bytes into EditState::text. After a wrap the next line starts at start + length;
// after a line break it starts one or two bytes further on.
struct Line {
  size_t start = 0;
  size_t length = 0;  // without the line break
};

// The lines describe the text as it was at the last Layout, so a change of text, font, margins or
// width needs a new layout before positions are turned into points or back. Layout leaves at least
// one line, even for empty text, and the code that indexes `lines` relies on that.
struct EditState {
  std::string text;
  // The end of the selection that stays put while the caret moves. It may lie on either side of
  // the caret; when both are equal nothing is selected.
  size_t anchor = 0;
  size_t caret = 0;
  size_t limit = kDefaultLimit;
  HFONT font = nullptr;
  bool focus = false;
  bool tracking = false;
  bool modified = false;
  // Whether the last paint got a hollow brush; Repaint uses it to decide if the parent must be
  // redrawn too.
  bool hollow = false;
  int pendingLead = -1;  // first byte of a double-byte character typed in two WM_CHARs
  int xOffset = 0;       // pixels scrolled to the left
  int firstLine = 0;
  int leftMargin = 1;
  int rightMargin = 1;
  char passwordChar = '*';
  // The whole text as it was before the last undoable edit, so there is a single level of undo.
  std::string undoText;
  bool canUndo = false;
  std::vector<Line> lines;
};

bool Multi(HWND hwnd) { return StyleOf(hwnd) & ES_MULTILINE; }

// Lines wrap only in a multi-line field that has no means of scrolling sideways.
bool Wraps(DWORD style) { return (style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL) && !(style & WS_HSCROLL); }

size_t SelMin(const EditState* s) { return std::min(s->anchor, s->caret); }
size_t SelMax(const EditState* s) { return std::max(s->anchor, s->caret); }

// What is drawn for a piece of the text (password fields show one mark per character).
std::string Shown(HWND hwnd, const EditState* s, size_t start, size_t length) {
  std::string piece = s->text.substr(start, length);
  // Without a password character the text itself is shown, and multi-line fields ignore the
  // password style.
  if (!(StyleOf(hwnd) & ES_PASSWORD) || (StyleOf(hwnd) & ES_MULTILINE) || !s->passwordChar) return piece;
  std::string marks;
  // Steps by character, so a double-byte character gives one mark rather than two.
  for (size_t i = 0; i < piece.size(); i = NextCharEnd(piece, i)) marks.push_back(s->passwordChar);
  return marks;
}

// Measures what is shown, not what is stored, so that caret and mouse positions match the marks of
// a password field.
int Width(HDC dc, HWND hwnd, const EditState* s, size_t start, size_t length) {
  const std::string shown = Shown(hwnd, s, start, length);
  return TextWidth(dc, shown.c_str(), int(shown.size()));
}

RECT FormatRect(HWND hwnd, const EditState* s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.left += s->leftMargin;
  rc.right -= s->rightMargin;
  // Margins wider than the client area give an empty rectangle instead of a negative width.
  if (rc.right < rc.left) rc.right = rc.left;
  return rc;
}

// Splits the text into display lines: at line breaks, and at the right edge when wrapping.
void Layout(HWND hwnd, EditState* s, HDC dc) {
  // Needs a DC with the control's font selected, because wrapping depends on measured widths.
  s->lines.clear();
  const DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    s->lines.push_back(Line{0, s->text.size()});
    return;
  }
  const RECT fr = FormatRect(hwnd, s);
  const int maxWidth = std::max<int>(1, fr.right - fr.left);
  const std::string& t = s->text;
  size_t pos = 0;
  for (;;) {
    // For "ab\r\ncd" the first pass finds the break at 3, drops the '\r' and stores {0, 2}; the
    // second starts at 4 and stores {4, 2}. Text that ends in a line break gets a last, empty
    // line, where the caret can stand.
    size_t end = t.find('\n', pos);
    size_t hardEnd = end == std::string::npos ? t.size() : end;
    size_t contentEnd = hardEnd;
    if (contentEnd > pos && t[contentEnd - 1] == '\r') --contentEnd;
    if (!Wraps(style)) {
      s->lines.push_back(Line{pos, contentEnd - pos});
    } else {
      size_t lineStart = pos;
      while (true) {
        size_t i = lineStart, lastSpace = std::string::npos;
        int width = 0;
        while (i < contentEnd) {
          const size_t next = NextCharEnd(t, i);
          const int cw = TextWidth(dc, t.c_str() + i, int(next - i));
          // The first character of a line is taken even when it is wider than the field; without
          // that test the line would stay empty and the loop would not advance.
          if (width + cw > maxWidth && i > lineStart) break;
          width += cw;
          // Remembers the position after the space, so the space stays on the upper line. In "ab
          // cd" with room for four equally wide characters the break falls at 3, giving "ab " and
          // "cd".
          if (t[i] == ' ') lastSpace = next;
          i = next;
        }
        if (i >= contentEnd) {
          s->lines.push_back(Line{lineStart, contentEnd - lineStart});
          break;
        }
        // Break after the last space on the line when there is one, else at the character.
        size_t breakAt = (lastSpace != std::string::npos && lastSpace > lineStart) ? lastSpace : i;
        s->lines.push_back(Line{lineStart, breakAt - lineStart});
        lineStart = breakAt;
      }
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
}

void Relayout(HWND hwnd, EditState* s) {
  ControlDC dc(hwnd, s->font);
  Layout(hwnd, s, dc.dc());
}

int LineOf(const EditState* s, size_t pos) {
  for (size_t i = s->lines.size(); i-- > 0;)
    if (s->lines[i].start <= pos) return int(i);
  return 0;
}

// Counts whole rows only, but at least one, so that paging moves even in a field lower than a line
// of text.
int VisibleLines(HWND hwnd, EditState* s, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, int(rc.bottom - rc.top) / LineHeight(dc));
  (void)s;
}

// X of a line's first character in client coordinates, before scrolling.
int LineLeft(HWND hwnd, const EditState* s, HDC dc, const Line& line) {
  const RECT fr = FormatRect(hwnd, s);
  const DWORD style = StyleOf(hwnd);
  const int w = Width(dc, hwnd, s, line.start, line.length);
  // A line wider than the field starts at the left edge whatever its alignment, so its beginning
  // stays within reach of scrolling.
  if (style & ES_RIGHT) return std::max<int>(fr.left, fr.right - w);
  if (style & ES_CENTER) return std::max<int>(fr.left, (fr.left + fr.right - w) / 2);
  return fr.left;
}

// The point is relative to the scrolled view, so y is negative for a line above the first visible
// one.
POINT PosToPoint(HWND hwnd, const EditState* s, HDC dc, size_t pos) {
  const int index = LineOf(s, pos);
  const Line& line = s->lines[size_t(index)];
  // A position inside the line break is placed at the end of the visible text.
  const size_t within = std::min(pos, line.start + line.length) - line.start;
  const int x = LineLeft(hwnd, s, dc, line) + Width(dc, hwnd, s, line.start, within) - s->xOffset;
  const int y = (index - s->firstLine) * LineHeight(dc);
  return POINT{x, y};
}

// Points outside the text give the nearest line and its nearer end, which lets a drag go on beyond
// the window.
size_t PointToPos(HWND hwnd, const EditState* s, HDC dc, POINT p) {
  int index = s->firstLine + (p.y >= 0 ? p.y / LineHeight(dc) : -1);
  index = std::clamp(index, 0, int(s->lines.size()) - 1);
  const Line& line = s->lines[size_t(index)];
  int x = LineLeft(hwnd, s, dc, line) - s->xOffset;
  size_t i = line.start;
  const size_t end = line.start + line.length;
  while (i < end) {
    const size_t next = NextCharEnd(s->text, i);
    const int cw = Width(dc, hwnd, s, i, next - i);
    // The left half of a character gives the position before it, the right half the one after it:
    // for a width of 8 at x 1, points up to 4 stay before.
    if (p.x < x + cw / 2) return i;
    x += cw;
    i = next;
  }
  return end;
}

void UpdateScrollBars(HWND hwnd, EditState* s, HDC dc) {
  const DWORD style = StyleOf(hwnd);
  if (style & WS_VSCROLL) {
    // The edit's bars stay, disabled while everything fits.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, int(s->lines.size()) - 1,
                  UINT(VisibleLines(hwnd, s, dc)), s->firstLine, 0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    int widest = 0;
    // The range follows the longest line of the whole text, so every line is measured on each
    // update.
    for (const Line& l : s->lines) widest = std::max(widest, Width(dc, hwnd, s, l.start, l.length));
    const RECT fr = FormatRect(hwnd, s);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, widest,
                  UINT(std::max<int>(1, fr.right - fr.left)),
                  s->xOffset, 0};
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
  }
}

// Scrolls so that the caret is inside the visible area.
void ShowCaretPos(HWND hwnd, EditState* s) {
  // Reads the lines, so after a change of text the layout has to be renewed first.
  ControlDC cdc(hwnd, s->font);
  HDC dc = cdc.dc();
  const DWORD style = StyleOf(hwnd);
  if (style & ES_MULTILINE) {
    const int line = LineOf(s, s->caret);
    const int visible = VisibleLines(hwnd, s, dc);
    if (line < s->firstLine) s->firstLine = line;
    if (line >= s->firstLine + visible) s->firstLine = line - visible + 1;
    s->firstLine = std::clamp(s->firstLine, 0, std::max(0, int(s->lines.size()) - 1));
  }
  if (!Wraps(style)) {
    const RECT fr = FormatRect(hwnd, s);
    const int width = fr.right - fr.left;
    const Line& line = s->lines[size_t(LineOf(s, s->caret))];
    // The caret's distance from the left edge of the text area, before scrolling.
    const int x = LineLeft(hwnd, s, dc, line) - fr.left +
                  Width(dc, hwnd, s, line.start, std::min(s->caret, line.start + line.length) - line.start);
    if (x < s->xOffset) s->xOffset = std::max(0, x - width / 4);
    // Scrolls a quarter of the width further than needed, so that typing at the edge does not
    // scroll at every character. With width 100 and the caret at 120 the offset becomes 46.
    if (x > s->xOffset + width - 1) s->xOffset = x - width + 1 + width / 4;
    if (!(style & ES_MULTILINE)) {
      // Never leave empty room at the right of a scrolled single line.
      const int total = Width(dc, hwnd, s, 0, s->text.size());
      // The extra pixel is for the caret. In the same example a text 120 wide allows an offset of
      // at most 21, which puts the caret at 99, the last visible column.
      s->xOffset = std::clamp(s->xOffset, 0, std::max(0, total - width + 1));
    }
  } else {
    s->xOffset = 0;
  }
  UpdateScrollBars(hwnd, s, dc);
}

void Repaint(HWND hwnd, EditState* s) { Redraw(hwnd, s->hollow); }

// Mirrors the text into the window so that every thread reads it.
void StoreText(HWND hwnd, EditState* s) {
  // Goes to the default procedure directly; setting the text through the window would come back as
  // WM_SETTEXT and reset caret, scrolling and undo.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
}

// After the user's change of the text: store, lay out, show the caret and tell the parent.
void TextEdited(HWND hwnd, EditState* s) {
  // The order matters: the caret can only be shown against the new lines, and the parent's
  // handlers run inside SendCommand, so the window must hold the new text by then. EN_UPDATE comes
  // before the repaint, EN_CHANGE after it.
  s->modified = true;
  StoreText(hwnd, s);
  Relayout(hwnd, s);
  ShowCaretPos(hwnd, s);
  SendCommand(hwnd, EN_UPDATE);
  Repaint(hwnd, s);
  SendCommand(hwnd, EN_CHANGE);
}

// Whether `text` would still fit where the control cannot scroll.
bool Fits(HWND hwnd, EditState* s, const std::string& candidate) {
  // Width and Layout read the text from the state, so the candidate is put there for the
  // measurement and the real text, and lines where they change, are put back before returning.
  const DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    if (style & ES_AUTOHSCROLL) return true;
    ControlDC dc(hwnd, s->font);
    const RECT fr = FormatRect(hwnd, s);
    const std::string saved = s->text;
    s->text = candidate;
    const int w = Width(dc.dc(), hwnd, s, 0, candidate.size());
    s->text = saved;
    return w <= fr.right - fr.left;
  }
  // A multi-line field that can scroll vertically takes any number of lines.
  if ((style & ES_AUTOVSCROLL) || (style & WS_VSCROLL)) return true;
  ControlDC dc(hwnd, s->font);
  const std::string saved = s->text;
  std::vector<Line> savedLines = s->lines;
  s->text = candidate;
  Layout(hwnd, s, dc.dc());
  const bool ok = int(s->lines.size()) <= VisibleLines(hwnd, s, dc.dc());
  s->text = saved;
  s->lines = std::move(savedLines);
  return ok;
}

// Replaces the selection with `insert` as the user's edit; false when nothing changed.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string insert, bool canUndo) {
  // All edits by keyboard, EM_REPLACESEL and WM_CLEAR come through here. The insertion is cut to
  // the first line, to the limit and to the room in turn; only then does the state change.
  const DWORD style = StyleOf(hwnd);
  if (!(style & ES_MULTILINE)) {
    // A single line keeps only what comes before a line break.
    const size_t br = insert.find_first_of("\r\n");
    if (br != std::string::npos) insert.resize(br);
  }
  const size_t a = SelMin(s), b = SelMax(s);
  const size_t kept = s->text.size() - (b - a);
  bool truncated = false;
  if (kept + insert.size() > s->limit) {
    // Text already longer than the limit leaves no room but is itself kept.
    size_t room = s->limit > kept ? s->limit - kept : 0;
    // Keeps a double-byte character whole. With limit 10, 7 bytes kept and two double-byte
    // characters to insert, the room is 3 bytes and one character of 2 goes in.
    insert.resize(AlignToChar(insert, room));
    truncated = true;
  }
  std::string candidate = s->text.substr(0, a) + insert + s->text.substr(b);
  if (!Fits(hwnd, s, candidate)) {
    // Take as much as fits, character by character.
    std::string part;
    for (size_t i = 0; i < insert.size();) {
      const size_t next = NextCharEnd(insert, i);
      std::string more = part + insert.substr(i, next - i);
      // Tries the complete resulting text each time, since one more character can rewrap the lines
      // after it.
      if (!Fits(hwnd, s, s->text.substr(0, a) + more + s->text.substr(b))) break;
      part = more;
      i = next;
    }
    insert = part;
    candidate = s->text.substr(0, a) + insert + s->text.substr(b);
    truncated = true;
  }
  // Sent before the change is made, so the parent still sees the old text here.
  if (truncated) SendCommand(hwnd, EN_MAXTEXT);
  // With neither an insertion nor a selection there is no edit: no undo step is made and no
  // EN_CHANGE is sent.
  if (insert.empty() && a == b) return false;
  if (canUndo) {
    s->undoText = s->text;
    s->canUndo = true;
  }
  s->text = std::move(candidate);
  s->anchor = s->caret = a + insert.size();
  TextEdited(hwnd, s);
  return true;
}

// Accepts any offsets: they are limited to the text and moved back to character boundaries. When
// nothing changes it returns without scrolling or repainting.
void SetSelection(HWND hwnd, EditState* s, size_t anchor, size_t caret) {
  anchor = AlignToChar(s->text, std::min(anchor, s->text.size()));
  caret = AlignToChar(s->text, std::min(caret, s->text.size()));
  if (anchor == s->anchor && caret == s->caret) return;
  s->anchor = anchor;
  s->caret = caret;
  ShowCaretPos(hwnd, s);
  Repaint(hwnd, s);
}

// Looks at the first byte of a character, so every double-byte character counts as part of a word,
// including the wide space and wide punctuation.
bool IsWordByte(unsigned char c) { return c > ' ' && c != ',' && c != '.' && c != ';'; }

// Skips separators first and then the word before them. In "one two" position 7 goes to 4, and 4
// goes to 0.
size_t WordLeft(const EditState* s, size_t pos) {
  while (pos > 0 && !IsWordByte(static_cast<unsigned char>(s->text[PrevCharStart(s->text, pos)]))) pos = PrevCharStart(s->text, pos);
  while (pos > 0 && IsWordByte(static_cast<unsigned char>(s->text[PrevCharStart(s->text, pos)]))) pos = PrevCharStart(s->text, pos);
  return pos;
}

// Skips the rest of the word and then the separators, stopping at the start of the next word: in
// "one two" position 0 goes to 4. Line breaks are separators too, so the caret moves on to the
// next line.
size_t WordRight(const EditState* s, size_t pos) {
  while (pos < s->text.size() && IsWordByte(static_cast<unsigned char>(s->text[pos]))) pos = NextCharEnd(s->text, pos);
  while (pos < s->text.size() && !IsWordByte(static_cast<unsigned char>(s->text[pos]))) pos = NextCharEnd(s->text, pos);
  return pos;
}

// Navigation keys work out a new caret and meet at the SetSelection at the end; Delete edits and
// returns before it.
void KeyDown(HWND hwnd, EditState* s, WPARAM vk) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const DWORD style = StyleOf(hwnd);
  size_t caret = s->caret;
  const Line& line = s->lines[size_t(LineOf(s, caret))];
  // Finds the position `delta` lines away at the caret's x. The x is taken anew from the caret
  // each time, so a column lost on a short line is not regained on the next. Moving past the first
  // or last line goes to the start or end of the text.
  auto vertical = [&](int delta) {
    ControlDC dc(hwnd, s->font);
    POINT p = PosToPoint(hwnd, s, dc.dc(), caret);
    p.y += delta * LineHeight(dc.dc());
    const int target = LineOf(s, caret) + delta;
    if (target < 0) return size_t(0);
    if (target >= int(s->lines.size())) return s->text.size();
    const int saved = s->firstLine;
    // PointToPos counts rows from firstLine, so making the target line the first one lets y 0 hit
    // it; the real scroll position is put back right after.
    s->firstLine = target;
    p.y = 0;
    const size_t pos = PointToPos(hwnd, s, dc.dc(), p);
    s->firstLine = saved;
    return pos;
  };
  switch (vk) {
    case VK_LEFT:
      // Without Shift an arrow key first collapses a selection to the edge it points at and moves
      // no further.
      if (!shift && s->anchor != s->caret) caret = SelMin(s);
      else caret = ctrl ? WordLeft(s, caret) : PrevCharStart(s->text, caret);
      break;
    case VK_RIGHT:
      if (!shift && s->anchor != s->caret) caret = SelMax(s);
      else caret = ctrl ? WordRight(s, caret) : NextCharEnd(s->text, caret);
      break;
    case VK_HOME: caret = (ctrl || !(style & ES_MULTILINE)) ? 0 : line.start; break;
    case VK_END: caret = (ctrl || !(style & ES_MULTILINE)) ? s->text.size() : line.start + line.length; break;
    case VK_UP:
      if (!(style & ES_MULTILINE)) return;
      caret = vertical(-1);
      break;
    case VK_DOWN:
      if (!(style & ES_MULTILINE)) return;
      caret = vertical(1);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!(style & ES_MULTILINE)) return;
      ControlDC dc(hwnd, s->font);
      const int page = VisibleLines(hwnd, s, dc.dc());
      caret = vertical(vk == VK_PRIOR ? -page : page);
      break;
    }
    case VK_DELETE:
      if (style & ES_READONLY) return;
      if (s->anchor == s->caret) {
        if (s->caret >= s->text.size()) return;
        size_t end = NextCharEnd(s->text, s->caret);
        // "\r\n" is deleted as one unit, so that no half of a line break is left behind.
        if (s->text[s->caret] == '\r' && end < s->text.size() && s->text[end] == '\n') ++end;
        // Selects the character to delete, which makes the rest the same as deleting a selection.
        s->anchor = end;
      }
      ReplaceSelection(hwnd, s, "", true);
      return;
    default: return;
  }
  // Shift leaves the anchor where it is and so extends the selection; otherwise both ends move
  // together.
  SetSelection(hwnd, s, shift ? s->anchor : caret, caret);
}

// Takes one byte at a time; a double-byte character arrives in two calls and is inserted on the
// second.
void Char(HWND hwnd, EditState* s, unsigned char ch) {
  const DWORD style = StyleOf(hwnd);
  // Has to come before the other tests, because a second byte may look like a lead byte, a letter
  // or a digit.
  if (s->pendingLead >= 0) {
    const char pair[3] = {char(s->pendingLead), char(ch), 0};
    // Cleared before the early returns, so that a refused character does not swallow the next one
    // typed.
    s->pendingLead = -1;
    if (style & ES_READONLY) return;
    if (style & ES_NUMBER) {
      MessageBeep(0);
      return;
    }
    ReplaceSelection(hwnd, s, pair, true);
    return;
  }
  if (IsLead(ch)) {
    s->pendingLead = ch;
    return;
  }
  if (style & ES_READONLY) {
    // Only printable input and Backspace beep in a read-only field; other control codes are
    // ignored silently.
    if (ch >= 0x20 || ch == '\b') MessageBeep(0);
    return;
  }
  switch (ch) {
    case '\b':
      if (s->anchor == s->caret) {
        if (s->caret == 0) return;
        size_t start = PrevCharStart(s->text, s->caret);
        // Steps back over the whole "\r\n", as Delete does going forward.
        if (s->text[start] == '\n' && start > 0 && s->text[start - 1] == '\r') --start;
        s->anchor = start;
      }
      ReplaceSelection(hwnd, s, "", true);
      return;
    case '\r':
    case '\n':
      // Enter stores both bytes of the line break; a single-line field ignores it.
      if (style & ES_MULTILINE) ReplaceSelection(hwnd, s, "\r\n", true);
      return;
    case '\t':
      if (style & ES_MULTILINE) ReplaceSelection(hwnd, s, "\t", true);
      return;
    default: break;
  }
  // Drops the remaining control codes, such as those that Ctrl with a letter produces.
  if (ch < 0x20 || ch == 0x7F) return;
  if ((style & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(0);
    return;
  }
  char c = char(ch);
  // Only the ASCII letters change case; double-byte letters were inserted above as they came.
  if ((style & ES_UPPERCASE) && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if ((style & ES_LOWERCASE) && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  ReplaceSelection(hwnd, s, std::string(1, c), true);
}

void Paint(HWND hwnd, EditState* s) {
  PaintScope paint(hwnd, s->font);
  HDC dc = paint.dc();
  if (!dc) return;
  const DWORD style = StyleOf(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  // Disabled and read-only fields ask for a static control's colours, so the parent can tell them
  // from editable ones.
  HBRUSH brush = ParentColors(hwnd, dc, (!enabled || (style & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  s->hollow = IsHollowBrush(brush);
  const RECT rc = paint.client();
  FillBackground(dc, rc, brush);
  if (s->lines.empty()) Layout(hwnd, s, dc);
  // Read after ParentColors, because the parent sets its text colour in the DC while answering.
  const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  const int lh = LineHeight(dc);
  const RECT fr = FormatRect(hwnd, s);
  // Keeps text that is scrolled sideways out of the margins. The DC takes a copy of the region, so
  // it can be deleted at once.
  HRGN clip = CreateRectRgn(fr.left, rc.top, fr.right, rc.bottom);
  SelectClipRgn(dc, clip);
  DeleteObject(clip);
  SetBkMode(dc, TRANSPARENT);
  const bool showSel = s->focus || (style & ES_NOHIDESEL);
  const size_t selA = SelMin(s), selB = SelMax(s);
  for (int i = s->firstLine; i < int(s->lines.size()); ++i) {
    const int y = (i - s->firstLine) * lh;
    if (y >= rc.bottom) break;
    const Line& line = s->lines[size_t(i)];
    int x = LineLeft(hwnd, s, dc, line) - s->xOffset;
    // Before, inside and after the selection.
    const size_t cuts[4] = {line.start, std::clamp(selA, line.start, line.start + line.length),
                            std::clamp(selB, line.start, line.start + line.length), line.start + line.length};
    // For a line from 0 to 5 and a selection from 2 to 4 the cuts are 0, 2, 4, 5. A line below the
    // selection has its first three cuts equal and is drawn whole as the last part.
    for (int part = 0; part < 3; ++part) {
      const size_t a = cuts[part], b = cuts[part + 1];
      if (b <= a) continue;
      const std::string shown = Shown(hwnd, s, a, b - a);
      const int w = TextWidth(dc, shown.c_str(), int(shown.size()));
      const bool selected = part == 1 && showSel;
      if (selected) {
        RECT hr{x, y, x + w, y + lh};
        FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, textColor);
      }
      TextOutA(dc, x, y, shown.c_str(), int(shown.size()));
      x += w;
    }
  }
  // The caret is a one-pixel bar drawn with the text, not a system caret, so each move of it needs
  // a repaint.
  if (s->focus && enabled) {
    const POINT p = PosToPoint(hwnd, s, dc, s->caret);
    if (p.y >= 0 && p.y < rc.bottom) {
      RECT caret{p.x, p.y, p.x + 1, p.y + lh};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectClipRgn(dc, nullptr);
}

// For text set by the program: the length limit is not applied, the caret goes to the start and
// the undo step is dropped. Null means empty text. The notifications are left to the WM_SETTEXT
// case.
void SetTextFromCaller(HWND hwnd, EditState* s, const char* text) {
  s->text = text ? text : "";
  if (!Multi(hwnd)) {
    const size_t br = s->text.find_first_of("\r\n");
    if (br != std::string::npos) s->text.resize(br);
  }
  s->anchor = s->caret = 0;
  s->xOffset = 0;
  s->firstLine = 0;
  s->modified = false;
  s->canUndo = false;
  s->pendingLead = -1;
  StoreText(hwnd, s);
  Relayout(hwnd, s);
  ShowCaretPos(hwnd, s);
}

void Scroll(HWND hwnd, EditState* s, int bar, int code, int thumb) {
  ControlDC cdc(hwnd, s->font);
  if (bar == SB_VERT) {
    const int page = VisibleLines(hwnd, s, cdc.dc());
    int line = s->firstLine;
    switch (code) {
      case SB_LINEUP: --line; break;
      case SB_LINEDOWN: ++line; break;
      case SB_PAGEUP: line -= page; break;
      case SB_PAGEDOWN: line += page; break;
      case SB_TOP: line = 0; break;
      // One past the last line on purpose; the clamp below brings it back to the last full page.
      case SB_BOTTOM: line = int(s->lines.size()); break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: line = thumb; break;
      default: return;
    }
    line = std::clamp(line, 0, std::max(0, int(s->lines.size()) - page));
    // Returning here keeps EN_VSCROLL for scrolls that really moved, for example not when paging
    // up at the top.
    if (line == s->firstLine) return;
    s->firstLine = line;
    SendCommand(hwnd, EN_VSCROLL);
  } else {
    // One step sideways is a line's height in pixels.
    const int step = std::max(1, LineHeight(cdc.dc()));
    const RECT fr = FormatRect(hwnd, s);
    int x = s->xOffset;
    switch (code) {
      case SB_LINELEFT: x -= step; break;
      case SB_LINERIGHT: x += step; break;
      case SB_PAGELEFT: x -= fr.right - fr.left; break;
      case SB_PAGERIGHT: x += fr.right - fr.left; break;
      case SB_LEFT: x = 0; break;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: x = thumb; break;
      default: return;
    }
    x = std::max(0, x);
    if (x == s->xOffset) return;
    s->xOffset = x;
    SendCommand(hwnd, EN_HSCROLL);
  }
  UpdateScrollBars(hwnd, s, cdc.dc());
  Repaint(hwnd, s);
}

// The state lives from WM_NCCREATE to WM_NCDESTROY; messages outside that span go to the default
// procedure.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    EditState* s = CreateState<EditState>(hwnd);
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // A bordered field gets the sunken edge of the classic look.
    if ((cs->style & WS_BORDER) && !(cs->dwExStyle & WS_EX_CLIENTEDGE)) {
      // Swaps the flat border for the sunken edge while the window is still being created.
      SetWindowLongA(hwnd, GWL_STYLE, LONG(cs->style & ~WS_BORDER));
      SetWindowLongA(hwnd, GWL_EXSTYLE, LONG(cs->dwExStyle | WS_EX_CLIENTEDGE));
    }
    if (cs->style & ES_MULTILINE) s->limit = kMultiLineDefaultLimit;
    const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
    // A name that is a resource number rather than a string gives an empty field.
    s->text = (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) ? cs->lpszName : "";
    if (!(cs->style & ES_MULTILINE)) {
      const size_t br = s->text.find_first_of("\r\n");
      if (br != std::string::npos) s->text.resize(br);
    }
    // Replaces what the default procedure stored from the creation data, so the window holds the
    // text as cut to one line.
    StoreText(hwnd, s);
    return r;
  }
  EditState* s = StateOf<EditState>(hwnd);
  if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_NCDESTROY:
      FreeState<EditState>(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE:
    case WM_SIZE:
      // The first layout is made at creation; a new size changes the wrapping width and the number
      // of visible rows.
      Relayout(hwnd, s);
      ShowCaretPos(hwnd, s);
      if (msg == WM_SIZE) Repaint(hwnd, s);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Lets Enter reach the field as a line break instead of pressing the dialog's default
      // button.
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFONT:
      // The font stays the caller's; the control only keeps the handle and does not delete it.
      s->font = reinterpret_cast<HFONT>(wParam);
      Relayout(hwnd, s);
      ShowCaretPos(hwnd, s);
      if (LOWORD(lParam)) Repaint(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
      SetTextFromCaller(hwnd, s, reinterpret_cast<const char*>(lParam));
      SendCommand(hwnd, EN_UPDATE);
      Repaint(hwnd, s);
      SendCommand(hwnd, EN_CHANGE);
      return TRUE;
    case WM_ENABLE: Repaint(hwnd, s); return 0;
    // Paint fills the background itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFOCUS:
      s->focus = true;
      Repaint(hwnd, s);
      SendCommand(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      // Forgets half a character, so that it does not join with a byte typed after the focus
      // returns.
      s->pendingLead = -1;
      Repaint(hwnd, s);
      SendCommand(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_KEYDOWN: KeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: Char(hwnd, s, static_cast<unsigned char>(wParam & 0xFF)); return 0;
    case WM_IME_CHAR: {
      const unsigned int code = unsigned(wParam);
      if (code > 0xFF) {
        // Splits the code into lead and trail byte: 0x82A0 goes through Char as 0x82 and then
        // 0xA0.
        Char(hwnd, s, static_cast<unsigned char>(code >> 8));
        Char(hwnd, s, static_cast<unsigned char>(code & 0xFF));
      } else {
        Char(hwnd, s, static_cast<unsigned char>(code));
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      ControlDC dc(hwnd, s->font);
      const size_t pos = PointToPos(hwnd, s, dc.dc(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (msg == WM_LBUTTONDBLCLK) {
        // Grows from the clicked position in both directions to the word's ends, and returns
        // without starting a drag.
        size_t a = pos, b = pos;
        while (a > 0 && IsWordByte(static_cast<unsigned char>(s->text[PrevCharStart(s->text, a)]))) a = PrevCharStart(s->text, a);
        while (b < s->text.size() && IsWordByte(static_cast<unsigned char>(s->text[b]))) b = NextCharEnd(s->text, b);
        SetSelection(hwnd, s, a, b);
        return 0;
      }
      // With the capture the field goes on getting mouse moves when the pointer leaves it.
      SetCapture(hwnd);
      s->tracking = true;
      SetSelection(hwnd, s, (wParam & MK_SHIFT) ? s->anchor : pos, pos);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && GetCapture() == hwnd) {
        ControlDC dc(hwnd, s->font);
        const size_t pos = PointToPos(hwnd, s, dc.dc(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        SetSelection(hwnd, s, s->anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (s->tracking) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that nested call
        // then finds nothing to do.
        s->tracking = false;
        if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      int thumb = 0;
      if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
        // The message carries only 16 bits of the thumb position, so the full value is read from
        // the scroll bar.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, &si);
        thumb = si.nTrackPos;
      }
      Scroll(hwnd, s, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), thumb);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (style & ES_MULTILINE) {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // Three lines for each notch: a delta of -240 is two notches and scrolls six lines down.
        for (int i = 0; i < std::abs(notches) * 3; ++i) Scroll(hwnd, s, SB_VERT, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case EM_GETSEL: {
      const DWORD a = DWORD(SelMin(s)), b = DWORD(SelMax(s));
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
      // Each half of the answer holds 16 bits, so larger offsets are capped at 65535; the pointers
      // receive the full values.
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      // The casts to int make a 32-bit -1 negative even when the parameter is 64 bits wide.
      const long start = long(int(wParam)), end = long(int(lParam));
      if (start < 0) {
        SetSelection(hwnd, s, s->caret, s->caret);
        return 0;
      }
      const size_t a = size_t(start);
      // A negative end means the end of the text, so 0 and -1 select everything. A start beyond
      // the end is kept as given, with the caret at the lower offset.
      const size_t b = end < 0 ? s->text.size() : size_t(end);
      SetSelection(hwnd, s, a, b);
      return 0;
    }
    case EM_REPLACESEL:
      // Does not look at ES_READONLY, so a program can change a field the user cannot. wParam
      // decides whether the edit can be undone.
      if (lParam) ReplaceSelection(hwnd, s, reinterpret_cast<const char*>(lParam), wParam != 0);
      return 0;
    case EM_LIMITTEXT:
      // Zero asks for the default. A limit below the present length does not shorten the text; it
      // only stops further input.
      s->limit = wParam ? size_t(wParam) : ((style & ES_MULTILINE) ? kMultiLineDefaultLimit : 0x7FFFFFFE);
      return 0;
    case EM_GETLIMITTEXT: return LRESULT(s->limit);
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return LRESULT(s->lines.size());
    case EM_LINEINDEX: {
      int line = int(wParam);
      // A negative index asks for the line the caret is on.
      if (line < 0) line = LineOf(s, s->caret);
      if (line >= int(s->lines.size())) return -1;
      return LRESULT(s->lines[size_t(line)].start);
    }
    case EM_LINEFROMCHAR: {
      const size_t pos = int(wParam) < 0 ? s->caret : std::min(size_t(wParam), s->text.size());
      return LineOf(s, pos);
    }
    case EM_LINELENGTH: {
      if (int(wParam) < 0) {
        // The unselected rest of the lines the selection touches.
        const Line& first = s->lines[size_t(LineOf(s, SelMin(s)))];
        const Line& last = s->lines[size_t(LineOf(s, SelMax(s)))];
        // With "hello world" selected from 2 to 5 this is 2 + (11 - 5) = 8.
        return LRESULT((SelMin(s) - first.start) + (last.start + last.length - SelMax(s)));
      }
      // The parameter is a character position, not a line number.
      const size_t pos = std::min(size_t(wParam), s->text.size());
      return LRESULT(s->lines[size_t(LineOf(s, pos))].length);
    }
    case EM_GETLINE: {
      const int line = int(wParam);
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || line < 0 || line >= int(s->lines.size())) return 0;
      WORD room = 0;
      // The caller puts the buffer's size into its first two bytes, which must be read before the
      // text overwrites them. No terminator is written; the caller has to use the returned count.
      std::memcpy(&room, out, sizeof room);
      const Line& l = s->lines[size_t(line)];
      const size_t n = std::min<size_t>(room, l.length);
      std::memcpy(out, s->text.data() + l.start, n);
      return LRESULT(n);
    }
    case EM_GETFIRSTVISIBLELINE: return (style & ES_MULTILINE) ? s->firstLine : 0;
    case EM_SETREADONLY:
      SetWindowLongA(hwnd, GWL_STYLE, LONG(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      Repaint(hwnd, s);
      return TRUE;
    case EM_CANUNDO: return s->canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!s->canUndo) return FALSE;
      // Exchanges the text with the saved one, so a second undo brings the undone edit back.
      std::string redo = s->text;
      s->text = s->undoText;
      s->undoText = std::move(redo);
      // The other text may be shorter or have different character boundaries at the old caret.
      s->anchor = s->caret = AlignToChar(s->text, std::min(s->caret, s->text.size()));
      TextEdited(hwnd, s);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
    case EM_SCROLLCARET: ShowCaretPos(hwnd, s); Repaint(hwnd, s); return TRUE;
    case EM_LINESCROLL:
      if (!(style & ES_MULTILINE)) return FALSE;
      {
        ControlDC dc(hwnd, s->font);
        // Unlike Scroll, this lets the last line of the text become the top row.
        s->firstLine = std::clamp(s->firstLine + int(lParam), 0, std::max(0, int(s->lines.size()) - 1));
        // Horizontal distances come in characters and are converted with the width of an "x".
        s->xOffset = std::max(0, s->xOffset + int(wParam) * TextWidth(dc.dc(), "x", 1));
        UpdateScrollBars(hwnd, s, dc.dc());
      }
      Repaint(hwnd, s);
      return TRUE;
    case EM_SCROLL: {
      if (!(style & ES_MULTILINE)) return FALSE;
      // The answer's low word is the number of lines really moved, which is 0 at either end of the
      // text.
      const int before = s->firstLine;
      Scroll(hwnd, s, SB_VERT, int(wParam), 0);
      return MAKELONG(s->firstLine - before, TRUE);
    }
    case EM_SETMARGINS: {
      // A side whose flag is missing keeps its margin, and EC_USEFONTINFO gives one pixel.
      const int left = (wParam & EC_LEFTMARGIN) ? (LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam)) : s->leftMargin;
      const int right = (wParam & EC_RIGHTMARGIN) ? (HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam)) : s->rightMargin;
      s->leftMargin = left;
      s->rightMargin = right;
      // The margins narrow the wrapping width, so the lines have to be rebuilt.
      Relayout(hwnd, s);
      Repaint(hwnd, s);
      return 0;
    }
    case EM_GETMARGINS: return MAKELONG(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd, s);
      return 0;
    case EM_SETPASSWORDCHAR: s->passwordChar = char(wParam); Repaint(hwnd, s); return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s->passwordChar);
    case EM_POSFROMCHAR: {
      const size_t pos = size_t(wParam);
      // The position just after the last character is still valid, as the caret can stand there.
      if (pos > s->text.size()) return -1;
      ControlDC dc(hwnd, s->font);
      const POINT p = PosToPoint(hwnd, s, dc.dc(), pos);
      return MAKELONG(p.x, p.y);
    }
    case EM_CHARFROMPOS: {
      ControlDC dc(hwnd, s->font);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const size_t pos = PointToPos(hwnd, s, dc.dc(), p);
      return MAKELONG(std::min<size_t>(pos, 0xFFFF), LineOf(s, pos));
    }
    case WM_CLEAR:
    case WM_CUT:
      if (!(style & ES_READONLY) && s->anchor != s->caret) ReplaceSelection(hwnd, s, "", true);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, on which selecting a word depends.
void RegisterEditClass() { RegisterControlClass("Edit", EditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace plat::controls
