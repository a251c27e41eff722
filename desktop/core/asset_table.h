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

// What a shell serves for a path: the asset with its type and the policy
// built beside it (asset PATH.csp.txt, served as its Content-Security-Policy
// header), or a status without a body.
struct AssetAnswer {
  int status = 404;         // 200, 404 (no such asset) or 500 (it does not decode)
  std::string body;
  std::string_view mime_type;
  std::string policy;       // empty: the asset has none
};

using AssetFinder = const Asset* (*)(std::string_view path);

// A page whose policy does not decode is a 500, never served without it.
AssetAnswer answer_asset(std::string_view path, AssetFinder find = find_asset);

}  // namespace notepad
