// A measured start: with WG_START_REPORT naming a file, the program runs
// until a thread owning a visible top-level window first waits for
// messages, then writes there what the start cost (resident memory, the
// shared objects loaded, the files read) and ends at once. Benchmarks
// compare that run with a plain one that loads and reads the same.
#pragma once
#include <string>

namespace plat::kernel {

// Whether the start is being measured; cheap enough for every call.
bool StartReportArmed();
// A file opened for reading (native path), kept for the report.
void NoteFileRead(const std::string& nativePath);
// The calling thread is about to wait for messages: with a visible
// top-level window of its own, the report is written and the process ends.
void NoteWaitingForMessages(bool ownsVisibleTopLevel);

}  // namespace plat::kernel
