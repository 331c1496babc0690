#pragma once
// One building wave: what floating objects ride on (16 bytes, this order).

namespace vg::island {

struct BuildWaveBuoyancy {
  float amplitude = 0.0f;
  float direction = 0.0f;  // degrees; 0 runs along +z, 90 along +x
  float length = 0.0f;
  float steepness = 0.0f;
};

}  // namespace vg::island
