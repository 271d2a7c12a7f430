// A .x file read whole: its data objects in file order with their members'
// bytes, children and references. The COM objects of the library hand out
// views of it and keep it alive.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dxfile/templates.h"
#include "win/dxfile.h"

namespace plat::dxfile {

struct DataObject;

// A child of a data object: an embedded object, or a reference by name
// and/or id to another object of the file.
struct Child {
  DataObject* object = nullptr;  // null for a reference
  std::string refName;
  bool refHasId = false;
  GUID refId{};
};

struct MemberSpan {
  size_t offset = 0;
  size_t size = 0;
};

struct DataObject {
  std::shared_ptr<const Template> type;
  std::string name;  // empty when unnamed
  bool hasId = false;
  GUID id{};
  std::vector<uint8_t> data;        // members packed as the template lays them out
  std::vector<MemberSpan> members;  // one per member of the template
  std::deque<std::string> strings;  // the texts the string members point to
  std::vector<Child> children;
  bool complete = false;  // read up to its closing brace
};

struct FileModel {
  std::deque<DataObject> objects;  // every object, in the order they begin
  std::vector<DataObject*> top;    // the complete top-level objects
  HRESULT error = DXFILE_OK;       // what ended the reading after `top`
  TemplateSet templates;           // the registered ones plus the file's own

  // The first complete object of the file that a reference names (by name,
  // id or both); null when none does or the reference names nothing.
  DataObject* Resolve(const Child& reference);
};

// Reads a whole file. Header faults are returned; a fault further on is kept
// in model->error after the objects read before it. With templatesOnly, a data
// object is a fault too (a template block holds templates alone).
HRESULT ReadXFile(std::string_view bytes, bool templatesOnly, FileModel* model);

// Whether `member` of a data object this library handed out is one text
// (STRING, CSTRING or UNICODE), held in its bytes as a pointer: readers of
// templates a file declares itself check this before they follow one.
bool IsTextMember(IDirectXFileData* data, const char* member);

}  // namespace plat::dxfile
