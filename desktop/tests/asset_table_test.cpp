/*
 * Checks that embedded assets are found by path, decode to the right bytes and turn into answers
 * with a status. The decoded page is held against the file at NP_PAGE, read from disk, so the two
 * must come from the same build. The answer test passes its own finder functions, which put the
 * real page beside a good, a corrupt or an absent policy. The finders hand out pointers, so what
 * they point at must outlive the call.
 */
#include "core/asset_table.h"
#include "core/theme_colours.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

namespace notepad {
namespace {

// Binary mode keeps line endings as they are, which the byte comparison needs. A file that cannot
// be opened gives an empty string, so the checks on it fail without a crash.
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
  // Half the size plus a fixed 64 bytes: a page of 1000 bytes may take up to 563 compressed.
  EXPECT_LT(page->compressed_size, assembled.size() / 2 + 64);
}

// Eight bytes hold exactly '#', six digits and the closing NUL. The %02x keeps a leading zero, so
// a channel of 10 is written "0a".
std::string hex(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// The window's colour before the first frame is the one the page then paints.
TEST(AssetTable, ThePageHasTheThemeColoursTheWindowStartsWith) {
  const std::string page = read_file(NP_PAGE);
  const std::string expected =
      "THEME_COLORS = { light: '" + hex(kLightBackground) + "', dark: '" + hex(kDarkBackground) + "' }";
  EXPECT_NE(page.find(expected), std::string::npos) << expected;
  EXPECT_EQ(hex(theme_background("dark")), hex(kDarkBackground));
  EXPECT_EQ(hex(theme_background("")), hex(kLightBackground));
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
  // The leading slash is part of the path: the same name without it is not found.
  EXPECT_EQ(find_asset("index.html"), nullptr);
}

// A table where "/page" is the real page, with the real policy, a corrupt
// one or none beside it, and "/broken" does not decode.
const unsigned char kGarbage[] = {0xff, 0x00, 0x13, 0x37};
// At namespace scope because the finders below return its address. The 10 is the decoded length it
// claims, which its four bytes do not decode to.
const Asset kBroken{"/broken", kGarbage, sizeof kGarbage, 10, "text/html"};

const Asset* real_page(std::string_view path) {
  if (path == "/page") return find_asset("/index.html");
  if (path == "/page.csp.txt") return find_asset("/index.html.csp.txt");
  return path == "/broken" ? &kBroken : nullptr;
}

// Replaces the policy alone; the page still comes from real_page, so a refusal can only be due to
// the policy.
const Asset* page_with_broken_policy(std::string_view path) {
  return path == "/page.csp.txt" ? &kBroken : real_page(path);
}

const Asset* page_without_policy(std::string_view path) {
  return path == "/page.csp.txt" ? nullptr : real_page(path);
}

// A policy that is absent leaves a page with status 200 and an empty policy, while one that is
// there but does not decode turns the whole answer into a 500 with no body.
TEST(AssetTable, AnAnswerCarriesThePageWithItsPolicyOrAStatus) {
  const AssetAnswer page = answer_asset("/page", real_page);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, *decode_asset(*find_asset("/index.html")));
  EXPECT_EQ(page.mime_type, "text/html; charset=utf-8");
  EXPECT_NE(page.policy.find("script-src 'sha256-"), std::string::npos);

  const AssetAnswer bare = answer_asset("/page", page_without_policy);
  EXPECT_EQ(bare.status, 200);
  EXPECT_TRUE(bare.policy.empty());

  const std::tuple<const char*, AssetFinder, int> refused[] = {
      {"/missing", real_page, 404}, {"/broken", real_page, 500}, {"/page", page_with_broken_policy, 500}};
  for (const auto& [path, finder, status] : refused) {
    const AssetAnswer answer = answer_asset(path, finder);
    EXPECT_EQ(answer.status, status) << path;
    EXPECT_TRUE(answer.body.empty()) << path;
  }
}

}  // namespace
}  // namespace notepad
