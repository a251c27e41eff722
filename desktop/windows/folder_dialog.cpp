/*
 * Runs the system's folder picker and turns its end into one call of `chosen`: with a path, with
 * an error text, or with neither after a cancel. choose() blocks in Show(), which runs a message
 * loop of its own, so end() can be called while choose() is still on the stack and reaches the
 * dialog through open_.
 */
#include "folder_dialog.h"

#include <cstdio>
#include <string>

#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

std::string dialog_error(HRESULT result) {
  char text[64];
  // In UTF-8 the 11 Chinese characters take 33 bytes and the rest 13, so 47 with the end mark.
  std::snprintf(text, sizeof text, "无法打开文件夹选择窗口 (0x%08lX)", static_cast<unsigned long>(result));
  return text;
}

HRESULT set_up(IFileOpenDialog* dialog, const DownloadsFolder& start) {
  FILEOPENDIALOGOPTIONS options = 0;
  HRESULT result = dialog->GetOptions(&options);
  if (SUCCEEDED(result)) {
    result = dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  }
  if (FAILED(result)) return result;
  dialog->SetTitle(L"选择备份位置");
  dialog->SetOkButtonLabel(L"选择");
  ComPtr<IShellItem> folder;
  // A start folder that cannot be resolved is no error: the dialog opens without it.
  if (start && SUCCEEDED(SHCreateItemFromParsingName(start->c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
    dialog->SetFolder(folder.Get());
  }
  return S_OK;
}

// The folder the user picked, as a file-system path.
FolderChoice result_of(IFileOpenDialog* dialog) {
  ComPtr<IShellItem> item;
  HRESULT result = dialog->GetResult(&item);
  LPWSTR path = nullptr;
  if (SUCCEEDED(result)) result = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result)) return {std::nullopt, dialog_error(result)};
  const std::wstring folder = take_co_string(path);
  return {std::filesystem::path(folder), std::nullopt};
}

}  // namespace

void FolderDialog::choose(const DownloadsFolder& start, FolderChosen chosen) {
  if (!IsWindowVisible(owner_)) return chosen({});
  ComPtr<IFileOpenDialog> dialog;
  HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
  if (SUCCEEDED(result)) result = set_up(dialog.Get(), start);
  if (FAILED(result)) return chosen({std::nullopt, dialog_error(result)});
  open_ = dialog;
  result = dialog->Show(owner_);
  // end() has nothing to close from here on, while `dialog` still holds the object for its result.
  open_.Reset();
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return chosen({});
  if (FAILED(result)) return chosen({std::nullopt, dialog_error(result)});
  chosen(result_of(dialog.Get()));
}

void FolderDialog::end() {
  if (open_) open_->Close(HRESULT_FROM_WIN32(ERROR_CANCELLED));
}

}  // namespace notepad::windows_shell
