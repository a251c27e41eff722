/*
 * Finds embedded assets by exact path, decompresses them and builds the answer a shell serves,
 * which turns 200 only once the page and any policy have both decoded.
 */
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
  // `decoded` goes in as the buffer's capacity and comes out as the bytes written, so a stream
  // shorter than `length` is refused too.
  const auto result = BrotliDecoderDecompress(
      asset.compressed_size, asset.compressed, &decoded,
      reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.length) return std::nullopt;
  return out;
}

AssetAnswer answer_asset(std::string_view path, AssetFinder find) {
  AssetAnswer answer;
  const Asset* asset = find(path);
  if (!asset) return answer;
  // Set before decoding, so both early returns below answer 500 with the body still empty.
  answer.status = 500;
  auto body = decode_asset(*asset);
  if (!body) return answer;
  if (const Asset* policy = find(std::string(path) + ".csp.txt")) {
    auto text = decode_asset(*policy);
    if (!text) return answer;
    answer.policy = std::move(*text);
  }
  answer.status = 200;
  answer.body = std::move(*body);
  answer.mime_type = asset->mime_type;
  return answer;
}

}  // namespace notepad
