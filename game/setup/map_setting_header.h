// The top of the two map-settings dialogs: the map's name and size, its
// thumbnail and the switch between the picture and the buildings' colours.
#pragma once
#include "win/types.h"

class ktCWindow;
class NRXCMapPictureRecord;
class NRXCMapPreviewPanel;

struct NRXCMapSettingHeaderIds {
  int mapName, size, preview, showLabel, imageMode, buildingMode;
};

// Makes the controls in `dialog` (the picture mode chosen) and returns the
// thumbnail, drawn from the game's map; the dialog owns it.
NRXCMapPreviewPanel* MakeMapSettingHeader(ktCWindow* dialog, const NRXCMapPictureRecord& map, HFONT text,
                                          const NRXCMapSettingHeaderIds& ids);

// The switch was clicked: the thumbnail follows it.
void FollowMapSettingSwitch(HWND dialog, NRXCMapPreviewPanel* preview, int buildingModeId);
