#pragma once

// Value-to-text helpers. Every function writes at most 9 bytes (8 characters and
// the terminator) into text.
namespace strings {

void dB2string(float value, char* text);
void float2string(float value, char* text);
void Hz2string(float samples, char* text);
void ms2string(float samples, char* text);
void long2string(long value, char* text);

}  // namespace strings
