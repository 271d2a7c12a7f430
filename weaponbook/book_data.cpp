/*
 * Fills the viewer's data object from the disk and turns weapons into file paths, icons and texts.
 * Init loads fonts, pictures and master tables into a game object, then LoadWeaponBook parses the
 * book and keeps the records whose weapon those tables define, so the tables must be in before the
 * book. The lookups, the icon drawing and the file-name rules then read this data without changing
 * it. MakePath joins folder and name for both the loaders and the name rules, so a folder change
 * belongs there.
 */
#include "weaponbook/book_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "classlib/bitmap.h"
#include "classlib/dc.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "game/mainwin/color_filter.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/text_file.h"
#include "game/state/master/weapon.h"
#include "game/state/pictures/game_pictures.h"
#include "weaponbook/viewer_constants.h"

namespace {

constexpr COLORREF kIconKey = 0x2FF00FF;
// The first value an int16_t cannot hold, as the record stores the model number in one.
constexpr int kModelNumberLimit = 32768;
constexpr int kUnitIcon = 32;
constexpr int kBigPictureNumber = 20000;

// Fonts of the game object that the viewer uses: 16, 14 and 12 pixels.
constexpr int kLargeFont = 2, kMediumFont = 4, kSmallFont = 6;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The field is compared byte for byte, so this literal must be compiled in the encoding of the
// data file.
bool IsHeaderField(const char* field) { return std::string(field) == "Xfile名"; }

float ParseScale(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // The test is made on the float: 1e300 is finite as a double but infinite here, and 1e-60
  // becomes 0, so both read as 1. Text after the number is ignored, so "2.5x" gives 2.5.
  const float scale = static_cast<float>(value);
  // The model is drawn at this size: nothing else makes sense of it.
  if (end == text || !std::isfinite(scale) || !(scale > 0.0f)) return 1.0f;
  return scale;
}

}  // namespace

// ---- The weapon-book file ----

NRXWBCBookFile ParseWeaponBook(const void* bytes, std::size_t size) {
  NRXWBCBookFile out;
  NRXCTextFile file;
  file.OpenBytes(bytes, size);
  char line[NRXCTextFile::kLineBufferSize];
  std::vector<char*> fields;
  int number = 0;
  while (!file.AtEnd()) {
    file.ReadLine(line, sizeof line);
    ++number;
    fields.clear();
    SplitCommaLine(line, fields);
    if (fields[0][0] == '\0' && fields.size() == 1) continue;  // an empty line
    if (IsHeaderField(fields[0])) continue;
    const int model = ParseDecimal(fields[0]);
    const int weapon = ParseDecimal(FieldAt(fields, 1));
    // The bounds come before the casts below: model 32767 passes, while 32768 would wrap to -32768
    // in an int16_t. The field count is tested as well, so a line without a weapon field is
    // refused whatever FieldAt gave for it.
    if (fields.size() < 2 || model < 0 || model >= kModelNumberLimit || weapon < 0 || weapon >= kWeaponIdLimit) {
      out.refusedLines.push_back(number);
      continue;
    }
    NRXWBCBookRecord record;
    record.modelNumber = static_cast<int16_t>(model);
    record.weaponId = static_cast<int16_t>(weapon);
    record.scale = ParseScale(FieldAt(fields, 2));
    record.description = FieldAt(fields, 3);
    out.records.push_back(std::move(record));
  }
  return out;
}

// ---- Registry ----

NRXWBCRegistryKey::NRXWBCRegistryKey(HKEY root, const char* keyPath, const char* valueName, int /*createFlag*/)
    : keyPath_(keyPath ? keyPath : ""), valueName_(valueName ? valueName : "") {
  // Read only, whatever the flag asks: looking a value up never leaves a key behind.
  HKEY key = nullptr;
  // On failure key_ stays null, which makes ReadString return false and leaves the destructor
  // nothing to close.
  if (RegOpenKeyExA(root, keyPath_.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) key_ = key;
}

NRXWBCRegistryKey::~NRXWBCRegistryKey() {
  if (key_) RegCloseKey(key_);
}

bool NRXWBCRegistryKey::ReadString(std::string& out) const {
  if (!key_) return false;
  char buffer[nrxwb::kInstallValueLimit] = {};
  DWORD type = 0, size = sizeof buffer;
  // size goes in as the room in the buffer and comes back as the bytes stored. A longer value
  // makes the call fail, so a cut-off path is not used.
  if (RegQueryValueExA(key_, valueName_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
      ERROR_SUCCESS)
    return false;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  std::size_t n = 0;
  while (n < size && n < sizeof buffer && buffer[n] != '\0') ++n;
  out.assign(buffer, n);
  return true;
}

// ---- The data object ----

NRXWBCBookData::NRXWBCBookData() : pages_(std::make_unique<NRXCGame>()) {}

NRXWBCBookData::~NRXWBCBookData() = default;

// Picks the base folder, closes it with a separator and adds the kind's subfolder: with the
// program in C:\Book, "a.bmp" as kPathBitmap gives C:\Book\qpbmp\a.bmp. The registry is read again
// on each kPathInstall call, and a failed read falls back to the program folder.
void NRXWBCBookData::MakePath(std::string& out, const char* name, int kind) {
  out = ProgramFolder();
  if (kind == nrxwb::kPathInstall) {
    NRXWBCRegistryKey key(HKEY_LOCAL_MACHINE, nrxwb::kInstallKey, nrxwb::kInstallValue, 0);
    std::string folder;
    // An empty value names no folder: the files stay beside the program.
    if (key.ReadString(folder) && !folder.empty()) out = folder;
  }
  if (out.empty() || !IsSeparator(out.back())) out += '\\';
  if (kind != nrxwb::kPathInstall && kind != nrxwb::kPathProgram) out += "qp";
  switch (kind) {
    case nrxwb::kPathBitmap: out += "bmp\\"; break;
    case nrxwb::kPathUnitStrip: out += "munit\\"; break;
    case nrxwb::kPathUnit: out += "unit\\"; break;
    case nrxwb::kPathModel: out += "xfile\\"; break;
    default: break;
  }
  out += name;
}

void NRXWBCBookData::Init() {
  pages_->CreateFonts();
  for (auto [slot, name] : {std::pair{NRXCGamePictures::kPictureCategory, "category.bmp"},
                            std::pair{NRXCGamePictures::kPictureInfoButtons, "info_btn.bmp"}}) {
    std::string path;
    MakePath(path, name, nrxwb::kPathBitmap);
    auto picture = std::make_unique<ktCBitmap>();
    picture->LoadFile(path.c_str(), 0);
    // Until release() the unique_ptr owns the picture, so a throwing LoadFile frees it.
    pages_->Pictures().Set(slot, ktCBitmapPtr(picture.release()));
  }
  records_.clear();
  pages_->Master().LoadLand();
  std::string armaments;
  MakePath(armaments, "warm.dat", nrxwb::kPathInstall);
  pages_->Master().LoadArmamentsFrom(armaments, 0);
  pages_->Master().LoadWeapons(0);
  // Comes last because it looks each record's weapon up in the table loaded just above.
  LoadWeaponBook();
}

void NRXWBCBookData::LoadWeaponBook() {
  std::string path;
  MakePath(path, "weaponbook.dat", nrxwb::kPathInstall);
  if (!DataFileExists(path)) ReportMissingMasterFile("兵器図鑑データ weaponbook.dat が見つかりません。");
  const std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxListFile);
  NRXWBCBookFile file = ParseWeaponBook(bytes.data(), bytes.size());
  records_.clear();
  std::vector<int>& refused = file.refusedLines;
  int unknown = 0;
  for (NRXWBCBookRecord& record : file.records) {
    // A weapon that weapon.dat does not define has no page to show.
    if (!pages_->Master().WeaponById(record.weaponId)) {
      ++unknown;
      continue;
    }
    // Dropped records leave no gap: if the second of three is unknown, the third becomes record 1.
    records_.push_back(std::move(record));
  }
  // Refused lines and unknown weapons share one count, and loading goes on with the records that
  // are left; an empty list is reported separately below.
  if (!refused.empty() || unknown > 0) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "兵器図鑑データ weaponbook.dat の %d 件は読めないか兵器データにない兵器のため、表示しません。",
                  static_cast<int>(refused.size()) + unknown);
    MessageBoxA(nullptr, text, "警告", MB_OK | MB_ICONWARNING);
  }
  if (records_.empty()) ReportMissingMasterFile("兵器図鑑データ weaponbook.dat に表示できる兵器がありません。");
}

const NRXCWeapon* NRXWBCBookData::WeaponById(int id) const { return pages_->Master().WeaponById(id); }
const NRXCArmament* NRXWBCBookData::ArmamentById(int id) const { return pages_->Master().ArmamentById(id); }

HFONT NRXWBCBookData::LargeFont() const { return pages_->GetFont(kLargeFont); }
HFONT NRXWBCBookData::MediumFont() const { return pages_->GetFont(kMediumFont); }
HFONT NRXWBCBookData::SmallFont() const { return pages_->GetFont(kSmallFont); }
ktCBitmap* NRXWBCBookData::CategoryPicture() const { return pages_->Pictures().Get(NRXCGamePictures::kPictureCategory); }
ktCBitmap* NRXWBCBookData::ButtonStrip() const { return pages_->Pictures().Get(NRXCGamePictures::kPictureInfoButtons); }

const NRXCWeapon* NRXWBCBookData::RecordWeapon(int i) const {
  if (i < 0 || i >= RecordCount()) return nullptr;
  return WeaponById(records_[static_cast<std::size_t>(i)].weaponId);
}

// Below 20000 the number is strip * 100 + column: 1234 means file unit12_1.bmp, column 34, x from
// 1056 to 1088. Larger numbers use a whole picture file, trying the "tmi" name before the "emi"
// one.
void NRXWBCBookData::DrawUnitIcon(HDC dc, int x, int y, int weaponId) const {
  const NRXCWeapon* weapon = WeaponById(weaponId);
  if (!weapon) return;
  const int n = weapon->displayIds[3];
  std::string path;
  RECT cell{};
  bool whole = false;
  if (n < kBigPictureNumber) {
    // Cells are numbered from 1 within their strip: a number ending in 00
    // names none.
    const int column = n % 100;
    if (column == 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "unit%02d_1.bmp", n / 100);
    MakePath(path, name, nrxwb::kPathUnitStrip);
    cell = RECT{column * kUnitIcon - kUnitIcon, 0, column * kUnitIcon, kUnitIcon};
  } else {
    path = BookSmallPictureFile(*weapon, kUnitIcon, 0);
    if (!ktCFile::Exists(path.c_str())) path = BookSmallPictureFile(*weapon, kUnitIcon, 1);
    if (!ktCFile::Exists(path.c_str())) return;
    whole = true;
  }
  NRXCColorFilter grey(0, 0, 0, NRXCColorFilter::kTintKeyed);
  try {
    grey.LoadFile(path.c_str(), 0);
  } catch (ktCError* e) {
    ktCError::Take(e);
    return;
  }
  int size[2] = {};
  grey.GetSize(size);
  if (whole) cell = RECT{0, 0, size[0], size[1]};
  // A cell that reaches past the picture is not drawn: in a strip 320 pixels wide, column 11 would
  // end at 352.
  if (grey.Handle() && cell.right <= size[0] && cell.bottom <= size[1]) ktCDC(dc).DrawBitmapKeyed(x, y, grey.Handle(), &cell, kIconKey);
  grey.Delete();
}

// Null when the application holds no data object or one of another class, so callers must test it.
NRXWBCBookData* ViewerData() { return dynamic_cast<NRXWBCBookData*>(theApp.dataObject); }

// ---- File-name rules ----

int BookIconIndex(const NRXCWeapon& weapon, const NRXCGame& data, int alternate) {
  const NRXCWeapon* base = weapon.BaseWeapon(data);
  // A weapon is the lower form when its base form has the higher level; with alternate 1, type 25
  // then gives column 57. Types without a case below keep their own column.
  if (alternate != 1 || !base || base->FormLevel() <= weapon.FormLevel()) return weapon.weaponType;
  switch (weapon.weaponType) {
    case 25: return 57;
    case 27: return 58;
    case 29: return 59;
    case 31: return 60;
    case 32: return 61;
    case 33: return 62;
    case 35: return 63;
    default: return weapon.weaponType;
  }
}

void BookPictureFile(const NRXCWeapon& weapon, std::string* path, int* code) {
  *code = 0;
  char name[32];
  if (weapon.id >= kWeaponSavedIdBase && weapon.id < kWeaponUserIdBase && weapon.pictureId >= kBigPictureNumber) {
    std::snprintf(name, sizeof name, "t%05d.bmp", static_cast<int>(weapon.id));
    NRXWBCBookData::MakePath(*path, name, nrxwb::kPathUnit);
    return;
  }
  static const struct {
    const char* suffix;
    int code;
  } kSuffixes[] = {{"h", 1}, {"p", 2}, {"a", 3}, {"s", 4}, {"", 0}};
  for (const auto& s : kSuffixes) {
    for (const char* form : {"%04d%s_L.bmp", "%04d%s.bmp"}) {
      std::snprintf(name, sizeof name, form, static_cast<int>(weapon.pictureId), s.suffix);
      NRXWBCBookData::MakePath(*path, name, nrxwb::kPathUnit);
      if (ktCFile::Exists(path->c_str())) {
        *code = s.code;
        return;
      }
    }
  }
}

std::string BookSmallPictureFile(const NRXCWeapon& weapon, int size, int variant) {
  const int number = size == 16 ? weapon.displayIds[2] : size == 32 ? weapon.displayIds[3] : weapon.displayIds[6];
  // The empty string tells the caller there is no such picture. Otherwise number 20005, size 32
  // and variant 1 give emi20005_32.bmp.
  if (number < kBigPictureNumber) return std::string();
  char name[40];
  std::snprintf(name, sizeof name, variant == 1 ? "emi%d_%d.bmp" : "tmi%d_%d.bmp", number, size);
  std::string path;
  NRXWBCBookData::MakePath(path, name, nrxwb::kPathUnit);
  return path;
}

std::string BookTextFileName(const NRXCWeapon& weapon) {
  char name[32];
  if (weapon.textId <= 4999)
    std::snprintf(name, sizeof name, "%04d.txt", static_cast<int>(weapon.textId));
  else
    std::snprintf(name, sizeof name, "vhc%05d.txt", static_cast<int>(weapon.textId));
  std::string path;
  NRXWBCBookData::MakePath(path, name, nrxwb::kPathUnit);
  return path;
}

std::string LoadBookText(const NRXCWeapon& weapon) {
  const std::string path = BookTextFileName(weapon);
  if (!ktCFile::Exists(path.c_str())) return std::string();
  try {
    const std::vector<uint8_t> bytes = ReadWholeFile(path, kMaxListFile);
    std::string text(bytes.begin(), bytes.end());
    // Without a NUL find returns npos, and substr then takes the whole text.
    return text.substr(0, text.find('\0'));
  } catch (ktCError* e) {
    // An unreadable description shows as none.
    ktCError::Take(e);
    return std::string();
  }
}
