#include "game/state/master/product_def.h"

#include <cstdio>

#include "game/state/master/data_path.h"
#include "game/state/master/master_data.h"
#include "windows.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"

namespace {

const char* const kProductDefKeys[] = {"Name", "Date", "Time", "航空部隊", "陸上部隊", "海上部隊"};

}  // namespace

void NRXCProductDef::ParseText(const char* bytes, std::size_t size) {
  ForEachKeyLine(bytes, size, kProductDefKeys, 6, [this](int key, const char* value) {
    switch (key) {
      case 0: name = value; break;
      case 1: date = value; break;
      case 2: time = value; break;
      case 3: air = uint8_t(ParseDecimal(value)); break;
      case 4: land = uint8_t(ParseDecimal(value)); break;
      case 5: sea = uint8_t(ParseDecimal(value)); break;
      default: break;
    }
  });
}

std::string NRXCProductDef::ToText() const {
  char shares[160];
  std::snprintf(shares, sizeof shares, "%s=%d\r\n%s=%d\r\n%s=%d\r\n", kProductDefKeys[3], int(air),
                kProductDefKeys[4], int(land), kProductDefKeys[5], int(sea));
  return "Name=" + OneLine(name) + "\r\nDate=" + OneLine(date) + "\r\nTime=" + OneLine(time) +
         "\r\n" + shares;
}

void NRXCProductDef::Normalize() {
  int a = air, l = land, s = sea;
  const int total = a + l + s;
  if (total < 100) {
    l += 100 - total;
  } else if (total > 100) {
    int e = total - 100;
    a -= (e + 2) / 3;
    l -= (e + 1) / 3;
    s = 100 - a - l;
    // Shares smaller than their part of the excess would go below zero:
    // such a file is brought to 100 in proportion instead.
    if (a < 0 || l < 0 || s < 0 || s > 100) {
      a = air * 100 / total;
      l = land * 100 / total;
      s = 100 - a - l;
    }
  }
  air = uint8_t(a);
  land = uint8_t(l);
  sea = uint8_t(s);
}

std::string NRXCProductDef::FileName() const {
  char name[32];
  if (id >= kProductDefUserIdBase)
    std::snprintf(name, sizeof name, "prousr%02d.dat", int(id) - kProductDefUserIdBase);
  else
    std::snprintf(name, sizeof name, "prodef%02d.dat", int(id));
  return name;
}

void NRXCMasterData::LoadProductDefs() {
  productDefs.assign(kProductDefCount, NRXCProductDef());
  for (int k = 0; k < kProductDefCount; ++k) {
    NRXCProductDef& def = productDefs[k];
    def.id = uint8_t(ProductDefIdAt(k));
    std::string path;
    BuildDataPath(path, def.FileName().c_str(), kDataFolderProduct);
    if (DataFileExists(path) && CheckMasterFileSize(path, kMaxListFile, path.c_str(), false)) {
      std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxListFile);
      def.ParseText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    def.Normalize();
  }
}

NRXCProductDef* NRXCMasterData::FindProductDef(int id) {
  for (NRXCProductDef& def : productDefs)
    if (def.id == id) return &def;
  return nullptr;
}

void NRXCMasterData::SaveProductDef(int id) {
  NRXCProductDef* def = FindProductDef(id);
  if (!def) return;
  std::string path;
  BuildDataPath(path, def->FileName().c_str(), kDataFolderProduct);
  WriteWholeFile(path, def->ToText());
}
