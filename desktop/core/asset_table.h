// Assets carried inside the executable, Brotli-compressed at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace notepad {

struct Asset {
  std::string_view path;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t length;  // uncompressed
  std::string_view mime_type;  // the Content-Type it is served with
};

// Defined by the generated source of the embedding tool.
std::span<const Asset> embedded_assets();

const Asset* find_asset(std::string_view path);

// The decompressed bytes, or nothing if the data is corrupt.
std::optional<std::string> decode_asset(const Asset& asset);

}  // namespace notepad
