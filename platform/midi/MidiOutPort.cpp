#include "platform/midi/MidiOutPort.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace vortrel {

namespace {

const char* kSequencerDevice = "/dev/snd/seq";

bool startsWith(const char* name, const char* prefix) {
  if (!name || !prefix) return false;
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

MidiOutPort::~MidiOutPort() { close(); }

uint64_t MidiOutPort::nowNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

int MidiOutPort::chooseDestination(const char* const* names, int count, const char* prefix) {
  int chosen = -1;
  for (int i = 0; i < count; ++i)
    if (startsWith(names[i], prefix)) chosen = i;
  return chosen;
}

bool MidiOutPort::encode(uint8_t status, uint8_t data1, uint8_t data2, snd_seq_event_t* ev) {
  snd_seq_ev_clear(ev);
  const int channel = status & 0x0F;
  const int d1 = data1 & 0x7F;
  const int d2 = data2 & 0x7F;
  switch (status & 0xF0) {
    case 0x80: snd_seq_ev_set_noteoff(ev, channel, d1, d2); return true;
    case 0x90: snd_seq_ev_set_noteon(ev, channel, d1, d2); return true;
    case 0xA0: snd_seq_ev_set_keypress(ev, channel, d1, d2); return true;
    case 0xB0: snd_seq_ev_set_controller(ev, channel, d1, d2); return true;
    case 0xC0: snd_seq_ev_set_pgmchange(ev, channel, d1); return true;
    case 0xD0: snd_seq_ev_set_chanpress(ev, channel, d1); return true;
    case 0xE0: snd_seq_ev_set_pitchbend(ev, channel, ((d2 << 7) | d1) - 8192); return true;
    default: return false;
  }
}

bool MidiOutPort::open(const char* clientName, const char* portName, const char* destinationPrefix) {
  close();
  // Without the device the library would print its own complaint; a machine without a
  // sequencer simply has no destination.
  struct stat st;
  if (::stat(kSequencerDevice, &st) != 0) return false;

  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0 || !seq) return false;
  snd_seq_set_client_name(seq, clientName);
  const int port = snd_seq_create_simple_port(seq, portName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  if (port < 0) {
    snd_seq_close(seq);
    return false;
  }
  seq_ = seq;
  clientId_ = snd_seq_client_id(seq);
  portId_ = port;

  // Room for a whole block of events, in user space and in the kernel's pool (the kernel
  // caps the pool; a smaller pool only means more dropped events in a flood).
  snd_seq_set_output_buffer_size(seq, size_t(kMaxEvents + 1) * sizeof(snd_seq_event_t));
  snd_seq_set_client_pool_output(seq, 2000);

  // A queue of our own lets events go out at their frame's time; without one they go out at once.
  queue_ = snd_seq_alloc_named_queue(seq, portName);
  if (queue_ >= 0) {
    if (snd_seq_start_queue(seq, queue_, nullptr) < 0 || snd_seq_drain_output(seq) < 0) {
      snd_seq_free_queue(seq, queue_);
      queue_ = -1;
    }
  }

  // The destination is the last writable port, in client and port order, whose name
  // matches the prefix. Chosen once.
  snd_seq_client_info_t* cinfo;
  snd_seq_port_info_t* pinfo;
  snd_seq_client_info_alloca(&cinfo);
  snd_seq_port_info_alloca(&pinfo);
  snd_seq_client_info_set_client(cinfo, -1);
  const unsigned needed = SND_SEQ_PORT_CAP_WRITE;
  while (snd_seq_query_next_client(seq, cinfo) >= 0) {
    const int client = snd_seq_client_info_get_client(cinfo);
    if (client == clientId_) continue;
    snd_seq_port_info_set_client(pinfo, client);
    snd_seq_port_info_set_port(pinfo, -1);
    while (snd_seq_query_next_port(seq, pinfo) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(pinfo);
      if ((caps & needed) != needed || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
      char name[256];
      const char* raw = snd_seq_port_info_get_name(pinfo);
      std::strncpy(name, raw ? raw : "", sizeof name - 1);
      name[sizeof name - 1] = 0;
      const char* one[1] = {name};
      if (chooseDestination(one, 1, destinationPrefix) == 0) {
        destClient_ = client;
        destPort_ = snd_seq_port_info_get_port(pinfo);
        std::memcpy(destName_, name, sizeof destName_);
      }
    }
  }
  return true;
}

void MidiOutPort::close() {
  if (seq_) {
    if (queue_ >= 0) snd_seq_free_queue(seq_, queue_);
    if (portId_ >= 0) snd_seq_delete_simple_port(seq_, portId_);
    snd_seq_close(seq_);
  }
  seq_ = nullptr;
  clientId_ = portId_ = queue_ = destClient_ = destPort_ = -1;
  destName_[0] = 0;
  count_ = 0;
}

void MidiOutPort::begin() {
  count_ = 0;
  blockTime_ = nowNanos();
}

bool MidiOutPort::add(uint64_t timeNs, uint8_t status, uint8_t data1, uint8_t data2) {
  if (!seq_ || destClient_ < 0 || count_ >= kMaxEvents) return false;
  if (status < 0x80 || status >= 0xF0) return false;
  Pending& p = list_[count_++];
  p.timeNs = timeNs;
  p.bytes[0] = status;
  p.bytes[1] = data1;
  p.bytes[2] = data2;
  return true;
}

int MidiOutPort::send() {
  const int n = count_;
  count_ = 0;
  if (!seq_ || destClient_ < 0 || n == 0) return 0;
  int handed = 0;
  for (int i = 0; i < n; ++i) {
    snd_seq_event_t ev;
    if (!encode(list_[i].bytes[0], list_[i].bytes[1], list_[i].bytes[2], &ev)) continue;
    snd_seq_ev_set_source(&ev, portId_);
    snd_seq_ev_set_dest(&ev, destClient_, destPort_);
    if (queue_ >= 0) {
      // Relative to the queue's now, which is the list's reference time give or take
      // the few microseconds since begin().
      const uint64_t t = list_[i].timeNs;
      const uint64_t rel = t > blockTime_ ? t - blockTime_ : 0;
      snd_seq_real_time_t rt;
      rt.tv_sec = unsigned(rel / 1000000000ull);
      rt.tv_nsec = unsigned(rel % 1000000000ull);
      snd_seq_ev_schedule_real(&ev, queue_, 1, &rt);
    } else {
      snd_seq_ev_set_direct(&ev);
    }
    int r = snd_seq_event_output_buffer(seq_, &ev);
    if (r == -EAGAIN) {
      if (snd_seq_drain_output(seq_) < 0) break;
      r = snd_seq_event_output_buffer(seq_, &ev);
    }
    if (r < 0) break;
    ++handed;
  }
  // A full sequencer may take part of the buffer; depending on the library version the
  // drain then answers an error or the bytes left. Either way nothing may stay behind.
  snd_seq_drain_output(seq_);
  if (snd_seq_event_output_pending(seq_) > 0) {
    // The sequencer is full: what it did not take would go out late, so drop it.
    const int left = snd_seq_event_output_pending(seq_) / int(sizeof(snd_seq_event_t));
    snd_seq_drop_output_buffer(seq_);
    handed -= left;
  }
  return handed < 0 ? 0 : handed;
}

}  // namespace vortrel
