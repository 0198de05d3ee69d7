// Names and paths in fixed buffers. Cuts never split a UTF-8 character, and a path that would
// not fit its buffer is refused rather than cut into another file's name.
#pragma once

#include <cstddef>
#include <string>

// The length of the longest prefix of s, at most maxBytes long, that ends on a character
// boundary (a byte that starts no valid sequence counts as one character).
size_t utf8Prefix(const char* s, size_t maxBytes);

// Copies at most maxBytes of src (cut on a character boundary) and a terminator into dst,
// which holds dstSize bytes.
void copyUtf8Bounded(char* dst, size_t dstSize, const char* src, size_t maxBytes);

// Appends src to the text in dst (dstSize bytes with the terminator). False, with dst
// unchanged, when the result would not fit.
bool appendBounded(char* dst, size_t dstSize, const char* src);

// Cuts a one- to three-character extension in place: the first "." found at 4, 3 or 2
// characters from the end ends the name; a name of 3 characters or fewer becomes empty.
// Returns the length before the cut.
size_t removeExtension(char* name);

// Reduces a path to its file name in place: with cutExtension, cut at the last "." at index 2
// or later; then, when the text holds "/" or "\\", keep at most 43 bytes after the last one;
// holding neither and without cutExtension, the text becomes empty.
void EditorFileNameOnly(char* path, bool cutExtension);

// Whether name ends in extension (".fxp"), regardless of ASCII case.
bool hasExtensionIgnoringCase(const char* name, const char* extension);

// The most a message of the window's panel holds, in bytes.
constexpr size_t kMessageBytes = 511;

// before, path and after joined, in at most limit bytes. A path too long for that keeps its
// beginning and its last part (the file's name, or a folder's own name) whole and loses the
// middle of its folder part, marked by "…" and cut at slashes where that costs little:
// "/home/u/…/deep/folder/name.fxp". Only a name too long to fit beside before and after is
// itself shortened in its middle. before and after are kept whole.
std::string messageNaming(const std::string& before, const std::string& path, const std::string& after,
                          size_t limit = kMessageBytes);
