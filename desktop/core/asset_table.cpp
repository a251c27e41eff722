#include "asset_table.h"

#include <brotli/decode.h>

namespace notepad {

const Asset* find_asset(std::string_view path) {
  for (const Asset& asset : embedded_assets()) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::optional<std::string> decode_asset(const Asset& asset) {
  std::string out(asset.length, '\0');
  std::size_t decoded = out.size();
  const auto result = BrotliDecoderDecompress(
      asset.compressed_size, asset.compressed, &decoded,
      reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.length) return std::nullopt;
  return out;
}

}  // namespace notepad
