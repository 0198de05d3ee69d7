#pragma once
// The shared colour palette of the views and the editor.
#include "platform/gui/CColor.h"

// Background of the graph area and of the editor window.
inline constexpr VSTGUI::CColor LFOBGColor(21, 21, 21, 255);
