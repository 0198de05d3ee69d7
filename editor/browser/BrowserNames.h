// Names and paths in fixed buffers. Cuts never split a UTF-8 character, and a path that would
// not fit its buffer is refused rather than cut into another file's name.
#pragma once

#include <cstddef>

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
