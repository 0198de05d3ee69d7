// A text one thread sets while another reads it: every copy the reader takes is one whole text
// some writer set, never a mix, with two writers at once as the audio and user-interface
// threads may be; and a set text is cut to the buffer without splitting a character.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/SharedText.h"

using VSTGUI::SharedText;

namespace {

// A text of one letter repeated, its length telling the writes apart.
std::string textOf(char letter, size_t length) { return std::string(length, letter); }

bool isOneWholeText(const char* s) {
  const size_t n = std::strlen(s);
  if (n == 0) return true;  // before the first write
  for (size_t i = 1; i < n; i++)
    if (s[i] != s[0]) return false;
  return (s[0] == 'A' && (n == 5 || n == 60)) || (s[0] == 'B' && (n == 17 || n == 95)) || (s[0] == 'C' && n == 31);
}

}  // namespace

TEST(SharedText, EveryCopyIsOneWholeTextWhileTwoThreadsWrite) {
  SharedText<96> text;
  std::atomic<bool> stop{false};
  std::atomic<long> writes{0};
  auto writer = [&](std::vector<std::string> texts) {
    for (size_t k = 0; !stop.load(std::memory_order_relaxed); k++) {
      text.set(texts[k % texts.size()].c_str());
      writes.fetch_add(1, std::memory_order_relaxed);
    }
  };
  std::thread first(writer, std::vector<std::string>{textOf('A', 5), textOf('B', 95), textOf('A', 60)});
  std::thread second(writer, std::vector<std::string>{textOf('B', 17), textOf('C', 31)});
  // Enough reads and writes on any number of cores: on one core the writers may finish their
  // share before the reader first runs.
  long mixed = 0, reads = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((reads < 20000 || writes.load() < 100000) && std::chrono::steady_clock::now() < deadline) {
    const auto copy = text.get();
    if (!isOneWholeText(copy)) mixed++;
    reads++;
  }
  stop = true;
  first.join();
  second.join();
  EXPECT_GE(reads, 20000);
  EXPECT_GE(writes.load(), 100000);
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

TEST(SharedText, TextIsCutToTheBufferAtACharacterBoundary) {
  SharedText<16> text;
  std::string accents;
  for (int i = 0; i < 20; i++) accents += "\xC3\xA9";  // e acute, two bytes
  text.set(accents.c_str());
  EXPECT_EQ(std::string(text.get()), accents.substr(0, 14));
  text.set(nullptr);
  EXPECT_STREQ(text.get(), "");
  text.set("fifteen bytes!!");
  EXPECT_STREQ(text.get(), "fifteen bytes!!");
}
