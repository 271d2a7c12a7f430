// The briefing's pictures and the hexes of the briefing map.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "classlib/bitmap.h"
#include "game/state/query_fixture.h"

namespace {

// A packed 8-bit DIB of w × h pixels with a full colour table.
std::vector<uint8_t> PackedDib(int w, int h) {
  BITMAPINFOHEADER hd{};
  hd.biSize = sizeof hd;
  hd.biWidth = w;
  hd.biHeight = h;
  hd.biPlanes = 1;
  hd.biBitCount = 8;
  std::vector<uint8_t> dib(sizeof hd + 1024 + size_t((w + 3) & ~3) * size_t(h), 0x40);
  std::memcpy(dib.data(), &hd, sizeof hd);
  return dib;
}

}  // namespace

TEST(BriefingPictures, MadeFromWholePackedDibsOnly) {
  qtest::QueryGame q;
  EXPECT_EQ(q->CreateBriefingPicture(), nullptr);  // no picture
  q->briefingPictures[0] = PackedDib(6, 3);
  q->briefingPictures[1] = PackedDib(5, 2);
  std::unique_ptr<ktCBitmap> briefing(q->CreateBriefingPicture());
  std::unique_ptr<ktCBitmap> news(q->CreateNewsPicture());
  ASSERT_NE(briefing, nullptr);
  ASSERT_NE(news, nullptr);
  int size[2] = {};
  briefing->GetSize(size);
  EXPECT_EQ(size[0], 6);
  EXPECT_EQ(size[1], 3);
  news->GetSize(size);
  EXPECT_EQ(size[0], 5);
  briefing->Delete();
  news->Delete();

  // Damaged pictures give none: rows missing, a header that is no DIB header,
  // a compressed picture, a table larger than the bit count allows.
  std::vector<uint8_t> cut = PackedDib(6, 3);
  cut.resize(cut.size() - 1);
  std::vector<uint8_t> core = PackedDib(6, 3);
  core[0] = 12;
  std::vector<uint8_t> rle = PackedDib(6, 3);
  rle[16] = BI_RLE8;
  std::vector<uint8_t> table = PackedDib(6, 3);
  table[32] = 0x01;
  table[33] = 0x01;  // 257 colours
  for (const auto& bad : {cut, core, rle, table, std::vector<uint8_t>(10, 0)}) {
    q->briefingPictures[0] = bad;
    EXPECT_EQ(q->CreateBriefingPicture(), nullptr);
  }
}

TEST(BriefingMap, GoalHexesAndTransportGoals) {
  qtest::QueryGame q;
  q.AddWeapon(200);
  q->hexLabels.GetEntry(0)->Set("港", 3, 4);
  q->hexLabels.GetEntry(0)->SetGoal(true);
  q->hexLabels.GetEntry(1)->Set("丘", 5, 5);
  q->hexLabels.GetEntry(2)->Set("町", 1, 2);
  q->hexLabels.GetEntry(2)->SetGoal(true);
  q.AddTroop(1, 0, 200, 6, 1).goalMarks = 0x01;
  NRXCTroop& carrier = q.AddTroop(1, 1, 200, 2, 2);
  carrier.goalMarks = 0x02;
  carrier.transportCol = 7;
  carrier.transportRow = 0;
  q.AddTroop(2, 0, 200, 4, 4).goalMarks = 0x04;
  q.AddTroop(8, 3, 200, 0, 7).goalMarks = 0x08;  // not a goal bit
  NRXCTroop& gone = q.AddTroop(3, 0, 200, 1, 1);
  gone.goalMarks = 0x01;
  gone.SetAppearance(nrxc::kAppearFree);

  std::vector<NRXCHexPoint> goals = {{9, 9}};  // appended to
  q->CollectGoalHexes(goals);
  EXPECT_EQ(goals, (std::vector<NRXCHexPoint>{{9, 9}, {3, 4}, {1, 2}, {6, 1}, {2, 2}, {4, 4}}));
  std::vector<NRXCHexPoint> transports;
  q->CollectTransportGoals(transports);
  EXPECT_EQ(transports, (std::vector<NRXCHexPoint>{{7, 0}}));
}
