/*
 * Runs an external file dialog program as a child process and collects its answer without blocking
 * the GUI. run() builds an argument vector from the style, title, start path and filters, then
 * starts the program with a pipe for its output whose read end is non-blocking, and registers the
 * selector with its frame. The frame's idle pump calls poll(), which drains the pipe into a capped
 * buffer until end of file and an exit status are both seen. finish() turns a zero status into the
 * selected path, unregisters from the frame and notifies the delegate, while cancel() and
 * frameGone() end the child with no message.
 */
#include "platform/gui/CNewFileSelector.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gui/CFrame.h"

namespace VSTGUI {

// finish() sends this pointer to the delegate after every dialog that ends by itself, picked or
// not, so handlers compare the message against it.
IdStringPtr CNewFileSelector::kSelectEndMessage = "CNewFileSelector Select End Message";

namespace {

// The program name is a function-local static, set up on first use and shared by every selector; a
// change affects only dialogs started afterwards.
std::string& dialogProgram() {
  static std::string program = "zenity";
  return program;
}

// An answer this long is no path the system accepts (PATH_MAX is 4096).
constexpr size_t kMaxOutput = 16384;

}  // namespace

CFileExtension::CFileExtension(const char* d, const char* e, const char* m, int32 mac)
    : description(d ? d : ""), extension(e ? e : ""), mimeType(m ? m : ""), macType(mac) {}

CNewFileSelector::CNewFileSelector(CFrame* f, Style s) : frame(f), style(s) {}

CNewFileSelector* CNewFileSelector::create(CFrame* frame, Style style) {
  if (!frame) return nullptr;
  return new CNewFileSelector(frame, style);
}

CNewFileSelector::~CNewFileSelector() { endChild(); }

void CNewFileSelector::setDialogProgram(const char* program) {
  // A null or empty name falls back to the default, so run() never tries to start an empty program
  // name.
  dialogProgram() = program && program[0] ? program : "zenity";
}

void CNewFileSelector::setTitle(const char* t) { title = t ? t : ""; }
void CNewFileSelector::setInitialDirectory(const char* path) { initialDirectory = path ? path : ""; }
void CNewFileSelector::setDefaultSaveName(const char* name) { defaultSaveName = name ? name : ""; }

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension) {
  // The default goes to the front, so its filter is the first one arguments() lists; a second call
  // pushes the earlier default back to second place.
  extensions.insert(extensions.begin(), extension);
  defaultExtension = 0;
}

void CNewFileSelector::addFileExtension(const CFileExtension& extension) { extensions.push_back(extension); }

const char* CNewFileSelector::getSelectedFile(uint32 index) const {
  // Any index past the stored answers gives null, so index 0 is null until a dialog has ended with
  // a path.
  return index < selected.size() ? selected[index].c_str() : nullptr;
}

std::vector<std::string> CNewFileSelector::arguments() const {
  // Each element reaches the program as one argument, so spaces or quotes in a title or path need
  // no escaping.
  std::vector<std::string> args = {dialogProgram(), "--file-selection"};
  if (style == kSelectSaveFile) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  } else if (style == kSelectDirectory) {
    args.push_back("--directory");
  }
  if (!title.empty()) args.push_back("--title=" + title);
  // Example: initialDirectory "/home/a" and defaultSaveName "song.fxp" give
  // "--filename=/home/a/song.fxp"; the slash is added only when missing, and a directory alone
  // gives "/home/a/".
  if (!initialDirectory.empty() || !defaultSaveName.empty()) {
    std::string start = initialDirectory;
    if (!start.empty() && start.back() != '/') start += '/';
    args.push_back("--filename=" + start + defaultSaveName);
  }
  // Entries with an empty extension are skipped; description "Preset" with extension "fxp" gives
  // "--file-filter=Preset (*.fxp) | *.fxp", and an empty description shows the bare pattern.
  for (const CFileExtension& e : extensions) {
    if (e.extension.empty()) continue;
    std::string pattern = "*." + e.extension;
    std::string name = e.description.empty() ? pattern : e.description + " (" + pattern + ")";
    args.push_back("--file-filter=" + name + " | " + pattern);
  }
  // The catch-all filter follows whenever any entry was added, even if every entry was skipped
  // above.
  if (!extensions.empty()) args.push_back("--file-filter=All files | *");
  return args;
}

bool CNewFileSelector::run(CBaseObject* d) {
  // Cleared first so getFailure() only ever describes this call.
  failure.clear();
  if (!frame) {
    failure = "The window of this file dialog has closed.";
    return false;
  }
  if (isRunning()) {
    failure = "A file dialog is already open.";
    return false;
  }
  // Earlier results are dropped only once a start is attempted; the two refusals above leave the
  // last dialog's answer readable.
  selected.clear();
  output.clear();
  answerTooLong = false;
  int fds[2];
  // O_CLOEXEC keeps both ends out of other programs this process starts; the write end reaches
  // this child only by being passed to start().
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure = "The file dialog could not be started.";
    return false;
  }
  // Non-blocking so poll(), running from the idle pump, returns at once when the program has
  // written nothing yet.
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);

  const DetachedProgram::Start started = program.start(arguments(), fds[1]);
  // The parent's copy of the write end must close, or read() would never see end of file while
  // this process still holds a writer.
  close(fds[1]);
  // On failure nothing is registered and no delegate is kept, so nothing polls this selector and
  // no message follows.
  if (started != DetachedProgram::kStarted) {
    close(fds[0]);
    failure = "No file dialog: " + DetachedProgram::whyNotStarted(started, dialogProgram()) + ".";
    return false;
  }
  pipeFd = fds[0];
  delegate = d;
  // Registration comes last, once the pipe and delegate are in place, because from here the frame
  // may poll.
  frame->registerFileSelector(this);
  return true;
}

void CNewFileSelector::poll() {
  if (!isRunning()) return;
  char buffer[1024];
  bool ended = false;
  // One poll drains all that is waiting: a positive read appends and loops, zero means every
  // writer has closed, EINTR retries, and any other error (EAGAIN when nothing is waiting) waits
  // for the next poll.
  for (;;) {
    ssize_t n = read(pipeFd, buffer, sizeof(buffer));
    if (n > 0) {
      // Bytes past kMaxOutput are still read and dropped, keeping the pipe drained; output stops
      // at exactly kMaxOutput bytes, which finish() reads as too long.
      if (output.size() < kMaxOutput) output.append(buffer, std::min<size_t>(n, kMaxOutput - output.size()));
      continue;
    }
    if (n == 0) ended = true;
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  // Until end of file the program may still be writing, so no exit status is asked for.
  if (!ended) return;
  const std::optional<int> status = program.ended();
  if (!status) return;  // output closed, the program not yet gone: ask again next time
  program.release();
  // Any non-zero status still reaches finish(), which then stores no path but notifies the
  // delegate.
  finish(*status == 0);
}

void CNewFileSelector::finish(bool picked) {
  if (pipeFd >= 0) close(pipeFd);
  pipeFd = -1;
  // Exactly kMaxOutput bytes counts as too long, because the cap in poll() makes longer answers
  // stop at that size.
  answerTooLong = picked && output.size() >= kMaxOutput;
  if (picked && !answerTooLong) {
    // The answer is one path and the line break the program ends it with. A name may hold
    // line breaks of its own, so only that last one is not part of it.
    std::string path = output;
    // Example: "/tmp/a b\n" yields "/tmp/a b"; "/tmp/x\n\n" keeps one line break as part of the
    // name; an empty answer selects nothing.
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) selected.push_back(std::move(path));
  }
  // Holds a reference across unregistering and notifying, since dropping the frame's reference or
  // the delegate's handler may release the last other one.
  CBaseObjectGuard keep(this);
  CBaseObject* d = delegate;
  // Cleared before notifying, so a handler that calls run() again keeps the delegate it passes.
  delegate = nullptr;
  if (frame) frame->unregisterFileSelector(this);
  if (d) d->notify(this, kSelectEndMessage);
}

// Shared by the destructor and cancel(); it sends no message and leaves the delegate and the frame
// registration to the caller.
void CNewFileSelector::endChild() {
  if (pipeFd >= 0) close(pipeFd);
  pipeFd = -1;
  program.terminate();
}

void CNewFileSelector::cancel() {
  // Unlike finish(), no message is sent and selected stays as run() cleared it.
  CBaseObjectGuard keep(this);
  endChild();
  delegate = nullptr;
  if (frame) frame->unregisterFileSelector(this);
}

void CNewFileSelector::frameGone() {
  // The frame's may be the last reference: cancel() lets it go.
  CBaseObjectGuard keep(this);
  cancel();
  // Cleared after cancel() so that call can still unregister; a later run() then fails with the
  // closed-window message.
  frame = nullptr;
}

bool CNewFileSelector::isTypeOf(IdStringPtr s) const { return s && strcmp(s, "CNewFileSelector") == 0; }

}  // namespace VSTGUI
