// The host bridge over WebView2's web messages: the core's page script at
// document creation, each message carried to the core and its answer posted
// back. The commands run on the core's command queue; its answers come back
// on the window's thread through `answers_ready`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "com_callback.h"
#include "core/backup_commands.h"
#include "core/backup_file_stamps.h"
#include "core/backup_session.h"
#include "core/close_sequence.h"
#include "core/command_queue.h"
#include "core/window_commands.h"

namespace notepad::windows_shell {

// The folder the backup commands work in, looked up on the window's thread
// as each message is queued: a call issued after a change of folder has been
// answered works in the new one.
using BackupFolderLookup = std::function<DownloadsFolder()>;

class WebBridge {
 public:
  // `answers_ready` is posted to `window` when answers wait; the window then
  // calls deliver_answers(). `flushed` hears the page's answer to flush_page().
  WebBridge(HWND window, UINT answers_ready, BackupFolderLookup backup_folder,
            std::function<void(FlushAnswer)> flushed);
  // Completes and answers the commands still queued (a backup write the page
  // issued reaches the disk before the process exits), up to the queue's
  // shutdown deadline; window commands among them are answered as unknown
  // ones, their handlers no longer called.
  ~WebBridge();
  WebBridge(const WebBridge&) = delete;
  WebBridge& operator=(const WebBridge&) = delete;

  HRESULT attach(ICoreWebView2* view);
  void deliver_answers();
  // Carries out the window command `name` with `handler` from now on.
  void set_window_command(std::string name, WindowHandler handler);
  // The backup files as the bridge's saves wrote them, to tell another
  // writer's change from the host's own.
  std::shared_ptr<BackupFileStamps> backup_stamps() const { return {backup_, &backup_->own_writes}; }
  // Runs `job` on the commands' worker behind every command queued before
  // it; `done` hears what it gave, on the window's thread.
  void run_after_commands(CommandQueue::Job job, CommandQueue::Answer done);
  // Runs `script` in the page; its result is not awaited.
  void run_script(std::string_view script);
  // Asks the page to store everything; `flushed` is called once with its answer.
  void flush_page();

 private:
  void receive(ICoreWebView2WebMessageReceivedEventArgs* args);
  void post(const std::string& answer);

  ComPtr<ICoreWebView2> view_;
  BackupFolderLookup backup_folder_;
  std::function<void(FlushAnswer)> flushed_;
  WindowHandlers window_commands_;
  // What the backup commands keep between calls.
  std::shared_ptr<BackupSession> backup_ = std::make_shared<BackupSession>();
  std::optional<CommandQueue> queue_;
};

}  // namespace notepad::windows_shell
