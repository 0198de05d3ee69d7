/*
 * Connects a host to a C++ effect object. The constructor fills the AEffect record with the entry
 * functions below and a back pointer to the object, and each entry recovers the object through
 * that pointer before forwarding. The dispatcher then turns opcodes into virtual calls, and
 * refuses program and parameter indices, block sizes, chunk sizes and sample rates that are out of
 * range before any override sees them. Calls the object makes back to the host go through the
 * stored audioMaster callback, and each is skipped when no callback is set.
 */
#include "platform/vst2/AudioEffect.h"

#include <cmath>
#include <cstring>

#include "platform/vst2/FloatMode.h"

namespace {

// A null record, or a record whose object pointer is null, gives null here, so every entry below
// ends early instead of calling through it.
AudioEffect* objectOf(AEffect* e) { return e ? static_cast<AudioEffect*>(e->object) : nullptr; }

VstIntPtr VSTCALLBACK dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* fx = objectOf(e);
  // A record without an object answers 0, the same answer the dispatcher's default case gives.
  return fx ? fx->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// The accumulating call is obsolete; a plug-in that only replaces leaves the outputs alone.
void VSTCALLBACK processAccumulating(AEffect*, float**, float**, VstInt32) {}

void VSTCALLBACK processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  AudioEffect* fx = objectOf(e);
  // A zero or negative frame count does nothing and leaves the outputs untouched.
  if (!fx || sampleFrames <= 0) return;
  // The guard lives for the whole call, so the float mode it sets lasts exactly as long as this
  // block, even if processReplacing returns early.
  vst2::ScopedFlushDenormals ftz;
  fx->processReplacing(inputs, outputs, sampleFrames);
}

// Uses the same checks and the same float-mode guard as the single-precision entry.
void VSTCALLBACK processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs, VstInt32 sampleFrames) {
  AudioEffect* fx = objectOf(e);
  if (!fx || sampleFrames <= 0) return;
  vst2::ScopedFlushDenormals ftz;
  fx->processDoubleReplacing(inputs, outputs, sampleFrames);
}

// The host may only touch the published parameters; indices outside 0..numParams-1 (the
// object's internal command space among them) never reach the object from outside. The
// count is the object's own, as for the dispatcher's parameter opcodes, not the copy in
// the record the host holds.
void VSTCALLBACK setParameterEntry(AEffect* e, VstInt32 index, float value) {
  AudioEffect* fx = objectOf(e);
  // With numParams 4, indices 0 to 3 pass, while -1 and 4 are dropped without a call.
  if (!fx || index < 0 || index >= fx->getNumParams()) return;
  fx->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect* e, VstInt32 index) {
  AudioEffect* fx = objectOf(e);
  // An out-of-range read gives 0.0f, the same value the default getParameter returns.
  if (!fx || index < 0 || index >= fx->getNumParams()) return 0.0f;
  return fx->getParameter(index);
}

}  // namespace

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster),
      editor(nullptr),
      sampleRate(kDefaultSampleRate),
      blockSize(kDefaultBlockSize),
      numPrograms(numPrograms),
      numParams(numParams),
      curProgram(0) {
  // Zeroing first leaves every field not set below, such as initialDelay, at 0.
  std::memset(&cEffect, 0, sizeof(cEffect));
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  // The accumulating slot gets the no-op, so a caller of that slot finds a function rather than a
  // null pointer.
  cEffect.process = processAccumulating;
  cEffect.setParameter = setParameterEntry;
  cEffect.getParameter = getParameterEntry;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  // One input and two outputs are only defaults, and setNumInputs and setNumOutputs change them.
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = 0;
  cEffect.ioRatio = 1.0f;
  // The entry functions find the object only through this back pointer.
  cEffect.object = this;
  // This is a default identifier built from four characters, and setUniqueID replaces it.
  cEffect.uniqueID = vstFourCC('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEntry;
  cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

// The object owns whichever editor was set last and deletes it here.
AudioEffect::~AudioEffect() {
  delete editor;
  editor = nullptr;
  cEffect.object = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
  // The pointer is taken as it comes and the has-editor flag follows it, so passing null clears
  // the flag; an editor set earlier is not deleted here.
  editor = newEditor;
  setFlag(effFlagsHasEditor, editor != nullptr);
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  // The object's value changes before the host is told, so anything that reads it back during the
  // notification sees the new value.
  setParameter(index, value);
  tellHostAutomated(index, value);
}

void AudioEffect::tellHostAutomated(VstInt32 index, float value) {
  // The index travels in the index slot and the value in the float slot, and nothing is sent
  // without a callback.
  if (audioMaster) audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
  // The result is 1 when no callback is set, so callers never see a version of 0.
  VstInt32 version = 1;
  if (audioMaster) {
    version = (VstInt32)audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f);
    if (!version) version = 1;  // the host predates version reporting
  }
  return version;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
  // Returns 0 when no callback is set.
  return audioMaster ? (VstInt32)audioMaster(&cEffect, audioMasterCurrentId, 0, 0, nullptr, 0.0f) : 0;
}

void AudioEffect::masterIdle() {
  if (audioMaster) audioMaster(&cEffect, audioMasterIdle, 0, 0, nullptr, 0.0f);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  // Parameter text requests for indices the host may not use get an empty answer.
  const bool paramIndexValid = index >= 0 && index < numParams;
  switch (opcode) {
    case effOpen: open(); return 0;
    case effClose:
      close();
      // close() runs while the object still exists. After delete this nothing may touch a member,
      // which is why the answer is a constant.
      delete this;
      return 1;
    case effSetProgram:
      // A program number outside 0..numPrograms-1 is dropped; for example, with 16 programs a
      // value of 16 is ignored. The answer is 0 either way.
      if (value >= 0 && value < numPrograms) setProgram((VstInt32)value);
      return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
      if (ptr) setProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetProgramName:
      if (ptr) getProgramName(static_cast<char*>(ptr));
      return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName:
      if (!ptr) return 0;
      if (!paramIndexValid) {
        // One terminator gives the host an empty string instead of whatever its buffer held.
        static_cast<char*>(ptr)[0] = 0;
        return 0;
      }
      if (opcode == effGetParamLabel)
        getParameterLabel(index, static_cast<char*>(ptr));
      else if (opcode == effGetParamDisplay)
        getParameterDisplay(index, static_cast<char*>(ptr));
      else
        getParameterName(index, static_cast<char*>(ptr));
      return 0;
    case effSetSampleRate:
      // A rate the object could not run at is not taken.
      if (std::isfinite(opt) && opt > 0.0f) setSampleRate(opt);
      return 0;
    case effSetBlockSize:
      // The upper bound keeps the cast to VstInt32 from wrapping where VstIntPtr is wider; a value
      // of 2^32 is refused instead of becoming 0.
      if (value > 0 && value <= 0x7fffffff) setBlockSize((VstInt32)value);
      return 0;
    case effMainsChanged:
      // Any nonzero value means resume, and zero means suspend.
      if (value)
        resume();
      else
        suspend();
      return 0;
    case effEditGetRect:
      // The editor fills the host's rect pointer itself. Without an editor the pointer is set to
      // null, so the host reads no stale rect.
      if (editor) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
      if (ptr) *static_cast<ERect**>(ptr) = nullptr;
      return 0;
    // Without an editor the open request fails with 0.
    case effEditOpen: return editor ? (editor->open(ptr) ? 1 : 0) : 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effEditDraw:
      if (editor) editor->draw(static_cast<ERect*>(ptr));
      return 0;
    case effEditMouse: return editor ? editor->mouse(index, (VstInt32)value) : 0;
    case effEditKey: return editor ? editor->key((VstInt32)value) : 0;
    case effEditTop:
      if (editor) editor->top();
      return 0;
    case effEditSleep:
      if (editor) editor->sleep();
      return 0;
    // Answers with a fixed four-character code built by vstFourCC.
    case effIdentify: return vstFourCC('N', 'v', 'E', 'f');
    case effGetChunk:
      // The out-pointer is cleared before getChunk, so an override that returns 0 without writing
      // leaves the host holding null. A nonzero index is passed as isPreset.
      if (!ptr) return 0;
      *static_cast<void**>(ptr) = nullptr;
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      // A null buffer or a size outside 0..0x7fffffff is refused before the cast to VstInt32, and
      // index again selects isPreset.
      if (!ptr || value < 0 || value > 0x7fffffff) return 0;
      return setChunk(ptr, (VstInt32)value, index != 0);
    // Unknown opcodes answer 0.
    default: return 0;
  }
}
