/*
 * Takes a non-blocking exclusive flock on a file in the user's data folder, so a second process
 * learns at once that another holds it.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/app_identity.h"

namespace notepad::linux_shell {

std::optional<int> take_instance_lock() {
  gchar* dir = g_build_filename(g_get_user_data_dir(), kAppId.data(), nullptr);
  g_mkdir_with_parents(dir, 0700);
  gchar* path = g_build_filename(dir, "instance.lock", nullptr);
  const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  g_free(path);
  g_free(dir);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  // Read before close, which may change errno.
  const bool busy = errno == EWOULDBLOCK;
  ::close(fd);
  if (busy) return std::nullopt;
  return -1;
}

}  // namespace notepad::linux_shell
