#pragma once
// The window sizes the editor asks a host for or accepts, whatever asks for them (the
// configuration file, a state chunk, the resize handle, the zoom menu): the span of the zoom
// menu, 50 % to 400 % of the design size 708 x 343. A larger window takes seconds and gigabytes
// to build.
namespace vortrel {

inline constexpr double kSmallestWindowWidth = 354, kLargestWindowWidth = 2832;
inline constexpr double kSmallestWindowHeight = 172, kLargestWindowHeight = 1372;

}  // namespace vortrel
