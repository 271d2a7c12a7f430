#include "tools/rc/resource_compiler.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/rc/dialog_parser.h"
#include "tools/rc/file_resource_reader.h"
#include "tools/rc/menu_parser.h"
#include "tools/rc/script_lexer.h"

namespace rc {
namespace {

// ---- Constants of the statements -------------------------------------------
// Documented values of the window, dialog and control styles, virtual keys
// and dialog ids a script may name without including a header.
const std::pair<const char*, int64_t> kBuiltinSymbols[] = {
    {"WS_OVERLAPPED", 0x00000000},    {"WS_POPUP", 0x80000000},        {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},      {"WS_VISIBLE", 0x10000000},      {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},  {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},       {"WS_BORDER", 0x00800000},       {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},       {"WS_HSCROLL", 0x00100000},      {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},    {"WS_GROUP", 0x00020000},        {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},   {"WS_MAXIMIZEBOX", 0x00010000},  {"WS_SIZEBOX", 0x00040000},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
    {"WS_EX_DLGMODALFRAME", 0x1},     {"WS_EX_NOPARENTNOTIFY", 0x4},   {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10},      {"WS_EX_TRANSPARENT", 0x20},     {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100},      {"WS_EX_CLIENTEDGE", 0x200},     {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_RIGHT", 0x1000},          {"WS_EX_LEFT", 0x0},             {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000},    {"WS_EX_APPWINDOW", 0x40000},
    {"DS_ABSALIGN", 0x01},            {"DS_SYSMODAL", 0x02},           {"DS_3DLOOK", 0x04},
    {"DS_FIXEDSYS", 0x08},            {"DS_NOFAILCREATE", 0x10},       {"DS_LOCALEDIT", 0x20},
    {"DS_SETFONT", 0x40},             {"DS_MODALFRAME", 0x80},         {"DS_NOIDLEMSG", 0x100},
    {"DS_SETFOREGROUND", 0x200},      {"DS_CONTROL", 0x400},           {"DS_CENTER", 0x800},
    {"DS_CENTERMOUSE", 0x1000},       {"DS_CONTEXTHELP", 0x2000},      {"DS_SHELLFONT", 0x48},
    {"ES_LEFT", 0x0},                 {"ES_CENTER", 0x1},              {"ES_RIGHT", 0x2},
    {"ES_MULTILINE", 0x4},            {"ES_UPPERCASE", 0x8},           {"ES_LOWERCASE", 0x10},
    {"ES_PASSWORD", 0x20},            {"ES_AUTOVSCROLL", 0x40},        {"ES_AUTOHSCROLL", 0x80},
    {"ES_NOHIDESEL", 0x100},          {"ES_OEMCONVERT", 0x400},        {"ES_READONLY", 0x800},
    {"ES_WANTRETURN", 0x1000},        {"ES_NUMBER", 0x2000},
    {"BS_PUSHBUTTON", 0x0},           {"BS_DEFPUSHBUTTON", 0x1},       {"BS_CHECKBOX", 0x2},
    {"BS_AUTOCHECKBOX", 0x3},         {"BS_RADIOBUTTON", 0x4},         {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},           {"BS_GROUPBOX", 0x7},            {"BS_USERBUTTON", 0x8},
    {"BS_AUTORADIOBUTTON", 0x9},      {"BS_OWNERDRAW", 0xB},           {"BS_LEFTTEXT", 0x20},
    {"BS_TEXT", 0x0},                 {"BS_ICON", 0x40},               {"BS_BITMAP", 0x80},
    {"BS_LEFT", 0x100},               {"BS_RIGHT", 0x200},             {"BS_CENTER", 0x300},
    {"BS_TOP", 0x400},                {"BS_BOTTOM", 0x800},            {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000},          {"BS_MULTILINE", 0x2000},        {"BS_NOTIFY", 0x4000},
    {"BS_FLAT", 0x8000},
    {"SS_LEFT", 0x0},                 {"SS_CENTER", 0x1},              {"SS_RIGHT", 0x2},
    {"SS_ICON", 0x3},                 {"SS_BLACKRECT", 0x4},           {"SS_GRAYRECT", 0x5},
    {"SS_WHITERECT", 0x6},            {"SS_BLACKFRAME", 0x7},          {"SS_GRAYFRAME", 0x8},
    {"SS_WHITEFRAME", 0x9},           {"SS_SIMPLE", 0xB},              {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_OWNERDRAW", 0xD},            {"SS_BITMAP", 0xE},              {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11},          {"SS_ETCHEDFRAME", 0x12},        {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},             {"SS_CENTERIMAGE", 0x200},       {"SS_SUNKEN", 0x1000},
    {"LBS_NOTIFY", 0x1},              {"LBS_SORT", 0x2},               {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", 0x8},         {"LBS_OWNERDRAWFIXED", 0x10},    {"LBS_OWNERDRAWVARIABLE", 0x20},
    {"LBS_HASSTRINGS", 0x40},         {"LBS_USETABSTOPS", 0x80},       {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_MULTICOLUMN", 0x200},       {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_DISABLENOSCROLL", 0x1000},  {"LBS_NODATA", 0x2000},          {"LBS_NOSEL", 0x4000},
    {"LBS_STANDARD", 0x00A00003},
    {"CBS_SIMPLE", 0x1},              {"CBS_DROPDOWN", 0x2},           {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_OWNERDRAWFIXED", 0x10},     {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80},         {"CBS_SORT", 0x100},             {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400},  {"CBS_DISABLENOSCROLL", 0x800},  {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
    {"SBS_HORZ", 0x0},                {"SBS_VERT", 0x1},               {"SBS_TOPALIGN", 0x2},
    {"SBS_LEFTALIGN", 0x2},           {"SBS_BOTTOMALIGN", 0x4},        {"SBS_RIGHTALIGN", 0x4},
    {"SBS_SIZEBOX", 0x8},             {"SBS_SIZEGRIP", 0x10},
    {"IDOK", 1},                      {"IDCANCEL", 2},                 {"IDABORT", 3},
    {"IDRETRY", 4},                   {"IDIGNORE", 5},                 {"IDYES", 6},
    {"IDNO", 7},                      {"IDCLOSE", 8},                  {"IDHELP", 9},
    {"IDC_STATIC", -1},
    {"VK_BACK", 0x08},                {"VK_TAB", 0x09},                {"VK_CLEAR", 0x0C},
    {"VK_RETURN", 0x0D},              {"VK_SHIFT", 0x10},              {"VK_CONTROL", 0x11},
    {"VK_MENU", 0x12},                {"VK_PAUSE", 0x13},              {"VK_CAPITAL", 0x14},
    {"VK_ESCAPE", 0x1B},              {"VK_SPACE", 0x20},              {"VK_PRIOR", 0x21},
    {"VK_NEXT", 0x22},                {"VK_END", 0x23},                {"VK_HOME", 0x24},
    {"VK_LEFT", 0x25},                {"VK_UP", 0x26},                 {"VK_RIGHT", 0x27},
    {"VK_DOWN", 0x28},                {"VK_SNAPSHOT", 0x2C},           {"VK_INSERT", 0x2D},
    {"VK_DELETE", 0x2E},              {"VK_HELP", 0x2F},               {"VK_NUMPAD0", 0x60},
    {"VK_NUMPAD1", 0x61},             {"VK_NUMPAD2", 0x62},            {"VK_NUMPAD3", 0x63},
    {"VK_NUMPAD4", 0x64},             {"VK_NUMPAD5", 0x65},            {"VK_NUMPAD6", 0x66},
    {"VK_NUMPAD7", 0x67},             {"VK_NUMPAD8", 0x68},            {"VK_NUMPAD9", 0x69},
    {"VK_MULTIPLY", 0x6A},            {"VK_ADD", 0x6B},                {"VK_SEPARATOR", 0x6C},
    {"VK_SUBTRACT", 0x6D},            {"VK_DECIMAL", 0x6E},            {"VK_DIVIDE", 0x6F},
    {"VK_F1", 0x70},                  {"VK_F2", 0x71},                 {"VK_F3", 0x72},
    {"VK_F4", 0x73},                  {"VK_F5", 0x74},                 {"VK_F6", 0x75},
    {"VK_F7", 0x76},                  {"VK_F8", 0x77},                 {"VK_F9", 0x78},
    {"VK_F10", 0x79},                 {"VK_F11", 0x7A},                {"VK_F12", 0x7B},
};

bool IsMemoryOption(const std::string& w) {
  return w == "DISCARDABLE" || w == "PRELOAD" || w == "LOADONCALL" || w == "MOVEABLE" || w == "FIXED" ||
         w == "PURE" || w == "IMPURE";
}

}  // namespace

std::u16string Utf8ToUtf16(const std::string& s) {
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      throw CompileError("malformed UTF-8 text");
    }
    if (i + extra >= s.size() && extra) throw CompileError("malformed UTF-8 text");
    for (int k = 1; k <= extra; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) throw CompileError("malformed UTF-8 text");
      cp = (cp << 6) | (d & 0x3F);
    }
    i += 1 + extra;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

ResourceCompiler::ResourceCompiler() {
  for (const auto& [name, value] : kBuiltinSymbols) symbols_.values[name] = value;
  // What the platform's compiler defines for the scripts and headers it
  // reads (headers shield their C code with #ifndef RC_INVOKED).
  for (const char* name : {"RC_INVOKED", "_WIN32"}) {
    symbols_.values[name] = 1;
    symbols_.macros.insert(name);
    symbols_.bodies[name] = "1";
  }
}

void ResourceCompiler::AddIncludeFolder(const std::filesystem::path& folder) { symbols_.includePath.push_back(folder); }

bool ResourceCompiler::Symbol(const std::string& name, int64_t* value) const {
  auto it = symbols_.values.find(name);
  if (it == symbols_.values.end()) return false;
  *value = it->second;
  return true;
}

void ResourceCompiler::CompileFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CompileError("cannot read " + path.string());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  CompileText(text, path.string(), path.parent_path());
}

void ResourceCompiler::CompileText(const std::string& text, const std::string& sourceName,
                                   const std::filesystem::path& folder) {
  CompileScript(text, sourceName, folder, 0);
}

void ResourceCompiler::CompileScript(std::string text, const std::string& sourceName,
                                     const std::filesystem::path& folder, int includeDepth) {
  // An included script is compiled as part of this one: its resources are
  // kept, and anything in it that is not a resource statement is an error
  // naming its own file and line. Of a C header or source file only the
  // preprocessor lines count.
  auto include = [this](const std::filesystem::path& path, std::string body, int depth) {
    CompileScript(std::move(body), path.string(), path.parent_path(), depth);
  };
  std::string extension = std::filesystem::path(sourceName).extension().string();
  for (char& ch : extension) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  const bool header = includeDepth > 0 && (extension == ".h" || extension == ".c" || extension == ".hpp" ||
                                           extension == ".hh" || extension == ".hxx");
  ScriptLexer lex(symbols_, sourceName, folder, std::move(text), include, includeDepth, header);
  Statements(lex);
}

void ResourceCompiler::Statements(ScriptLexer& lex) {
  MenuParser menus(lex);
  DialogParser dialogs(lex);
  FileResourceReader files(
      lex, [this](Resource r, const std::string& where) { Add(std::move(r), where); }, &nextImageId_);
  for (;;) {
    Token t = lex.Next();
    if (t.kind == Token::End) return;
    if (lex.IsKeyword(t, "LANGUAGE")) {
      lex.Term();
      lex.Expect(',');
      lex.Term();
      continue;
    }
    if (lex.IsKeyword(t, "STRINGTABLE")) lex.Fail("STRINGTABLE is not supported", t.line);
    Resource r;
    if (t.kind == Token::Number) {
      if (t.number <= 0 || t.number > 0xFFFF) lex.Fail("resource ids are 1-65535", t.line);
      r.id = uint16_t(t.number);
    } else if (t.kind == Token::Name && symbols_.values.count(t.text)) {
      r.id = uint16_t(symbols_.values[t.text]);
    } else if (t.kind == Token::Name || t.kind == Token::String) {
      r.name = Upper(t.text);
      for (char ch : r.name)
        if (!std::isalnum(uint8_t(ch)) && ch != '_' && ch != '.' && ch != '-')
          lex.Fail("resource names are letters, digits, '_', '.' and '-'", t.line);
    } else {
      lex.Fail("expected a resource name", t.line);
    }
    Token type = lex.Next();
    if (type.kind != Token::Name) lex.Fail("expected a resource type", type.line);
    const std::string kind = Upper(type.text);
    const std::string where = lex.Source() + ":" + std::to_string(t.line);
    while (lex.Peek().kind == Token::Name && IsMemoryOption(Upper(lex.Peek().text))) lex.Next();
    if (kind == "MENU" || kind == "MENUEX") {
      r.type = kMenu;
      r.data = kind == "MENU" ? menus.Menu() : menus.MenuEx();
      Add(std::move(r), where);
    } else if (kind == "ACCELERATORS") {
      r.type = kAccelerator;
      r.data = menus.Accelerators();
      Add(std::move(r), where);
    } else if (kind == "DIALOG" || kind == "DIALOGEX") {
      r.type = kDialog;
      r.data = dialogs.Dialog(kind == "DIALOGEX");
      Add(std::move(r), where);
    } else if (kind == "ICON" || kind == "CURSOR") {
      files.ImageGroup(std::move(r), kind == "CURSOR", t.line);
    } else if (kind == "BITMAP") {
      r.type = kBitmap;
      r.data = files.Bitmap(t.line);
      Add(std::move(r), where);
    } else {
      lex.Fail("unsupported resource type " + type.text, type.line);
    }
  }
}

void ResourceCompiler::Add(Resource r, const std::string& where) {
  for (const Resource& old : resources_)
    if (old.type == r.type && old.id == r.id && old.name == r.name)
      throw CompileError(where + ": resource " + (r.name.empty() ? std::to_string(r.id) : r.name) +
                         " of this type is defined twice");
  resources_.push_back(std::move(r));
}

std::string ResourceCompiler::EmitCpp(const std::string& module) const {
  if (resources_.empty()) throw CompileError("the script defines no resources");
  std::ostringstream out;
  out << "// Resources of " << module << ", written by the resource compiler; do not edit.\n";
  out << "#include \"platform/resources/resource_table.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < resources_.size(); ++i) {
    out << "alignas(4) const unsigned char kData" << i << "[] = {";
    const auto& d = resources_[i].data;
    for (size_t k = 0; k < d.size(); ++k) {
      if (k % 16 == 0) out << "\n   ";
      out << ' ' << unsigned(d[k]) << ',';
    }
    out << "\n};\n";
  }
  out << "\nconst plat::res::ResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < resources_.size(); ++i) {
    const Resource& r = resources_[i];
    out << "    {" << r.type << ", " << r.id << ", ";
    if (r.name.empty())
      out << "nullptr";
    else
      out << '"' << r.name << '"';
    out << ", kData" << i << ", sizeof kData" << i << "},\n";
  }
  out << "};\n\n";
  out << "const plat::res::ResourceTable kTable{\"" << module << "\", kEntries, sizeof kEntries / sizeof kEntries[0]};\n";
  out << "const plat::res::TableRegistration kRegistration(&kTable);\n\n}  // namespace\n";
  return out.str();
}

}  // namespace rc
