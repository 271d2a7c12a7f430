// Templates of the .x format: their members (primitive or template-typed,
// single or arrays of fixed or member-given size) and which children their
// data objects may hold.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dxfile/tokenizer.h"

namespace plat::dxfile {

struct Template;

struct Dimension {
  bool byMember = false;
  uint32_t fixed = 0;  // the size, when not given by a member
  size_t member = 0;   // index of the earlier member that gives the size
};

struct Member {
  std::shared_ptr<const Template> type;  // null for a primitive
  Prim prim = Prim::Void;
  std::string name;                      // may be empty
  std::vector<Dimension> dims;           // empty: one value, not an array
};

struct AllowedChild {
  std::string name;
  bool hasId = false;
  GUID id{};
};

enum class Children { None, Any, Listed };

struct Template {
  std::string name;
  GUID id{};
  std::vector<Member> members;
  Children children = Children::None;
  std::vector<AllowedChild> allowed;
  // Whether a data object of this template reads any value at all; arrays of
  // templates that read none take no input and no bytes.
  bool readsValues = false;
  int depth = 1;  // nesting of template-typed members, 1 for primitives only

  bool Allows(const Template& child) const;
};

// The templates known to a file object or to one file being read, by name.
class TemplateSet {
 public:
  std::shared_ptr<const Template> Find(std::string_view name) const;
  // A template of the same name is replaced; objects already read keep theirs.
  void Add(std::shared_ptr<const Template> t);
  size_t size() const { return byName_.size(); }
  const std::map<std::string, std::shared_ptr<const Template>, std::less<>>& all() const { return byName_; }

 private:
  std::map<std::string, std::shared_ptr<const Template>, std::less<>> byName_;
};

// Reads one template after its TEMPLATE token. Member types must be known
// already: a template cannot use itself or a later one.
HRESULT ParseTemplate(Tokenizer& tokens, const TemplateSet& known, std::shared_ptr<const Template>* out);

// Bytes a primitive takes in a data object (strings are pointers).
size_t PrimitiveSize(Prim prim);
bool IsIntegerPrim(Prim prim);

}  // namespace plat::dxfile
