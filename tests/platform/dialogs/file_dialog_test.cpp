#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/dialog_template_builder.h"
#include "platform/kernel/codepage.h"
#include "support/temp_dir.h"
#include "testing.h"
#include "win/dlgs.h"
#include "windows.h"

namespace {

using wgtest::DialogTemplateBuilder;

constexpr char kFilter[] = "セーブデータ(*.k5s)\0*.k5s\0すべて(*.*)\0*.*\0";
constexpr int kChildTemplate = 105;

struct FileDialogs : testing::Test {
  void SetUp() override {
    plat::testing::ClearFileDialogScript();
    plat::testing::ClearMessageBoxCalls();
    plat::testing::ClearMessageBoxAnswers();
    dir.Write("a.k5s", "A");
    dir.Write("b.k5s", "B");
    dir.Write("note.txt", "T");
    dir.Write("sub/c.k5s", "C");
  }
  void TearDown() override { plat::testing::ClearDialogTemplates(); }

  OPENFILENAMEA Ofn(DWORD flags) {
    OPENFILENAMEA o{};
    o.lStructSize = sizeof o;
    o.lpstrFilter = kFilter;
    o.nFilterIndex = 1;
    o.lpstrFile = file;
    o.nMaxFile = sizeof file;
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    o.lpstrInitialDir = dir.path().c_str();
    o.Flags = flags;
    return o;
  }

  wgtest::TempDir dir;
  char file[MAX_PATH] = {};
  char title[64] = {};
};

TEST_F(FileDialogs, AScriptedOpenFillsTheStructureAndIsRecorded) {
  plat::testing::PushFileDialogAnswer("b.k5s");
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  ASSERT_TRUE(GetOpenFileNameA(&o));
  const std::string path = dir / "b.k5s";
  EXPECT_EQ(std::string(file), path);
  EXPECT_EQ(o.nFileOffset, path.size() - 5);
  EXPECT_EQ(std::string(file + o.nFileExtension), "k5s");
  EXPECT_STREQ(title, "b.k5s");
  EXPECT_EQ(o.nFilterIndex, 1u);
  const auto calls = plat::testing::FileDialogCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].save);
  EXPECT_EQ(calls[0].title, "ファイルを開く");
  EXPECT_EQ(calls[0].initialDir, dir.path());
  EXPECT_EQ(calls[0].flags, DWORD(OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  ASSERT_EQ(calls[0].filter.size(), 2u);
  EXPECT_EQ(calls[0].filter[0].second, "*.k5s");
  EXPECT_EQ(calls[0].filter[1].first, "すべて(*.*)");
}

TEST_F(FileDialogs, ChecksOfTheFlagsRefuseAnAnswerAndTheNextOneIsTried) {
  struct Case {
    bool save;
    DWORD flags;
    std::vector<int> boxAnswers;
    std::string first, second;
    std::string chosen;  // empty: cancelled
    size_t boxes;
  };
  const Case cases[] = {
      // A missing file is refused when it must exist.
      {false, OFN_FILEMUSTEXIST, {}, "missing.k5s", "a.k5s", "a.k5s", 1},
      // A folder that does not exist is refused when the path must exist.
      {true, OFN_PATHMUSTEXIST, {}, "nowhere/x.k5s", "x.k5s", "x.k5s", 1},
      // Overwriting asks; No stays in the dialog, Yes takes the file.
      {true, OFN_OVERWRITEPROMPT, {IDNO}, "a.k5s", "b.k5s", "b.k5s", 2},
      {true, OFN_OVERWRITEPROMPT, {IDYES}, "a.k5s", "b.k5s", "a.k5s", 1},
      // Opening a missing file may ask to create it instead.
      {false, OFN_CREATEPROMPT | OFN_FILEMUSTEXIST, {IDNO}, "new.k5s", "a.k5s", "a.k5s", 1},
      {false, OFN_CREATEPROMPT | OFN_FILEMUSTEXIST, {IDYES}, "new.k5s", "a.k5s", "new.k5s", 1},
      // Without the prompt an existing file is taken at once.
      {true, 0, {}, "a.k5s", "b.k5s", "a.k5s", 0},
      // A name that cannot be a file's is refused with a message.
      {true, 0, {}, "a<b.k5s", "b.k5s", "b.k5s", 1},
      {false, OFN_FILEMUSTEXIST, {}, "a|b.k5s", "a.k5s", "a.k5s", 1},
      {true, 0, {}, "s*b/x.k5s", "x.k5s", "x.k5s", 1},
      // A mask with a folder goes there and lists what matches.
      {false, OFN_FILEMUSTEXIST, {}, "sub/*.k5s", "c.k5s", "sub/c.k5s", 0},
      {false, OFN_FILEMUSTEXIST, {}, "nowhere/*.k5s", "a.k5s", "a.k5s", 1},
  };
  for (const Case& c : cases) {
    plat::testing::ClearMessageBoxCalls();
    for (int a : c.boxAnswers) plat::testing::PushMessageBoxAnswer(a);
    plat::testing::PushFileDialogAnswer(c.first);
    plat::testing::PushFileDialogAnswer(c.second);
    file[0] = 0;  // the last case's file would choose the folder to start in
    OPENFILENAMEA o = Ofn(OFN_EXPLORER | c.flags);
    testing::internal::CaptureStderr();
    const BOOL ok = c.save ? GetSaveFileNameA(&o) : GetOpenFileNameA(&o);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok) << c.first;
    EXPECT_EQ(std::string(file), dir / c.chosen) << c.first;
    const auto boxes = plat::testing::MessageBoxCalls();
    EXPECT_EQ(boxes.size(), c.boxes) << c.first << ": " << (boxes.empty() ? "" : boxes.back().text);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].caption, c.save ? "名前を付けて保存" : "ファイルを開く");
    }
    plat::testing::ClearFileDialogScript();
  }
}

TEST_F(FileDialogs, SaveAddsTheDefaultExtensionAndTestCreationLeavesNoFile) {
  plat::testing::PushFileDialogAnswer("新しい");
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_PATHMUSTEXIST);
  o.lpstrDefExt = "k5s";
  o.lpstrTitle = "名前を付けてｹﾞｰﾑを保存";
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(std::string(file), dir.path() + "/" + "新しい.k5s");
  EXPECT_FALSE(dir.Exists(plat::Cp932ToUtf8("新しい.k5s"))) << "the test file is removed again";
  EXPECT_EQ(plat::testing::FileDialogCalls()[0].title, "名前を付けてｹﾞｰﾑを保存");
}

TEST_F(FileDialogs, CancelTooSmallABufferAndNoAnswerAllReturnFalse) {
  plat::testing::PushFileDialogCancel();
  OPENFILENAMEA o = Ofn(OFN_EXPLORER);
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  char small[8] = {};
  plat::testing::PushFileDialogAnswer("a.k5s");
  o = Ofn(OFN_EXPLORER);
  o.lpstrFile = small;
  o.nMaxFile = sizeof small;
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
  WORD need;
  std::memcpy(&need, small, sizeof need);
  EXPECT_EQ(need, (dir / "a.k5s").size() + 1);

  // Nobody to answer under the headless backend: cancelled, and said so.
  o = Ofn(OFN_EXPLORER);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cancelled"), std::string::npos);
}

// What the hook of a save dialog with a child template sees.
struct HookLog {
  LPARAM initParam = 0;
  HWND child = nullptr;
  std::vector<std::string> events;
  int refusals = 1;  // CDN_FILEOK answers "no" this many times
};
HookLog* g_log = nullptr;

UINT_PTR CALLBACK Hook(HWND child, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    g_log->initParam = lParam;
    g_log->child = child;
    return TRUE;
  }
  if (msg != WM_NOTIFY) return FALSE;
  auto* n = reinterpret_cast<OFNOTIFYA*>(lParam);
  HWND dialog = GetParent(child);
  EXPECT_EQ(n->hdr.hwndFrom, dialog);
  char path[MAX_PATH] = {};
  switch (n->hdr.code) {
    case CDN_INITDONE: g_log->events.push_back("init"); break;
    case CDN_SELCHANGE:
      SendMessageA(dialog, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
      g_log->events.push_back(std::string("select ") + path);
      break;
    case CDN_FILEOK:
      g_log->events.push_back(std::string("ok ") + n->lpOFN->lpstrFile);
      if (g_log->refusals-- > 0) {
        SetWindowLongPtrA(child, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

TEST_F(FileDialogs, ASaveDialogWithHookAndChildTemplateSeesSelectionsAndCanRefuseTheFile) {
  DialogTemplateBuilder child(DS_CONTROL | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 200, 60);
  child.Font(9, "ＭＳ Ｐゴシック").Item("#130", "マップ名：", 1000, 0, 4, 0, 150, 8);
  plat::testing::AddDialogTemplate(kChildTemplate, child.Bytes());
  HookLog log;
  g_log = &log;
  plat::testing::PushFileDialogAnswer("a.k5s");
  plat::testing::PushFileDialogAnswer("b.k5s");
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                        OFN_NOTESTFILECREATE);
  o.lpfnHook = Hook;
  o.lpTemplateName = MAKEINTRESOURCEA(kChildTemplate);
  o.lpstrDefExt = "k5s";
  o.lCustData = 77;
  ASSERT_TRUE(GetSaveFileNameA(&o));
  EXPECT_EQ(std::string(file), dir / "b.k5s");
  EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&o));
  EXPECT_EQ(log.events, (std::vector<std::string>{"init", "select " + (dir / "a.k5s"), "ok " + (dir / "a.k5s"),
                                                  "select " + (dir / "b.k5s"), "ok " + (dir / "b.k5s")}));
  g_log = nullptr;
}

TEST_F(FileDialogs, TheChildDialogSitsBelowTheFileListAndAnswersTheDialogMessages) {
  DialogTemplateBuilder child(DS_CONTROL | WS_CHILD | WS_VISIBLE, 0, 0, 200, 40);
  child.Item("#130", "", 1000, 0, 4, 0, 150, 8);
  plat::testing::AddDialogTemplate(kChildTemplate, child.Bytes());
  struct Seen {
    RECT list{}, child{};
    std::string folder, spec;
    bool childItem = false;
  };
  static Seen seen;
  auto hook = [](HWND c, UINT msg, WPARAM, LPARAM lParam) -> UINT_PTR {
    if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != CDN_INITDONE) return FALSE;
    HWND dialog = GetParent(c);
    GetWindowRect(GetDlgItem(dialog, lst1), &seen.list);
    GetWindowRect(c, &seen.child);
    char text[MAX_PATH] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof text, reinterpret_cast<LPARAM>(text));
    seen.folder = text;
    SetDlgItemTextA(dialog, edt1, "typed.k5s");
    SendMessageA(dialog, CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text));
    seen.spec = text;
    seen.childItem = GetDlgItem(c, 1000) != nullptr;
    return FALSE;
  };
  plat::testing::PushFileDialogCancel();
  OPENFILENAMEA o = Ofn(OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  o.lpfnHook = hook;
  o.lpTemplateName = MAKEINTRESOURCEA(kChildTemplate);
  EXPECT_FALSE(GetOpenFileNameA(&o));
  EXPECT_TRUE(seen.childItem);
  EXPECT_GE(seen.child.top, seen.list.bottom);
  EXPECT_EQ(seen.folder, dir.path());
  EXPECT_EQ(seen.spec, "typed.k5s");
}

TEST_F(FileDialogs, TheFolderBrowserReturnsAnItemListOfTheChosenFolder) {
  struct Log {
    std::vector<std::string> events;
    std::string status;
    std::string start;
  };
  static Log log;
  log = Log{};
  log.start = dir.path();
  auto callback = [](HWND dialog, UINT msg, LPARAM lParam, LPARAM data) -> int {
    if (msg == BFFM_INITIALIZED) {
      log.events.push_back("init");
      SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
      // The status line: the first Static whose text does not begin with the title's.
      for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {}, text[64] = {};
        GetClassNameA(c, cls, sizeof cls);
        GetWindowTextA(c, text, sizeof text);
        if (std::string(cls) == "Static" && std::strncmp(text, "参", 2) != 0) {
          SendMessageA(dialog, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>("状態"));
          GetWindowTextA(c, text, sizeof text);
          log.status = text;
          break;
        }
      }
    }
    if (msg == BFFM_SELCHANGED) {
      char path[MAX_PATH] = {};
      SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), path);
      log.events.push_back(std::string("sel ") + path);
    }
    return 0;
  };
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.pszDisplayName = name;
  info.lpszTitle = "参照するフォルダーを選んでください。";
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = callback;
  info.lParam = reinterpret_cast<LPARAM>(log.start.c_str());
  plat::testing::PushFolderAnswer(dir / "sub");
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListA(list, path));
  EXPECT_EQ(std::string(path), dir / "sub");
  EXPECT_STREQ(name, "sub");
  CoTaskMemFree(list);
  EXPECT_EQ(log.events, (std::vector<std::string>{"init", "sel " + dir.path(), "sel " + (dir / "sub")}));
  EXPECT_EQ(log.status, "状態");
  plat::testing::PushFolderCancel();
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);
  EXPECT_FALSE(SHGetPathFromIDListA(nullptr, path));
}

}  // namespace
