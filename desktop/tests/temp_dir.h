// A fresh folder under the system's temporary folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() / ("np-host-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A name given as a path keeps its characters on every system (a plain
  // string is read in Windows' ANSI code page there), and the file is
  // opened by its wide name on Windows, where the C++ streams take a
  // narrow one.
  void write(const std::filesystem::path& name, const std::string& bytes) const {
    std::FILE* file = open(name, true);
    ASSERT_NE(file, nullptr) << (path_ / name);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::string read(const std::filesystem::path& name) const {
    std::FILE* file = open(name, false);
    if (!file) return {};
    std::string bytes;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
  }
  // A symbolic link `name` to `target`; false where the system makes none
  // (Windows without the privilege, or its C++ library).
  bool link(const std::string& target, const std::string& name) const {
    std::error_code error;
    std::filesystem::create_symlink(path_ / target, path_ / name, error);
    return !error;
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_), {}));
  }

 private:
  std::FILE* open(const std::filesystem::path& name, bool writing) const {
#ifdef _WIN32
    return _wfopen((path_ / name).c_str(), writing ? L"wb" : L"rb");
#else
    return std::fopen((path_ / name).c_str(), writing ? "wb" : "rb");
#endif
  }

  std::filesystem::path path_;
};
