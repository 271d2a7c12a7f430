/*
 * Builds the top part shared by the map-settings dialogs and keeps its thumbnail in step with the
 * two radio buttons. The caller passes its own control ids, keeps the returned panel and hands it
 * back on each click.
 */
#include "game/setup/map_setting_header.h"

#include <cstdio>

#include "classlib/window.h"
#include "game/controls/picture_panels.h"
#include "game/controls/picture_window_support.h"
#include "game/state/map/map_picture_record.h"

NRXCMapPreviewPanel* MakeMapSettingHeader(ktCWindow* dialog, const NRXCMapPictureRecord& map, HFONT text,
                                          const NRXCMapSettingHeaderIds& ids) {
  HWND handle = dialog->GetHandle();
  char line[600];
  // Overlong text is cut to the buffer. SS_NOPREFIX makes an ampersand in the map's name show as
  // itself instead of underlining the next letter.
  std::snprintf(line, sizeof line, "マップ名：%s", map.MapName());
  MakeDialogControl(handle, "Static", line, SS_LEFT | SS_NOPREFIX, 8, 4, 300, 12, ids.mapName, text);
  std::snprintf(line, sizeof line, "サイズ：%dx%d", map.Width(), map.Height());
  MakeDialogControl(handle, "Static", line, SS_LEFT, 340, 4, 96, 12, ids.size, text);
  auto* preview = new NRXCMapPreviewPanel(dialog, ids.preview, 8, 20, BS_OWNERDRAW);
  preview->fromGame = true;
  preview->drawable = true;
  preview->Draw();
  MakeDialogControl(handle, "Static", "表示切替：", SS_LEFT, 160, 20, 60, 12, ids.showLabel, text);
  MakeDialogControl(handle, "Button", "イメージ", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 220, 20, 72, 12,
                    ids.imageMode, text);
  MakeDialogControl(handle, "Button", "建物", BS_AUTORADIOBUTTON, 220, 35, 72, 12, ids.buildingMode, text);
  CheckDlgButton(handle, ids.imageMode, BST_CHECKED);
  return preview;
}

void FollowMapSettingSwitch(HWND dialog, NRXCMapPreviewPanel* preview, int buildingModeId) {
  if (!preview) return;
  // Takes the state from the button rather than from the click, so repeated clicks on the same
  // choice do no harm.
  preview->secondColours = IsDlgButtonChecked(dialog, buildingModeId) == BST_CHECKED ? 1 : 0;
  preview->Draw();
  InvalidateRect(preview->GetHandle(), nullptr, TRUE);
}
