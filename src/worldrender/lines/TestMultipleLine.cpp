/*
 * Creates lines in bulk on a key press and moves the UV offset of every one of them each frame.
 * m_Lines shares ownership of the lines until OnDestroy.
 */
#include "worldrender/lines/TestMultipleLine.h"

#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/math/Random.h"
#include "worldrender/lines/InstancingLine.h"

namespace vg::worldrender {

void TestMultipleLine::AddLines() {
  const auto randomPoint = [] {
    return engine::Vector3(static_cast<float>(engine::Random::Range(-50, 50)), 0,
                           static_cast<float>(engine::Random::Range(-50, 50)));
  };
  m_Lines.reserve(m_Lines.size() + kLinesPerPress);
  for (int i = 0; i < kLinesPerPress; ++i) {
    std::shared_ptr<InstancingLine> line = InstancingLine::Create();
    line->Material = material;
    const engine::Vector3 start = randomPoint();
    const engine::Vector3 end = randomPoint();
    // The two points may coincide, which gives a segment of zero length.
    line->ClearAndAddSegment(start, end);
    line->Register(0);
    m_Lines.push_back(std::move(line));
  }
}

void TestMultipleLine::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Z)) AddLines();
  const float step = -2.0f * engine::Time::deltaTime();
  for (const std::shared_ptr<InstancingLine>& line : m_Lines) {
    engine::Vector2 offset = line->UVOffset();
    offset.y += step;
    // The overshoot is dropped: 0.01 with a step of -0.03 becomes 1, not 0.98.
    if (offset.y < 0) offset.y = 1;
    line->SetUVOffset(offset);
  }
}

void TestMultipleLine::OnDestroy() {
  // Unregistered before clear(), which may release the last reference to a line.
  for (const std::shared_ptr<InstancingLine>& line : m_Lines) line->Unregister();
  m_Lines.clear();
}

}  // namespace vg::worldrender
