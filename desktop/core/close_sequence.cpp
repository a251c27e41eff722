/*
 * A state machine that only moves forward, from open through flushing and writing_storage to
 * finished. Each event acts in one stage and otherwise returns no steps, so a deadline that passes
 * after the page has answered cannot destroy the window twice.
 */
#include "close_sequence.h"

namespace notepad {

CloseSequence::Steps CloseSequence::close_requested() {
  if (stage_ != Stage::open) return {};
  stage_ = Stage::flushing;
  return {CloseStep::end_dialogs, CloseStep::start_deadline, CloseStep::flush_page, CloseStep::hide_window};
}

CloseSequence::Steps CloseSequence::page_flushed(FlushAnswer answer) {
  if (stage_ != Stage::flushing) return {};
  switch (answer) {
    case FlushAnswer::stored:
    case FlushAnswer::not_available:
      return finish_page();
    case FlushAnswer::keys_arrived:
      // The stage stays flushing and the deadline is not restarted, so repeated flushes share the
      // first one's time limit.
      return {CloseStep::flush_page};
  }
  return {};
}

CloseSequence::Steps CloseSequence::deadline_passed() {
  if (stage_ != Stage::flushing) return {};
  return finish_page();
}

CloseSequence::Steps CloseSequence::storage_written() {
  if (stage_ != Stage::writing_storage) return {};
  stage_ = Stage::finished;
  return {CloseStep::exit};
}

CloseSequence::Steps CloseSequence::finish_page() {
  stage_ = Stage::writing_storage;
  return {CloseStep::destroy_window, CloseStep::await_storage};
}

}  // namespace notepad
