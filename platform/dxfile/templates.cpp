#include "platform/dxfile/templates.h"

#include "win/dxfile.h"

namespace plat::dxfile {

namespace {

// Template-typed members nest at most this deep; it keeps the recursion of
// reading a data object bounded whatever a damaged file declares.
constexpr int kMaxDepth = 64;

HRESULT Expect(Tokenizer& tokens, Tok kind, Token* out = nullptr) {
  Token t;
  HRESULT hr = tokens.Next(&t);
  if (FAILED(hr)) return hr;
  if (t.kind != kind) return DXFILEERR_PARSEERROR;
  if (out) *out = t;
  return DXFILE_OK;
}

HRESULT ParseRestriction(Tokenizer& tokens, Template* t) {
  Token tok;
  HRESULT hr = tokens.Next(&tok);
  if (FAILED(hr)) return hr;
  if (tok.kind == Tok::Dot) {
    for (int i = 0; i < 2; ++i)
      if (FAILED(hr = Expect(tokens, Tok::Dot))) return hr;
    t->children = Children::Any;
    if (FAILED(hr = Expect(tokens, Tok::CBracket))) return hr;
    return Expect(tokens, Tok::CBrace);
  }
  t->children = Children::Listed;
  for (;; hr = tokens.Next(&tok)) {
    if (FAILED(hr)) return hr;
    if (tok.kind == Tok::CBracket) break;
    if (tok.kind == Tok::Comma) continue;
    if (tok.kind == Tok::Guid && !t->allowed.empty() && !t->allowed.back().hasId) {
      t->allowed.back().hasId = true;
      t->allowed.back().id = tok.guid;
      continue;
    }
    if (tok.kind != Tok::Name) return DXFILEERR_PARSEERROR;
    t->allowed.push_back({std::string(tok.text), false, {}});
  }
  if (t->allowed.empty()) return DXFILEERR_PARSEERROR;
  return Expect(tokens, Tok::CBrace);
}

}  // namespace

size_t PrimitiveSize(Prim prim) {
  switch (prim) {
    case Prim::Word:
    case Prim::Sword: return 2;
    case Prim::Dword:
    case Prim::Sdword:
    case Prim::Float: return 4;
    case Prim::Double: return 8;
    case Prim::Char:
    case Prim::Uchar: return 1;
    case Prim::String:
    case Prim::Cstring:
    case Prim::Unicode: return sizeof(char*);
    case Prim::Void: return 0;
  }
  return 0;
}

bool IsIntegerPrim(Prim prim) {
  return prim == Prim::Word || prim == Prim::Dword || prim == Prim::Char || prim == Prim::Uchar ||
         prim == Prim::Sword || prim == Prim::Sdword;
}

bool Template::Allows(const Template& child) const {
  if (children == Children::Any) return true;
  if (children == Children::None) return false;
  for (const AllowedChild& a : allowed) {
    if (a.hasId ? a.id == child.id : a.name == child.name) return true;
  }
  return false;
}

std::shared_ptr<const Template> TemplateSet::Find(std::string_view name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

void TemplateSet::Add(std::shared_ptr<const Template> t) { byName_[t->name] = std::move(t); }

HRESULT ParseTemplate(Tokenizer& tokens, const TemplateSet& known, std::shared_ptr<const Template>* out) {
  auto t = std::make_shared<Template>();
  Token tok;
  HRESULT hr = Expect(tokens, Tok::Name, &tok);
  if (FAILED(hr)) return hr;
  t->name = std::string(tok.text);
  if (FAILED(hr = Expect(tokens, Tok::OBrace))) return hr;
  if (FAILED(hr = Expect(tokens, Tok::Guid, &tok))) return hr;
  t->id = tok.guid;

  auto memberIndex = [&](std::string_view name) -> long {
    for (size_t i = 0; i < t->members.size(); ++i)
      if (!name.empty() && t->members[i].name == name) return long(i);
    return -1;
  };
  auto resolveType = [&](const Token& typeTok, Member* m) -> HRESULT {
    if (typeTok.kind == Tok::Primitive) {
      // VOID holds nothing and UNICODE text is not read by this layer.
      if (typeTok.prim == Prim::Void || typeTok.prim == Prim::Unicode) return DXFILEERR_BADTYPE;
      m->prim = typeTok.prim;
      return DXFILE_OK;
    }
    if (typeTok.kind != Tok::Name) return DXFILEERR_PARSEERROR;
    m->type = known.Find(typeTok.text);
    if (!m->type) return DXFILEERR_NOTEMPLATE;
    if (m->type->depth + 1 > kMaxDepth) return DXFILEERR_BADTYPE;
    t->depth = std::max(t->depth, m->type->depth + 1);
    return DXFILE_OK;
  };

  for (;;) {
    if (FAILED(hr = tokens.Next(&tok))) return hr;
    if (tok.kind == Tok::CBrace) break;
    if (tok.kind == Tok::OBracket) {
      if (FAILED(hr = ParseRestriction(tokens, t.get()))) return hr;
      break;
    }
    Member m;
    if (tok.kind == Tok::Array) {
      Token typeTok;
      if (FAILED(hr = tokens.Next(&typeTok))) return hr;
      if (FAILED(hr = resolveType(typeTok, &m))) return hr;
      if (FAILED(hr = Expect(tokens, Tok::Name, &tok))) return hr;
      m.name = std::string(tok.text);
      for (;;) {
        if (FAILED(hr = tokens.Next(&tok))) return hr;
        if (tok.kind == Tok::Semicolon && !m.dims.empty()) break;
        if (tok.kind != Tok::OBracket) return DXFILEERR_PARSEERROR;
        Token size;
        if (FAILED(hr = tokens.Next(&size))) return hr;
        Dimension d;
        if (size.kind == Tok::Integer) {
          if (size.whole < 0 || size.whole > 0xFFFFFFFFLL) return DXFILEERR_BADARRAYSIZE;
          d.fixed = uint32_t(size.whole);
        } else if (size.kind == Tok::Name) {
          // The size comes from an earlier whole-number member of this template.
          const long index = memberIndex(size.text);
          if (index < 0) return DXFILEERR_BADARRAYSIZE;
          const Member& sizer = t->members[size_t(index)];
          if (sizer.type || !sizer.dims.empty() || !IsIntegerPrim(sizer.prim)) return DXFILEERR_BADARRAYSIZE;
          d.byMember = true;
          d.member = size_t(index);
        } else {
          return DXFILEERR_PARSEERROR;
        }
        m.dims.push_back(d);
        if (FAILED(hr = Expect(tokens, Tok::CBracket))) return hr;
      }
    } else {
      if (FAILED(hr = resolveType(tok, &m))) return hr;
      if (FAILED(hr = tokens.Next(&tok))) return hr;
      if (tok.kind == Tok::Name) {
        m.name = std::string(tok.text);
        if (FAILED(hr = tokens.Next(&tok))) return hr;
      }
      if (tok.kind != Tok::Semicolon) return DXFILEERR_PARSEERROR;
    }
    bool reads = !m.type || m.type->readsValues;
    for (const Dimension& d : m.dims)
      if (!d.byMember && d.fixed == 0) reads = false;
    if (reads) t->readsValues = true;
    if (!m.name.empty() && memberIndex(m.name) >= 0) return DXFILEERR_PARSEERROR;
    t->members.push_back(std::move(m));
  }
  *out = std::move(t);
  return DXFILE_OK;
}

}  // namespace plat::dxfile
