// POSIX file access and the GLib Downloads lookup behind the commands.
#include "core/platform_files.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "core/app_identity.h"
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
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A new backup is readable by the user alone (it holds every note); one that
// exists keeps the permissions the user gave it.
std::optional<std::string> keep_permissions(int fd, const std::filesystem::path& target) {
  struct stat existing;
  if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) return std::nullopt;
  if (::fchmod(fd, existing.st_mode & 0777) != 0) return os_error_text(errno);
  return std::nullopt;
}

std::optional<std::string> write_and_sync(int fd, std::string_view bytes) {
  if (auto error = write_all(fd, bytes)) return error;
  if (::fsync(fd) != 0) return os_error_text(errno);
  return std::nullopt;
}

// What the file open at `fd` is, checked on the file itself: a name
// checked before opening may have been replaced in between.
FileRead read_open_file(int fd, std::uint64_t max_bytes) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return {FileRead::Outcome::os_error, os_error_text(errno)};
  if (!S_ISREG(info.st_mode)) return {FileRead::Outcome::not_a_regular_file, {}};
  if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return {FileRead::Outcome::too_large, {}};
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {FileRead::Outcome::os_error, os_error_text(errno)};
    if (got == 0) return {FileRead::Outcome::content, std::move(content)};
    if (content.size() + static_cast<std::size_t>(got) > max_bytes) return {FileRead::Outcome::too_large, {}};
    content.append(buffer, static_cast<std::size_t>(got));
  }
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

std::filesystem::path config_dir() {
  return std::filesystem::path(g_get_user_config_dir()) / std::string(kAppId);
}

std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  const int fd = create_temporary(path, temporary);
  if (fd < 0) return os_error_text(errno);
  std::optional<std::string> error = keep_permissions(fd, path);
  if (!error) error = write_and_sync(fd, bytes);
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

FileRead read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {FileRead::Outcome::os_error, os_error_text(errno)};
  FileRead read = read_open_file(fd, max_bytes);
  ::close(fd);
  return read;
}

std::string display_path(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

}  // namespace notepad::platform
