// What a person does in the rule setting dialog, for tests that answer it
// from another thread: click an option's radio button, a tab, an entry of
// the rule-class list, and read what the page shows.
#pragma once
#include <chrono>
#include <string>
#include <thread>

#include "game/editors/rule_page.h"
#include "testing.h"

namespace rule_steps {

inline std::string Png(const std::string& name) { return std::string(WG_BINARY_DIR) + "/wargame_" + name + ".png"; }
inline void Nap(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// An option's first (which 1) or second (2) radio button on its page.
inline HWND Radio(HWND dialog, int option, int which) {
  for (int page = NRXCRulePage::kFirstPageId; page < NRXCRulePage::kFirstPageId + 4; ++page)
    if (HWND p = GetDlgItem(dialog, page))
      if (HWND r = GetDlgItem(p, NRXCRulePage::LabelId(option) + which)) return r;
  return nullptr;
}

inline bool Checked(HWND radio) { return SendMessageA(radio, BM_GETCHECK, 0, 0) == BST_CHECKED; }
inline int Shown(HWND dialog, int option) { return Checked(Radio(dialog, option, 2)) ? 1 : 0; }
inline bool Editable(HWND dialog, int option) { return IsWindowEnabled(Radio(dialog, option, 1)) != 0; }

// Clicks the radio button's circle, left of its value text.
inline bool ClickRadio(HWND dialog, int option, int which) {
  HWND r = Radio(dialog, option, which);
  if (!r || !IsWindowVisible(r) || !IsWindowEnabled(r)) return false;
  RECT rc{};
  GetWindowRect(r, &rc);
  plat::testing::Click(rc.left + 6, (rc.top + rc.bottom) / 2);
  Nap(100);
  return Checked(r);
}

inline bool ClickTab(HWND dialog, int tab) {
  HWND tabs = GetDlgItem(dialog, NRXCRulePage::kTabsId);
  RECT item{};
  if (!tabs || !SendMessageA(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item))) return false;
  POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(tabs, &p);
  plat::testing::Click(p.x, p.y);
  Nap(150);
  // Only the chosen tab's page shows.
  for (int t = 0; t < 4; ++t)
    if ((IsWindowVisible(GetDlgItem(dialog, NRXCRulePage::kFirstPageId + t)) != 0) != (t == tab)) return false;
  return int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) == tab;
}

// Picks entry `index` of the drop-down list `id` as a person does: a click
// on its field, where it drops, then the keys.
inline bool ChooseComboEntry(HWND dialog, int id, int index) {
  HWND list = GetDlgItem(dialog, id);
  RECT r{};
  GetWindowRect(list, &r);
  plat::testing::Click(r.left + 20, r.top + 10);
  Nap(100);
  plat::testing::KeyPress(VK_HOME);
  for (int i = 0; i < index; ++i) plat::testing::KeyPress(VK_DOWN);
  plat::testing::KeyPress(VK_RETURN);
  Nap(150);
  return int(SendMessageA(list, CB_GETCURSEL, 0, 0)) == index;
}

// Chooses the rule-class list's entry as a person does with the keys.
inline bool ChooseEntry(HWND dialog, int index) {
  if (!plat::testing::WaitEnabled(dialog, NRXCRulePage::kClassListId)) return false;
  return ChooseComboEntry(dialog, NRXCRulePage::kClassListId, index);
}

inline std::string EntryText(HWND dialog) {
  HWND list = GetDlgItem(dialog, NRXCRulePage::kClassListId);
  const LRESULT at = SendMessageA(list, CB_GETCURSEL, 0, 0);
  char text[64] = {};
  if (at >= 0) SendMessageA(list, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace rule_steps
