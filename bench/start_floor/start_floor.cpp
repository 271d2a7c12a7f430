// The floor of a program's start: given a start report (see
// platform/kernel/start_report.h), loads the same shared objects and reads
// the same files once each, then ends as the measured program does.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool ReadAll(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char buffer[1 << 16];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return n == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s START_REPORT\n", argv[0]);
    return 2;
  }
  std::FILE* report = std::fopen(argv[1], "rb");
  if (!report) {
    std::perror(argv[1]);
    return 2;
  }
  char line[4096];
  int failures = 0;
  while (std::fgets(line, sizeof line, report)) {
    line[std::strcspn(line, "\n")] = '\0';
    if (std::strncmp(line, "object ", 7) == 0) {
      if (!dlopen(line + 7, RTLD_LAZY | RTLD_GLOBAL)) ++failures;
    } else if (std::strncmp(line, "file ", 5) == 0) {
      if (!ReadAll(line + 5)) ++failures;
    }
  }
  std::fclose(report);
  _exit(failures == 0 ? 0 : 1);
}
