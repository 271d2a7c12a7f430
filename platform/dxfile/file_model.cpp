#include "platform/dxfile/file_model.h"

#include <cstring>

#include "win/dxfile.h"

namespace plat::dxfile {

namespace {

// Data objects nest at most this deep; it bounds the recursion of reading
// whatever a damaged file holds. Real models nest a few dozen frames.
constexpr int kMaxNesting = 512;

enum class Want { Integer, Float, String };

class Reader {
 public:
  Reader(Tokenizer& tokens, FileModel& model) : tokens_(tokens), model_(model) {}

  HRESULT ReadAll(bool templatesOnly) {
    for (;;) {
      Token t;
      HRESULT hr = tokens_.Next(&t);
      if (FAILED(hr)) return hr;
      if (t.kind == Tok::End) return DXFILE_OK;
      if (t.kind == Tok::Template) {
        std::shared_ptr<const Template> tpl;
        if (FAILED(hr = ParseTemplate(tokens_, model_.templates, &tpl))) return hr;
        model_.templates.Add(std::move(tpl));
        continue;
      }
      if (t.kind != Tok::Name || templatesOnly) return DXFILEERR_PARSEERROR;
      DataObject* object = nullptr;
      if (FAILED(hr = ReadObject(t.text, 0, nullptr, &object))) return hr;
      model_.top.push_back(object);
    }
  }

 private:
  bool ListLeft() const {
    return (list_.kind == Tok::IntList || list_.kind == Tok::FloatList) && listPos_ < list_.count;
  }

  // The next value of the data: from the current binary list, or the next
  // number or string token; separators between values are passed over.
  HRESULT NextValue(Want want, int64_t* whole, double* real, std::string_view* text) {
    for (;;) {
      if (list_.kind == Tok::IntList && listPos_ < list_.count) {
        if (want == Want::String) return DXFILEERR_PARSEERROR;
        const uint32_t v = ListInteger(list_, listPos_++);
        if (want == Want::Integer) {
          *whole = v;
        } else {
          // Binary floats come in float lists only.
          return DXFILEERR_PARSEERROR;
        }
        return DXFILE_OK;
      }
      if (list_.kind == Tok::FloatList && listPos_ < list_.count) {
        if (want != Want::Float) return DXFILEERR_PARSEERROR;
        *real = ListFloat(list_, listPos_++);
        return DXFILE_OK;
      }
      Token t;
      HRESULT hr = tokens_.Peek(&t);
      if (FAILED(hr)) return hr;
      switch (t.kind) {
        case Tok::Comma:
        case Tok::Semicolon:
          tokens_.Next(&t);
          continue;
        case Tok::IntList:
        case Tok::FloatList:
          tokens_.Next(&list_);
          listPos_ = 0;
          continue;
        case Tok::Integer:
          if (want == Want::String) return DXFILEERR_PARSEERROR;
          tokens_.Next(&t);
          if (want == Want::Integer)
            *whole = t.whole;
          else
            *real = double(t.whole);
          return DXFILE_OK;
        case Tok::Real:
          if (want != Want::Float) return DXFILEERR_PARSEERROR;
          tokens_.Next(&t);
          *real = t.real;
          return DXFILE_OK;
        case Tok::String:
          if (want != Want::String) return DXFILEERR_PARSEERROR;
          tokens_.Next(&t);
          *text = t.text;
          return DXFILE_OK;
        default:
          // A brace, a child or the end where a value belongs: too few values.
          return DXFILEERR_PARSEERROR;
      }
    }
  }

  template <class T>
  static void Append(DataObject& obj, T value) {
    const size_t at = obj.data.size();
    obj.data.resize(at + sizeof(T));
    std::memcpy(obj.data.data() + at, &value, sizeof(T));
  }

  HRESULT ReadPrimitive(Prim prim, DataObject& obj, uint32_t* asInteger) {
    int64_t whole = 0;
    double real = 0;
    std::string_view text;
    HRESULT hr;
    if (IsIntegerPrim(prim)) {
      if (FAILED(hr = NextValue(Want::Integer, &whole, &real, &text))) return hr;
      if (whole < -2147483648LL || whole > 0xFFFFFFFFLL) return DXFILEERR_PARSEERROR;
      const uint32_t v = uint32_t(whole);
      *asInteger = v;
      switch (prim) {
        case Prim::Word:
        case Prim::Sword: Append(obj, uint16_t(v)); break;
        case Prim::Char:
        case Prim::Uchar: Append(obj, uint8_t(v)); break;
        default: Append(obj, v); break;
      }
      return DXFILE_OK;
    }
    if (prim == Prim::Float || prim == Prim::Double) {
      if (FAILED(hr = NextValue(Want::Float, &whole, &real, &text))) return hr;
      if (prim == Prim::Float)
        Append(obj, float(real));
      else
        Append(obj, real);
      return DXFILE_OK;
    }
    if (FAILED(hr = NextValue(Want::String, &whole, &real, &text))) return hr;
    obj.strings.emplace_back(text);
    Append(obj, obj.strings.back().c_str());
    return DXFILE_OK;
  }

  // One instance of a template's members, appended to the object's bytes.
  HRESULT ReadInstance(const Template& t, DataObject& obj, std::vector<MemberSpan>* spans) {
    std::vector<uint32_t> sizes(t.members.size(), 0);
    for (size_t i = 0; i < t.members.size(); ++i) {
      const Member& m = t.members[i];
      const size_t start = obj.data.size();
      uint64_t count = 1;
      for (const Dimension& d : m.dims) {
        count *= d.byMember ? sizes[d.member] : d.fixed;
        // More values than any file can hold.
        if (count > 0xFFFFFFFFull) return DXFILEERR_BADARRAYSIZE;
      }
      if (m.type && !m.type->readsValues) count = 0;
      for (uint64_t k = 0; k < count; ++k) {
        HRESULT hr = m.type ? ReadInstance(*m.type, obj, nullptr) : ReadPrimitive(m.prim, obj, &sizes[i]);
        if (FAILED(hr)) return hr;
      }
      if (spans) spans->push_back({start, obj.data.size() - start});
    }
    return DXFILE_OK;
  }

  HRESULT ReadReference(DataObject& obj) {
    Child ref;
    Token t;
    HRESULT hr = tokens_.Next(&t);
    if (FAILED(hr)) return hr;
    if (t.kind == Tok::Name) {
      ref.refName = std::string(t.text);
      if (FAILED(hr = tokens_.Next(&t))) return hr;
    }
    if (t.kind == Tok::Guid) {
      ref.refHasId = true;
      ref.refId = t.guid;
      if (FAILED(hr = tokens_.Next(&t))) return hr;
    }
    if (t.kind != Tok::CBrace) return DXFILEERR_PARSEERROR;
    obj.children.push_back(std::move(ref));
    return DXFILE_OK;
  }

  HRESULT ReadObject(std::string_view typeName, int depth, const Template* parent, DataObject** out) {
    if (depth > kMaxNesting) return DXFILEERR_PARSEERROR;
    std::shared_ptr<const Template> type = model_.templates.Find(typeName);
    if (!type) return DXFILEERR_NOTEMPLATE;
    if (parent && !parent->Allows(*type)) return DXFILEERR_BADOBJECT;
    DataObject& obj = model_.objects.emplace_back();
    obj.type = type;

    Token t;
    HRESULT hr = tokens_.Next(&t);
    if (FAILED(hr)) return hr;
    if (t.kind == Tok::Name) {
      obj.name = std::string(t.text);
      if (FAILED(hr = tokens_.Next(&t))) return hr;
    }
    if (t.kind != Tok::OBrace) return DXFILEERR_PARSEERROR;
    if (FAILED(hr = tokens_.Peek(&t))) return hr;
    if (t.kind == Tok::Guid) {
      tokens_.Next(&t);
      obj.hasId = true;
      obj.id = t.guid;
    }

    list_ = Token{};
    if (FAILED(hr = ReadInstance(*type, obj, &obj.members))) return hr;
    // Values beyond what the template takes: a count that is too small.
    if (ListLeft()) return DXFILEERR_PARSEERROR;
    list_ = Token{};

    for (;;) {
      if (FAILED(hr = tokens_.Next(&t))) return hr;
      switch (t.kind) {
        case Tok::Comma:
        case Tok::Semicolon:
          continue;
        case Tok::IntList:
        case Tok::FloatList:
          if (t.count != 0) return DXFILEERR_PARSEERROR;
          continue;
        case Tok::OBrace:
          if (type->children == Children::None) return DXFILEERR_BADOBJECT;
          if (FAILED(hr = ReadReference(obj))) return hr;
          continue;
        case Tok::Name: {
          DataObject* child = nullptr;
          if (FAILED(hr = ReadObject(t.text, depth + 1, type.get(), &child))) return hr;
          Child c;
          c.object = child;
          obj.children.push_back(std::move(c));
          continue;
        }
        case Tok::CBrace:
          obj.complete = true;
          *out = &obj;
          return DXFILE_OK;
        default:
          return DXFILEERR_PARSEERROR;
      }
    }
  }

  Tokenizer& tokens_;
  FileModel& model_;
  Token list_;
  uint32_t listPos_ = 0;
};

}  // namespace

DataObject* FileModel::Resolve(const Child& reference) {
  if (reference.object) return reference.object;
  if (reference.refName.empty() && !reference.refHasId) return nullptr;
  for (DataObject& o : objects) {
    if (!o.complete) continue;
    if (!reference.refName.empty() && o.name != reference.refName) continue;
    if (reference.refHasId && !(o.hasId && o.id == reference.refId)) continue;
    return &o;
  }
  return nullptr;
}

HRESULT ReadXFile(std::string_view bytes, bool templatesOnly, FileModel* model) {
  Tokenizer tokens;
  HRESULT hr = tokens.Open(bytes);
  if (FAILED(hr)) return hr;
  Reader reader(tokens, *model);
  model->error = reader.ReadAll(templatesOnly);
  return DXFILE_OK;
}

}  // namespace plat::dxfile
