#pragma once

namespace vg::widgets {

// Registers the widget asset types with the TypeRegistry (SpriteAnimationClip) and installs the
// sprite-animation-clip loader manager in the loader-manager registry's slot. Called once by the
// client program at start-up; calling it again changes nothing.
void RegisterWidgetServices();

}  // namespace vg::widgets
