#include "kernel/start_report.h"

#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <vector>


namespace plat::kernel {
namespace {

struct Report {
  std::string path;
  std::mutex mutex;
  std::set<std::string> files;
  std::vector<std::string> order;  // first reads, in the order they happened
};

Report* Armed() {
  static Report* const report = [] () -> Report* {
    const char* path = std::getenv("WG_START_REPORT");
    if (!path || !*path) return nullptr;
    auto* r = new Report;  // lives until the process ends, which the report does
    r->path = path;
    return r;
  }();
  return report;
}

// The kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return -1;
}

int AddObject(dl_phdr_info* info, size_t, void* out) {
  // The program itself has an empty name and the kernel's object no path.
  if (info->dlpi_name && std::strchr(info->dlpi_name, '/'))
    static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
  return 0;
}

std::string AbsoluteOf(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

}  // namespace

bool StartReportArmed() { return Armed() != nullptr; }

void NoteFileRead(const std::string& nativePath) {
  Report* r = Armed();
  if (!r) return;
  const std::string absolute = AbsoluteOf(nativePath);
  std::lock_guard<std::mutex> hold(r->mutex);
  if (r->files.insert(absolute).second) r->order.push_back(absolute);
}

void NoteWaitingForMessages(bool ownsVisibleTopLevel) {
  Report* r = Armed();
  if (!r || !ownsVisibleTopLevel) return;
  static std::atomic<bool> written{false};
  if (written.exchange(true)) return;
  std::string text;
  text += "rss_kb " + std::to_string(StatusKb("VmRSS:")) + "\n";
  text += "peak_kb " + std::to_string(StatusKb("VmHWM:")) + "\n";
  std::vector<std::string> objects;
  dl_iterate_phdr(AddObject, &objects);
  for (const std::string& o : objects) text += "object " + o + "\n";
  {
    std::lock_guard<std::mutex> hold(r->mutex);
    for (const std::string& f : r->order) text += "file " + f + "\n";
  }
  text += "end\n";
  // A plain write: the reader waits for the process to end, and a flush to
  // disk would be counted as start time.
  std::FILE* out = std::fopen(r->path.c_str(), "wb");
  const bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out && std::fclose(out) != 0) _exit(3);
  // Ended at once: the measured start is over, and nothing of the run may be
  // written back (settings, registry) by a normal end.
  _exit(ok ? 0 : 3);
}

}  // namespace plat::kernel
