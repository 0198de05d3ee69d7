#pragma once

// Voice records of the formant types: a zero-padded name, then one block per
// vowel holding N formant frequencies (Hz), N amplitudes (dB) and N bandwidths
// (Hz). The amplitudes are kept with the data but nothing reads them.
template <int Vowels, int N>
struct FormantVoice {
  char name[20];
  float vowel[Vowels][3 * N];

  static constexpr int kVowels = Vowels;
  static constexpr int kFormants = N;
  float freq(int vw, int k) const { return vowel[vw][k]; }
  float amp(int vw, int k) const { return vowel[vw][N + k]; }
  float width(int vw, int k) const { return vowel[vw][2 * N + k]; }
};

using VoiceRecord = FormantVoice<5, 5>;        // five vowels, five formants
using FrmntVoiceRecord = FormantVoice<10, 3>;  // ten vowels, three formants
using Frmnt3VoiceRecord = FormantVoice<6, 4>;  // six vowels, four formants

constexpr int kVoiceCount = 5;
constexpr int kFrmntVoiceCount = 4;
constexpr int kFrmnt3VoiceCount = 1;

// Orders in which the cutoff and the variable parameter pass the vowels and voices.
constexpr int kVowelOrderI[10] = {0, 1, 2, 3, 4, 0, 2, 4, 3, 1};
constexpr int kVowelOrderII[11] = {0, 1, 2, 3, 4, 5, 7, 6, 9, 8, 0};
constexpr int kVowelOrderIII[6] = {0, 1, 2, 3, 4, 5};
