#include "core/asset_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace notepad {
namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(AssetTable, ThePageDecodesToTheAssembledFileByteForByte) {
  const Asset* page = find_asset("/index.html");
  ASSERT_NE(page, nullptr);
  const auto decoded = decode_asset(*page);
  ASSERT_TRUE(decoded.has_value());
  const std::string assembled = read_file(NP_PAGE);
  EXPECT_EQ(page->length, assembled.size());
  EXPECT_TRUE(*decoded == assembled);  // not EXPECT_EQ: no 200 KB diff on failure
  EXPECT_LT(page->compressed_size, assembled.size() / 2 + 64);
}

TEST(AssetTable, EachAssetCarriesTheTypeOfWhatItHolds) {
  const std::pair<const char*, const char*> expected[] = {{"/index.html", "text/html; charset=utf-8"},
                                                          {"/icons/32x32.png", "image/png"},
                                                          {"/icons/128x128.png", "image/png"}};
  for (const auto& [path, type] : expected) {
    const Asset* asset = find_asset(path);
    ASSERT_NE(asset, nullptr) << path;
    EXPECT_EQ(asset->mime_type, type) << path;
  }
}

TEST(AssetTable, CorruptDataIsRefusedAndUnknownPathsAreAbsent) {
  const unsigned char garbage[] = {0xff, 0x00, 0x13, 0x37};
  EXPECT_FALSE(decode_asset(Asset{"/x", garbage, sizeof garbage, 10, "image/png"}).has_value());
  EXPECT_EQ(find_asset("/missing.html"), nullptr);
  EXPECT_EQ(find_asset("index.html"), nullptr);
}

}  // namespace
}  // namespace notepad
