/*
 * Lets the player pick one user slot and edit, copy, delete, list, import or export its product
 * type, depending on the mode the dialog was opened in. The rows are painted from summaries taken
 * of the master records, and the selected row plus the kFirstId offset gives the product id each
 * action works on. An action that changes a record must therefore refresh that row's summary
 * before the buttons and the list, as both read the summary and not the record. Commands and
 * double clicks end in the same action methods, and file errors are shown where they are caught.
 */
#include "game/editors/product_type_list_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "classlib/app.h"
#include "classlib/bitmap.h"
#include "classlib/error.h"
#include "classlib/file.h"
#include "classlib/profile.h"
#include "game/controls/image_button.h"
#include "game/controls/picture_window_support.h"
#include "game/editors/product_type_copy_dialog.h"
#include "game/editors/product_type_edit_dialog.h"
#include "game/editors/product_type_list_box.h"
#include "game/mainwin/file_exists_hook.h"
#include "game/state/game.h"
#include "game/state/master/data_path.h"
#include "game/state/master/master_file_io.h"
#include "game/state/master/product_type.h"
#include "win/commdlg.h"

namespace {

constexpr int kInterfaceFont = 6;  // 12 pixels
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The strip is 464 pixels wide and a row 468, so the last 4 pixels of a selected row keep the
// plain background.
constexpr RECT kSelectedStrip{0, 280, 464, 300};
constexpr int kListX = 8, kListY = 36, kListWidth = 484, kListHeight = 400;
// Each filter is a label and a pattern, both ended by a null. The literal's own final null adds
// the second one that closes the whole list.
constexpr const char* kExchangeFilter = "ユーザ定義生産タイプ(*.upd)\0*.upd\0";
constexpr const char* kTextFilter = "ﾃｷｽﾄﾌｧｲﾙ(*.txt)\0*.txt\0";
constexpr const char* kOverwriteQuestion = "同じ名前のファイルが存在しています。\n上書きしますか？";
constexpr const char* kFolderKey = "UserProductPath";
constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOTESTFILECREATE;

bool Ask(HWND owner, const char* text) { return MessageBoxA(owner, text, "確認", MB_YESNO) == IDYES; }

std::string DataFolder() {
  std::string path;
  BuildDataPath(path, "data", kDataFolderProgram);
  return path;
}

// Everything before the file name, with its trailing separator.
std::string FolderOf(const char* path) {
  // "C:\a\b.upd" gives "C:\a\", and a bare "b.upd" gives an empty string.
  const std::string p(path);
  const size_t at = p.find_last_of("\\/");
  return at == std::string::npos ? std::string() : p.substr(0, at + 1);
}

// What the three file dialogs of the list ask alike: the file `path` (of
// 260 characters) of the filter's first kind, starting in `folder`.
OPENFILENAMEA FileRequest(HWND owner, char (&path)[260], const char* filter, const std::string& folder,
                          const char* title, const char* extension) {
  // The request only points at the path, folder and texts, so the caller must keep them alive
  // until the file dialog returns. The path must be a terminated string on entry, since it is
  // offered as the initial name, and it receives the player's choice.
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = owner;
  o.lpstrFilter = filter;
  o.nFilterIndex = 1;
  o.lpstrFile = path;
  o.nMaxFile = sizeof path;
  o.lpstrInitialDir = folder.c_str();
  o.lpstrTitle = title;
  o.lpstrDefExt = extension;
  o.Flags = kDialogFlags;
  return o;
}

}  // namespace

const char* NRXCProductTypeListDialog::ModeHeading(int mode) {
  switch (mode) {
    case kImportMode: return "生産タイプ読込";
    case kExportMode: return "生産タイプ書出";
    default: return "生産タイプ編集";
  }
}

// Edit and import accept an empty slot for the main action, export needs a filled one. Deleting
// and the weapon list need a filled slot, copying an empty one, and all three exist in edit mode
// alone.
bool NRXCProductTypeListDialog::ButtonEnabled(int mode, int buttonId, bool slotEmpty) {
  switch (buttonId) {
    case kWeaponListId:
    case kDeleteId: return mode == kEditMode && !slotEmpty;
    case kCopyId: return mode == kEditMode && slotEmpty;
    case kMainId: return mode != kExportMode || !slotEmpty;
    case kCloseId: return true;
    default: return false;
  }
}

// A mode out of range falls back to editing. The summaries are filled here, before the list window
// exists, because its rows are drawn from them.
NRXCProductTypeListDialog::NRXCProductTypeListDialog(ktCWindow* parentWindow, int mode)
    : ktCModalDialog(kTemplate, parentWindow, nullptr),
      game_(dynamic_cast<NRXCGame*>(theApp.dataObject)),
      owner_(parentWindow),
      mode_(mode >= kEditMode && mode <= kExportMode ? mode : kEditMode) {
  background_ = LoadPlayPicture("slot_type.bmp");
  buttons_ = LoadPlayPicture("edit_btn.bmp");
  for (int row = 0; row < kRows; ++row) UpdateSummary(row);
}

NRXCProductTypeListDialog::~NRXCProductTypeListDialog() {
  for (auto* p : {&background_, &buttons_})
    if (*p) (*p)->Delete();
}

void NRXCProductTypeListDialog::UpdateSummary(int row) {
  if (row < 0 || row >= kRows) return;
  // Resetting first leaves a blank summary when there is no game or no record, instead of the
  // slot's former figures.
  summaries_[row] = NRXCProductSlotSummary{};
  if (!game_) return;
  if (const NRXCProductType* type = game_->Master().GetProductType(kFirstId + row))
    summaries_[row] = SummarizeProductType(*game_, *type);
}

int NRXCProductTypeListDialog::OnInitDialog() {
  SetWindowTextA(handle, ModeHeading(mode_));
  // The picture is painted around the controls, never over them.
  SetWindowLongPtrA(handle, GWL_STYLE, GetWindowLongPtrA(handle, GWL_STYLE) | WS_CLIPCHILDREN);
  const SIZE outer = OuterSizeForClient(handle, kWidth, kHeight);
  CentreOnParent(*this, owner_ ? owner_->GetHandle() : nullptr, outer.cx, outer.cy);
  RECT r{};
  GetWindowRect(handle, &r);
  MoveInWorkArea(r.left, r.top, r.right - r.left, r.bottom - r.top, 1, 1);

  auto own = [](ktCWindow* w) { w->heapOwned = 1; };
  auto* list = new NRXCProductListBox(*this, kListId, kListX, kListY, kListWidth, kListHeight);
  own(list);
  // The list has no LBS_HASSTRINGS, so the number passed as the string is stored as the item's
  // data, which DrawRow reads back as the row. Without LBS_SORT the rows keep this order, so list
  // index and slot row agree.
  for (int row = 0; row < kRows; ++row) SendMessageA(list->GetHandle(), LB_ADDSTRING, 0, LPARAM(row));
  SendMessageA(list->GetHandle(), LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the selection is recorded by hand. UpdateButtons below
  // depends on it.
  selected_ = 0;
  if (mode_ == kEditMode) {
    own(new NRXCEditButtonC(this, 0, kWeaponListId, 8, 448));
    own(new NRXCEditButtonB(this, 1, kCopyId, 136, 448));
    own(new NRXCEditButtonA(this, 0, kMainId, 224, 448));
    own(new NRXCEditButtonA(this, 1, kDeleteId, 312, 448));
  } else {
    own(new NRXCEditButtonA(this, mode_ == kImportMode ? 3 : 4, kMainId, 312, 448));
  }
  own(new NRXCEditButtonA(this, 2, kCloseId, 400, 448));
  UpdateButtons();
  RestorePlacement(kPlacementName, 0, 1);
  return 1;
}

// The states follow the selected slot's summary, so this has to run after every change of the
// selection or of that summary.
void NRXCProductTypeListDialog::UpdateButtons() {
  for (int id : {kWeaponListId, kCopyId, kMainId, kDeleteId, kCloseId})
    EnableDialogItem(handle, id, ButtonEnabled(mode_, id, SlotEmpty()));
}

void NRXCProductTypeListDialog::RepaintList() {
  // No background erase is asked for, as each row paints its whole picture itself.
  if (HWND list = GetDlgItem(handle, kListId)) InvalidateRect(list, nullptr, FALSE);
}

void NRXCProductTypeListDialog::End(int value) {
  result = value;
  Destroy();
}

// ---- Actions ----

void NRXCProductTypeListDialog::MainAction() {
  switch (mode_) {
    case kImportMode: ImportType(); break;
    case kExportMode: ExportType(); break;
    default: EditType(); break;
  }
}

void NRXCProductTypeListDialog::EditType() {
  NRXCProductTypeEditDialog editor(this, selected_);
  editor.DoModal();
  // The editor writes the record itself, so only the summary is read again here, and any result
  // other than 1 leaves the row as it was.
  if (editor.result != 1) return;
  UpdateSummary(selected_);
  RepaintList();
  UpdateButtons();
}

void NRXCProductTypeListDialog::DeleteType() {
  if (!game_ || SlotEmpty()) return;
  char text[128];
  std::snprintf(text, sizeof text, "生産タイプ[ %s ]を削除しますか？", summaries_[selected_].name);
  if (!Ask(handle, text)) return;
  try {
    game_->Master().ClearProductType(kFirstId + selected_);
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
  // This also runs after a caught error, so the row shows what the record holds now, whether or
  // not the deletion got through.
  UpdateSummary(selected_);
  UpdateButtons();
  RepaintList();
}

void NRXCProductTypeListDialog::CopyType() {
  // Only an empty slot can be the target, so a copy never replaces a type and no question is
  // asked.
  if (!game_ || !SlotEmpty()) return;
  NRXCProductTypeCopyDialog copy(this);
  copy.DoModal();
  if (copy.result != 1) return;
  try {
    game_->Master().CopyProductType(kFirstId + selected_, copy.Source());
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
  UpdateSummary(selected_);
  UpdateButtons();
  RepaintList();
}

bool NRXCProductTypeListDialog::MayOverwrite(const char* path) {
  // The request flags leave out OFN_OVERWRITEPROMPT, so the question is put here, and only if the
  // file exists.
  return !ktCFile::Exists(path) || Ask(handle, kOverwriteQuestion);
}

void NRXCProductTypeListDialog::ExportWeaponList() {
  if (!game_ || SlotEmpty()) return;
  const NRXCProductType* type = game_->Master().GetProductType(kFirstId + selected_);
  if (!type) return;
  char path[260] = {};
  std::snprintf(path, sizeof path, "%s.txt", FileNameSafe(type->name, sizeof type->name).c_str());
  const std::string folder = DataFolder();
  OPENFILENAMEA o = FileRequest(handle, path, kTextFilter, folder, "兵器リストの出力", "txt");
  if (!GetSaveFileNameA(&o) || !MayOverwrite(path)) return;
  try {
    WriteWholeFile(path, ProductTypeWeaponList(*game_, *type));
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
}

std::string NRXCProductTypeListDialog::ExchangeFolder() const {
  // The data folder is filled in first as the starting value for the read. Import and export share
  // this setting, while the weapon list always starts in the data folder.
  std::string folder = DataFolder();
  ktCProfile("Environment", kFolderKey).ReadStdString(folder);
  return folder;
}

void NRXCProductTypeListDialog::StoreExchangeFolder(const char* path) const {
  ktCProfile("Environment", kFolderKey).WriteString(FolderOf(path).c_str());
}

void NRXCProductTypeListDialog::ImportType() {
  if (!game_) return;
  if (!SlotEmpty() && !Ask(handle, "既存の生産タイプに上書きしますか？")) return;
  const std::string folder = ExchangeFolder();
  char path[260] = {};
  OPENFILENAMEA o = FileRequest(handle, path, kExchangeFilter, folder, "ユーザ定義生産タイプ読込", "upd");
  // The hook procedure is ignored unless OFN_ENABLEHOOK is set along with it.
  o.Flags |= OFN_ENABLEHOOK;
  o.lpfnHook = FileExistsHookProc;
  if (!GetOpenFileNameA(&o)) return;
  StoreExchangeFolder(path);
  int done = 0;
  try {
    done = game_->Master().ImportProductType(path, kFirstId + selected_);
  } catch (ktCError* e) {
    // A file that vanished or cannot be read is no exchange file either.
    delete e;
    done = 0;
  }
  // Zero, which a caught error also yields, means the file was not accepted and is reported. A
  // negative result ends quietly, and only a positive one goes on to naming and saving.
  if (done == 0) {
    MessageBoxA(handle, "選択されたファイルはユーザ定義生産タイプデータではありません。", "警告", MB_OK);
    return;
  }
  if (done < 0) return;
  // A type without a name would read as an empty slot: it is named after
  // its file.
  if (NRXCProductType* type = game_->Master().GetProductType(kFirstId + selected_); type && type->IsEmpty()) {
    const std::string name = NameFromFile(path);
    // Clearing the field and copying at most one byte less than its size keeps the name
    // terminated, however long the file name is.
    std::memset(type->name, 0, sizeof type->name);
    std::memcpy(type->name, name.data(), std::min(name.size(), sizeof type->name - 1));
  }
  try {
    // Saving comes after the naming, so that the stored slot carries the name taken from the file.
    game_->Master().SaveUserProductTypes();
  } catch (ktCError* e) {
    ktCError::ShowAndDelete(e, handle);
  }
  UpdateSummary(selected_);
  UpdateButtons();
  RepaintList();
}

void NRXCProductTypeListDialog::ExportType() {
  if (!game_ || SlotEmpty()) return;
  const NRXCProductType* type = game_->Master().GetProductType(kFirstId + selected_);
  if (!type) return;
  const std::string folder = ExchangeFolder();
  char path[260] = {};
  // The name is offered without an extension, and the file dialog appends "upd" if the player
  // types none.
  std::snprintf(path, sizeof path, "%s", FileNameSafe(type->name, sizeof type->name).c_str());
  OPENFILENAMEA o = FileRequest(handle, path, kExchangeFilter, folder, "ユーザ定義生産タイプ書出", "upd");
  if (!GetSaveFileNameA(&o) || !MayOverwrite(path)) return;
  StoreExchangeFolder(path);
  game_->Master().ExportProductType(path, kFirstId + selected_);
}

// ---- Painting ----

void NRXCProductTypeListDialog::DrawRow(const DRAWITEMSTRUCT& item) {
  // Windows passes an item id of -1 when an empty list gets the focus, and there is no row to
  // paint then. The unsigned comparison also turns away item data that would be negative.
  if (int(item.itemID) < 0 || item.itemData >= ULONG_PTR(kRows)) return;
  const NRXCProductSlotSummary& s = summaries_[item.itemData];
  const int w = NRXCProductListBox::kRowWidth, h = NRXCProductListBox::kRowHeight;
  DrawItemOffScreen(item, w, h, [&](HDC dc) {
    // Every row over the picture's first row of the list, so the rows look
    // alike wherever they scroll.
    DrawPicturePiece(dc, 0, 0, background_ ? background_->Handle() : nullptr, kListX, kListY, w, h);
    // The strip goes over the background and under the texts, so the order of these calls matters.
    if (item.itemState & ODS_SELECTED)
      DrawPicturePiece(dc, 0, 0, buttons_ ? buttons_->Handle() : nullptr, kSelectedStrip.left, kSelectedStrip.top,
                       kSelectedStrip.right - kSelectedStrip.left, h);
    HFONT font = game_ ? game_->GetFont(kInterfaceFont) : nullptr;
    const bool empty = s.IsEmpty();
    char text[40];
    DrawPlayText(dc, RECT{8, 4, 92, 16}, empty ? "--------------------------------" : s.name, kWhite, font, DT_LEFT);
    std::snprintf(text, sizeof text, "%4d", s.weaponCount);
    DrawPlayText(dc, RECT{125, 4, 149, 16}, empty ? "----" : text, kWhite, font, DT_LEFT);
    // Columns are 40 pixels apart and 24 wide, enough for four characters of 6 pixels. Layer 0
    // spans 169 to 193 and layer 5 spans 369 to 393; a seventh column would start at 409 and run
    // into the troop value at 408.
    for (int k = 0; k < kProductLayerCount; ++k) {
      std::snprintf(text, sizeof text, "%4d", s.layerCounts[k]);
      DrawPlayText(dc, RECT{169 + 40 * k, 4, 193 + 40 * k, 16}, empty ? "----" : text, kWhite, font, DT_LEFT);
    }
    std::snprintf(text, sizeof text, "%8d", s.troopValue);
    DrawPlayText(dc, RECT{408, 4, 456, 16}, empty ? "--------" : text, kWhite, font, DT_LEFT);
  });
}

// ---- Messages ----

int NRXCProductTypeListDialog::OnCommand(ktCMessage* msg, int commandId, int code) {
  switch (commandId) {
    case kListId:
      if (code == LBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageA(handle, kListId, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives -1 when nothing is selected, and the former selection is then kept,
        // so selected_ stays a valid row.
        if (at >= 0 && at < kRows) selected_ = int(at);
        UpdateButtons();
      } else if (code == LBN_DBLCLK) {
        // A double click does not pass through the button, so its enabled state is tested here. In
        // export mode an empty slot thus does nothing.
        if (ButtonEnabled(mode_, kMainId, SlotEmpty())) MainAction();
      }
      return 1;
    case kMainId:
      if (ButtonEnabled(mode_, kMainId, SlotEmpty())) MainAction();
      return 1;
    case kDeleteId:
      if (mode_ == kEditMode) DeleteType();
      return 1;
    case kCopyId:
      if (mode_ == kEditMode) CopyType();
      return 1;
    case kWeaponListId:
      if (mode_ == kEditMode) ExportWeaponList();
      return 1;
    // The close button ends with 1 and IDCANCEL with 0, which the opener can tell apart by the
    // result.
    case kCloseId: End(1); return 1;
    case IDCANCEL: End(0); return 1;
    default: return ktCModalDialog::OnCommand(msg, commandId, code);
  }
}

int NRXCProductTypeListDialog::OnMessage(ktCMessage* msg) {
  const int answered = AnswerPictureDialogMessage(*this, msg, background_ ? background_->Handle() : nullptr,
                                                  [this](int value) { End(value); }, {.placement = kPlacementName});
  // A negative answer is passed on as 0, other answers unchanged.
  return answered < 0 ? 0 : answered;
}
