// The COM face of the .x reader: the file object with its registered
// templates, the enumerator of a file's top-level objects, and views of the
// data objects and references of a file read whole.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/dxfile/file_model.h"
#include "windows.h"
#include "win/dxfile.h"

const IID IID_IDirectXFile = {0x3D82AB40, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileEnumObject = {0x3D82AB41, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileSaveObject = {0x3D82AB42, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileObject = {0x3D82AB43, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileData = {0x3D82AB44, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileDataReference = {0x3D82AB45, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};
const IID IID_IDirectXFileBinary = {0x3D82AB46, 0x62DA, 0x11CF, {0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33}};

namespace plat::dxfile {
namespace {

using Model = std::shared_ptr<FileModel>;

HRESULT CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  if (!size) return DXFILEERR_BADVALUE;
  const DWORD needed = name.empty() ? 0 : DWORD(name.size() + 1);
  if (!buffer) {
    *size = needed;
    return DXFILE_OK;
  }
  if (*size < needed) return DXFILEERR_BADVALUE;
  if (needed) std::memcpy(buffer, name.c_str(), needed);
  else if (*size > 0) buffer[0] = '\0';
  *size = needed;
  return DXFILE_OK;
}

class DataView final : public com::ComObject<IDirectXFileData> {
 public:
  DataView(Model model, DataObject* object) : model_(std::move(model)), object_(object) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectXFileObject, &IID_IDirectXFileData});
  }
  HRESULT GetName(LPSTR name, LPDWORD size) override { return CopyName(object_->name, name, size); }
  HRESULT GetId(LPGUID id) override {
    if (!id) return DXFILEERR_BADVALUE;
    *id = object_->hasId ? object_->id : GUID{};
    return DXFILE_OK;
  }
  HRESULT GetData(LPCSTR member, DWORD* size, void** data) override {
    if (!size || !data) return DXFILEERR_BADVALUE;
    size_t offset = 0, length = object_->data.size();
    if (member && *member) {
      const auto& members = object_->type->members;
      size_t i = 0;
      while (i < members.size() && members[i].name != member) ++i;
      if (i == members.size()) return DXFILEERR_NOTFOUND;
      offset = object_->members[i].offset;
      length = object_->members[i].size;
    }
    *size = DWORD(length);
    *data = object_->data.data() + offset;
    return DXFILE_OK;
  }
  HRESULT GetType(const GUID** type) override {
    if (!type) return DXFILEERR_BADVALUE;
    *type = &object_->type->id;
    return DXFILE_OK;
  }
  HRESULT GetNextObject(LPDIRECTXFILEOBJECT* child) override;
  // Building files belongs to the save side, which this layer does not offer.
  HRESULT AddDataObject(LPDIRECTXFILEDATA) override { return E_NOTIMPL; }
  HRESULT AddDataReference(LPCSTR, const GUID*) override { return E_NOTIMPL; }
  HRESULT AddBinaryObject(LPCSTR, const GUID*, LPCSTR, LPVOID, DWORD) override { return E_NOTIMPL; }

  const DataObject* Object() const { return object_; }

 private:
  Model model_;
  DataObject* object_;
  size_t nextChild_ = 0;
};

class ReferenceView final : public com::ComObject<IDirectXFileDataReference> {
 public:
  ReferenceView(Model model, const Child* reference) : model_(std::move(model)), reference_(reference) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirectXFileObject, &IID_IDirectXFileDataReference});
  }
  HRESULT GetName(LPSTR name, LPDWORD size) override { return CopyName(reference_->refName, name, size); }
  HRESULT GetId(LPGUID id) override {
    if (!id) return DXFILEERR_BADVALUE;
    *id = reference_->refHasId ? reference_->refId : GUID{};
    return DXFILE_OK;
  }
  HRESULT Resolve(LPDIRECTXFILEDATA* out) override {
    if (!out) return DXFILEERR_BADVALUE;
    *out = nullptr;
    if (reference_->refName.empty() && !reference_->refHasId) return DXFILEERR_BADDATAREFERENCE;
    DataObject* target = model_->Resolve(*reference_);
    if (!target) return DXFILEERR_NOTFOUND;
    *out = new DataView(model_, target);
    return DXFILE_OK;
  }

 private:
  Model model_;
  const Child* reference_;
};

HRESULT DataView::GetNextObject(LPDIRECTXFILEOBJECT* child) {
  if (!child) return DXFILEERR_BADVALUE;
  *child = nullptr;
  if (nextChild_ >= object_->children.size()) return DXFILEERR_NOMOREOBJECTS;
  const Child& c = object_->children[nextChild_++];
  if (c.object)
    *child = new DataView(model_, c.object);
  else
    *child = new ReferenceView(model_, &c);
  return DXFILE_OK;
}

class EnumObject final : public com::ComObject<IDirectXFileEnumObject> {
 public:
  explicit EnumObject(Model model) : model_(std::move(model)) {}

  HRESULT QueryInterface(REFIID iid, void** out) override { return AnswerQuery(iid, out, {&IID_IDirectXFileEnumObject}); }
  HRESULT GetNextDataObject(LPDIRECTXFILEDATA* out) override {
    if (!out) return DXFILEERR_BADVALUE;
    *out = nullptr;
    if (next_ < model_->top.size()) {
      *out = new DataView(model_, model_->top[next_++]);
      return DXFILE_OK;
    }
    return FAILED(model_->error) ? model_->error : DXFILEERR_NOMOREOBJECTS;
  }
  HRESULT GetDataObjectById(REFGUID id, LPDIRECTXFILEDATA* out) override {
    return Find(out, [&](const DataObject& o) { return o.hasId && o.id == id; });
  }
  HRESULT GetDataObjectByName(LPCSTR name, LPDIRECTXFILEDATA* out) override {
    if (!name) return DXFILEERR_BADVALUE;
    return Find(out, [&](const DataObject& o) { return o.name == name; });
  }

 private:
  template <class Match>
  HRESULT Find(LPDIRECTXFILEDATA* out, Match match) {
    if (!out) return DXFILEERR_BADVALUE;
    *out = nullptr;
    for (DataObject* o : model_->top) {
      if (match(*o)) {
        *out = new DataView(model_, o);
        return DXFILE_OK;
      }
    }
    return DXFILEERR_NOTFOUND;
  }

  Model model_;
  size_t next_ = 0;
};

HRESULT ReadSource(LPVOID source, DXFILELOADOPTIONS options, std::string* bytes) {
  if (!source) return DXFILEERR_BADVALUE;
  switch (options) {
    case DXFILELOAD_FROMFILE: {
      HANDLE file = CreateFileA(static_cast<LPCSTR>(source), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) return DXFILEERR_FILENOTFOUND;
      char chunk[65536];
      DWORD read = 0;
      BOOL ok;
      while ((ok = ::ReadFile(file, chunk, sizeof chunk, &read, nullptr)) && read > 0) bytes->append(chunk, read);
      CloseHandle(file);
      return ok ? DXFILE_OK : DXFILEERR_BADFILE;
    }
    case DXFILELOAD_FROMMEMORY: {
      const auto* memory = static_cast<const DXFILELOADMEMORY*>(source);
      if (!memory->lpMemory) return DXFILEERR_BADVALUE;
      bytes->assign(static_cast<const char*>(memory->lpMemory), memory->dSize);
      return DXFILE_OK;
    }
    case DXFILELOAD_FROMRESOURCE: {
      const auto* resource = static_cast<const DXFILELOADRESOURCE*>(source);
      HRSRC found = FindResourceA(resource->hModule, resource->lpName, resource->lpType);
      if (!found) return DXFILEERR_RESOURCENOTFOUND;
      HGLOBAL loaded = LoadResource(resource->hModule, found);
      const void* data = loaded ? LockResource(loaded) : nullptr;
      if (!data) return DXFILEERR_BADRESOURCE;
      bytes->assign(static_cast<const char*>(data), SizeofResource(resource->hModule, found));
      return DXFILE_OK;
    }
    default:
      // Streams and URLs are not sources this layer reads.
      return DXFILEERR_BADVALUE;
  }
}

class File final : public com::ComObject<IDirectXFile> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override { return AnswerQuery(iid, out, {&IID_IDirectXFile}); }

  HRESULT CreateEnumObject(LPVOID source, DXFILELOADOPTIONS options, LPDIRECTXFILEENUMOBJECT* out) override {
    if (!out) return DXFILEERR_BADVALUE;
    *out = nullptr;
    // The file is read whole: its objects then live as long as any view.
    std::string bytes;
    HRESULT hr = ReadSource(source, options, &bytes);
    if (FAILED(hr)) return hr;
    auto model = std::make_shared<FileModel>();
    model->templates = templates_;
    if (FAILED(hr = ReadXFile(bytes, false, model.get()))) return hr;
    *out = new EnumObject(std::move(model));
    return DXFILE_OK;
  }
  HRESULT CreateSaveObject(LPCSTR, DXFILEFORMAT, LPDIRECTXFILESAVEOBJECT* out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT RegisterTemplates(LPVOID data, DWORD size) override {
    if (!data || size == 0) return DXFILEERR_BADVALUE;
    FileModel block;
    block.templates = templates_;
    HRESULT hr = ReadXFile(std::string_view(static_cast<const char*>(data), size), true, &block);
    if (FAILED(hr)) return hr;
    if (FAILED(block.error)) return block.error;
    templates_ = std::move(block.templates);
    return DXFILE_OK;
  }

 private:
  TemplateSet templates_;
};

}  // namespace

bool IsTextMember(IDirectXFileData* data, const char* member) {
  const auto* view = dynamic_cast<const DataView*>(data);
  if (!view || !member) return false;
  for (const Member& m : view->Object()->type->members)
    if (m.name == member)
      return !m.type && m.dims.empty() && (m.prim == Prim::String || m.prim == Prim::Cstring || m.prim == Prim::Unicode);
  return false;
}

}  // namespace plat::dxfile

HRESULT WINAPI DirectXFileCreate(LPDIRECTXFILE* out) {
  if (!out) return DXFILEERR_BADVALUE;
  *out = new plat::dxfile::File();
  return DXFILE_OK;
}
