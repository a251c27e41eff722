/*
 * Plays scripted events into a CloseSequence and compares the steps it hands back with the
 * expected ones. A close request yields kBegin, then whichever comes first of a final flush answer
 * and the deadline yields kFinishPage, and storage_written yields kExit. The loser of that race
 * gets no steps, so the window is destroyed once and the app exits once. Steps are only compared
 * here, never carried out, so no window, timer or page is needed.
 */
#include "core/close_sequence.h"

#include <gtest/gtest.h>

#include <utility>

namespace notepad {
namespace {

enum class Event { close_requested, stored, keys_arrived, no_flush, deadline, storage_written };

using Steps = CloseSequence::Steps;
using enum CloseStep;

// Turns an event into the matching call, so that a case can be written as plain data. The three
// flush events share page_flushed and differ only in the FlushAnswer. The return after the switch
// is reached only by a value outside the enum.
CloseSequence::Steps report(CloseSequence& sequence, Event event) {
  switch (event) {
    case Event::close_requested: return sequence.close_requested();
    case Event::stored: return sequence.page_flushed(FlushAnswer::stored);
    case Event::keys_arrived: return sequence.page_flushed(FlushAnswer::keys_arrived);
    case Event::no_flush: return sequence.page_flushed(FlushAnswer::not_available);
    case Event::deadline: return sequence.deadline_passed();
    case Event::storage_written: return sequence.storage_written();
  }
  return {};
}

const Steps kBegin = {end_dialogs, start_deadline, flush_page, hide_window};
// Finishing waits for storage_written before kExit, so the exit is not given while storage is
// still being written.
const Steps kFinishPage = {destroy_window, await_storage};
const Steps kExit = {exit};
const Steps kNothing = {};

struct Case {
  const char* label;
  std::vector<std::pair<Event, Steps>> events;  // each event and the steps it must give
};

TEST(CloseSequence, RunsEachCloseToOneExit) {
  using E = Event;
  const Case cases[] = {
      {"the page flushes at once",
       {{E::close_requested, kBegin}, {E::stored, kFinishPage}, {E::storage_written, kExit}}},
      {"keys reached the page while it flushed: flush again until none did",
       {{E::close_requested, kBegin},
        {E::keys_arrived, {flush_page}},
        {E::keys_arrived, {flush_page}},
        {E::stored, kFinishPage},
        {E::storage_written, kExit}}},
      {"a page without flush is closed at once, and the deadline changes nothing",
       {{E::close_requested, kBegin}, {E::no_flush, kFinishPage}, {E::deadline, kNothing}, {E::storage_written, kExit}}},
      {"a page that never answers is closed at the deadline, and its late answer changes nothing",
       {{E::close_requested, kBegin}, {E::deadline, kFinishPage}, {E::stored, kNothing}, {E::keys_arrived, kNothing},
        {E::storage_written, kExit}}},
      {"the deadline after the flush changes nothing",
       {{E::close_requested, kBegin}, {E::stored, kFinishPage}, {E::deadline, kNothing}, {E::storage_written, kExit},
        {E::deadline, kNothing}}},
      {"further close requests change nothing at any stage",
       {{E::close_requested, kBegin}, {E::close_requested, kNothing}, {E::keys_arrived, {flush_page}},
        {E::close_requested, kNothing}, {E::stored, kFinishPage}, {E::close_requested, kNothing},
        {E::storage_written, kExit}, {E::close_requested, kNothing}, {E::storage_written, kNothing}}},
      {"answers and timers before any close request do nothing",
       {{E::stored, kNothing}, {E::keys_arrived, kNothing}, {E::deadline, kNothing}, {E::storage_written, kNothing},
        {E::close_requested, kBegin}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CloseSequence sequence;
    // One sequence lives through all events of a case, so each expectation depends on the events
    // before it. The index in the trace tells apart repeated events, such as two keys_arrived in a
    // row.
    for (std::size_t i = 0; i < c.events.size(); ++i) {
      SCOPED_TRACE("event " + std::to_string(i));
      EXPECT_EQ(report(sequence, c.events[i].first), c.events[i].second);
    }
  }
}

TEST(CloseSequence, IsClosingFromTheFirstRequestOn) {
  CloseSequence sequence;
  EXPECT_FALSE(sequence.closing());
  sequence.close_requested();
  EXPECT_TRUE(sequence.closing());
  sequence.page_flushed(FlushAnswer::stored);
  sequence.storage_written();
  EXPECT_TRUE(sequence.closing());  // a start now must wait for the exit
}

}  // namespace
}  // namespace notepad
