// Reads the executable's resources back through the Win32 resource API: the
// application icon (id 32512) holds PNG images of 16, 24, 32, 48, 64 and 256
// pixels, and the version block names the product, its maker and version.
//
//   resource_check notepad-desktop.exe
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared by all the checks: expect raises it and wmain turns a non-zero count into exit code 1, so
// one failed check does not stop the later ones.
int failures = 0;

void expect(bool condition, const std::string& what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what.c_str());
  if (!condition) ++failures;
}

#pragma pack(push, 2)
// Two-byte packing keeps an entry at 14 bytes. Default alignment would pad it to 16, and
// check_icon would misread the entries after the first.
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
struct GroupHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

// Copies the bytes out of the module. A failure at any step gives an empty string, which callers
// see as a missing resource.
std::string resource(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  return data ? std::string(static_cast<const char*>(data), SizeofResource(module, found)) : std::string();
}

void check_icon(HMODULE module) {
  const std::string group = resource(module, MAKEINTRESOURCEW(32512), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  expect(group.size() >= sizeof(GroupHeader), "icon group 32512 present");
  if (group.size() < sizeof(GroupHeader)) return;
  GroupHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  std::set<int> sizes;
  // Stops at the declared count or at the first entry that does not fit whole; six entries need 6
  // + 6 * 14 = 90 bytes.
  for (WORD i = 0; i < header.count && sizeof header + (i + 1u) * sizeof(GroupEntry) <= group.size(); ++i) {
    GroupEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof(GroupEntry), sizeof entry);
    // A BYTE cannot hold 256, so a stored width of 0 stands for it.
    const int size = entry.width ? entry.width : 256;
    sizes.insert(size);
    const std::string image = resource(module, MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    // An empty or shorter image compares unequal, so a missing resource fails here too.
    expect(image.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0, "the " + std::to_string(size) + " px image is a PNG");
  }
  expect(sizes == std::set<int>{16, 24, 32, 48, 64, 256}, "sizes 16, 24, 32, 48, 64 and 256");
}

// The length -1 makes the reported size include the terminator: L"quorin" gives 7, and the string
// is made 6 long. A failed conversion gives an empty string.
std::string utf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
  return out;
}

void check_version(const wchar_t* path) {
  DWORD ignored = 0;
  std::vector<char> block(GetFileVersionInfoSizeW(path, &ignored));
  expect(!block.empty() && GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()),
         "version block present");
  if (block.empty()) return;
  const std::pair<const wchar_t*, const char*> values[] = {
      {L"ProductName", "青禾记事"}, {L"FileDescription", "青禾记事"}, {L"CompanyName", "quorin"},
      {L"FileVersion", "1.0.0"},   {L"ProductVersion", "1.0.0"},
  };
  for (const auto& [key, expected] : values) {
    // The eight hex digits select one string table, language first and then code page; values
    // stored only under another table count as missing.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + key;
    wchar_t* value = nullptr;
    UINT length = 0;
    const bool found = VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length);
    // The value points into block, and it is converted only when the query succeeded.
    expect(found && utf8(value) == expected, utf8(key) + " is " + expected);
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  const bool found = VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
  // MAKELONG takes the low word first, so (0, 1) is 0x00010000: major 1, minor 0.
  expect(found && fixed->dwFileVersionMS == MAKELONG(0, 1) && fixed->dwFileVersionLS == 0 &&
             fixed->dwFileType == VFT_APP,
         "fixed file version 1.0.0.0 of an application");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: resource_check EXECUTABLE\n");
    return 2;
  }
  // Mapped as data, the executable's own code does not run.
  HMODULE module = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  expect(module != nullptr, "the executable loads as a resource file");
  if (!module) return 1;
  check_icon(module);
  check_version(argv[1]);
  FreeLibrary(module);
  return failures ? 1 : 0;
}
