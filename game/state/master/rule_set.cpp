#include "game/state/master/rule_set.h"

#include <cstdio>
#include <string>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

const char* const kRuleKeys[kRuleKeyCount] = {
    "Name",
    "Date",
    "Time",
    "最低燃料消費",
    "ZOC",
    "ZOC攻撃武器必要",
    "索敵",
    "索敵階層化",
    "占領耐久度",
    "収納",
    "補給フェイズ",
    "補給軍事費消費",
    "相場",
    "隠蔽",
    "疲労度",
    "経験値",
    "生産可能建物の首都から距離",
    "首都隣接ヘックスでの生産",
    "爆撃",
    "ミサイルフェイズ",
    "スタック",
    "合流",
    "高速移動",
    "誤射",
    "包囲効果",
    "クリティカルヒット",
    "同盟国への攻撃占領",
    "壊滅建物の所属",
    "首都占領時の建物所属",
    "搭載可能となる建物所属",
    "搭載機数制限",
    "分散",
    "補充",
    "誤射による味方ダメージ",
    "迎撃",
    "陣営情報公開",
    "生産",
    "首都破壊",
    "昼夜区別",
    "部隊行動設定時",
    "初期生産",
    "補給線",
    "同盟国での生産",
    "同盟国での補充",
    "同盟国での修理",
    "同盟国での弾薬補給",
    "陣営フェーズランダム",
    "先制攻撃",
    "生産カウント",
    "間接地上攻撃地点目標",
    "補強",
    "修理",
    "同一陣営フェイズの連続",
    "生産数制限",
};

void NRXCRuleSet::ParseText(const char* bytes, std::size_t size) {
  ForEachKeyLine(bytes, size, kRuleKeys, kRuleKeyCount, [this](int key, const char* value) {
    if (key == 0)
      name = value;
    else if (key == 1)
      date = value;
    else if (key == 2)
      time = value;
    else
      options[key - 3] = uint8_t(ParseDecimal(value));
  });
}

std::string NRXCRuleSet::ToText() const {
  std::string out = "Name=" + OneLine(name) + "\r\nDate=" + OneLine(date) + "\r\nTime=" +
                    OneLine(time) + "\r\n";
  for (int i = 0; i < kRuleOptionCount; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%s=%d\r\n", kRuleKeys[3 + i], int(options[i]));
    out += line;
  }
  return out;
}

void NRXCMasterData::LoadRuleSets() {
  const int count = simpleMode == 1 ? 1 : kRuleClassCount;
  ruleSets.assign(count, NRXCRuleSet());
  for (int i = 0; i < count; ++i) {
    NRXCRuleSet& set = ruleSets[i];
    set.ruleClass = uint8_t(i);
    char name[32];
    if (simpleMode == 1)
      std::snprintf(name, sizeof name, "simple.rul");
    else
      std::snprintf(name, sizeof name, "class%d.rul", i);
    std::string path;
    BuildDataPath(path, name, kDataFolderRule);
    if (!DataFileExists(path) || !CheckMasterFileSize(path, kMaxListFile, path.c_str(), false)) continue;
    std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxListFile);
    set.ParseText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
}

void NRXCMasterData::SaveRuleSet(int index) {
  if (index < 0 || index >= kRuleClassCount || index >= int(ruleSets.size())) return;
  const NRXCRuleSet& set = ruleSets[index];
  // Named after the class byte, so simple mode writes "class0.rul" as well.
  char name[32];
  std::snprintf(name, sizeof name, "class%d.rul", int(set.ruleClass));
  std::string path;
  BuildDataPath(path, name, kDataFolderRule);
  WriteWholeFile(path, set.ToText());
}
