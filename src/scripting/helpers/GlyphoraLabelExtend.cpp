/*
 * Gives scripts simple calls for styling a text label and filling it with localized text. Colors
 * arrive either as strings, which are parsed, or as integer channels, which are clamped; both
 * forms end as byte channels, except in the gradient, which keeps float colors. The methods hold
 * no state and pass everything on to the label.
 */
#include "scripting/helpers/GlyphoraLabelExtend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/text/FormatArg.h"
#include "engine/math/ColorUtility.h"
#include "engine/ui/Text.h"
#include "widgets/text/VgLocalizeUtil.h"

namespace vg::scripting {

namespace {
engine::Color Parsed(const std::string& text) {
  // The parse result is not checked, so text that fails to parse gives this transparent black
  // unless the parser itself writes to color.
  engine::Color color(0, 0, 0, 0);
  engine::ColorUtility::TryParseHtmlString(text, color);
  return color;
}
std::uint8_t Byte(float channel) {
  // Maps 0..1 to 0..255 with rounding: 0.5 becomes 127.5 and then 128. Values outside the range
  // are clamped first.
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
// The channel is already on the byte scale here, so an int 1 stays 1 while a float 1.0 becomes
// 255. Clamping turns 300 into 255, where a bare cast would wrap it to 44.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }
}  // namespace

engine::Color32 GlyphoraLabelExtend::ToColor32(const std::string& color) {
  const engine::Color c = Parsed(color);
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

void GlyphoraLabelExtend::SetText(Label label, int id, const LuaVarArgs& args) {
  // Each script argument is turned into text first, and the strings stay alive until the localized
  // text has been built and set. With no arguments both lists are empty.
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(args.count));
  for (int i = 0; i < args.count; ++i) texts.push_back(args.ToString(i));
  std::vector<core::FormatArg> formatArgs(texts.begin(), texts.end());
  label->SetText(widgets::VgLocalizeUtil::GetLocalizeString(id, formatArgs));
}
void GlyphoraLabelExtend::Clear(Label label) { label->SetText(std::string()); }
void GlyphoraLabelExtend::SetFontSize(Label label, float size) { label->SetFontSize(size); }
void GlyphoraLabelExtend::SetFontSizeMin(Label label, float size) { label->SetFontSizeMin(size); }
void GlyphoraLabelExtend::SetFontSizeMax(Label label, float size) { label->SetFontSizeMax(size); }
// Leaves the underlay color as it is; that is set by the two color methods below.
void GlyphoraLabelExtend::SetUnderlayEffect(Label label, float offsetX, float offsetY, float dilate, float softness) {
  label->SetUnderlayOffset(offsetX, offsetY);
  label->SetUnderlayDilate(dilate);
  label->SetUnderlaySoftness(softness);
}
void GlyphoraLabelExtend::SetUnderlayColor(Label label, int red, int green, int blue, int alpha) {
  label->SetUnderlayColor({Byte(red), Byte(green), Byte(blue), Byte(alpha)});
}
void GlyphoraLabelExtend::SetUnderlayColorByColorString(Label label, const std::string& color) {
  label->SetUnderlayColor(ToColor32(color));
}
void GlyphoraLabelExtend::SetUnderlayThickness(Label label, float width) { label->SetOutlineThickness(width); }
void GlyphoraLabelExtend::SetOutlineEffect(Label label, int red, int green, int blue, int alpha, int thickness) {
  label->SetOutlineColor({Byte(red), Byte(green), Byte(blue), Byte(alpha)});
  // The width is held in a byte as well, so a thickness outside 0..255 is clamped rather than
  // wrapped.
  label->SetOutlineWidth(Byte(thickness));
}
void GlyphoraLabelExtend::SetOutlineEffectByColorString(Label label, const std::string& color, int thickness) {
  label->SetOutlineColor(ToColor32(color));
  label->SetOutlineWidth(Byte(thickness));
}
void GlyphoraLabelExtend::SetFaceDilate(Label label, float dilate, float softness) {
  label->SetFaceDilate(dilate);
  label->SetFaceSoftness(softness);
}
void GlyphoraLabelExtend::SetHorizontalColorGradient(Label label, const std::string& topColor,
                                                     const std::string& bottomColor) {
  const engine::Color top = Parsed(topColor);
  const engine::Color bottom = Parsed(bottomColor);
  label->SetEnableVertexGradient(true);
  // The first two entries share topColor and the last two bottomColor, so the color changes only
  // between the pairs.
  label->SetColorGradient({top, top, bottom, bottom});
}

}  // namespace vg::scripting
