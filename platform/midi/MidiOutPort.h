#pragma once
// Vortrel's MIDI output port on the ALSA sequencer.
//
// open() creates a sequencer client and an output port and picks the destination once:
// the last port (clients and ports in ascending order) that accepts writes and whose
// name begins with the destination prefix. Without a sequencer on the machine, or without
// a matching port, open() leaves the port unusable and every later call does nothing.
//
// The handle is opened non-blocking, so add() and send() never wait: they are safe on the
// audio thread (no allocation, no lock, at most a few non-blocking system calls in send()).
//
//   constructor:  midiOut.open("LFOMIDIout", "LFO-IAC");
//   block end:    midiOut.begin();  t0 = midiOut.blockTime();
//                 midiOut.add(t0 + frame * 1e9 / rate, b0, b1, b2) ...;  midiOut.send();
//   destructor:   midiOut.close();   (also done by ~MidiOutPort)
#include <cstddef>
#include <cstdint>

struct _snd_seq;
struct snd_seq_event;

namespace vortrel {

class MidiOutPort {
 public:
  // Events that fit into one block's list; further add() calls are refused.
  static constexpr int kMaxEvents = 2048;

  MidiOutPort() = default;
  ~MidiOutPort();
  MidiOutPort(const MidiOutPort&) = delete;
  MidiOutPort& operator=(const MidiOutPort&) = delete;

  // Creates client and port and chooses the destination. Answers true when a sequencer
  // was found (even if no destination matched). A second open() closes the first.
  bool open(const char* clientName, const char* portName, const char* destinationPrefix = "IAC ");
  // Releases the port, the queue and the client. Safe to call more than once.
  void close();

  bool isOpen() const { return seq_ != nullptr; }
  bool hasDestination() const { return destClient_ >= 0; }
  int clientId() const { return clientId_; }
  int portId() const { return portId_; }
  int destinationClient() const { return destClient_; }
  int destinationPort() const { return destPort_; }
  const char* destinationName() const { return destName_; }

  // CLOCK_MONOTONIC in nanoseconds.
  static uint64_t nowNanos();

  // Starts an empty event list and reads the clock once (the list's reference time).
  void begin();
  uint64_t blockTime() const { return blockTime_; }
  // Appends one short MIDI message to go out at timeNs (CLOCK_MONOTONIC). False when the
  // list is full, the message is not a channel message, or there is nowhere to send.
  bool add(uint64_t timeNs, uint8_t status, uint8_t data1, uint8_t data2);
  int pending() const { return count_; }
  // Hands the list to the sequencer without waiting; what the sequencer cannot take
  // now is dropped. Answers the number of events written. Empties the list.
  int send();

  // Helpers of the above that need no sequencer (tested on their own).
  // The index of the last name that begins with prefix, or -1.
  static int chooseDestination(const char* const* names, int count, const char* prefix);
  // Fills a sequencer event from a channel message; false for anything else.
  static bool encode(uint8_t status, uint8_t data1, uint8_t data2, snd_seq_event* ev);

 private:
  struct Pending {
    uint64_t timeNs;
    uint8_t bytes[3];
  };

  _snd_seq* seq_ = nullptr;
  int clientId_ = -1;
  int portId_ = -1;
  int queue_ = -1;
  int destClient_ = -1;
  int destPort_ = -1;
  char destName_[256] = {0};
  uint64_t blockTime_ = 0;
  int count_ = 0;
  Pending list_[kMaxEvents];
};

}  // namespace vortrel
