// Preloaded into the app by the end-to-end tests: a folder on a network
// share that stopped answering. Asking the file system about a path below
// NP_TEST_HUNG_FOLDER, or watching one, blocks for an hour, as a hard mount
// whose server is gone does; every other path is the system's own.
#include <dlfcn.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void hang_if_below_hung_folder(const char* path) {
  const char* hung = std::getenv("NP_TEST_HUNG_FOLDER");
  if (hung && *hung && path && std::strncmp(path, hung, std::strlen(hung)) == 0) sleep(3600);
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int inotify_add_watch(int fd, const char* path, uint32_t mask) {
  hang_if_below_hung_folder(path);
  return next<int (*)(int, const char*, uint32_t)>("inotify_add_watch")(fd, path, mask);
}

int statfs(const char* path, struct statfs* buffer) {
  hang_if_below_hung_folder(path);
  return next<int (*)(const char*, struct statfs*)>("statfs")(path, buffer);
}

int statvfs(const char* path, struct statvfs* buffer) {
  hang_if_below_hung_folder(path);
  return next<int (*)(const char*, struct statvfs*)>("statvfs")(path, buffer);
}

}
