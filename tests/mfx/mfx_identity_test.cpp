// The MIDI-effect build of the plug-in object: same identity, no sequencer port, and the
// fully attenuated drive named with plain characters.
#include <gtest/gtest.h>

#include <cstring>

#include "editor/VortrelEdit.h"
#include "host/StubHost.h"
#include "midi_effect/MidiEffect.h"
#include "filter/VFilter.h"

namespace {

// A host that gives no time information.
audioMasterCallback quietHost() {
  vhost::HostConfig quiet;
  quiet.timeInfoAvailable = false;
  vhost::resetStubHost(quiet);
  return vhost::stubHostCallback;
}

TEST(MfxObject, SameIdentityNoPortPlainDriveText) {
  static_assert(VORTREL_MIDI_EFFECT == 1);
  VortrelDSPEdit* fx = new VortrelDSPEdit(quietHost());
  AEffect* e = fx->getAeffect();
  EXPECT_EQ(e->uniqueID, VORTREL_UNIQUE_ID);
  EXPECT_EQ(e->numParams, 70);
  char text[64];
  EXPECT_TRUE(fx->getEffectName(text));
  EXPECT_STREQ(text, "Vortrel");
  EXPECT_EQ(fx->getVendorVersion(), 1763);
  EXPECT_EQ(fx->getNumMidiOutputChannels(), 1);
  // MIDI goes to the host: no sequencer route, so no sequencer client or port.
  EXPECT_NE(dynamic_cast<vortrel::mfx::HostRoute*>(fx->midiOut.route.get()), nullptr);
  fx->texts.typeNamer->getParamInInfo(0, -1.0f, text);
  EXPECT_STREQ(text, "-oo");
  delete fx;
}

}  // namespace
