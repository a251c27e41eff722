// The two commands through which the page keeps its backup in Downloads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "backup_file_stamps.h"
#include "plain_file_names.h"
#include "reply.h"

namespace notepad {

// The Downloads folder as the system reported it for this call, looked up
// once by its caller; nothing if the system reported none.
using DownloadsFolder = std::optional<std::filesystem::path>;

inline constexpr std::string_view kNoDownloadsDirText = "无法获取下载目录";
inline constexpr std::string_view kInvalidNameText = "文件名无效";
inline constexpr std::string_view kInvalidUtf8Text = "stream did not contain valid UTF-8";
// A load reads only a regular file of at most kMaxLoadBytes: a FIFO or a
// device in place of the backup would hold up every command behind it.
inline constexpr std::uint64_t kMaxLoadBytes = std::uint64_t{1} << 30;
inline constexpr std::string_view kNotRegularFileText = "不是普通文件";
inline constexpr std::string_view kFileTooLargeText = "文件过大（超过 1 GiB）";

// `own_writes`, when given, hears of each file the save replaced.
Reply save_to_downloads(std::string_view data, std::string_view name, const DownloadsFolder& downloads,
                        BackupFileStamps* own_writes = nullptr);
Reply load_from_downloads(std::string_view name, const DownloadsFolder& downloads);

}  // namespace notepad
