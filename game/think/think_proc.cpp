/*
 * Plays a side's computer turn by walking a table of rows, each pairing a selector with a list of
 * action codes. Run lists the troops once, then handles each row for all of them before the next
 * row, so table order sets priority across the whole side. The deferred actions follow, and then
 * the building missiles unless the side is civilian. Actions share movement ranges built on
 * demand, whose floods are kept between rows within a byte limit. Interruptions leave as thrown
 * pointers to NRXCThinkProcActionExp, so a handler must catch the pointer type.
 */
#include "game/think/think_proc.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "classlib/profile.h"
#include "game/rules/move_range.h"
#include "game/rules/target_visitors.h"
#include "game/rules/area_visitors.h"
#include "game/state/environment.h"
#include "game/state/game.h"
#include "game/state/master/weapon.h"
#include "game/think/action_codes.h"
#include "game/think/think_area_map.h"
#include "game/think/think_constants.h"
#include "game/think/think_home_guard.h"
#include "game/think/think_order.h"
#include "game/think/think_proc_action.h"
#include "game/rules/automatic_actions.h"
#include "game/think/think_transport_common.h"
#include "windows.h"

using namespace nrxc;

namespace {

// Defaults for entries absent from the profile: after 50 actions, sleep for 100.
constexpr int kDefaultSleepInterval = 50;
constexpr int kDefaultSleepTime = 100;
constexpr int kFinishedSleepMs = 50;
constexpr int kFarBaseDistance = 8;
constexpr int kFarBaseMoveType = 14;
constexpr int kSeaBaseClass = 4;
constexpr int kAirBaseClass = 0;
constexpr int kMissileMinRadius = 2;

// Rows run from top to bottom and codes from left to right, with 0 as filler. A selector is a
// weapon type, or from 57 to 66 a test in Matches. A type may appear several times: type 10 first
// tries 9 and 29, much later the row ending in 30 and 27, and near the end 29, 53, 21 and 14.
// Troops that acted in an earlier row are skipped in later ones, so moving a row changes what gets
// done first.
const NRXCThinkRow kThinkTable[] = {
    {36, {54, 38, 22, 8, 37, 9, 0, 0, 0, 0, 0, 0, 0}},  // 36 補給車
    {53, {54, 38, 22, 8, 37, 9, 0, 0, 0, 0, 0, 0, 0}},  // 53 補給艦
    {11, {54, 38, 22, 8, 37, 9, 0, 0, 0, 0, 0, 0, 0}},  // 11 給油機
    {65, {54, 38, 22, 8, 37, 9, 5, 0, 0, 0, 0, 0, 0}},  // 65 (VTOL, helicopter or ground platform that carries class 2)
    {67, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 67 (group step)
    {58, {54, 38, 22, 8, 9, 25, 37, 3, 0, 0, 0, 0, 0}},  // 58 (weapon flag 0x80)
    {10, {9, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 10 輸送機
    {50, {9, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 50 揚陸艦
    {52, {9, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 52 輸送艦
    {51, {9, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 51 ﾎﾊﾞｰｸﾗﾌﾄ
    {62, {40, 54, 38, 22, 8, 41, 37, 9, 11, 0, 0, 0, 0}},  // 62 (weapon flag 1 or 2)
    {2, {54, 38, 22, 8, 37, 9, 47, 11, 45, 0, 0, 0, 0}},  // 2 戦闘攻撃機
    {3, {54, 38, 22, 8, 37, 9, 47, 11, 45, 0, 0, 0, 0}},  // 3 攻撃機
    {4, {54, 38, 22, 8, 37, 9, 47, 11, 45, 0, 0, 0, 0}},  // 4 VTOL
    {54, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 54 潜水艦
    {55, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 55 戦略型潜水艦
    {40, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 40 戦艦
    {41, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 41 ﾐｻｲﾙ巡洋艦
    {42, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 42 巡洋艦
    {43, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 43 ﾐｻｲﾙ駆逐艦
    {44, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 44 駆逐艦
    {45, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 45 ﾌﾘｹﾞｰﾄ
    {46, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 46 ｺﾙﾍﾞｯﾄ
    {0, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 0 要撃機
    {1, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 1 戦闘機
    {12, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 12 弾道弾迎撃機
    {13, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 13 攻撃ﾍﾘ
    {24, {54, 38, 22, 8, 37, 9, 11, 42, 45, 0, 0, 0, 0}},  // 24 自走砲
    {26, {54, 38, 22, 8, 37, 9, 11, 42, 45, 0, 0, 0, 0}},  // 26 自走ﾛｹｯﾄ砲
    {28, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 28 対空車両
    {30, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 30 自走対空ﾐｻｲﾙ
    {19, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 19 主力戦車
    {23, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 23 戦車駆逐車
    {17, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 17 対潜哨戒ﾍﾘ
    {18, {54, 38, 22, 8, 37, 9, 11, 45, 0, 0, 0, 0, 0}},  // 18 対潜哨戒ﾍﾘ
    {66, {49, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 66 (order code 34)
    {10, {54, 38, 22, 8, 37, 9, 30, 27, 0, 0, 0, 0, 0}},  // 10 輸送機
    {50, {54, 38, 22, 8, 37, 9, 30, 27, 0, 0, 0, 0, 0}},  // 50 揚陸艦
    {52, {54, 38, 22, 8, 37, 9, 30, 27, 0, 0, 0, 0, 0}},  // 52 輸送艦
    {51, {54, 38, 22, 8, 37, 9, 30, 27, 0, 0, 0, 0, 0}},  // 51 ﾎﾊﾞｰｸﾗﾌﾄ
    {65, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 65 (VTOL, helicopter or ground platform that carries class 2)
    {58, {25, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 58 (weapon flag 0x80)
    {61, {39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 61 (armament slot still to fire)
    {22, {54, 38, 22, 8, 37, 9, 28, 1, 0, 0, 0, 0, 0}},  // 22 偵察車
    {7, {54, 38, 22, 8, 37, 9, 1, 0, 0, 0, 0, 0, 0}},  // 7 早期警戒機
    {8, {54, 38, 22, 8, 37, 9, 1, 0, 0, 0, 0, 0, 0}},  // 8 偵察機
    {16, {54, 38, 22, 8, 37, 9, 1, 0, 0, 0, 0, 0, 0}},  // 16 偵察ﾍﾘ
    {9, {54, 38, 22, 8, 37, 9, 1, 0, 0, 0, 0, 0, 0}},  // 9 対潜哨戒機
    {17, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 17 対潜哨戒ﾍﾘ
    {18, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 18 対潜哨戒ﾍﾘ
    {35, {54, 38, 22, 8, 37, 9, 23, 0, 0, 0, 0, 0, 0}},  // 35 ﾚｰﾀﾞｰ車両
    {14, {54, 38, 22, 8, 37, 9, 13, 0, 0, 0, 0, 0, 0}},  // 14 兵員輸送ﾍﾘ
    {15, {54, 38, 22, 8, 37, 9, 13, 0, 0, 0, 0, 0, 0}},  // 15 大型輸送ﾍﾘ
    {0, {17, 7, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 0 要撃機
    {1, {17, 7, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 1 戦闘機
    {2, {11, 12, 17, 7, 13, 14, 0, 0, 0, 0, 0, 0, 0}},  // 2 戦闘攻撃機
    {3, {11, 12, 7, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}},  // 3 攻撃機
    {4, {11, 12, 7, 13, 14, 0, 0, 0, 0, 0, 0, 0, 0}},  // 4 VTOL
    {5, {54, 38, 22, 8, 37, 9, 47, 12, 11, 0, 0, 0, 0}},  // 5 爆撃機
    {6, {54, 38, 22, 8, 37, 9, 31, 13, 0, 0, 0, 0, 0}},  // 6 電子戦機
    {12, {13, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 12 弾道弾迎撃機
    {13, {17, 7, 13, 10, 14, 0, 0, 0, 0, 0, 0, 0, 0}},  // 13 攻撃ﾍﾘ
    {59, {34, 46, 33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 59 (weapon flag 0x100)
    {60, {26, 34, 35, 46, 33, 0, 0, 0, 0, 0, 0, 0, 0}},  // 60 (weapon flag 0x1000)
    {24, {28, 6, 7, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 24 自走砲
    {25, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 25 牽引野砲
    {26, {28, 6, 7, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 26 自走ﾛｹｯﾄ砲
    {27, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 27 対地ﾐｻｲﾙ車両
    {28, {28, 6, 7, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 28 対空車両
    {29, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 29 牽引対空砲
    {30, {28, 6, 7, 13, 10, 0, 0, 0, 0, 0, 0, 0, 0}},  // 30 自走対空ﾐｻｲﾙ
    {31, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 31 対空ﾐｻｲﾙ車両
    {32, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 32 対艦ﾐｻｲﾙ車両
    {33, {28, 54, 38, 22, 8, 37, 9, 24, 0, 0, 0, 0, 0}},  // 33 弾道ﾐｻｲﾙ車両
    {48, {54, 38, 22, 8, 37, 9, 48, 0, 0, 0, 0, 0, 0}},  // 48 空母
    {49, {54, 38, 22, 8, 37, 9, 48, 0, 0, 0, 0, 0, 0}},  // 49 ﾍﾘ空母
    {40, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 40 戦艦
    {41, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 41 ﾐｻｲﾙ巡洋艦
    {42, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 42 巡洋艦
    {43, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 43 ﾐｻｲﾙ駆逐艦
    {44, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 44 駆逐艦
    {45, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 45 ﾌﾘｹﾞｰﾄ
    {46, {16, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 46 ｺﾙﾍﾞｯﾄ
    {47, {54, 38, 22, 8, 37, 9, 10, 0, 0, 0, 0, 0, 0}},  // 47 高速ﾐｻｲﾙ艇
    {54, {54, 38, 22, 7, 48, 15, 0, 0, 0, 0, 0, 0, 0}},  // 54 潜水艦
    {55, {54, 38, 22, 7, 16, 48, 15, 0, 0, 0, 0, 0, 0}},  // 55 戦略型潜水艦
    {56, {54, 38, 22, 8, 37, 9, 10, 0, 0, 0, 0, 0, 0}},  // 56 特殊潜航艇
    {20, {28, 54, 38, 22, 8, 37, 9, 0, 0, 0, 0, 0, 0}},  // 20 歩兵戦闘車
    {21, {28, 54, 38, 22, 8, 37, 9, 0, 0, 0, 0, 0, 0}},  // 21 兵員輸送車
    {37, {28, 2, 34, 46, 33, 0, 0, 0, 0, 0, 0, 0, 0}},  // 37 歩兵
    {37, {13, 19, 11, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 37 歩兵
    {19, {28, 6, 7, 13, 10, 14, 0, 0, 0, 0, 0, 0, 0}},  // 19 主力戦車
    {23, {28, 6, 7, 13, 10, 14, 0, 0, 0, 0, 0, 0, 0}},  // 23 戦車駆逐車
    {38, {54, 38, 22, 8, 37, 9, 26, 34, 35, 28, 46, 33, 13}},  // 38 工作部隊
    {5, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 5 爆撃機
    {6, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 6 電子戦機
    {7, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 7 早期警戒機
    {8, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 8 偵察機
    {9, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 9 対潜哨戒機
    {11, {32, 18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 11 給油機
    {12, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 12 弾道弾迎撃機
    {13, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 13 攻撃ﾍﾘ
    {14, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 14 兵員輸送ﾍﾘ
    {15, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 15 大型輸送ﾍﾘ
    {16, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 16 偵察ﾍﾘ
    {17, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 17 対潜哨戒ﾍﾘ
    {18, {18, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 18 対潜哨戒ﾍﾘ
    {20, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 20 歩兵戦闘車
    {21, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 21 兵員輸送車
    {22, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 22 偵察車
    {24, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 24 自走砲
    {25, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 25 牽引野砲
    {26, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 26 自走ﾛｹｯﾄ砲
    {27, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 27 対地ﾐｻｲﾙ車両
    {28, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 28 対空車両
    {29, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 29 牽引対空砲
    {30, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 30 自走対空ﾐｻｲﾙ
    {31, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 31 対空ﾐｻｲﾙ車両
    {32, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 32 対艦ﾐｻｲﾙ車両
    {33, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 33 弾道ﾐｻｲﾙ車両
    {35, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 35 ﾚｰﾀﾞｰ車両
    {36, {32, 19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 36 補給車
    {38, {19, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 38 工作部隊
    {47, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 47 高速ﾐｻｲﾙ艇
    {48, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 48 空母
    {49, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 49 ﾍﾘ空母
    {53, {32, 20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0}},  // 53 補給艦
    {54, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 54 潜水艦
    {55, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 55 戦略型潜水艦
    {56, {20, 21, 48, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 56 特殊潜航艇
    {10, {29, 53, 21, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 10 輸送機
    {50, {29, 51, 52, 21, 50, 0, 0, 0, 0, 0, 0, 0, 0}},  // 50 揚陸艦
    {52, {29, 51, 52, 21, 50, 0, 0, 0, 0, 0, 0, 0, 0}},  // 52 輸送艦
    {51, {29, 51, 21, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 51 ﾎﾊﾞｰｸﾗﾌﾄ
};

// Selector 57 accepts a troop whatever its weapon type, so civilian troops try 43, then 9, then
// 44.
const NRXCThinkRow kCivilianTable[] = {{57, {43, 9, 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};

// Hooks shared by every walk in the process. Readers load the pointer once into a local and test
// that copy, so a change in between cannot turn a tested hook into null.
std::atomic<NRXCThinkActionFactory> g_factory{nullptr};
std::atomic<NRXCThinkGroupStep> g_groupStep{nullptr};
std::atomic<uint8_t> g_clickSeen{0};

bool Present(const NRXCTroop& t) { return t.IsOnMap() && !(t.flags & kTroopInProduction); }

}  // namespace

const NRXCThinkRow* ThinkTable(int* rowCount) {
  *rowCount = static_cast<int>(std::size(kThinkTable));
  return kThinkTable;
}

const NRXCThinkRow* CivilianThinkTable(int* rowCount) {
  *rowCount = 1;
  return kCivilianTable;
}

void SetThinkActionFactory(NRXCThinkActionFactory factory) { g_factory.store(factory); }
NRXCThinkActionFactory GetThinkActionFactory() { return g_factory.load(); }
void SetThinkGroupStep(NRXCThinkGroupStep step) { g_groupStep.store(step); }
std::atomic<uint8_t>& ThinkClickSeen() { return g_clickSeen; }

// The caller owns the result. The factory is asked first, and the home guard is built here only if
// the factory is unset or returns null. Null is a normal answer: TryCode then runs nothing and
// goes on to the next code.
NRXCThinkProcAction* CreateThinkAction(NRXCGame& game, int code, int side, int troop, int level) {
  if (!FindThinkAction(code)) return nullptr;
  if (NRXCThinkActionFactory f = g_factory.load())
    if (NRXCThinkProcAction* a = f(game, code, side, troop, level)) return a;
  if (code == kThinkActionHomeGuard) return new NRXCThinkHomeGuard(game, side, troop, level);
  return nullptr;
}

// The ranges of one troop. Known and open hold raw pointers to plain, and open also to known, so
// the three belong together. A set plain range also tells TryCode that the whole set has been
// built.
struct NRXCThinkProc::Ranges {
  std::unique_ptr<NRXCMoveRange> known;
  std::unique_ptr<NRXCMoveRange> open;
  std::unique_ptr<NRXCMoveRange> plain;
};

NRXCThinkProc::NRXCThinkProc(NRXCGame& game, int side_, int level_, const std::atomic<uint8_t>* stopFlag_)
    : side(side_), level(level_), stopFlag(stopFlag_), game_(game) {
  // The civilian side has its own table; the far base tests below are only made for the numbered
  // sides.
  table = side_ == kCivilianSide ? CivilianThinkTable(&rowCount) : ThinkTable(&rowCount);
  sleepInterval = ktCProfile(kEnvironmentSection, "SleepInterval").ReadInt(kDefaultSleepInterval);
  sleepTime = ktCProfile(kEnvironmentSection, "SleepTime").ReadInt(kDefaultSleepTime);
  if (side_ >= 0 && side_ < kSideCount) {
    farSeaBase = ComputeFarBase(kSeaBaseClass) ? 1 : 0;
    farAirBase = ComputeFarBase(kAirBaseClass) ? 1 : 0;
  }
  // This is shared state: each new walk overwrites what the one before it left.
  ThinkFarBases() = {farSeaBase, farAirBase};
}

// One building is enough, whoever owns it, if the class can enter its hex. A distance of 8 is not
// far, 9 is, and a negative distance counts as far.
bool NRXCThinkProc::ComputeFarBase(int baseClass) {
  for (const NRXCBuilding& b : game_.Buildings()) {
    if (!game_.Map().IsOnMap(b.col, b.row) || !game_.CanMoveClassEnterHex(baseClass, b.col, b.row, side)) continue;
    const int d = game_.GetCapitalDistance(side, kFarBaseMoveType, b.col, b.row);
    if (d < 0 || d > kFarBaseDistance) return true;
  }
  return false;
}

int NRXCThinkProc::SortKey(int troop) const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  // Lower weapon types come first, and within a type the stronger troop: type 19 with strength 80
  // gives 1900 - 80 + 10 = 1830, with strength 50 it gives 1860. Types stay apart as long as
  // strengths differ by less than 100.
  return (w ? w->weaponType : 0) * 100 - t.StrengthTenths(game_) + 10;
}

void NRXCThinkProc::ListTroops() {
  std::vector<std::pair<int, int>> list;
  for (int i = 0; i < game_.Troops().GetTroopCount(side); ++i) {
    NRXCTroop& t = *game_.Troops().GetTroop(side, i);
    if (!Present(t) || (t.flags & kTroopActed)) continue;
    // The mark is cleared for a fresh turn; RunRow skips any troop that gets it during the walk.
    t.flags &= static_cast<uint16_t>(~kTroopThinkMark);
    list.push_back({i, SortKey(i)});
  }
  // Selection sort: the smallest key of the rest, the last found among equals.
  for (size_t p = 0; p + 1 < list.size(); ++p) {
    size_t pick = p;
    for (size_t j = p + 1; j < list.size(); ++j)
      if (list[j].second <= list[pick].second) pick = j;
    // The swap moves the displaced entry back, so equal keys do not keep index order: troops 0, 1,
    // 2 with keys 5, 5, 3 come out as 2, 0, 1. A library sort could change the order in which
    // troops act.
    if (pick != p) std::swap(list[p], list[pick]);
  }
  order_.clear();
  for (const auto& e : list) order_.push_back(e.first);
}

// Tells whether a row applies to a troop. A troop whose weapon is unknown fits only the selector
// for any troop, because the other tests read the weapon.
bool NRXCThinkProc::Matches(int selector, int troop) const {
  const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
  const NRXCWeapon* w = game_.Master().WeaponById(t.weaponId);
  if (!w) return selector == kSelectorAny;
  if (selector >= 0 && selector < kSelectorAny) return w->weaponType == selector;
  switch (selector) {
    case 57: return true;
    case 58: return (w->attributes & 0x80) != 0;
    case 59: return (w->attributes & 0x100) != 0;
    case 60: return (w->attributes & 0x1000) != 0;
    case 61: {
      std::vector<int> slots;
      // True while the troop still has at least one slot to fire.
      return t.CollectFireSlots(game_, 1, &slots, 0) && !slots.empty();
    }
    case 62: return (w->attributes & 0x03) != 0;
    case 63: return (w->attributes & 0x01) != 0;
    case 64: return (w->attributes & 0x02) != 0;
    case 65: {
      const int cls = WeaponPlatformClass(*w);
      // Platform classes 1 to 3 that can carry class 2.
      return cls >= 1 && cls <= 3 && w->CarriesClass(2);
    }
    // The order is read when the row is reached, so one given by an earlier row of the same walk
    // counts here.
    case 66: return NRXCThinkOrder::Read(t).orderCode == kOrderHomeGuard;
    default: return false;
  }
}

void NRXCThinkProc::Run() {
  // The list is shared and may still hold entries from a walk that ended in an exception, so it is
  // emptied first.
  ThinkDeferredList().clear();
  // Troops are listed once; one that appears during the walk gets no turn in it.
  ListTroops();
  for (int r = 0; r < rowCount; ++r) RunRow(table[r]);
  ReplayDeferred();
  // Missiles come last, after the troops have moved, and the civilian side has no such step.
  if (side >= 0 && side < kSideCount) MissileStep();
}

namespace {

// With `floods`, the troop's plain and known floods of an earlier call: a
// range takes its record where nothing its flood reads has changed since,
// and the records are made anew where not.
void BuildRanges(NRXCGame& game, int side, int troop, std::unique_ptr<NRXCMoveRange>* known,
                 std::unique_ptr<NRXCMoveRange>* open, std::unique_ptr<NRXCMoveRange>* plain,
                 NRXCThinkProc::TroopFloods* floods = nullptr, bool mayRecord = false) {
  const NRXCTroop& t = *game.Troops().GetTroop(side, troop);
  // Computes a range with the help of a kept flood, slot 0 for plain and 1 for known. The record
  // is lent only for the call, and floodOf is reset before kept can be replaced, so the range is
  // not left pointing at a freed record.
  auto compute = [&](NRXCMoveRange& r, int which) {
    if (!floods) return r.Compute();
    std::shared_ptr<const NRXCFloodRecord>& kept = (*floods)[which];
    r.floodOf = kept.get();
    r.Compute();
    r.floodOf = nullptr;
    // If the record served, it stays. Otherwise it is out of date and gives way to a new one, or
    // to none when recording is not allowed.
    if (!r.FloodFromRecord()) kept = mayRecord ? r.RecordFlood() : nullptr;
  };
  // The plain range first: the other two take its passability.
  *plain = std::make_unique<NRXCMoveRange>(game, side, troop);
  (*plain)->movePoints = t.fuel;
  compute(**plain, 0);
  // Pass 0 makes the known range and pass 1 the open one, which borrows from the first, so the
  // order matters. They differ in knownAreaOnly.
  for (int k = 0; k < 2; ++k) {
    auto r = std::make_unique<NRXCMoveRange>(game, side, troop);
    r->movePoints = t.fuel;
    r->useMarks = 1;
    r->safe = 1;
    r->avoidMines = 1;
    r->knownAreaOnly = k == 0 ? 1 : 0;
    r->passabilityOf = plain->get();
    // Without enemies, threats or mines about, the ranges flood like the
    // plain one; the open one also like the known one wherever the area is
    // known.
    r->costsOf = plain->get();
    if (k == 1) {
      r->costsOfElse = known->get();
      r->marksOf = known->get();
      r->destinationsOf = known->get();
    }
    // Only the known range has a record slot here; the open one is computed without a record.
    if (k == 0)
      compute(*r, 1);
    else
      r->Compute();
    // Destinations are marked after the flood, and known must have its own marked before open
    // borrows them.
    r->MarkDestinations(false);
    (k == 0 ? *known : *open) = std::move(r);
  }
}

}  // namespace

void NRXCThinkProc::BuildTroopRanges(int troop, Ranges& ranges) {
  // A troop met again by a later row floods again only where its floods'
  // inputs changed since: the ranges come out as made anew.
  if (side < 0 || side >= kSideCount || troop < 0 || troop >= kTroopSlots) {
    // Sides or troops outside the normal slots get their ranges without a record.
    BuildRanges(game_, side, troop, &ranges.known, &ranges.open, &ranges.plain);
    return;
  }
  // The list grows to the highest troop index met so far.
  if (floods_.size() <= static_cast<size_t>(troop)) floods_.resize(static_cast<size_t>(troop) + 1);
  TroopFloods& kept = floods_[static_cast<size_t>(troop)];
  // Take this troop's records out of the total before they may be replaced; the loop below counts
  // the survivors again. That keeps floodBytes_ equal to the sum over all kept records.
  for (const auto& f : kept)
    if (f) floodBytes_ -= f->Bytes();
  // Recording is allowed while the total is below the limit, so a new record can still overshoot
  // it. The loop after the call drops any record that would.
  BuildRanges(game_, side, troop, &ranges.known, &ranges.open, &ranges.plain, &kept,
              floodBytes_ < kThinkFloodRecordBytes);
  // Within what the walk may keep; a troop over it floods anew next time.
  for (auto& f : kept)
    if (f && floodBytes_ + f->Bytes() > kThinkFloodRecordBytes)
      f.reset();
    else if (f)
      floodBytes_ += f->Bytes();
}

void NRXCThinkProc::RunRow(const NRXCThinkRow& row) {
  if (row.selector == kSelectorGroup) {
    // The group step runs once for the row and receives the side, not a single troop. Without a
    // step set, the row does nothing.
    if (NRXCThinkGroupStep step = g_groupStep.load()) step(game_, side, level);
    return;
  }
  for (int troop : order_) {
    const NRXCTroop& t = *game_.Troops().GetTroop(side, troop);
    // Tested again in every row and for each troop, because actions since the list was made may
    // have removed, used up or marked it.
    if (!Present(t) || (t.flags & (kTroopActed | kTroopThinkMark))) continue;
    if (!Matches(row.selector, troop)) continue;
    // A carried civilian troop takes no actions of its own.
    if (side == kCivilianSide && (t.flags & kTroopCarried)) continue;
    // The ranges and the landing state are read only by the actions: they
    // are made when the row first makes an action for the troop, so a row
    // with no action for it costs no flood of the map.
    Ranges ranges;
    for (int16_t code : row.codes) {
      if (code == 0) continue;
      // The first finished code ends this row for the troop. A later row may still take it up if
      // it has neither acted nor been marked.
      if (TryCode(code, troop, ranges)) break;
    }
    // Reached once for each matching troop, so a pause or stop takes effect between troops and not
    // in the middle of one.
    CheckPoint();
  }
}

// Runs one code for a troop and returns true if the action finished. The ranges are built at the
// first code that yields an action and reused by the rest of the row.
bool NRXCThinkProc::TryCode(int code, int troop, Ranges& ranges) {
  bool finished = false;
  if (std::unique_ptr<NRXCThinkProcAction> action{CreateThinkAction(game_, code, side, troop, level)}) {
    if (!ranges.plain) {
      BuildTroopRanges(troop, ranges);
      // Needs the plain range, so it follows the build, and it must be done before the action
      // runs.
      ComputeAirLandingState(game_, side, troop, ranges.plain.get());
    }
    action->knownRange = ranges.known.get();
    action->openRange = ranges.open.get();
    action->plainRange = ranges.plain.get();
    finished = action->Run();
    ++actionCounter;
  }
  // Checked after every code, since an action may have decided the game; code 2 then ends the
  // walk.
  if (game_.Progress().gameResult != 0) throw new NRXCThinkProcActionExp(2);
  if (finished) {
    // A finished action gets its own short sleep instead of Pace, but it still counts toward the
    // next pause.
    game_.SleepOrStop(kFinishedSleepMs);
    return true;
  }
  Pace();
  return false;
}

// Lets the thread rest after a number of actions, and sooner when the left mouse button is used.
void NRXCThinkProc::Pace() {
  const SHORT state = GetAsyncKeyState(VK_LBUTTON);
  // The low bit reports a press since the previous call, the high bit that the button is down now.
  const bool clicked = (state & 1) != 0;
  if (clicked) g_clickSeen.store(1);
  // Adding the whole interval lifts the counter to the limit at once: with an interval of 50, a
  // count of 3 becomes 53 and the sleep below follows.
  if (clicked || (state & 0x8000)) actionCounter += sleepInterval;
  // A value of 0 or less for either setting turns the pauses off. The click has already been
  // recorded by then.
  if (sleepInterval <= 0 || sleepTime <= 0) return;
  if (actionCounter >= sleepInterval) {
    game_.SleepOrStop(static_cast<DWORD>(sleepTime));
    ++sleepsTaken;
    actionCounter = 0;
  }
}

// The place where the walk can be paused or ended. Each reason throws its own code: 4 when a user
// controls the side without automatic play, 0 when the side has no controller or is out of play, 3
// for a stop.
void NRXCThinkProc::CheckPoint() {
  if (game_.IsThinkPauseRequested()) {
    // Waits here until the pause ends; a result other than 0 ends the walk with that code.
    const int code = game_.WaitThinkResume();
    if (code != 0) throw new NRXCThinkProcActionExp(code);
  }
  if (side >= 0 && side < kSideCount) {
    const NRXCSide& s = *game_.GetSide(side);
    if (s.controller == kControllerUser && !game_.autoPlay.load()) throw new NRXCThinkProcActionExp(4);
    if (s.controller == kControllerNone || s.inPlay != 1) throw new NRXCThinkProcActionExp(0);
  }
  // The game's own stop counts as the stop flag.
  if ((stopFlag && stopFlag->load() == 1) || game_.IsStopped()) throw new NRXCThinkProcActionExp(3);
}

void NRXCThinkProc::ReplayDeferred() {
  // Works on a copy, so an action that adds to the shared list cannot upset the loop. Entries
  // added meanwhile are not replayed, as the list is cleared at the end.
  const std::vector<NRXCThinkDeferredEntry> entries = ThinkDeferredList();
  for (const NRXCThinkDeferredEntry& e : entries) {
    const NRXCTroop* t = game_.Troops().GetTroop(e.side, e.troop);
    // The troop may have gone or acted since its action was put off.
    if (!t || !Present(*t) || (t->flags & kTroopActed)) continue;
    Ranges ranges;
    // The kept floods are indexed by troop alone and belong to this side, so a troop of another
    // side must be built without them.
    if (e.side == side)
      BuildTroopRanges(e.troop, ranges);
    else
      BuildRanges(game_, e.side, e.troop, &ranges.known, &ranges.open, &ranges.plain);
    ComputeAirLandingState(game_, e.side, e.troop, ranges.plain.get());
    NRXCThinkDeferredAction action(game_, e.side, e.troop, level, &e);
    action.knownRange = ranges.known.get();
    action.openRange = ranges.open.get();
    action.plainRange = ranges.plain.get();
    action.Run();
    CheckPoint();
  }
  ThinkDeferredList().clear();
}

void NRXCThinkProc::MissileStep() {
  for (int i = 0; i < game_.GetBuildingCount(); ++i) {
    const NRXCBuilding& b = *game_.GetBuilding(i);
    // Owners are numbered side + 1, so only this side's own intact buildings on the map are
    // considered.
    if (!b.IsIntact() || b.owner != side + 1 || !game_.Map().IsOnMap(b.col, b.row)) continue;
    BuildingMissileStep(i);
    CheckPoint();
  }
}

// Fires at the hex and returns false if the shot is not allowed. The limits apply only to a user's
// side on automatic play: no hex in allied territory, and none that MayStrikeBuildingHex refuses.
bool NRXCThinkProc::Launch(int building, int col, int row) {
  const bool delegated = game_.GetSide(side)->controller == kControllerUser && game_.autoPlay.load();
  if (delegated) {
    if (game_.IsSideTerritoryAllied(side, col, row)) return false;
    // Building reference counted from 1, as in the owner and link numbers.
    const int ref = game_.FindBuildingAt(col, row) + 1;
    if (!MayStrikeBuildingHex(game_, ref, side, 1)) return false;
  }
  // The launch call is given only the target hex, so the building must be made current first and
  // released afterwards.
  BeginAutoBuildingAction(game_, building);
  game_.LaunchBuildingMissile(col, row);
  game_.EndBuildingAction();
  return true;
}

// Gives one building its chance to fire, and returns true only if a missile was launched.
bool NRXCThinkProc::BuildingMissileStep(int building) {
  const NRXCBuilding& b = *game_.GetBuilding(building);
  const int weaponRef = b.GetWeaponRef();
  // Needs a missile in stock, a weapon assigned and no reload running.
  if (!b.IsIntact() || b.missiles == 0 || weaponRef <= 0 || b.reload != 0) return false;
  // Only 0 out of 0, 1 and 2 goes on, so a ready building tries about one time in three.
  if (game_.Random(0, 2) != 0) return false;
  {
    NRXCMissileTargetVisitor targets(game_, side, weaponRef - 1, b.col, b.row, kMissileTargetsListed, false);
    // Hexes closer than 2 to the building are left out, here and in the second search.
    targets.minRadius = kMissileMinRadius;
    targets.RunFromLaunch();
    if (targets.Count() > 0) {
      const NRXCHexVisitResult& e = targets.Results()[game_.Random(0, targets.Count() - 1)];
      // If this shot is refused, the wider strike search below still gets its turn.
      if (Launch(building, e.col, e.row)) return true;
    }
  }
  NRXCMissileStrikeVisitor strikes(game_, side, weaponRef - 1, b.col, b.row);
  strikes.minRadius = kMissileMinRadius;
  // The visitor's own range bounds the strike; the walk covers the map.
  strikes.Run(b.col, b.row, std::max(game_.Map().width, game_.Map().height));
  if (strikes.Count() == 0) return false;
  const NRXCHexVisitResult& e = strikes.Results()[game_.Random(0, strikes.Count() - 1)];
  // A refusal here is final for this turn; no other hex is drawn.
  return Launch(building, e.col, e.row);
}
