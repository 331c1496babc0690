#pragma once
// Shader property names and values. A property name maps to an id that stays the same for the
// whole process (like the engine's Shader.PropertyToID), so ids may be kept in statics. A value
// is one of the kinds a shader property can hold.

#include <string>
#include <string_view>
#include <variant>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/object/Object.h"

namespace vg::engine {

class Texture;
class ComputeBuffer;

enum class ShaderPropertyType { Float, Int, Vector, Color, Matrix, Texture, Buffer };

using ShaderValue =
    std::variant<float, int, Vector4, Color, Matrix4x4, Ref<Texture>, Ref<ComputeBuffer>>;

// The id of a property name; the same name always gives the same id. Thread-safe.
int ShaderPropertyToID(std::string_view name);
// The name of an id; empty for an id never handed out.
std::string ShaderPropertyName(int id);

ShaderPropertyType TypeOf(const ShaderValue& value);

// Readings across kinds, as shaders see them: a float read of an int property gives its value,
// a colour read of a vector its components, and so on. Mismatched kinds read as zero.
float ShaderValueAsFloat(const ShaderValue& value);
Vector4 ShaderValueAsVector(const ShaderValue& value);
// "1.5", "(1.00, 2.00, 3.00, 4.00)", "RGBA(...)", the texture's name... for logs and tests.
std::string ShaderValueToString(const ShaderValue& value);

}  // namespace vg::engine
