// The whole table of types as the editor and host see it (name, label and menu
// group of all 93 rows), and the filter's number texts where they truncate.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/VFilter.h"
#include "filter/VStrings.h"
#include "filter_test_support.h"

namespace {

// The strings expected for one type, indexed by type number in kRows: the name shown for parameter
// 2, the label shown for parameter 5, and the menu group.
struct TypeRow {
  const char* name;
  const char* label;
  const char* group;
};

// clang-format off
const TypeRow kRows[93] = {
    {"SVF LP", "-", "Normal"},        {"SVF BP", "-", "Normal"},         {"SVF HP", "-", "Normal"},
    {"MG Low 6", "Fat", "Normal"},    {"MG Low 12", "Fat", "Normal"},    {"MG Low 18", "Fat", "Normal"},
    {"MG Low 24", "Fat", "Normal"},   {"Low 6", "-", "Normal"},          {"Low 12", "Fat", "Normal"},
    {"Low 18", "Fat", "Normal"},      {"Low 24", "Fat", "Normal"},       {"High 6", "-", "Normal"},
    {"High 12", "Fat", "Normal"},     {"High 18", "Fat", "Normal"},      {"High 24", "Fat", "Normal"},
    {"Band 12", "Fat", "Normal"},     {"Band 24", "Fat", "Normal"},      {"Peak 12", "Fat", "Normal"},
    {"Peak 24", "Fat", "Normal"},     {"Notch 12", "Fat", "Normal"},     {"Notch 24", "Fat", "Normal"},
    {"LH 6", "Freq", "Multi"},        {"LH 12", "Freq", "Multi"},        {"LB 12", "Freq", "Multi"},
    {"LP 12", "Freq", "Multi"},       {"LN 12", "Freq", "Multi"},        {"HB 12", "Freq", "Multi"},
    {"HP 12", "Freq", "Multi"},       {"HN 12", "Freq", "Multi"},        {"BP 12", "Freq", "Multi"},
    {"BN 12", "Freq", "Multi"},       {"PP 12", "Freq", "Multi"},        {"PN 12", "Freq", "Multi"},
    {"NN 12", "Freq", "Multi"},       {"L/B/H 12", "Morph", "Multi"},    {"L/B/H 24", "Morph", "Multi"},
    {"L/P/H 12", "Morph", "Multi"},   {"L/P/H 24", "Morph", "Multi"},    {"L/N/H 12", "Morph", "Multi"},
    {"L/N/H 24", "Morph", "Multi"},   {"B/P/N 12", "Morph", "Multi"},    {"B/P/N 24", "Morph", "Multi"},
    {"Cmb +", "-", "Flanges"},        {"Cmb -", "-", "Flanges"},         {"Cmb L6+", "LP Frq", "Flanges"},
    {"Cmb L6-", "LP Frq", "Flanges"}, {"Cmb H6+", "HP Frq", "Flanges"},  {"Cmb H6-", "HP Frq", "Flanges"},
    {"Cmb HL6+", "HL Wid", "Flanges"}, {"Cmb HL6-", "HL Wid", "Flanges"}, {"Flg +", "-", "Flanges"},
    {"Flg -", "-", "Flanges"},        {"Flg L6+", "LP Frq", "Flanges"},  {"Flg L6-", "LP Frq", "Flanges"},
    {"Flg H6+", "HP Frq", "Flanges"}, {"Flg H6-", "HP Frq", "Flanges"},  {"Flg HL6+", "HL Wid", "Flanges"},
    {"Flg HL6-", "HL Wid", "Flanges"}, {"Phs 12+", "-", "Flanges"},      {"Phs 12-", "-", "Flanges"},
    {"Phs 24+", "-", "Flanges"},      {"Phs 24-", "-", "Flanges"},       {"Phs 36+", "-", "Flanges"},
    {"Phs 36-", "-", "Flanges"},      {"Phs 48+", "-", "Flanges"},       {"Phs 48-", "-", "Flanges"},
    {"Phs 48L6+", "LP Frq", "Flanges"}, {"Phs 48L6-", "LP Frq", "Flanges"}, {"Phs 48H6+", "HP Frq", "Flanges"},
    {"Phs 48H6-", "HP Frq", "Flanges"}, {"Phs 48HL6+", "HL Wid", "Flanges"}, {"Phs 48HL6-", "HL Wid", "Flanges"},
    {"FPhs 12HL6+", "HL Wid", "Flanges"}, {"FPhs 12HL6-", "HL Wid", "Flanges"}, {"Low EQ 6", "dB +/-", "Misc"},
    {"Low EQ 12", "dB +/-", "Misc"},  {"Band EQ 12", "dB +/-", "Misc"},  {"High EQ 6", "dB +/-", "Misc"},
    {"High EQ 12", "dB +/-", "Misc"}, {"Ring Mod", "-", "Misc"},         {"Ring Modx2", "Spread", "Misc"},
    {"SampHold", "-", "Misc"},        {"SampHold-", "-", "Misc"},        {"Combs", "Damp", "Misc"},
    {"Allpasses", "Damp", "Misc"},    {"Reverb", "Damp", "Misc"},        {"French LP", "Boeuf", "Misc"},
    {"German LP", "-", "Misc"},       {"Add Bass", "Thru", "Misc"},      {"Formant-I", "Formnt", "Misc"},
    {"Formant-II", "Formnt", "Misc"}, {"Formant-III", "Formnt", "Misc"}, {"Bandreject", "Width", "Misc"},
};
// clang-format on

}  // namespace

// Checks each of the 93 types two ways: through the filter's parameter display and through
// VFilter's own name, label and group arrays, so the two cannot drift apart.
TEST(TypeTable, EveryRowsNameLabelAndGroup) {
  // The filter runs at twice the table's 44100 Hz rate, the same pair the number-text test uses
  // below.
  auto table = ftest::makeTable(44100.0f);
  auto filter = ftest::makeFilter(table.get(), 88200.0f);
  // At t = 0 and t = 92 the band edges (-0.49/92 and 92.49/92) fall just outside 0..1, so the ends
  // also check that values past the range still name the first and last rows.
  for (int t = 0; t < 93; ++t) {
    // The value the engine stores for type t, and values just inside its rounding band.
    for (float v : {(float)t / 92.0f, ((float)t - 0.49f) / 92.0f, ((float)t + 0.49f) / 92.0f}) {
      // Starts empty so a call that writes nothing yields "" and fails, rather than matching by
      // luck.
      char text[32] = "";
      filter->getParamInInfo(2, v, text);
      EXPECT_STREQ(text, kRows[t].name) << "type " << t << " value " << v;
      // Cleared again before the label query, so a stale name from the previous call cannot be
      // read back as the label.
      std::strcpy(text, "");
      filter->getParamInInfo(5, v, text);
      EXPECT_STREQ(text, kRows[t].label) << "type " << t << " value " << v;
    }
    // The static arrays are compared with the same rows, so the display path and the arrays must
    // agree entry by entry.
    EXPECT_STREQ(VFilter::kTypeNames[t], kRows[t].name) << t;
    EXPECT_STREQ(VFilter::kTypeLabels[t], kRows[t].label) << t;
    EXPECT_STREQ(VFilter::kTypeGroups[t], kRows[t].group) << t;
  }
}

// The fraction digits are cut, not rounded: a float just below a round decimal
// keeps its 9s.
TEST(TypeTable, NumberTextsTruncate) {
  // One input float and the exact text expected from it.
  struct {
    float v;
    const char* text;
  } cases[] = {
      {99.99f, "99.98999"},     {0.7f, "0.699999"},      {1000.1f, "1000.099"},
      {-99999.99f, "-99999.9"}, {123456.7f, "123456.7"}, {329.6276f, "329.6275"},
      {0.1f, "0.100000"},       {-0.001f, "-0.00100"},   {5e-7f, "0.000000"},
  };
  for (auto c : cases) {
    // Nine bytes: eight characters plus the terminator, and every expected text is exactly eight
    // characters long, so the output must fit that width.
    char text[9];
    float2string(c.v, text);
    EXPECT_STREQ(text, c.text) << c.v;
    // The namespaced float2string must give the same text as the global one for every case.
    strings::float2string(c.v, text);
    EXPECT_STREQ(text, c.text) << c.v;
  }
  auto table = ftest::makeTable(44100.0f);
  auto filter = ftest::makeFilter(table.get(), 88200.0f);
  char text[16] = "";
  // Parameter 0 at -0.5 shows a level of 20 log10(1/16) = -24.08239..., so truncation gives
  // "-24.0823" where rounding would give "-24.0824".
  filter->getParamInInfo(0, -0.5f, text);  // 20 log10(1/16)
  EXPECT_STREQ(text, "-24.0823");
}
