// The list of the player's 100 product types (ids 150-249) over
// "slot_type.bmp", one summary row per slot. Opened from the File menu to
// edit (mode 0: edit, copy, delete, write the weapon list), import (1) or
// export (2) the types through exchange files. Modal; every change is saved
// at once by the game object.
#pragma once
#include <memory>
#include <string>

#include "classlib/modal_dialog.h"
#include "game/editors/product_type_summary.h"

class ktCBitmap;
class NRXCGame;

class NRXCProductTypeListDialog : public ktCModalDialog {
 public:
  static constexpr int kTemplate = 130;
  static constexpr int kEditMode = 0, kImportMode = 1, kExportMode = 2;
  static constexpr int kFirstId = 150, kRows = 100;
  static constexpr int kWidth = 500, kHeight = 480;
  static constexpr int kCloseId = 1000, kMainId = 1001, kListId = 1002, kDeleteId = 1010;
  static constexpr int kCopyId = 1026, kWeaponListId = 1027;
  static constexpr const char* kPlacementName = "ProductList";

  NRXCProductTypeListDialog(ktCWindow* parent, int mode);
  ~NRXCProductTypeListDialog() override;

  int OnInitDialog() override;
  int OnMessage(ktCMessage* msg) override;
  int OnCommand(ktCMessage* msg, int id, int code) override;

  int Mode() const { return mode_; }
  // The window title of each mode; modes outside 0-2 read as editing.
  static const char* ModeHeading(int mode);
  int Selected() const { return selected_; }
  const NRXCProductSlotSummary& Summary(int row) const { return summaries_[row]; }
  // Whether the button is offered for the slot of `row` in `mode`.
  static bool ButtonEnabled(int mode, int buttonId, bool slotEmpty);

  void UpdateSummary(int row);
  void DrawRow(const DRAWITEMSTRUCT& item);

 private:
  bool SlotEmpty() const { return summaries_[selected_].IsEmpty(); }
  void UpdateButtons();
  void RepaintList();
  void MainAction();
  void EditType();
  void DeleteType();
  void CopyType();
  void ExportWeaponList();
  void ImportType();
  void ExportType();
  std::string ExchangeFolder() const;
  void StoreExchangeFolder(const char* path) const;
  bool MayOverwrite(const char* path);
  void End(int value);

  NRXCGame* game_;
  ktCWindow* owner_;
  int mode_;
  std::unique_ptr<ktCBitmap> background_;
  std::unique_ptr<ktCBitmap> buttons_;
  NRXCProductSlotSummary summaries_[kRows];
  int selected_ = 0;
};
