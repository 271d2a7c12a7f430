#include "tools/rc/resource_compiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Scripts are UTF-8 whatever the execution character set of the tests is.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::vector<uint8_t> Compile(const std::string& text, uint16_t type) {
  rc::ResourceCompiler c;
  c.CompileText(text, "test.rc", ".");
  for (const rc::Resource& r : c.Resources())
    if (r.type == type) return r.data;
  ADD_FAILURE() << "no resource of type " << type;
  return {};
}

uint16_t U16(const std::vector<uint8_t>& d, size_t at) { return uint16_t(d.at(at) | (d.at(at + 1) << 8)); }
uint32_t U32(const std::vector<uint8_t>& d, size_t at) { return U16(d, at) | (uint32_t(U16(d, at + 2)) << 16); }

// UTF-16 string at `at`; advances past its terminator.
std::u16string Str(const std::vector<uint8_t>& d, size_t* at) {
  std::u16string s;
  for (;;) {
    const uint16_t c = U16(d, *at);
    *at += 2;
    if (!c) return s;
    s.push_back(char16_t(c));
  }
}

TEST(ResourceCompiler, MenuBecomesTheClassicTemplateWithEndMarks) {
  const auto d = Compile(U8(u8R"rc(
    7 MENU
    BEGIN
      POPUP "ﾌｧｲﾙ(&F)"
      BEGIN
        MENUITEM "新規(&N)\tF2", 40007
        MENUITEM SEPARATOR
        MENUITEM "終了", 40008, GRAYED, CHECKED
      END
      MENUITEM "ﾍﾙﾌﾟ", 40059
    END)rc"),
                         rc::kMenu);
  size_t at = 0;
  EXPECT_EQ(U16(d, 0), 0);
  EXPECT_EQ(U16(d, 2), 0);
  at = 4;
  EXPECT_EQ(U16(d, at), 0x10);  // popup, not the last item
  at += 2;
  EXPECT_EQ(Str(d, &at), u"ﾌｧｲﾙ(&F)");
  EXPECT_EQ(U16(d, at), 0);
  EXPECT_EQ(U16(d, at + 2), 40007);
  at += 4;
  EXPECT_EQ(Str(d, &at), u"新規(&N)\tF2");
  EXPECT_EQ(U32(d, at), 0u);  // separator: flags 0, id 0
  at += 4;
  EXPECT_EQ(Str(d, &at), u"");
  EXPECT_EQ(U16(d, at), 0x80 | 0x01 | 0x08);  // last of the popup, grayed, checked
  EXPECT_EQ(U16(d, at + 2), 40008);
  at += 4;
  EXPECT_EQ(Str(d, &at), u"終了");
  EXPECT_EQ(U16(d, at), 0x80);  // last of the bar
  EXPECT_EQ(U16(d, at + 2), 40059);
  at += 4;
  EXPECT_EQ(Str(d, &at), u"ﾍﾙﾌﾟ");
  EXPECT_EQ(at, d.size());
}

TEST(ResourceCompiler, AcceleratorsKeepKeysFlagsAndCommands) {
  const auto d = Compile(U8(u8R"rc(
    130 ACCELERATORS
    BEGIN
      VK_F1, 40032, VIRTKEY, NOINVERT
      "a", 5, VIRTKEY, SHIFT, CONTROL
      "^C", 6
      VK_F12, 40069, VIRTKEY, ALT
    END)rc"),
                         rc::kAccelerator);
  ASSERT_EQ(d.size(), 32u);
  EXPECT_EQ(U16(d, 0), 0x03);
  EXPECT_EQ(U16(d, 2), 0x70);
  EXPECT_EQ(U16(d, 4), 40032);
  EXPECT_EQ(U16(d, 8), 0x01 | 0x04 | 0x08);
  EXPECT_EQ(U16(d, 10), 'A');  // virtual keys of letters are upper case
  EXPECT_EQ(U16(d, 16), 0);    // ASCII
  EXPECT_EQ(U16(d, 18), 3);
  EXPECT_EQ(U16(d, 24), 0x80 | 0x01 | 0x10);  // the last entry is marked
  EXPECT_EQ(U16(d, 26), 0x7B);
}

TEST(ResourceCompiler, DialogExHasTheExtendedHeaderFontAndAlignedItems) {
  const auto d = Compile(U8(u8R"rc(
    103 DIALOGEX 1, 2, 187, 93
    STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU
    CAPTION "ﾊﾞｰｼﾞｮﾝ情報"
    FONT 9, "ＭＳ Ｐゴシック", 400, 0, 0x80
    BEGIN
      DEFPUSHBUTTON "OK", IDOK, 10, 20, 50, 14
      CONTROL "", 1001, "MyClass", WS_TABSTOP | NOT WS_VISIBLE, 1, 2, 3, 4, WS_EX_CLIENTEDGE
    END)rc"),
                         rc::kDialog);
  EXPECT_EQ(U16(d, 0), 1);
  EXPECT_EQ(U16(d, 2), 0xFFFF);
  EXPECT_EQ(U32(d, 8), 0u);                                 // extended style
  EXPECT_EQ(U32(d, 12), 0x80u | 0x80000000u | 0x80000u | 0xC00000u | 0x40u);  // caption and font added
  EXPECT_EQ(U16(d, 16), 2);                                 // items
  EXPECT_EQ(U16(d, 18), 1);
  EXPECT_EQ(U16(d, 20), 2);
  EXPECT_EQ(U16(d, 22), 187);
  EXPECT_EQ(U16(d, 24), 93);
  size_t at = 26;
  EXPECT_EQ(Str(d, &at), u"");  // no menu
  EXPECT_EQ(Str(d, &at), u"");  // default class
  EXPECT_EQ(Str(d, &at), u"ﾊﾞｰｼﾞｮﾝ情報");
  EXPECT_EQ(U16(d, at), 9);
  EXPECT_EQ(U16(d, at + 2), 400);
  EXPECT_EQ(d[at + 5], 0x80);
  at += 6;
  EXPECT_EQ(Str(d, &at), u"ＭＳ Ｐゴシック");
  at = (at + 3) & ~size_t(3);
  EXPECT_EQ(U32(d, at + 8), 0x50010001u);  // child, visible, tab stop, default push button
  EXPECT_EQ(U16(d, at + 12), 10);
  EXPECT_EQ(U32(d, at + 20), 1u);      // IDOK
  EXPECT_EQ(U16(d, at + 24), 0xFFFF);  // class ordinal
  EXPECT_EQ(U16(d, at + 26), 0x80);    // Button
  at += 28;
  EXPECT_EQ(Str(d, &at), u"OK");
  EXPECT_EQ(U16(d, at), 0);  // no creation data
  at = (at + 2 + 3) & ~size_t(3);
  EXPECT_EQ(U32(d, at + 4), 0x200u);
  EXPECT_EQ(U32(d, at + 8), 0x40010000u);  // NOT WS_VISIBLE took the default away
  at += 24;
  EXPECT_EQ(Str(d, &at), u"MyClass");
}

TEST(ResourceCompiler, ClassicDialogDefaultsToPopupBorderAndSystemMenu) {
  const auto d = Compile("5 DIALOG 0, 0, 10, 20\nBEGIN\n  EDITTEXT 7, 1, 2, 3, 4\nEND", rc::kDialog);
  EXPECT_EQ(U32(d, 0), 0x80000000u | 0x800000u | 0x80000u);
  EXPECT_EQ(U16(d, 8), 1);
  size_t at = 18;
  Str(d, &at);
  Str(d, &at);
  Str(d, &at);  // no font: the items follow the title
  at = (at + 3) & ~size_t(3);
  EXPECT_EQ(U32(d, at), 0x50810000u);  // child, visible, border, tab stop
  EXPECT_EQ(U16(d, at + 16), 7);
  EXPECT_EQ(U16(d, at + 20), 0x81);  // Edit
}

TEST(ResourceCompiler, DefinesAndHeadersNameIds) {
  rc::ResourceCompiler c;
  c.CompileText("#define IDM_MAIN 0x66\n#define IDC_GO (40000+1)\nIDM_MAIN MENU { MENUITEM \"x\", IDC_GO }", "t.rc", ".");
  ASSERT_EQ(c.Resources().size(), 1u);
  EXPECT_EQ(c.Resources()[0].id, 0x66);
  EXPECT_EQ(U16(c.Resources()[0].data, 6), 40001);
}

TEST(ResourceCompiler, BadScriptsNameTheLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"1 MENU\nBEGIN\n  MENUITEM \"a\", NOSUCH\nEND", "test.rc:3: unknown symbol NOSUCH"},
      {"1 MENU\nBEGIN\nEND", "empty menu"},
      {"1 ACCELERATORS\nBEGIN\n  \"ab\", 3\nEND", "test.rc:3: an accelerator key is one character"},
      {"1 MENU { MENUITEM \"a\", 1 }\n1 MENU { MENUITEM \"b\", 2 }", "defined twice"},
      {"STRINGTABLE\nBEGIN\nEND", "STRINGTABLE is not supported"},
      {"1 MENU\nBEGIN\n  MENUITEM \"unterminated, 1\nEND", "unterminated string"},
      {"1 ICON \"missing.ico\"", "cannot read"},
      {"1 MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n    MENUITEM \"b\", 1\n", "missing END"},
  };
  for (const Case& c : cases) {
    rc::ResourceCompiler compiler;
    try {
      compiler.CompileText(c.text, "test.rc", ".");
      ADD_FAILURE() << "compiled: " << c.text;
    } catch (const rc::CompileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(ResourceCompiler, TheProgramsScriptsCompile) {
  for (const char* name : {"wargame.rc", "weaponbook.rc"}) {
    rc::ResourceCompiler c;
    ASSERT_NO_THROW(c.CompileFile(std::filesystem::path(WG_SOURCE_DIR) / "resources" / name)) << name;
    const std::string cpp = c.EmitCpp("x");
    EXPECT_NE(cpp.find("TableRegistration"), std::string::npos);
  }
}

TEST(ResourceCompiler, IconFilesBecomeAGroupAndNumberedImages) {
  rc::ResourceCompiler c;
  c.CompileText("127 ICON \"wargame.ico\"", "t.rc", std::filesystem::path(WG_SOURCE_DIR) / "resources");
  int images = 0;
  const rc::Resource* group = nullptr;
  for (const rc::Resource& r : c.Resources()) {
    if (r.type == rc::kIcon) ++images;
    if (r.type == rc::kGroupIcon) group = &r;
  }
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->id, 127);
  EXPECT_EQ(U16(group->data, 4), images);
  EXPECT_EQ(group->data.size(), 6u + 14u * size_t(images));
  EXPECT_EQ(group->data[6], 32);  // first image 32 pixels wide
}

// An included file is compiled as part of the script: its definitions and
// its resources both count, headers with include guards work, and what
// cannot be compiled is refused naming the included file and its line.
TEST(ResourceCompiler, IncludedFilesKeepTheirResources) {
  wgtest::TempDir dir;
  dir.Write("ids.h", "#ifndef IDS_H\n#define IDS_H\n#define IDM_MAIN 102\n#define IDC_GO 40001\n#endif\n");
  dir.Write("parts/menus.rc",
            "#include \"../ids.h\"\n"
            "IDM_MAIN MENU\nBEGIN\n  MENUITEM \"go\", IDC_GO\nEND\n"
            "#if 0\n5 MENU { MENUITEM \"never\", 1 }\n#elif defined(IDS_H)\n"
            "130 ACCELERATORS\nBEGIN\n  VK_F1, IDC_GO, VIRTKEY\nEND\n#endif\n");
  dir.Write("main.rc", "#include \"ids.h\"\n#include \"parts/menus.rc\"\n7 MENU { MENUITEM \"after\", IDC_GO }\n");
  rc::ResourceCompiler c;
  ASSERT_NO_THROW(c.CompileFile(dir / "main.rc"));
  std::vector<std::pair<uint16_t, uint16_t>> kept;
  for (const rc::Resource& r : c.Resources()) kept.emplace_back(r.type, r.id);
  EXPECT_EQ(kept, (std::vector<std::pair<uint16_t, uint16_t>>{{rc::kMenu, 102}, {rc::kAccelerator, 130}, {rc::kMenu, 7}}));
  EXPECT_EQ(U16(c.Resources()[0].data, 6), 40001);

  struct Bad {
    const char* file;
    const char* text;
    const char* says;
  } bad[] = {
      {"junk.rc2", "#define A 1\n\nint declared_in_c;\n", "junk.rc2:3:"},
      {"open.h", "#ifdef A\n#define B 2\n", "open.h:3: missing #endif"},
      {"loop.rc", "#include \"loop.rc\"\n", "includes nest too deeply"},
  };
  for (const Bad& b : bad) {
    dir.Write(b.file, b.text);
    rc::ResourceCompiler compiler;
    try {
      compiler.CompileText(std::string("#include \"") + b.file + "\"\n1 MENU { MENUITEM \"a\", 1 }\n", "top.rc",
                           dir.path());
      ADD_FAILURE() << "compiled with " << b.file;
    } catch (const rc::CompileError& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
  rc::ResourceCompiler missing;
  try {
    missing.CompileText("1 MENU { MENUITEM \"a\", 1 }\n#include \"nowhere.rc\"\n", "top.rc", dir.path());
    ADD_FAILURE() << "compiled without its include";
  } catch (const rc::CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("top.rc:2: cannot read"), std::string::npos) << e.what();
  }
}

// A script as the platform's development tools write it: the shared
// resource.h (named in another case than on disk, and holding C
// declarations beside its #defines), <windows.h> from the include path, the
// language block's #if !defined(...) || defined(...), a TEXTINCLUDE for the
// tools only, CRLF line ends and a file name with a backslash.
TEST(ResourceCompiler, AScriptAsTheDevelopmentToolsWriteItCompiles) {
  wgtest::TempDir dir;
  dir.Write("RESOURCE.H",
            "//{{NO_DEPENDENCIES}}\n// Used by App.rc\n"
            "#define IDR_MAINMENU                    101\n"
            "#define IDD_ABOUT                       102\n"
            "#define IDI_APP                         103\n"
            "#define IDC_NAME                        1000\n"
            "#define IDM_EXIT                        40001\n"
            "#define IDM_ABOUT                       (IDM_EXIT + 1)\n"
            "int DoSomething(void);\n"
            "extern \"C\" { struct Point { int x, y; }; }  /* a # here is no directive\n #error either */\n"
            "#ifdef APSTUDIO_INVOKED\n#ifndef APSTUDIO_READONLY_SYMBOLS\n"
            "#define _APS_NEXT_RESOURCE_VALUE        104\n#endif\n#endif\n");
  std::filesystem::create_directories(dir / "res");
  std::filesystem::copy_file(std::filesystem::path(WG_SOURCE_DIR) / "resources" / "wargame.ico", dir / "res/App.ico");
  const char* lines[] = {
      "//Microsoft Developer Studio generated resource script.",
      "#include \"resource.h\"",
      "#define APSTUDIO_READONLY_SYMBOLS",
      "#include <windows.h>",
      "#undef APSTUDIO_READONLY_SYMBOLS",
      "#if !defined(AFX_RESOURCE_DLL) || defined(AFX_TARG_JPN)",
      "#ifdef _WIN32",
      "LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT",
      "#pragma code_page(932)",
      "#endif //_WIN32",
      "#ifdef APSTUDIO_INVOKED",
      "1 TEXTINCLUDE DISCARDABLE",
      "BEGIN",
      "    \"resource.h\\0\"",
      "END",
      "#endif    // APSTUDIO_INVOKED",
      "IDR_MAINMENU MENU DISCARDABLE",
      "BEGIN",
      "    POPUP \"&File\"",
      "    BEGIN",
      "        MENUITEM \"E&xit\",                       IDM_EXIT",
      "    END",
      "    MENUITEM \"表示(&V)\",                    IDM_ABOUT",  // Shift-JIS here; 表's second byte is '\\'
      "END",
      "IDD_ABOUT DIALOG DISCARDABLE  0, 0, 186, 95",
      "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU",
      "CAPTION \"About\"",
      "FONT 9, \"MS Gothic\"",
      "BEGIN",
      "    DEFPUSHBUTTON   \"OK\",IDOK,129,7,50,14",
      "    EDITTEXT        IDC_NAME,7,7,100,14,ES_AUTOHSCROLL | WS_TABSTOP",
      "    LTEXT           \"Static\",IDC_STATIC,7,30,100,8",
      "END",
      "IDI_APP ICON DISCARDABLE \"res\\\\app.ico\"",
      "#endif    // Japanese resources",
  };
  std::string script;
  for (const char* line : lines) script += std::string(line) + "\r\n";
  dir.Write("App.rc", script);
  rc::ResourceCompiler c;
  c.AddIncludeFolder(std::filesystem::path(WG_SOURCE_DIR) / "platform" / "include");
  ASSERT_NO_THROW(c.CompileFile(dir / "App.rc"));
  std::vector<std::pair<uint16_t, uint16_t>> kept;
  for (const rc::Resource& r : c.Resources())
    if (r.type != rc::kIcon) kept.emplace_back(r.type, r.id);
  EXPECT_EQ(kept, (std::vector<std::pair<uint16_t, uint16_t>>{{rc::kMenu, 101}, {rc::kDialog, 102}, {rc::kGroupIcon, 103}}));
  // The script's literals are Shift-JIS, as the tests' are: after its
  // #pragma code_page(932) they are read as such.
  const std::u16string shown = u"表示(&V)";
  std::vector<uint8_t> wanted;
  for (char16_t ch : shown) {
    wanted.push_back(uint8_t(ch & 0xFF));
    wanted.push_back(uint8_t(ch >> 8));
  }
  const std::vector<uint8_t>& menu = c.Resources()[0].data;
  EXPECT_NE(std::search(menu.begin(), menu.end(), wanted.begin(), wanted.end()), menu.end());
  int64_t value = 0;
  ASSERT_TRUE(c.Symbol("IDM_ABOUT", &value));
  EXPECT_EQ(value, 40002);
  // The layer's header gave its values: WM_USER comes from <windows.h> alone.
  ASSERT_TRUE(c.Symbol("WM_USER", &value));
  EXPECT_EQ(value, 0x400);
  EXPECT_FALSE(c.Symbol("_APS_NEXT_RESOURCE_VALUE", &value));

  // Without the include path <windows.h> is not found, and says so.
  rc::ResourceCompiler bare;
  try {
    bare.CompileFile(dir / "App.rc");
    ADD_FAILURE() << "compiled without the include path";
  } catch (const rc::CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("windows.h"), std::string::npos) << e.what();
  }
}

// #if takes the preprocessor's integer expressions whole: every operator,
// macros whose text is an expression, and names that are no macro as 0.
TEST(ResourceCompiler, ConditionsTakeTheWholeIntegerExpressionsOfThePreprocessor) {
  struct Case {
    const char* condition;
    bool holds;
  } cases[] = {
      {"1 + 2 * 3 == 7", true},
      {"(1 + 2) * 3 == 7", false},
      {"!defined(NOWHERE) && (1 << 4) == 16", true},
      {"!defined NOWHERE", true},
      {"FOUR > 3 || NOWHERE", true},
      {"NOWHERE", false},
      {"TWELVE == 12 && TWELVE / 5 == 2 && TWELVE % 5 == 2", true},
      {"-1 < 0 && ~0 == -1", true},
      {"FOUR >= 4 && FOUR <= 4 && !(FOUR > 4) && !(FOUR < 4) && FOUR != 5", true},
      {"(0x30 & 0x10) && (5 ^ 1) == 4 && (4 | 1) == 5 && (16 >> 2) == 4", true},
      {"FOUR == 4 ? 0 : 1", false},
      {"'A' == 65", true},
      {"0L || 0x0u", false},
      {"defined(FOUR) && defined TWELVE", true},
  };
  for (const Case& c : cases) {
    const std::string script = std::string("#define FOUR 4\n#define TWELVE (FOUR * 3)\n#if ") + c.condition +
                               "\n1 MENU { MENUITEM \"yes\", 1 }\n#else\n1 MENU { MENUITEM \"no\", 2 }\n#endif\n";
    rc::ResourceCompiler compiler;
    ASSERT_NO_THROW(compiler.CompileText(script, "t.rc", ".")) << c.condition;
    ASSERT_EQ(compiler.Resources().size(), 1u);
    EXPECT_EQ(U16(compiler.Resources()[0].data, 6), c.holds ? 1 : 2) << c.condition;
  }
  for (const char* bad : {"1 +", "(1", "1 / 0", "FOUR(2)", "1 $ 2"}) {
    rc::ResourceCompiler compiler;
    try {
      compiler.CompileText(std::string("#if ") + bad + "\n#endif\n1 MENU { MENUITEM \"a\", 1 }", "t.rc", ".");
      ADD_FAILURE() << "accepted #if " << bad;
    } catch (const rc::CompileError& e) {
      EXPECT_NE(std::string(e.what()).find("t.rc:1: cannot evaluate #if"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
