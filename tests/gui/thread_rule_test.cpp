// The thread rule: value and text setters, setDirty and invalid may be called from the
// audio thread while the UI thread paints; they only store values and mark views dirty
// (no allocation, no lock, no drawing), and the next idle pass shows the last value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "platform/gui/vstgui.h"

using namespace VSTGUI;

namespace {
thread_local long tAllocations = 0;
}

// Out of line, so that a caller sees operator new paired with operator delete: inlined, the
// compiler would see free() called on what operator new returned.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++tAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
  ++tAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A bar as wide as the value, and a text that crosses threads as the system's views hold it.
struct Bar : CControl {
  explicit Bar(const CRect& r) : CControl(r) {}
  void setText(const char* t) {
    text.set(t);
    setDirty(true);
  }
  void draw(CDrawContext* c) override {
    ++draws;
    c->setFillColor(kBlackCColor);
    c->drawRect(size, kDrawFilled);
    c->setFillColor(kWhiteCColor);
    CRect r(size);
    r.setWidth(std::floor(getValue() * size.getWidth() + 0.5));
    c->drawRect(r, kDrawFilled);
    c->setFont(kSystemFont, 9);
    c->drawString(text.get(), size);
    setDirty(false);
  }
  SharedText<32> text;
  int draws = 0;
};

}  // namespace

TEST(ThreadRule, AudioThreadSettersRaceTheUIThreadsPaintingSafely) {
  CFrame* frame = new CFrame(CRect(0, 0, 200, 60));
  Bar* bar = new Bar(CRect(0, 0, 100, 20));
  CKnob* knob = new CKnob(CRect(100, 0, 140, 40), nullptr, 1, nullptr, nullptr);
  COnOffButton* button = new COnOffButton(CRect(140, 0, 160, 20));
  CParamDisplay* display = new CParamDisplay(CRect(0, 20, 100, 40));
  frame->addView(bar);
  frame->addView(knob);
  frame->addView(button);
  frame->addView(display);
  frame->paintDirty();

  std::atomic<bool> stop{false};
  std::atomic<long> audioAllocations{-1};
  std::atomic<long> audioCalls{0}, audioRounds{0};
  std::thread audio([&] {
    long before = tAllocations;
    float v = 0;
    char text[16] = "0";
    long n = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      v += 0.013f;
      if (v > 1) v -= 1;
      bar->setValue(v);
      knob->setValue(1 - v);
      button->setValue(v > 0.5f ? 1.f : 0.f);
      display->setValue(v);
      text[0] = (char)('0' + n % 10);
      bar->setText(text);
      display->setDirty(true);
      knob->invalid();
      ++n;
      audioRounds.store(n, std::memory_order_relaxed);
    }
    bar->setValue(0.25f);
    knob->setValue(0.f);
    display->setValue(0.75f);
    audioCalls = n;
    audioAllocations = tAllocations - before;
  });
  // At least 300 ms, and on a busy machine on until both threads have had their turns.
  const auto start = std::chrono::steady_clock::now();
  const auto end = start + std::chrono::milliseconds(300), latest = start + std::chrono::seconds(60);
  int passes = 0;
  for (auto now = start; now < end || ((audioRounds.load() <= 100 || passes <= 10 || bar->draws <= 5) && now < latest);
       now = std::chrono::steady_clock::now()) {
    frame->idle();
    ++passes;
  }
  stop = true;
  audio.join();
  EXPECT_GT(audioCalls.load(), 100);
  EXPECT_GT(passes, 10);
  EXPECT_GT(bar->draws, 5);
  EXPECT_EQ(audioAllocations.load(), 0);

  // The next pass shows the last values, and then nothing is dirty.
  frame->idle();
  EXPECT_FALSE(bar->isDirty());
  EXPECT_FALSE(knob->isDirty());
  EXPECT_FALSE(display->isDirty());
  CBitmap* b = frame->getBackBuffer();
  EXPECT_EQ(b->getPixel(24, 2), kWhiteCColor);
  EXPECT_EQ(b->getPixel(25, 2), kBlackCColor);
  int drawsBefore = bar->draws;
  frame->idle();
  EXPECT_EQ(bar->draws, drawsBefore);
  frame->forget();
}
