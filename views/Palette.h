/*
 * Shared drawing colours as inline constexpr values (red, green, blue, alpha, each 0 to 255), plus
 * one rounded line style. Single colours stand alone. The triples are arrays indexed by a colour
 * set. A few entries reuse constants declared earlier in the list, so those constants must stay
 * above the entries that use them.
 */
#pragma once
// The colour palette and line style every view and the editor draw with. Constants only:
// each source that includes this sees the same values, fixed before any object exists.
#include "platform/gui/CColor.h"
#include "platform/gui/CDrawContext.h"

// clang-format off
inline constexpr VSTGUI::CColor BlueFaderDot(0, 114, 179, 255);
inline constexpr VSTGUI::CColor BlueFaderLine(0, 152, 239, 255);
inline constexpr VSTGUI::CColor LFOPointHoverBorderFill(136, 209, 255, 77);
inline constexpr VSTGUI::CColor BgLinesDark_BASE(202, 222, 255, 12);
inline constexpr VSTGUI::CColor LFOBgLinesBright_BASE(202, 222, 255, 24);
// All three entries are equal, so every index gives the same fill.
inline constexpr VSTGUI::CColor TransFillColor[3] = {VSTGUI::CColor(0, 64, 128, 44), VSTGUI::CColor(0, 64, 128, 44), VSTGUI::CColor(0, 64, 128, 44)};
inline constexpr VSTGUI::CColor MatrixSliderBorders[3] = {VSTGUI::CColor(48, 52, 57, 255), VSTGUI::CColor(15, 19, 21, 255), VSTGUI::CColor(23, 26, 28, 255)};
inline constexpr VSTGUI::CColor MatrixSliderFill(16, 29, 31, 255);
inline constexpr VSTGUI::CColor LFO_LoopPointColor(154, 125, 64, 64);
inline constexpr VSTGUI::CColor ScopeWaveFormLight(192, 192, 192, 64);
inline constexpr VSTGUI::CColor ScopeWaveFormDark(200, 171, 255, 128);
inline constexpr VSTGUI::CColor SuperFaintEnv(16, 32, 48, 255);
inline constexpr VSTGUI::CColor SuperFaintFill(0, 64, 128, 128);
// An alpha of 0 makes this colour fully transparent, so nothing shows where it is drawn.
inline constexpr VSTGUI::CColor KnobShadHandle(255, 255, 255, 0);
inline constexpr VSTGUI::CColor BackgroundFrameColor(24, 24, 24, 255);
inline constexpr VSTGUI::CColor BackgroundPanelColor(32, 32, 32, 255);
inline constexpr VSTGUI::CColor MouseTargetCornersColor(0, 152, 239, 255);
inline constexpr VSTGUI::CColor WaveformMouseOverFill(192, 192, 192, 32);
inline constexpr VSTGUI::CColor LFOPoints(103, 174, 250, 255);
// An alpha of 128 is about half cover, so the bar lets what lies under it show through.
inline constexpr VSTGUI::CColor LFOPositionBar(32, 96, 198, 128);
inline constexpr VSTGUI::CColor LFOLineColor(1, 158, 242, 255);
inline constexpr VSTGUI::CColor LFOWaveLinesGreyColor(16, 32, 48, 255);
inline constexpr VSTGUI::CColor LFO_BG_G1(0, 45, 76, 77);
inline constexpr VSTGUI::CColor LFO_BG_G2(0, 162, 255, 77);
inline constexpr VSTGUI::CColor LFOBGColor(21, 21, 21, 255);
inline constexpr VSTGUI::CColor LFOWaveFillColor(0, 64, 128, 128);
inline constexpr VSTGUI::CColor EnvBorderColor[3] = {VSTGUI::CColor(1, 158, 242, 255), VSTGUI::CColor(179, 114, 0, 255), VSTGUI::CColor(128, 128, 128, 255)};
inline constexpr VSTGUI::CColor Env_BG_ColorG1[3] = {VSTGUI::CColor(0, 45, 76, 77), VSTGUI::CColor(62, 88, 0, 77), VSTGUI::CColor(44, 44, 44, 77)};
inline constexpr VSTGUI::CColor Env_BG_ColorG2[3] = {VSTGUI::CColor(0, 162, 255, 77), VSTGUI::CColor(143, 100, 0, 77), VSTGUI::CColor(102, 102, 102, 77)};
inline constexpr VSTGUI::CColor EnvPointHilightedRingColor = VSTGUI::kWhiteCColor;
inline constexpr VSTGUI::CColor EnvFillColor[3] = {VSTGUI::CColor(0, 64, 128, 44), VSTGUI::CColor(128, 64, 0, 44), VSTGUI::CColor(96, 96, 96, 44)};
inline constexpr VSTGUI::CColor EnvFillFaintColor[3] = {VSTGUI::CColor(249, 1, 67, 11), VSTGUI::CColor(179, 114, 0, 11), VSTGUI::CColor(128, 128, 128, 11)};
inline constexpr VSTGUI::CColor EnvBorderFaintColor[3] = {VSTGUI::CColor(249, 1, 67, 35), VSTGUI::CColor(154, 125, 64, 64), VSTGUI::CColor(154, 154, 154, 64)};
inline constexpr VSTGUI::CColor EnvPointFillColor(250, 103, 142, 255);
inline constexpr VSTGUI::CColor VectorControlRangeFill(26, 41, 50, 255);
inline constexpr VSTGUI::CColor VectorControlRangeStroke(23, 38, 47, 255);
inline constexpr VSTGUI::CColor KnobCoronaColor(200, 20, 41, 255);
inline constexpr VSTGUI::CColor KnobHandleColor(160, 160, 160, 255);
inline constexpr VSTGUI::CColor KnobHandleDarkKnobColor(81, 81, 81, 255);
inline constexpr VSTGUI::CColor ModulatorCColor(43, 119, 185, 255);
inline constexpr VSTGUI::CColor WVF_BackColor(33, 33, 33, 255);
inline constexpr VSTGUI::CColor WVF_ZeroLineColor(54, 54, 54, 128);
// This colour is opaque, and the filter plot draws every level line and every frequency line of
// its grid in it, dashed and solid alike.
inline constexpr VSTGUI::CColor WVF_ZeroLineColor_Filter(51, 54, 60, 255);
inline constexpr VSTGUI::CColor WVF_FreqPlotLinesColor(65, 65, 65, 255);
inline constexpr VSTGUI::CColor WVF_FreqPlotLinesFaintColor(34, 34, 34, 255);
inline constexpr VSTGUI::CColor ScrollBGColor(55, 55, 55, 255);
inline constexpr VSTGUI::CColor ScrollBarColor(155, 155, 155, 255);
inline constexpr VSTGUI::CColor VeloHiliter(92, 255, 135, 255);
// An alpha of 127 is just under half of 255, so this is the VeloHiliter green at about half cover.
inline constexpr VSTGUI::CColor VeloHiliterTrans(92, 255, 135, 127);
inline constexpr VSTGUI::CColor VeloHiliterDark(38, 87, 74, 255);
// The waveform plot reads index 2 * colorSet, and colorSet is only 0 or 1, so the plot reads
// entries 0 and 2. Entry 1 refers to LFOLineColor, which must be declared above for this constant
// to compile.
inline constexpr VSTGUI::CColor WVF_WavePlotColor[3] = {VSTGUI::CColor(88, 88, 88, 100), LFOLineColor, VSTGUI::CColor(92, 255, 135, 255)};
// The plot's fill is G1 at mid-height and G2 at the edges. With colour set 1, G1 is opaque, so the
// whole upper half stays (38,87,74). At the bottom edge, G2 (alpha 127, 0.498) is laid over G1.
// Red is then 92*0.498 + 38*0.502, about 65, and the result is about (65,171,104,255).
inline constexpr VSTGUI::CColor WVF_WavePlotColorG1[3] = {VSTGUI::CColor(44, 44, 44, 100), LFO_BG_G2, VSTGUI::CColor(38, 87, 74, 255)};
inline constexpr VSTGUI::CColor WVF_WavePlotColorG2[3] = {VSTGUI::CColor(66, 66, 66, 100), LFO_BG_G1, VSTGUI::CColor(92, 255, 135, 127)};
inline constexpr VSTGUI::CColor DragSrcTabSelectedColor(220, 223, 226, 255);
inline constexpr VSTGUI::CColor MainPanelBGColor(220, 223, 226, 255);
inline constexpr VSTGUI::CColor FX_ScrollBarBGColor(157, 157, 157, 255);
inline constexpr VSTGUI::CColor FX_ScrollBarHndlColor(78, 78, 78, 255);
// clang-format on

// Solid lines with rounded caps and joins.
inline const VSTGUI::CLineStyle kMyLineStyle(VSTGUI::CLineStyle::kLineCapRound, VSTGUI::CLineStyle::kLineJoinRound);
