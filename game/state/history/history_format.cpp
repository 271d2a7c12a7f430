// The text lines of the history export.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/state/game.h"
#include "game/state/history/history.h"
#include "game/state/sides/side_colors.h"

using namespace nrxc;

namespace {

// Indexed by NRXCHistoryKind, so the order must follow the enum. Each word brings the comma that
// closes its column. Kinds with more than one outcome get their word in EventWord instead.
const char* const kEventWords[kHistKindCount] = {
    "生産完了,", "修復完了,", "変形完了,", "占領完了,", "補給完了,", "補充完了,", "交換完了,", "合流完了,",
    "分散完了,", "設営完了,", "架橋完了,", "自爆　　,", "破壊完了,", "妨害開始,", "戦闘発生,", "誤射発生,",
    "機雷掃海,", "部隊解散,", "機雷作動,", "ﾐｻｲﾙ発射,", "地雷作動,", "燃料切れ,", "燃料切れ,", "生産開始,",
    "増援登場,", "修理完了,", "道路施設,", "補強完了,", "地上攻撃,", "地雷除去,", "誤射発生,", "輸送完了,"};

template <class... Args>
void AppendF(std::string& out, const char* format, Args... args) {
  // snprintf returns the length the text wanted, not what fitted: a 200-byte result appends the
  // 127 bytes in the buffer, and a negative error return appends nothing.
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0) out.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Split the two 16-bit values packed in one detail word: 0x00050003 gives High 5 and Low 3.
int Low(uint32_t v) { return static_cast<int>(v & 0xFFFF); }
int High(uint32_t v) { return static_cast<int>(v >> 16); }

const char* EventWord(const NRXCHistoryRecord& r) {
  const uint32_t d = r.detail;
  switch (r.kind) {
    case kHistRepair:
      // side1 holds the value to reach rather than a side: with 100 there, a low half of 80 is
      // still in progress and 100 is done.
      return r.side1 == Low(d) ? "修復完了," : "修復実行,";
    case kHistCapture:
      return Low(d) == 0 ? "占領完了," : "占領実行,";
    case kHistSupply:
      return d == 1 ? "補給完了," : "補給不可,";
    case kHistRefill:
      return r.weapon1 == 1 ? "補充完了," : "補充実行,";
    case kHistExchange:
      return Low(d) == High(d) ? "交換不可," : "交換完了,";
    case kHistMerge:
      // All ones marks a failure, so it has to be tested before the halves are read as unit
      // counts; both would show 65535.
      return d == 0xFFFFFFFFu ? "合流失敗," : "合流完了,";
    case kHistSplit:
      return d == 0xFFFFFFFFu ? "分散失敗," : "分散完了,";
    case kHistDestroy:
      return Low(d) == 0 ? "破壊完了," : "破壊実行,";
    case kHistFix:
      return r.weapon1 == 1 ? "修理完了," : "修理実行,";
    case kHistReinforce:
      return r.side1 == Low(d) ? "補強完了," : "補強実行,";
    default:
      return r.kind < kHistKindCount ? kEventWords[r.kind] : "";
  }
}

// "%2d → %2d" of one participant's units, with the strengths when given.
void AppendUnits(std::string& out, int before, int after, uint32_t strengths) {
  // The strengths carry before in bits 8-15 and after in bits 0-7, and zero leaves them out:
  // 0x0A07 adds 10 → 7. A drop from 10 to 0 is 0x0A00 and still prints.
  if ((strengths & 0xFFFF) != 0)
    AppendF(out, "%2d → %2d (%2d → %2d)", before, after, static_cast<int>((strengths >> 8) & 0xFF),
            static_cast<int>(strengths & 0xFF));
  else
    AppendF(out, "%2d → %2d", before, after);
}

// detail holds four bytes, from the top: target before, target after, attacker before, attacker
// after. 0x05030A08 reads as attacker 10 → 8 and target 5 → 3. In detail2 the low half has the
// attacker's strengths and the high half the target's.
void AppendFightDetail(const NRXCGame& game, const NRXCHistoryRecord& r, std::string& out, bool withAttacker) {
  const uint32_t d = r.detail;
  if (withAttacker) {
    out += FormatHistorySide(game, r, 0);
    AppendUnits(out, static_cast<int>((d >> 8) & 0xFF), static_cast<int>(d & 0xFF), r.detail2 & 0xFFFF);
    out += "  ";
  }
  out += FormatHistorySide(game, r, 1);
  AppendUnits(out, static_cast<int>((d >> 24) & 0xFF), static_cast<int>((d >> 16) & 0xFF), r.detail2 >> 16);
}

// The target of a launch or ground attack: its owner text and "col.row".
void AppendTarget(const NRXCGame& game, const NRXCHistoryRecord& r, std::string& out) {
  out += FormatHistoryOwner(game, r.weapon1 & 0xFF, r.weapon1 >> 8);
  char target[NRXCHistoryRecord::kNameSize + 1] = {};
  std::memcpy(target, r.name1, NRXCHistoryRecord::kNameSize);
  // name1 holds the hex as "%3d,%3d", so index 3 is the comma; left in place, it would split the
  // export's column. " 12,  7" turns into " 12.  7".
  if (std::strlen(target) > 3) target[3] = '.';
  out += target;
}

}  // namespace

std::string FormatHistorySide(const NRXCGame& game, const NRXCHistoryRecord& r, int slot) {
  const int view = game.Progress().viewSide;
  const uint8_t seen = slot == 0 ? r.seen0 : r.seen1;
  const int side = (slot == 0 ? r.side0 : r.side1) & 0x7F;
  // Bit n of the seen mask stands for side n: a view side of 2 needs 0x04. The view side's own
  // troops are known whatever the mask says.
  const bool known = (view < 8 && ((seen >> view) & 1)) || side == view;
  if (!known) return "Unknwon";
  std::string out;
  if (side == kCivilianSide)
    out = "[民]";
  else if (side < kSideCount)
    out = std::string("[") + SideColorName(side)[0] + "]";
  else
    out = "[?]";
  const char* name = slot == 0 ? r.name0 : r.name1;
  out.append(name, strnlen(name, NRXCHistoryRecord::kNameSize));
  return out;
}

std::string FormatHistoryOwner(const NRXCGame& game, int terrainType, int owner) {
  const NRXCLandType* land = game.Master().LandType(terrainType);
  if (!land) return std::string();
  const std::string name(land->name, strnlen(land->name, sizeof land->name));
  if (land->kind <= 11) return name;
  // Owner 9 is the civilians, whose colour name is theirs too.
  if (const char* colour = owner >= 1 ? SideColorName(owner - 1) : nullptr) return colour + name;
  // Reached by owner 0 and by owners without a colour name; the latter get the terrain name alone.
  return (owner == 0 ? std::string("中立") : std::string()) + name;
}

// Builds five comma-separated columns: turn, hex, event, participants and detail. Turn 12 at
// column 5, row 7 starts with "012,005.007,". The text has no line end.
std::string FormatHistoryLine(const NRXCGame& game, const NRXCHistoryRecord& r) {
  std::string out;
  AppendF(out, "%03d,", static_cast<int>(r.turn));
  AppendF(out, "%03d.%03d,", static_cast<int>(r.col), static_cast<int>(r.row));
  out += EventWord(r);
  switch (r.kind) {
    case kHistTransform:
      out += FormatHistorySide(game, r, 1) + " → " + FormatHistorySide(game, r, 0);
      break;
    case kHistSelfDestruct:
      out += FormatHistorySide(game, r, 0) + " -> " + FormatHistorySide(game, r, 1);
      break;
    case kHistBattle:
    case kHistMisfire:
      out += FormatHistorySide(game, r, 0) + (r.oneWay == 1 ? " → " : " vs ") + FormatHistorySide(game, r, 1);
      break;
    case kHistMissileLaunch:
    case kHistGroundAttack:
    case kHistGroundMisfire:
      // For a launch by the civilian side, weapon0 is read as terrain type and owner, because a
      // building fired and not a troop.
      if (r.kind == kHistMissileLaunch && r.side0 == kCivilianSide)
        out += FormatHistoryOwner(game, r.weapon0 & 0xFF, r.weapon0 >> 8);
      else
        out += FormatHistorySide(game, r, 0);
      out += " → ";
      AppendTarget(game, r, out);
      break;
    default:
      out += FormatHistorySide(game, r, 0);
      break;
  }
  out += ",";

  const uint32_t d = r.detail;
  switch (r.kind) {
    case kHistRepair:
    case kHistDestroy:
    case kHistReinforce:
      out += FormatHistoryOwner(game, r.weapon1 & 0xFF, r.weapon1 >> 8);
      AppendF(out, "耐久度 %d → %d", High(d), Low(d));
      break;
    case kHistCapture:
      out += FormatHistoryOwner(game, r.weapon1 & 0xFF, r.weapon1 >> 8);
      if (Low(d) != 0) {
        AppendF(out, " %d → %d", High(d), Low(d));
      } else {
        out += " → ";
        // Sides count from 0 and owners from 1, so a capture by side 2 is passed as owner 3.
        out += FormatHistoryOwner(game, r.weapon1 & 0xFF, (r.side0 & 0x7F) + 1);
      }
      break;
    case kHistSupply:
      if (d != 1) out += "軍資金不足";
      break;
    case kHistRefill:
      AppendF(out, "機数 %d → %d", High(d), Low(d));
      break;
    case kHistExchange:
      // Packs are stored from 0 and shown from 1: 0x00000001 prints PACK1 → PACK2.
      if (Low(d) != High(d)) AppendF(out, "PACK%d → PACK%d", High(d) + 1, Low(d) + 1);
      break;
    case kHistMerge:
      if (d != 0xFFFFFFFFu) AppendF(out, "合流後機数 %d  合流元残機数 %d", Low(d), High(d));
      break;
    case kHistSplit:
      if (d != 0xFFFFFFFFu) AppendF(out, "分散後機数 %d  分散元残機数 %d", Low(d), High(d));
      break;
    case kHistSelfDestruct:
      AppendFightDetail(game, r, out, true);
      break;
    case kHistBattle:
    case kHistMisfire:
      AppendFightDetail(game, r, out, r.oneWay == 0);
      break;
    case kHistMineSwept:
      out += r.side1 == 1 ? "掃海完了" : "未確認";
      break;
    case kHistMineCleared:
      out += r.side1 == 1 ? "除去完了" : "未確認";
      break;
    case kHistSeaMine:
    case kHistLandMine:
      // Here the low half is the count before and the high half the count after, the reverse of
      // the durability kinds: 0x00030005 prints 5 → 3.
      AppendUnits(out, Low(d), High(d), r.detail2);
      break;
    case kHistMissileLaunch:
      AppendF(out, "残ミサイル数 %d", static_cast<int>(d));
      break;
    case kHistFuelOutCrash:
      out += "墜落";
      break;
    case kHistFuelOut:
      out += "燃料残 0";
      break;
    case kHistFix:
      AppendF(out, "耐久度 %d → %d", High(d), Low(d));
      break;
    case kHistRoad:
      AppendF(out, "%3d.%3d → %3d.%3d", Low(d), High(d), static_cast<int>(r.col), static_cast<int>(r.row));
      break;
    case kHistGroundAttack:
    case kHistGroundMisfire:
      out += FormatHistorySide(game, r, 0);
      AppendF(out, " %2d → %2d", static_cast<int>((d >> 8) & 0xFF), static_cast<int>(d & 0xFF));
      // The target's result is this fixed text, whatever the record holds about it.
      out += "  Unknwon? → ?";
      break;
    case kHistTransportDone:
      out += FormatHistorySide(game, r, 1);
      AppendF(out, "%2d", static_cast<int>(d));
      break;
    default:
      break;
  }
  return out;
}
