#pragma once
// The wave records of the sea: the generation parameters of the sea waves, one sea wave (also
// one 16-byte record of the GPU wave buffer), and one building wave that floating objects ride.

namespace vg::island {

struct BasicWaves {
  BasicWaves() = default;
  BasicWaves(float amplitude_, float direction_, float length_, float steepness_)
      : amplitude(amplitude_), direction(direction_), length(length_), steepness(steepness_) {}

  int count = 6;
  float amplitude = 0.0f;
  float direction = 0.0f;  // degrees
  float length = 0.0f;
  float steepness = 0.0f;
};

struct Wave {
  float amplitude = 0.0f;
  float direction = 0.0f;  // degrees
  float length = 0.0f;
  float steepness = 0.0f;
  friend bool operator==(const Wave&, const Wave&) = default;
};
static_assert(sizeof(Wave) == 16, "one record of the wave buffer");

struct BuildWaveBuoyancy {
  float amplitude = 0.0f;
  float direction = 0.0f;  // degrees
  float length = 0.0f;
  float steepness = 0.0f;
  friend bool operator==(const BuildWaveBuoyancy&, const BuildWaveBuoyancy&) = default;
};
static_assert(sizeof(BuildWaveBuoyancy) == 16);

}  // namespace vg::island
