// POSIX file access and the GLib Downloads lookup behind the commands.
#include "core/platform_files.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/temporary_files.h"
#include "core/utf8.h"

namespace notepad::platform {
namespace {

std::string os_error_text(int error) {
  return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

// Writes all of `bytes`, repeating partial and interrupted writes.
std::optional<std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return os_error_text(errno);
    }
    if (written == 0) return std::string("failed to write whole buffer");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

// A new, empty file beside `target` that no one else has opened.
int create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = temporary_path(target, random());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::optional<std::string> write_and_sync(int fd, std::string_view bytes) {
  if (auto error = write_all(fd, bytes)) return error;
  if (::fsync(fd) != 0) return os_error_text(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> downloads_dir() {
  // GLib keeps the user folders from its first read; the user may have moved
  // Downloads since, and every command looks the folder up afresh.
  g_reload_user_special_dirs_cache();
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return std::filesystem::path(dir);
  const char* home = g_get_home_dir();
  if (!home || !*home) return std::nullopt;
  return std::filesystem::path(home) / "Downloads";
}

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) return os_error_text(errno);
  std::optional<std::string> error = write_and_sync(fd, bytes);
  if (::close(fd) != 0 && !error) error = os_error_text(errno);
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = os_error_text(errno);
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // Make the rename itself durable.
  const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

Reply read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Reply::failure(os_error_text(errno));
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return Reply::failure(os_error_text(error));
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return Reply::success(std::move(content));
}

std::string display_path(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

}  // namespace notepad::platform
