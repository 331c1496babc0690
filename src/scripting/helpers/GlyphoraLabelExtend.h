#pragma once
// Extension functions on the text package's UI text, called by scripts as its own methods
// (label:SetFontSize(30)). None checks for a missing label: nil or a destroyed one is a Lua
// error. Colours given as bytes are 0-255; a colour text that does not parse gives (0, 0, 0, 0).

#include <string>

#include "engine/math/Color32.h"
#include "scripting/binding/LuaCall.h"

namespace vg::engine {
class Text;
}

namespace vg::scripting {

class GlyphoraLabelExtend {
 public:
  using Label = Required<engine::Text>;

  // The localised text of `id`, formatted with the further arguments (none: unformatted).
  static void SetText(Label label, int id, const LuaVarArgs& args);
  static void Clear(Label label);
  static void SetFontSize(Label label, float size);
  static void SetFontSizeMin(Label label, float size);
  static void SetFontSizeMax(Label label, float size);
  static void SetUnderlayEffect(Label label, float offsetX, float offsetY, float dilate, float softness);
  static void SetUnderlayColor(Label label, int red, int green, int blue, int alpha);
  static void SetUnderlayColorByColorString(Label label, const std::string& color);
  static void SetUnderlayThickness(Label label, float width);
  static void SetOutlineEffect(Label label, int red, int green, int blue, int alpha, int thickness);
  static void SetOutlineEffectByColorString(Label label, const std::string& color, int thickness);
  static void SetFaceDilate(Label label, float dilate, float softness);
  static void SetHorizontalColorGradient(Label label, const std::string& topColor, const std::string& bottomColor);

  // The colour text as 8-bit channels: each limited to 0..1, times 255, rounded half to even.
  static engine::Color32 ToColor32(const std::string& color);
};

}  // namespace vg::scripting
