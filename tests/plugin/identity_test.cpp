// Both bundles loaded through VSTPluginMain by the test host: what they tell a host about
// themselves.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "host/VstHost.h"
#include "tests/plugin/bundle_fixture.h"

namespace {

// Packs four characters into one VstInt32 with the first in the highest byte, so fourCC('A', 'B',
// 'C', 'D') gives 0x41424344; the tests compare opcodes and IDs in this form.
constexpr VstInt32 fourCC(char a, char b, char c, char d) {
  return (VstInt32(a) << 24) | (VstInt32(b) << 16) | (VstInt32(c) << 8) | VstInt32(d);
}

// Runs once per bundle name given by GetParam; isMfx tells VersionSymbols which of the two names
// is the other bundle's.
class Bundle : public bundles::BundleTest {
 protected:
  bool isMfx() const { return std::string(GetParam()) == "Vortrel_MFX"; }
};

TEST_P(Bundle, EntryPointRefusesAHostOfVersionZero) {
  // Only the host's reported VST version differs from a normal load, so a null plugin shows the
  // entry point itself refused; the error text is collected but not checked.
  vhost::HostConfig config;
  config.vstVersion = 0;
  std::string error;
  auto p = vhost::Plugin::load(vhost::bundlePath(GetParam()), config, &error);
  EXPECT_FALSE(p);
}

// Reads the AEffect record the entry point returned directly, with no dispatcher call, so these
// are the values a host sees before it asks anything.
TEST_P(Bundle, AEffectRecordAndFlags) {
  auto p = load();
  ASSERT_TRUE(p);
  AEffect* e = p->effect();
  EXPECT_EQ(e->magic, kEffectMagic);
  EXPECT_EQ(e->uniqueID, fourCC('Q', 'v', 't', 'r'));
  EXPECT_EQ(e->numPrograms, 1);
  EXPECT_EQ(e->numParams, 70);
  EXPECT_EQ(e->numInputs, 2);
  EXPECT_EQ(e->numOutputs, 2);
  EXPECT_EQ(e->initialDelay, 0);
  EXPECT_TRUE(e->flags & effFlagsHasEditor);
  EXPECT_TRUE(e->flags & effFlagsCanReplacing);
  EXPECT_TRUE(e->flags & effFlagsProgramChunks);
  EXPECT_TRUE(e->flags & effFlagsCanMono);
  EXPECT_FALSE(e->flags & effFlagsIsSynth);
  EXPECT_TRUE(e->processReplacing != nullptr);
}

TEST_P(Bundle, IdentityAnswers) {
  auto p = load();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->effectName(), "Vortrel");
  EXPECT_EQ(p->productString(), "Vortrel");
  EXPECT_EQ(p->vendorString(), "Qorv Records");
  EXPECT_EQ(p->vendorVersion(), 1763);
  EXPECT_EQ(p->plugCategory(), 1);
  EXPECT_EQ(p->vstVersion(), 2400);
  EXPECT_EQ(p->tailSize(), 1);
  EXPECT_EQ(p->numMidiInputChannels(), 1);
  EXPECT_EQ(p->numMidiOutputChannels(), 1);
}

TEST_P(Bundle, ResumeAsksForEventsAndReportsIo) {
  auto p = load();
  ASSERT_TRUE(p);
  // The constructor, createEffectInstance and the host's own resume each resume once.
  EXPECT_GE(p->callCount(audioMasterWantMidi), 3);
  EXPECT_GE(p->callCount(audioMasterIOChanged), 3);
  // Clearing the records drops the calls made during load, so the single suspend and resume pair
  // below must produce exactly one of each request.
  p->clearRecords();
  p->suspend();
  p->resume();
  EXPECT_EQ(p->callCount(audioMasterWantMidi), 1);
  EXPECT_EQ(p->callCount(audioMasterIOChanged), 1);
}

TEST_P(Bundle, CanDoTable) {
  auto p = load();
  ASSERT_TRUE(p);
  const char* yes[] = {
      "receiveVstEvents", "receiveVstMidiEvent", "plugAsChannelInsert", "supportsViewDpiScaling", "2in2out",
      "1in2out",          "sendVstMidiEvent",    "sendVstEvents",       "FileSelector",           "receiveVstTimeInfo",
      "wantsUTF8Paths"};
  for (const char* t : yes) EXPECT_EQ(p->canDo(t), 1) << t;
  // canDo must match whole strings exactly: a capitalised and a space-padded form of
  // "receiveVstEvents" and the empty string must all answer -1, not 0 or 1.
  const char* no[] = {"receiveVstSysexEvent", "offline", "bypass",           "1in1out",
                      "midiProgramNames",     "",        "ReceiveVstEvents", "receiveVstEvents "};
  for (const char* t : no) EXPECT_EQ(p->canDo(t), -1) << t;
}

TEST_P(Bundle, PinsFollowTheLayout) {
  auto p = load();
  ASSERT_TRUE(p);
  VstPinProperties pin;
  // In the opening 2-in, 2-out layout, input 0 carries the stereo flag and input 1 is active only;
  // index 2 is past both pins and must be refused.
  ASSERT_TRUE(p->inputProperties(0, &pin));
  EXPECT_STREQ(pin.label, "1 In");
  EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
  ASSERT_TRUE(p->inputProperties(1, &pin));
  EXPECT_STREQ(pin.label, "2 In");
  EXPECT_EQ(pin.flags, kVstPinIsActive);
  EXPECT_FALSE(p->inputProperties(2, &pin));
  ASSERT_TRUE(p->outputProperties(0, &pin));
  EXPECT_STREQ(pin.label, "LFOOut 1");
  EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
  ASSERT_TRUE(p->outputProperties(1, &pin));
  EXPECT_STREQ(pin.label, "LFOOut 2");
  EXPECT_FALSE(p->outputProperties(2, &pin));

  // 1 in, 1 out
  EXPECT_TRUE(p->setSpeakerArrangement(1, 1));
  ASSERT_TRUE(p->inputProperties(0, &pin));
  EXPECT_EQ(pin.flags, kVstPinIsActive);
  EXPECT_FALSE(p->inputProperties(1, &pin));
  EXPECT_FALSE(p->outputProperties(1, &pin));

  // 1 in, 2 out
  EXPECT_TRUE(p->setSpeakerArrangement(1, 2));
  EXPECT_FALSE(p->inputProperties(1, &pin));
  ASSERT_TRUE(p->outputProperties(1, &pin));
  EXPECT_STREQ(pin.label, "LFOOut 2");

  // Anything else is refused and the layout stays 1 in, 2 out.
  for (auto io : {std::pair{2, 1}, std::pair{3, 2}, std::pair{0, 2}, std::pair{2, 6}})
    EXPECT_FALSE(p->setSpeakerArrangement(io.first, io.second)) << io.first << "/" << io.second;
  EXPECT_FALSE(p->inputProperties(1, &pin));
  EXPECT_TRUE(p->outputProperties(1, &pin));

  // Going back to 2 in, 2 out restores input 1, so the refused layouts above left nothing behind
  // that blocks a later valid change.
  EXPECT_TRUE(p->setSpeakerArrangement(2, 2));
  EXPECT_TRUE(p->inputProperties(1, &pin));
}

TEST_P(Bundle, WrapperChannelLayoutRequest) {
  auto p = load();
  ASSERT_TRUE(p);
  VstPinProperties pin;
  // value 3 is not a channel count this plug-in takes: 1 input; pointer 2: 2 outputs.
  EXPECT_EQ(p->vendorSpecific(fourCC('s', 'A', 'I', 'O'), 3, reinterpret_cast<void*>(2), 0.0f), 1);
  EXPECT_TRUE(p->inputProperties(0, &pin));
  EXPECT_EQ(pin.flags, kVstPinIsActive);
  EXPECT_FALSE(p->inputProperties(1, &pin));
  EXPECT_TRUE(p->outputProperties(1, &pin));
  // With value 2 and pointer 7, two inputs are expected and output 1 disappears, so a pointer of 7
  // must leave a single output.
  EXPECT_EQ(p->vendorSpecific(fourCC('s', 'A', 'I', 'O'), 2, reinterpret_cast<void*>(7), 0.0f), 1);
  EXPECT_TRUE(p->inputProperties(1, &pin));
  EXPECT_FALSE(p->outputProperties(1, &pin));
  // This request carries a null pointer and must still answer 1.
  EXPECT_EQ(p->vendorSpecific(fourCC('s', 'H', 'i', '!'), 0, nullptr, 0.0f), 1);
}

TEST_P(Bundle, OtherVendorRequestsGoToTheHost) {
  auto p = load();
  ASSERT_TRUE(p);
  // A distinctive host answer makes forwarding visible: the plug-in must return whatever the host
  // callback returned, and the one recorded call must carry the request's opcode, value and opt
  // unchanged.
  p->config().vendorSpecificAnswer = 77;
  p->clearRecords();
  EXPECT_EQ(p->vendorSpecific(fourCC('x', 'y', 'z', 'w'), 5, nullptr, 0.25f), 77);
  ASSERT_EQ(p->callCount(audioMasterVendorSpecific), 1);
  for (const auto& c : p->calls())
    if (c.opcode == audioMasterVendorSpecific) {
      EXPECT_EQ(c.index, fourCC('x', 'y', 'z', 'w'));
      EXPECT_EQ(c.value, 5);
      EXPECT_FLOAT_EQ(c.opt, 0.25f);
    }
}

// The wrapper's value-to-text request: the buffer holds the value on entry and gets the text.
std::string valueText(vhost::Plugin& p, VstIntPtr index, float value, unsigned char* raw = nullptr) {
  // Filling with 0x55 before copying the float into bytes 0 to 3 lets callers see exactly which
  // bytes the request wrote; strnlen keeps the read inside 128 bytes if no terminator was written.
  unsigned char buf[128];
  std::memset(buf, 0x55, sizeof(buf));
  std::memcpy(buf, &value, sizeof(float));
  EXPECT_EQ(p.vendorSpecific(fourCC('s', 'V', '2', 'S'), index, buf, 0.0f), 1);
  if (raw) std::memcpy(raw, buf, sizeof(buf));
  return std::string(reinterpret_cast<char*>(buf), strnlen(reinterpret_cast<char*>(buf), sizeof(buf)));
}

TEST_P(Bundle, WrapperValueTexts) {
  auto p = load();
  ASSERT_TRUE(p);
  struct Case {
    VstIntPtr index;
    float value;
    const char* text;
    // clang-format off
  } cases[] = {
      {0, 0.5f, "1/8"},       {0, 0.0f, "16 bar"},  {0, 1.0f, "fast"},     {0, -3.0f, "16 bar"},
      {1, 0.25f, "  -50"},    {2, 0.25f, "   90"},  {9, 0.0f, "Free"},     {9, 0.3f, "Beat"},
      {10, 0.0f, "No  "},     {11, 1.0f, "Yes "},   {12, 0.5f, "  562"},   {12, 1.0f, "14700"},
      {12, 0.0f, "   21"},    {14, 0.6f, "FILT ON"}, {14, 0.4f, "FILT OFF"}, {17, 0.8f, "ENV"},
      {17, 0.3f, "Trig"},     {17, 0.1f, "OFF"},    {18, 0.0f, "OFF"},     {68, 0.2f, "ON "},
      {21, 1.0f, "   12"},    {21, 0.0f, "    1"},  {26, 0.5f, "1x "},     {37, 1.0f, "16x"},
      {30, 2.0f, "??"},       {30, -1.0f, "??"},    {41, 1.0f, " 4096"},   {41, 0.0f, "-4095"},
      {42, 0.25f, "   75"},   {43, 0.25f, "   25"}, {66, 92.0f, "Bandreject"}, {66, 0.0f, "SVF LP"},
      {69, 0.5f, "632"},      {69, 0.0f, "20"},     {69, 1.0f, "20000"},   {78, 1.0f, "12"},
      {80, 0.9f, " off "},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(valueText(*p, c.index, c.value), c.text) << c.index << " " << c.value;
}

TEST_P(Bundle, WrapperValueTextIsBoundedAndIndexChecked) {
  auto p = load();
  ASSERT_TRUE(p);
  unsigned char raw[128];
  // Free-running rate with a huge value: a long number, cut to the 24-byte bound.
  p->setParameter(9, 0.0f);
  // One million gives a number longer than the bound; at most 23 characters plus a terminator fit
  // in 24 bytes, and every byte from 24 on must still hold the fill.
  std::string t = valueText(*p, 0, 1.0e6f, raw);
  EXPECT_LE(t.size(), 23u);
  for (size_t i = 24; i < sizeof(raw); i++) ASSERT_EQ(raw[i], 0x55) << "byte " << i << " written";
  // Indices without a text, and indices far outside the set, write an empty text.
  for (VstIntPtr index : {VstIntPtr(-5), VstIntPtr(-1), VstIntPtr(92), VstIntPtr(200), VstIntPtr(1) << 40}) {
    EXPECT_EQ(valueText(*p, index, 0.5f, raw), "") << index;
    // For an empty text only byte 0, the terminator, may change. Bytes 1 to 3 still hold the
    // float's leftover bytes, so the i < 4 case compares them with themselves, and bytes 4 and up
    // must still be 0x55.
    for (size_t i = 1; i < sizeof(raw); i++) ASSERT_EQ(raw[i], i < 4 ? raw[i] : 0x55) << "byte " << i;
  }
}

TEST_P(Bundle, ProgramNames) {
  auto p = load();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->programName(), " ");
  // Thirty characters come back as the first 23, "a" through "w", so the stored name holds 23
  // characters plus a terminator.
  p->setProgramName("abcdefghijklmnopqrstuvwxyz1234");  // 30 characters
  EXPECT_EQ(p->programName(), "abcdefghijklmnopqrstuvw");
  std::string text;
  EXPECT_TRUE(p->programNameIndexed(0, 0, &text));
  EXPECT_EQ(text, "DefaultProgram  ");
  // Program 1 does not exist: false, and the host's buffer is left alone.
  char buf[64];
  std::strcpy(buf, "untouched");
  // dispatch is called directly so the test owns the buffer and can check that the refused index 1
  // leaves its text intact.
  EXPECT_EQ(p->dispatch(effGetProgramNameIndexed, 1, 0, buf), 0);
  EXPECT_STREQ(buf, "untouched");
  p->setProgram(0);
  EXPECT_EQ(p->getProgram(), 0);
}

TEST_P(Bundle, MidiKeyNamesAreBlank) {
  auto p = load();
  ASSERT_TRUE(p);
  MidiKeyName name;
  // Filling with 0x7f makes keyName, reserved and flags non-zero, so the expected blank name and
  // zero fields prove the call wrote them.
  std::memset(&name, 0x7f, sizeof(name));
  name.thisKeyNumber = 60;
  EXPECT_TRUE(p->midiKeyName(0, 60, &name));
  EXPECT_STREQ(name.keyName, "    ");
  EXPECT_EQ(name.reserved, 0);
  EXPECT_EQ(name.flags, 0);
}

TEST_P(Bundle, VersionSymbols) {
  auto p = load();
  ASSERT_TRUE(p);
  const std::string own = GetParam();
  const std::string other = isMfx() ? "Vortrel" : "Vortrel_MFX";
  // The lookups use the handle of the library already loaded. Each bundle prefixes its version
  // symbols with its own name, so the other bundle's name must find nothing.
  auto* number = static_cast<const double*>(dlsym(p->library(), (own + "VersionNumber").c_str()));
  auto* string = static_cast<const char*>(dlsym(p->library(), (own + "VersionString").c_str()));
  ASSERT_TRUE(number);
  ASSERT_TRUE(string);
  EXPECT_DOUBLE_EQ(*number, 1.763);
  EXPECT_NE(std::string(string).find(own), std::string::npos);
  EXPECT_NE(std::string(string).find("1.763"), std::string::npos);
  EXPECT_EQ(dlsym(p->library(), (other + "VersionNumber").c_str()), nullptr);
  EXPECT_TRUE(dlsym(p->library(), "main"));
}

TEST_P(Bundle, ExportsOnlyEntryPointsAndVersionData) {
  const std::string path = vhost::bundlePath(GetParam());
  // This needs nm on the path; if popen fails, the assertion below stops the test before reading.
  FILE* f = popen(("nm -D --defined-only '" + path + "'").c_str(), "r");
  ASSERT_TRUE(f);
  std::set<std::string> names;
  char line[512];
  while (fgets(line, sizeof(line), f)) {
    char addr[64], kind[8], name[400];
    // Only lines that split into an address, a kind and a name are kept. The set must then equal
    // exactly the four expected exports, with nothing extra and nothing missing.
    if (sscanf(line, "%63s %7s %399s", addr, kind, name) == 3) names.insert(name);
  }
  pclose(f);
  const std::string own = GetParam();
  std::set<std::string> expected = {"VSTPluginMain", "main", own + "VersionString", own + "VersionNumber"};
  EXPECT_EQ(names, expected);
}

// Runs every Bundle test once per bundle, with GetParam giving that bundle's name.
INSTANTIATE_FOR_BOTH_BUNDLES(Bundle);

}  // namespace
