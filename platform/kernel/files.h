// File kernel objects, for the layer's own readers of file handles.
#pragma once
#include <string>

#include "kernel/handles.h"

namespace plat::kernel {

// errno to the nearest Win32 error code.
DWORD ErrorFromErrno(int error);

// The descriptor behind a file handle, or -1.
int FileDescriptor(HANDLE file);

// Flushes a folder's entries to disk, so a rename in it survives a crash.
void SyncDirectoryOf(const std::string& nativePath);

}  // namespace plat::kernel
