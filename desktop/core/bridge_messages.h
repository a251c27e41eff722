// The bridge's messages, the same in every shell. The page posts
//   {"id":7,"name":"save_to_downloads","args":{"data":"…","name":"…"}}
// and is answered with
//   {"id":7,"ok":true,"value":"…"}   (ok false: value is the error text).
// A shell carries these texts both ways and reads nothing in them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backup_commands.h"
#include "command_queue.h"

namespace notepad {

// Reads the call, runs its command and writes the answer; on any thread.
// A message that is not a call is answered with id null, which no call has.
std::string handle_message(std::string_view message, const DownloadsLookup& downloads);

// handle_message for the command queue. The Downloads folder is looked up
// now, on the shell's thread (the platform's lookup need not be safe on
// another); the reading, the command and the answer run later on the queue's
// worker. `owner` keeps the bytes of `message` alive until then: a backup
// runs to tens of megabytes, and a copy on the shell's thread holds up the
// window.
CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              const DownloadsLookup& downloads);

std::string invalid_message_text();

}  // namespace notepad
