// The bridge's messages, the same in every shell. The page posts
//   {"id":7,"name":"save_to_downloads","args":{"data":"…","name":"…"}}
// and is answered with
//   {"id":7,"ok":true,"value":"…"}   (ok false: value is the error text).
// A shell carries these texts both ways and reads nothing in them (but for
// WebView2's flush report on the same channel, core/page_flush.h); it carries
// out the window commands (core/window_commands.h) that come back to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backup_commands.h"
#include "backup_session.h"
#include "command_queue.h"
#include "reply.h"
#include "window_commands.h"

namespace notepad {

// Reads the call; on any thread. A window command is checked and handed
// back as a window call; any other command runs in `downloads` and gives
// the answer text. A message that is not a call is answered with id null,
// which no call has.
// `session`, when given, is what the backup commands keep between calls
// (core/command_table.h).
MessageOutcome handle_message(std::string_view message, const DownloadsFolder& downloads,
                              BackupSession* session = nullptr);

// handle_message as a job for the command queue's worker. The caller looks
// the Downloads folder up on its own thread, as the platform's lookup need
// not be safe on another. `owner` keeps the bytes of `message` alive until
// the job has run: a backup runs to tens of megabytes, and a copy on the
// shell's thread holds up the window.
CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              DownloadsFolder downloads, std::shared_ptr<BackupSession> session = nullptr);

// The shell's side, on its thread, with what the worker made of a message:
// posts the answer text at once, or carries out the window call and posts
// its answer when it comes.
void deliver_outcome(MessageOutcome outcome, const WindowHandlers& handlers,
                     std::function<void(const std::string& answer)> post);

// The answer to the call `id`.
std::string answer_text(std::string_view id, const Reply& reply);

std::string invalid_message_text();

}  // namespace notepad
