// The two commands through which the page keeps its backup in Downloads.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "plain_file_names.h"
#include "reply.h"

namespace notepad {

using DownloadsLookup = std::function<std::optional<std::filesystem::path>()>;

inline constexpr std::string_view kNoDownloadsDirText = "无法获取下载目录";
inline constexpr std::string_view kInvalidNameText = "文件名无效";
inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";

Reply save_to_downloads(std::string_view data, std::string_view name, const DownloadsLookup& downloads);
Reply load_from_downloads(std::string_view name, const DownloadsLookup& downloads);

}  // namespace notepad
