// A write shim for tests of a disk that fills (loaded with LD_PRELOAD).
// RAVELT_FAIL_WRITE="<text>,<bytes>,<n>" cuts the n-th write of at least
// <bytes> bytes to a file whose path holds <text>: half of it is written,
// and the write that follows on that file fails with ENOSPC, as a quota or
// a disk that fills part-way does. Every other write goes through.
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void*, size_t);

struct Rule {
  char text[256] = {};
  size_t bytes = 0;
  int nth = 0;
  bool valid = false;
};

Rule ReadRule() {
  Rule r;
  const char* spec = getenv("RAVELT_FAIL_WRITE");
  if (!spec) return r;
  const char* comma = strchr(spec, ',');
  if (!comma || size_t(comma - spec) >= sizeof r.text) return r;
  memcpy(r.text, spec, size_t(comma - spec));
  char* rest = nullptr;
  r.bytes = strtoull(comma + 1, &rest, 10);
  if (!rest || *rest != ',') return r;
  r.nth = atoi(rest + 1);
  r.valid = r.nth > 0 && r.text[0];
  return r;
}

bool OnFile(int fd, const char* text) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return strstr(path, text) != nullptr;
}

int seen = 0;
int failNext = -1;  // the file whose next write fails

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  static const WriteFn real = WriteFn(dlsym(RTLD_NEXT, "write"));
  static const Rule rule = ReadRule();
  if (!rule.valid || fd <= 2) return real(fd, data, size);
  if (fd == failNext) {
    failNext = -1;
    errno = ENOSPC;
    return -1;
  }
  if (size >= rule.bytes && OnFile(fd, rule.text) && ++seen == rule.nth) {
    failNext = fd;
    return real(fd, data, size / 2);
  }
  return real(fd, data, size);
}
