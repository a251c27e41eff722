// Win32 file access and the known-folder Downloads lookup behind the commands.
#include "core/platform_files.h"

#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>

#include <random>
#include <utility>

#include "core/app_identity.h"
#include "core/temporary_files.h"
#include "wide_text.h"

namespace notepad::platform {
namespace {

using windows_shell::to_utf8;

// The system allocates the message, so it must be freed with LocalFree, and its trailing line
// break and spaces are cut before the number is added. On an English system, error 5 becomes
// "Access is denied. (os error 5)".
std::string os_error_text(DWORD error) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text = length ? std::wstring(message, length) : L"Unknown error";
  if (message) LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return to_utf8(text) + " (os error " + std::to_string(error) + ")";
}

// Returns nothing on success, otherwise the error text. WriteFile takes a 32-bit count, so the
// bytes go out in chunks of at most 1 GiB, and a short write just continues from where it stopped.
// Empty input succeeds without a write.
std::optional<std::string> write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return os_error_text(GetLastError());
    // A write that succeeds without progress would otherwise repeat forever.
    if (written == 0) return std::string("failed to write whole buffer");
    bytes.remove_prefix(written);
  }
  return std::nullopt;
}

// CREATE_NEW never opens a file that already exists, so a taken name leads to a new random one, up
// to 16 times. Any other failure returns at once, and the caller reads the reason from
// GetLastError.
HANDLE create_temporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = temporary_path(target, random());
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

// What the open file is, checked on the handle itself: a name checked
// before opening may have been replaced in between. A pipe or a console is
// no disk file (a folder does not open without backup semantics).
FileRead read_open_file(HANDLE file, std::uint64_t max_bytes) {
  if (GetFileType(file) != FILE_TYPE_DISK) return {FileRead::Outcome::not_a_regular_file, {}};
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return {FileRead::Outcome::os_error, os_error_text(GetLastError())};
  // Refuses an oversized file before memory is reserved for it.
  if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes) return {FileRead::Outcome::too_large, {}};
  std::string content;
  content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      return {FileRead::Outcome::os_error, os_error_text(GetLastError())};
    }
    if (got == 0) return {FileRead::Outcome::content, std::move(content)};
    // The file may grow after its size was taken, so the limit is checked again before each
    // append. With a limit of 100000, reads of 65536 and then 40000 bytes would make 105536, which
    // is too large.
    if (content.size() + got > max_bytes) return {FileRead::Outcome::too_large, {}};
    content.append(buffer, got);
  }
}

}  // namespace

std::optional<std::filesystem::path> downloads_dir() {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &path);
  std::optional<std::filesystem::path> dir;
  if (SUCCEEDED(result) && path) dir = std::filesystem::path(path);
  CoTaskMemFree(path);  // also required when the call failed
  return dir;
}

// Empty if the system tells no local application-data folder.
std::filesystem::path config_dir() {
  PWSTR local = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
  std::filesystem::path dir;
  // Only builds the path; the folder is not created here.
  if (SUCCEEDED(result) && local) dir = std::filesystem::path(local) / windows_shell::to_wide(kAppId);
  CoTaskMemFree(local);
  return dir;
}

// The target keeps its old content until the finished temporary file is moved over it, so a failed
// write leaves it untouched. Returns nothing on success.
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary;
  HANDLE file = create_temporary(path, temporary);
  if (file == INVALID_HANDLE_VALUE) return os_error_text(GetLastError());
  std::optional<std::string> error = write_all(file, bytes);
  // The bytes must reach the disk before the target's name points to them.
  if (!error && !FlushFileBuffers(file)) error = os_error_text(GetLastError());
  // The handle was opened without sharing, so the move and the delete below would fail while it is
  // open.
  CloseHandle(file);
  if (!error && !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = os_error_text(GetLastError());
  // The error text is already taken, so a failed delete cannot replace it.
  if (error) DeleteFileW(temporary.c_str());
  return error;
}

// Full sharing lets the file be read while another program has it open for writing, and lets
// others rename or delete it meanwhile.
FileRead read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {FileRead::Outcome::os_error, os_error_text(GetLastError())};
  FileRead read = read_open_file(file, max_bytes);
  CloseHandle(file);
  return read;
}

std::string display_path(const std::filesystem::path& path) {
  return to_utf8(path.native());
}

}  // namespace notepad::platform
