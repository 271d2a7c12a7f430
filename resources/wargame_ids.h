// Ids of the game program's resources and of its menu and key commands,
// read both by the resource script and by the code. The resource compiler
// reads only preprocessor lines, so every id is a #define.
#pragma once

// Resources.
#define IDR_MENU_NORMAL 102  // the menu bar of the normal mode
#define IDR_MENU_SIMPLE 103  // the menu bar of the simple mode
#define IDI_WARGAME 127
#define IDR_ACCELERATORS 130

// File menu.
#define IDM_NEW_GAME 40007
#define IDM_OPEN_GAME 40012
#define IDM_END_GAME 40049
#define IDM_SAVE_GAME 40013
#define IDM_SAVE_GAME_AS 40014
#define IDM_MY_TROOPS 40113
#define IDM_REGISTER_MY_TROOPS 40140
#define IDM_PRODUCT_TYPES_EDIT 40034
#define IDM_PRODUCT_TYPES_IMPORT 40035
#define IDM_PRODUCT_TYPES_EXPORT 40036
#define IDM_RULE_SLOTS 40048
#define IDM_COMPOSITION 40112
#define IDM_ENVIRONMENT 40015
#define IDM_SWITCH_MODE 40111
#define IDM_EXIT 40008

// Information menu: the list and information windows.
#define IDM_WEAPON_LIST 40002
#define IDM_TERRAIN_LIST 40003
#define IDM_TERRAIN_MOVE_LIST 40055
#define IDM_TERRAIN_AVOID_LIST 40066
#define IDM_TERRAIN_TRANSPORT_LIST 40060
#define IDM_TROOP_LIST 40001
#define IDM_DESTROYED_TROOP_LIST 40075
#define IDM_SIDE_INFO 40004
#define IDM_CONDITION_INFO 40005
#define IDM_BATTLE_RESULTS 40101
#define IDM_HISTORY 40102
#define IDM_RULE_INFO 40020
#define IDM_VICTORY_CONDITIONS 40109
#define IDM_BRIEFING 40061

// Search menu.
#define IDM_NEXT_TROOP 40032
#define IDM_NEXT_BUILDING 40033

// Window menu.
#define IDM_TOOL_WINDOW 40021
#define IDM_AUTO_MOVE_WINDOW 40104

// View menu: the three cell sizes (16, 32 and 48 pixels), then the items
// made as it opens: the layer popups, the map's overlays and labels.
#define IDM_VIEW_WIDE 40011
#define IDM_VIEW_MEDIUM 40009
#define IDM_VIEW_CLOSE 40105
#define IDM_VISUAL_MAP 40114
#define IDM_HEX_FRAME 40010
#define IDM_SUPPLY_LINES 40073
#define IDM_BORDERS 40110
#define IDM_TERRAIN_LABELS 40070
#define IDM_VICTORY_LABELS 40071
// The layer popups, highest layer first.
#define IDM_SEARCH_LAYER_VERY_HIGH 40094
#define IDM_SEARCH_LAYER_HIGH 40026
#define IDM_SEARCH_LAYER_LOW 40027
#define IDM_SEARCH_LAYER_GROUND 40028
#define IDM_SEARCH_LAYER_SEA 40029
#define IDM_SEARCH_LAYER_UNDERSEA 40030
#define IDM_TROOP_LAYER_VERY_HIGH 40093
#define IDM_TROOP_LAYER_HIGH 40050
#define IDM_TROOP_LAYER_LOW 40051
#define IDM_TROOP_LAYER_GROUND 40052
#define IDM_TROOP_LAYER_SEA 40053
#define IDM_TROOP_LAYER_UNDERSEA 40054
// Stands in for a layer popup while no game runs.
#define IDM_LAYER_PLACEHOLDER 40200
// The debug mode's analysis maps: the map shown is the id less the first;
// the three strength groups and the search rate have six layers each.
#define IDM_ANALYSIS_NONE 41000
#define IDM_ANALYSIS_SEARCH 41001
#define IDM_ANALYSIS_CAPTURE 41007
#define IDM_ANALYSIS_OWN_STRENGTH 41008
#define IDM_ANALYSIS_ALLIED_STRENGTH 41014
#define IDM_ANALYSIS_ENEMY_STRENGTH 41020
#define IDM_ANALYSIS_CONTINENT 41026
#define IDM_ANALYSIS_FIRST IDM_ANALYSIS_NONE
#define IDM_ANALYSIS_LAST IDM_ANALYSIS_CONTINENT

// Game menu, made as it opens.
#define IDM_SUPPLY_ALL 40031
#define IDM_RUN_AUTO_MOVES 40074
#define IDM_DELEGATE_TURN 40063
#define IDM_END_ACTION_PHASE 40018
#define IDM_END_TURN 40019
#define IDM_CHANGE_PLAYER 40043
#define IDM_SURRENDER 40044
#define IDM_RESUME_THINKING 40042
#define IDM_END_DELEGATION 40064
#define IDM_STOP_THINKING 40056

// Help menu.
#define IDM_HELP 40059
#define IDM_SCENARIO_HELP 40115
#define IDM_VERSION 40045

// Key commands without a menu item.
#define IDM_CYCLE_ZOOM 40067
#define IDM_CYCLE_ECM 40106
#define IDM_CYCLE_INTERCEPTION 40107
#define IDM_TROOP_DETAIL 40108
#define IDM_END_PHASE_KEY 40069
