/*
 * Exercises the game's history log from end to end. A log call adds a record, FormatHistoryLine
 * turns a record into text for the side now viewing, and the whole log can be written to a
 * companion file and loaded again. The fixture sets up a small fixed game whose turn, hexes and
 * troop sizes reappear in the expected lines, so changing the setup changes those strings. The
 * later tests look at raw record fields, at storage growing in steps, and at loads from hand-built
 * bytes, including damaged ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "classlib/file.h"
#include "game/state/query_fixture.h"
#include "tests/support/expect_error.h"

using namespace nrxc;
using qtest::QueryGame;

namespace {

class HistoryTest : public ::testing::Test {
 protected:
  // Troop 0-0 holds its weapon's full 10 units and troop 0-1 holds 4, which lets the same log call
  // give both a completed line and a partial one. The building at hex 6,1 belongs to owner 1,
  // which prints as BLUE.
  void SetUp() override {
    q.PlaySide(0, kControllerUser);
    q.PlaySide(1);
    q->Progress().turn = 12;
    q->Progress().viewSide = 0;
    q.AddLand(kTerrainBigCity, "都市");
    city = q.LastLand();
    q.AddWeapon(10, 20, kLayerGround, 10, 10);
    q.AddWeapon(11, 20, kLayerGround, 1, 30);
    q.AddTroop(0, 0, 10, 3, 4);
    q.AddTroop(0, 1, 10, 3, 4, 4);
    q.AddTroop(1, 0, 10, 5, 4);
    q.AddTroop(0, 2, 11, 2, 2);
    q.AddBuilding(city, 1, 6, 1).missiles = 2;
  }
  NRXCHistory& h() { return q->History(); }
  // Formats the newest record. The log must not be empty, because the index is the count minus 1
  // and the result is dereferenced.
  std::string Last() { return FormatHistoryLine(q.game(), *h().Get(h().Count() - 1)); }
  // Index 0 is the attacker and index 1 the target: troop 0-0 at 3,4 goes from 10 units to 9,
  // troop 1-0 at 5,4 from 10 to 4. Tests that need another fight change single fields of the
  // returned copy.
  NRXCHistoryFight Fight() {
    NRXCHistoryFight f;
    f.table[0] = 0, f.index[0] = 0, f.col[0] = 3, f.row[0] = 4;
    f.table[1] = 1, f.index[1] = 0, f.col[1] = 5, f.row[1] = 4;
    f.unitsBefore[0] = 10, f.unitsAfter[0] = 9, f.unitsBefore[1] = 10, f.unitsAfter[1] = 4;
    f.attackerSawTarget = true;
    return f;
  }

  QueryGame q;
  int city = 0;
};

}  // namespace

// Where a call takes both values, the new one comes before the old one: LogRepair with 5, 3, 8
// prints 3 to 5, and becomes the completed line once the new value reaches the maximum of 8.
// Refill and fix are given just the old value and take the new one from the troop, so troop 0-1
// with 4 of 10 units prints 2 to 4 and 20 to 40.
TEST_F(HistoryTest, EveryKindFormatsItsLine) {
  struct Case {
    std::function<void()> log;
    const char* line;
  };
  // A count of -1 selects the failed line of a merge or split, and equal pack numbers the refused
  // line of an exchange. Packs are passed counting from 0 and printed counting from 1, so new 2
  // and old 0 print PACK1 to PACK3. Battle lines carry the target's hex 5,4, ground attack lines
  // the attacker's 3,4.
  const std::vector<Case> cases = {
      {[&] { h().LogProduced(0, 0); }, "012,003.004,生産完了,[B]T0-0,"},
      {[&] { h().LogRepair(0, 0, 5, 3, 8, 2, city); }, "012,003.004,修復実行,[B]T0-0,RED都市耐久度 3 → 5"},
      {[&] { h().LogRepair(0, 0, 8, 3, 8, 2, city); }, "012,003.004,修復完了,[B]T0-0,RED都市耐久度 3 → 8"},
      {[&] { h().LogTransform(0, 0, 11); }, "012,003.004,変形完了,[B]T0-0 → [B]T0-0,"},
      {[&] { h().LogCapture(0, 0, 2, 4, 2, city); }, "012,003.004,占領実行,[B]T0-0,RED都市 4 → 2"},
      {[&] { h().LogCapture(0, 0, 0, 4, 0, city); }, "012,003.004,占領完了,[B]T0-0,中立都市 → BLUE都市"},
      {[&] { h().LogSupply(0, 0, true); }, "012,003.004,補給完了,[B]T0-0,"},
      {[&] { h().LogSupply(0, 0, false); }, "012,003.004,補給不可,[B]T0-0,軍資金不足"},
      {[&] { h().LogRefill(0, 0, 4); }, "012,003.004,補充完了,[B]T0-0,機数 4 → 10"},
      {[&] { h().LogRefill(0, 1, 2); }, "012,003.004,補充実行,[B]T0-1,機数 2 → 4"},
      {[&] { h().LogExchange(0, 0, 2, 0); }, "012,003.004,交換完了,[B]T0-0,PACK1 → PACK3"},
      {[&] { h().LogExchange(0, 0, 1, 1); }, "012,003.004,交換不可,[B]T0-0,"},
      {[&] { h().LogMerge(0, 0, 3); }, "012,003.004,合流完了,[B]T0-0,合流後機数 10  合流元残機数 3"},
      {[&] { h().LogMerge(0, 0, -1); }, "012,003.004,合流失敗,[B]T0-0,"},
      {[&] { h().LogSplit(0, 1, 6); }, "012,003.004,分散完了,[B]T0-1,分散後機数 4  分散元残機数 6"},
      {[&] { h().LogSplit(0, 1, -1); }, "012,003.004,分散失敗,[B]T0-1,"},
      {[&] { h().LogPillbox(0, 0); }, "012,003.004,設営完了,[B]T0-0,"},
      {[&] { h().LogBridge(0, 0); }, "012,003.004,架橋完了,[B]T0-0,"},
      {[&] { h().LogSelfDestruct(Fight()); },
       "012,005.004,自爆　　,[B]T0-0 -> [R]T1-0,[B]T0-010 →  9  [R]T1-010 →  4"},
      {[&] { h().LogDestroy(0, 0, 0, 3, 2, city); }, "012,003.004,破壊完了,[B]T0-0,RED都市耐久度 3 → 0"},
      {[&] { h().LogDestroy(0, 0, 1, 3, 2, city); }, "012,003.004,破壊実行,[B]T0-0,RED都市耐久度 3 → 1"},
      {[&] { h().LogJamming(0, 0); }, "012,003.004,妨害開始,[B]T0-0,"},
      {[&] { h().LogBattle(Fight(), false, false); },
       "012,005.004,戦闘発生,[B]T0-0 vs [R]T1-0,[B]T0-010 →  9  [R]T1-010 →  4"},
      {[&] { h().LogBattle(Fight(), true, false); }, "012,005.004,戦闘発生,[B]T0-0 → [R]T1-0,[R]T1-010 →  4"},
      {[&] { h().LogBattle(Fight(), false, true); },
       "012,005.004,誤射発生,[B]T0-0 vs [R]T1-0,[B]T0-010 →  9  [R]T1-010 →  4"},
      {[&] { h().LogMineSwept(0, 0, 6, 6, true); }, "012,006.006,機雷掃海,[B]T0-0,掃海完了"},
      {[&] { h().LogMineSwept(0, 0, 6, 6, false); }, "012,006.006,機雷掃海,[B]T0-0,未確認"},
      {[&] { h().LogDisband(0, 0); }, "012,003.004,部隊解散,[B]T0-0,"},
      {[&] { h().LogSeaMineHit(0, 0, 2, 2, 10, 7, 0, 0); }, "012,002.002,機雷作動,[B]T0-0,10 →  7"},
      {[&] { h().LogSeaMineHit(0, 2, 2, 2, 1, 1, 10, 6); }, "012,002.002,機雷作動,[B]T0-2, 1 →  1 (10 →  6)"},
      {[&] {
         // The remaining count in the line comes from the troop's ammo. The cases share one game,
         // so the 3 set here is also what the later launch at 6,1 prints, and that case has to run
         // after this one.
         q->Troops().GetTroop(0, 0)->ammo[0] = 3;
         h().LogMissileLaunch(0, 0, 7, 1, 0);
       },
       "012,003.004,ﾐｻｲﾙ発射,[B]T0-0 → 平地  7.  1,残ミサイル数 3"},
      {[&] { h().LogMissileLaunch(8, 0, 3, 4, 0); }, "012,006.001,ﾐｻｲﾙ発射,BLUE都市 → 平地  3.  4,残ミサイル数 0"},
      {[&] { h().LogMissileLaunch(0, 0, 6, 1, 0); }, "012,003.004,ﾐｻｲﾙ発射,[B]T0-0 → BLUE都市  6.  1,残ミサイル数 3"},
      {[&] { h().LogLandMineHit(0, 0, 1, 2, 10, 8, 0, 0); }, "012,001.002,地雷作動,[B]T0-0,10 →  8"},
      {[&] { h().LogFuelOutCrash(0, 0); }, "012,003.004,燃料切れ,[B]T0-0,墜落"},
      {[&] { h().LogFuelOut(0, 0); }, "012,003.004,燃料切れ,[B]T0-0,燃料残 0"},
      {[&] { h().LogReinforcement(0, 0); }, "012,003.004,増援登場,[B]T0-0,"},
      {[&] { h().LogFix(0, 0, 50); }, "012,003.004,修理完了,[B]T0-0,耐久度 50 → 100"},
      {[&] { h().LogFix(0, 1, 20); }, "012,003.004,修理実行,[B]T0-1,耐久度 20 → 40"},
      {[&] { h().LogRoad(0, 0, 2, 3); }, "012,003.004,道路施設,[B]T0-0,  2.  3 →   3.  4"},
      {[&] { h().LogReinforce(0, 0, 9, 6, 9, 1, city); }, "012,003.004,補強完了,[B]T0-0,BLUE都市耐久度 6 → 9"},
      {[&] { h().LogGroundAttack(Fight(), 7, 1, false); },
       "012,003.004,地上攻撃,[B]T0-0 → 平地  7.  1,[B]T0-0 10 →  9  Unknwon? → ?"},
      {[&] { h().LogMineCleared(0, 0, 4, 5, true); }, "012,004.005,地雷除去,[B]T0-0,除去完了"},
      {[&] { h().LogMineCleared(0, 0, 4, 5, false); }, "012,004.005,地雷除去,[B]T0-0,未確認"},
      {[&] { h().LogGroundAttack(Fight(), 6, 1, true); },
       "012,003.004,誤射発生,[B]T0-0 → BLUE都市  6.  1,[B]T0-0 10 →  9  Unknwon? → ?"},
      {[&] { h().LogTransportDone(0, 0, 0, 1, 4, 1, 1); }, "012,001.001,輸送完了,[B]T0-0,[B]T0-1 4"},
  };
  for (const Case& c : cases) {
    c.log();
    EXPECT_EQ(Last(), c.line);
  }
  // Filled by hand with kind and turn alone. The remaining fields keep their defaults, which print
  // as side 0, hex 0,0 and no troop name.
  NRXCHistoryRecord start;
  start.kind = kHistProductionStart;
  start.turn = 3;
  EXPECT_EQ(FormatHistoryLine(q.game(), start), "003,000.000,生産開始,[B],");
}

TEST_F(HistoryTest, OwnersOfBuildingsAreNamedByTheirColourCiviliansIncluded) {
  const struct {
    // An owner is the side number plus 1, with 0 for neutral, so side 0 is owner 1. Number 9
    // stands for the civilians, and 10 matches no owner, which leaves the bare land name.
    int owner;
    const char* text;
  } owners[] = {{0, "中立都市"}, {1, "BLUE都市"}, {8, "MAGENTA都市"}, {9, "民間人都市"}, {10, "都市"}};
  for (const auto& o : owners) EXPECT_EQ(FormatHistoryOwner(q.game(), city, o.owner), o.text) << o.owner;
}

TEST_F(HistoryTest, UnseenTroopsAreUnknwon) {
  q.PlaySide(2);
  // Search has to be on before anything is logged. Without it the sides in play see all troops,
  // and both names would be printed.
  q->SetRuleOption(kRuleSearch, 1);
  q.AddTroop(2, 0, 10, 6, 6);
  NRXCHistoryFight f = Fight();
  f.table[0] = 2, f.index[0] = 0, f.col[0] = 6, f.row[0] = 6;
  f.attackerSawTarget = false;
  h().LogBattle(f, false, false);
  EXPECT_EQ(Last(), "012,005.004,戦闘発生,Unknwon vs Unknwon,Unknwon10 →  9  Unknwon10 →  4");
  // A side always knows its own troops.
  q->Progress().viewSide = 1;
  // Nothing was logged in between. The same record is formatted again, so the hidden names follow
  // whoever is viewing at the time of reading.
  EXPECT_EQ(Last(), "012,005.004,戦闘発生,Unknwon vs [R]T1-0,Unknwon10 →  9  [R]T1-010 →  4");
  // Seen where it stands: the sight grid shows side 2's hex to side 0.
  q->GetSightGrid()->Mark(0, 6, 6, 0);
  // Logged while side 1 is viewing and read back as side 0, so what side 0 gets to see does not
  // depend on the viewer at the time of logging.
  h().LogProduced(2, 0);
  q->Progress().viewSide = 0;
  EXPECT_EQ(Last(), "012,006.006,生産完了,[G]T2-0,");
}

TEST_F(HistoryTest, RecordsCarryTheirFields) {
  h().LogBattle(Fight(), true, false);
  const NRXCHistoryRecord& r = *h().Get(0);
  EXPECT_EQ(r.kind, kHistBattle);
  EXPECT_EQ(r.oneWay, 1);
  EXPECT_EQ(r.side0, 0);
  EXPECT_EQ(r.side1, 1);
  // The high half is the target and the low half the attacker, each as units before and after:
  // 0x0A, 0x04 is 10 to 4, and 0x0A, 0x09 is 10 to 9.
  EXPECT_EQ(r.detail, 0x0A04'0A09u);
  // Bit n stands for side n, so the two fighting sides 0 and 1 give 0x03.
  EXPECT_EQ(r.sideMask, 0x03);
  EXPECT_EQ(r.seen0, 0x03);  // both sides in play see everything without search
  NRXCHistoryFight unseen = Fight();
  unseen.attackerSawTarget = false;
  h().LogBattle(unseen, true, false);
  EXPECT_EQ(h().Get(1)->sideMask, 0x02);  // the blind attacker's bit goes
  h().LogRepair(0, 0, 5, 3, 8, 2, city);
  EXPECT_EQ(h().Get(2)->sideMask, 0x03);  // the owner's bit
  // The owner sits above the land number, shifted by 8 bits.
  EXPECT_EQ(h().Get(2)->weapon1, (2 << 8) | city);
  // Durability before the repair, 3, is in the high half and durability after it, 5, in the low
  // half.
  EXPECT_EQ(h().Get(2)->detail, (3u << 16) | 5u);
}

TEST_F(HistoryTest, StorageGrowsByAThousand) {
  NRXCHistoryRecord r;
  for (int i = 0; i < 1000; ++i) {
    r.turn = static_cast<uint16_t>(i);
    h().Append(r);
  }
  // A full log does not grow ahead of need: 1000 records fit in 1000 places, and the next one
  // takes the capacity to 2000.
  EXPECT_EQ(h().Capacity(), 1000u);
  r.turn = 1000;
  // Append returns the count including the new record, so the record's own index is one less.
  EXPECT_EQ(h().Append(r), 1001u);
  EXPECT_EQ(h().Capacity(), 2000u);
  EXPECT_EQ(h().Get(999)->turn, 999);
  EXPECT_EQ(h().Get(1000)->turn, 1000);
  EXPECT_EQ(h().Get(1001), nullptr);
  // Clearing drops the records but keeps the storage, unlike loading a file with no records, which
  // brings the capacity down to 0.
  q->ClearHistory();
  EXPECT_EQ(q->GetHistoryCount(), 0u);
  EXPECT_EQ(h().Capacity(), 2000u);
}

TEST_F(HistoryTest, CompanionFileRoundTripThroughTheFileClass) {
  wgtest::TempDir dir;
  const std::string path = dir / "game.hst";
  // Troops 0-0 and 0-1 alternate, so the last record, number 2499, must come back as 0-1.
  for (int i = 0; i < 2500; ++i) h().LogProduced(0, i % 2);
  {
    ktCFile file(path.c_str(), ktCFile::kCreate);
    h().Write(file);
    // Closed before the file is opened again by name below, so that all the bytes are there to
    // read.
    file.Close();
  }
  const std::string bytes = dir.Read("game.hst");
  // An 8-byte header, then 96 bytes per record. A wrong size ends the test here, before the next
  // check indexes into the bytes.
  ASSERT_EQ(bytes.size(), 8u + 2500 * 96);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 96);
  NRXCHistory loaded(&q.game());
  ktCFile in(path.c_str(), ktCFile::kRead);
  loaded.Read(in);
  EXPECT_EQ(loaded.Count(), 2500u);
  // A load rounds the storage up to whole thousands, so 2500 records get 3000 places.
  EXPECT_EQ(loaded.Capacity(), 3000u);
  EXPECT_EQ(FormatHistoryLine(q.game(), *loaded.Get(2499)), "012,003.004,生産完了,[B]T0-1,");
}

namespace {

// Builds the file header: record size, then record count, four bytes each with the lowest first.
// Header(96, 3) gives 96, 0, 0, 0, 3, 0, 0, 0.
std::vector<uint8_t> Header(uint32_t size, uint32_t count) {
  std::vector<uint8_t> b(8);
  for (int i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(size >> (8 * i));
    b[4 + i] = static_cast<uint8_t>(count >> (8 * i));
  }
  return b;
}

void ExpectRefused(NRXCHistory& h, const std::vector<uint8_t>& bytes) {
  ExpectThrowsError([&] { h.ReadBytes(bytes.data(), bytes.size()); }, ktCFileError::kRead);
}

}  // namespace

TEST_F(HistoryTest, ShorterRecordsLoadWithTheirTailZeroed) {
  // Two records of 20 bytes, filled with 1 to 40. The second begins with 21, its kind, and ends
  // with 37 to 40, which read lowest byte first give detail 0x28272625. Fields beyond byte 20 must
  // read 0.
  std::vector<uint8_t> bytes = Header(20, 2);
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<uint8_t>(i + 1));
  h().ReadBytes(bytes.data(), bytes.size());
  ASSERT_EQ(h().Count(), 2u);
  EXPECT_EQ(h().Capacity(), 1000u);
  EXPECT_EQ(h().Get(1)->kind, 21);
  EXPECT_EQ(h().Get(1)->detail, 0x2827'2625u);
  EXPECT_EQ(h().Get(1)->sideMask, 0);
  EXPECT_EQ(h().Get(1)->detail2, 0u);
}

TEST_F(HistoryTest, EmptyFileLeavesNoStorage) {
  const std::vector<uint8_t> bytes = Header(96, 0);
  // Gives the load a record to replace, so that a count of 0 afterwards proves something.
  h().LogProduced(0, 0);
  h().ReadBytes(bytes.data(), bytes.size());
  EXPECT_EQ(h().Count(), 0u);
  EXPECT_EQ(h().Capacity(), 0u);
  h().LogProduced(0, 0);
  EXPECT_EQ(h().Capacity(), 1000u);
}

TEST_F(HistoryTest, DamagedFilesAreRefusedAndTheLogKept) {
  h().LogProduced(0, 0);
  // The body is given its full length, so the record size, one above 96, is the sole reason to
  // refuse.
  std::vector<uint8_t> big = Header(97, 1);
  big.resize(8 + 97);
  ExpectRefused(h(), big);
  ExpectRefused(h(), Header(96, 3));               // fewer records than it claims
  // Five records of size 0 need no bytes at all, so a length comparison alone would accept this
  // header.
  ExpectRefused(h(), Header(0, 5));                // no record size
  ExpectRefused(h(), Header(96, 0xFFFFFFFFu));     // an absurd count
  ExpectRefused(h(), std::vector<uint8_t>(5, 0));  // no header
  EXPECT_EQ(h().Count(), 1u);
  EXPECT_EQ(Last(), "012,003.004,生産完了,[B]T0-0,");
}

TEST_F(HistoryTest, TruncatedCompanionFileIsRefusedThroughTheFileClass) {
  wgtest::TempDir dir;
  std::vector<uint8_t> bytes = Header(96, 4);
  // Three whole records where the header claims four. The log starts empty, and none of the three
  // may end up in it.
  bytes.resize(8 + 96 * 3);
  dir.Write("cut.hst", std::string(bytes.begin(), bytes.end()));
  const std::string path = dir / "cut.hst";
  ktCFile in(path.c_str(), ktCFile::kRead);
  wgtest::CatchError([&] { h().Read(in); });
  EXPECT_EQ(h().Count(), 0u);
}
