// The .x reader on arbitrary bytes, text or binary: a damaged model must be
// refused with an error, never read out of bounds, and everything it does
// accept must be walkable the way the model loader walks it.
#include <cstdint>
#include <cstring>
#include <string>

#include "dxfile.h"
#include "rmxftmpl.h"

namespace {

// Reads every member of an object and walks its children; references are
// resolved but not followed, so a reference to an ancestor cannot loop.
void Walk(IDirectXFileData* data) {
  DWORD size = 0;
  void* bytes = nullptr;
  if (data->GetData(nullptr, &size, &bytes) == DXFILE_OK && size) {
    volatile uint8_t sum = 0;
    for (DWORD i = 0; i < size; ++i) sum = uint8_t(sum + static_cast<const uint8_t*>(bytes)[i]);
  }
  const GUID* type = nullptr;
  data->GetType(&type);
  char name[64];
  DWORD length = sizeof name;
  data->GetName(name, &length);
  for (const char* member : {"nVertices", "vertices", "faces", "keys", "filename", "frameMatrix"}) {
    if (data->GetData(member, &size, &bytes) == DXFILE_OK && size && std::strcmp(member, "filename") == 0 &&
        size >= sizeof(char*)) {
      const char* text = nullptr;
      std::memcpy(&text, bytes, sizeof text);
      volatile size_t n = std::strlen(text);
      (void)n;
    }
  }
  for (;;) {
    IDirectXFileObject* child = nullptr;
    if (data->GetNextObject(&child) != DXFILE_OK) break;
    IDirectXFileData* d = nullptr;
    IDirectXFileDataReference* r = nullptr;
    if (child->QueryInterface(IID_IDirectXFileData, reinterpret_cast<void**>(&d)) == S_OK) {
      Walk(d);
      d->Release();
    } else if (child->QueryInterface(IID_IDirectXFileDataReference, reinterpret_cast<void**>(&r)) == S_OK) {
      IDirectXFileData* target = nullptr;
      if (r->Resolve(&target) == DXFILE_OK) {
        target->GetType(&type);
        target->Release();
      }
      r->Release();
    }
    child->Release();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IDirectXFile* file = nullptr;
  if (DirectXFileCreate(&file) != DXFILE_OK) return 0;
  file->RegisterTemplates(const_cast<unsigned char*>(D3DRM_XTEMPLATES), D3DRM_XTEMPLATE_BYTES);
  // The input as a template block too: it must be taken whole or not at all.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size) file->RegisterTemplates(bytes.data(), DWORD(size));

  DXFILELOADMEMORY memory{bytes.data(), DWORD(size)};
  IDirectXFileEnumObject* objects = nullptr;
  if (file->CreateEnumObject(&memory, DXFILELOAD_FROMMEMORY, &objects) == DXFILE_OK) {
    for (;;) {
      IDirectXFileData* object = nullptr;
      if (objects->GetNextDataObject(&object) != DXFILE_OK) break;
      Walk(object);
      object->Release();
    }
    objects->Release();
  }
  file->Release();
  return 0;
}
