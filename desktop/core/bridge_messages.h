// The bridge's messages, the same in every shell. The page posts
//   {"id":7,"name":"save_to_downloads","args":{"data":"…","name":"…"}}
// and is answered with
//   {"id":7,"ok":true,"value":"…"}   (ok false: value is the error text).
// A shell carries these texts both ways and reads nothing in them (but for
// WebView2's flush report on the same channel, core/page_flush.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backup_commands.h"
#include "command_queue.h"

namespace notepad {

// Reads the call, runs its command in `downloads` and writes the answer; on
// any thread. A message that is not a call is answered with id null, which
// no call has.
std::string handle_message(std::string_view message, const DownloadsFolder& downloads);

// handle_message as a job for the command queue's worker. The caller looks
// the Downloads folder up on its own thread, as the platform's lookup need
// not be safe on another. `owner` keeps the bytes of `message` alive until
// the job has run: a backup runs to tens of megabytes, and a copy on the
// shell's thread holds up the window.
CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              DownloadsFolder downloads);

std::string invalid_message_text();

}  // namespace notepad
