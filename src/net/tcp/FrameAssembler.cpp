#include "net/tcp/FrameAssembler.h"

#include <algorithm>
#include <cstring>

#include "net/frame/FrameFormat.h"
#include "net/tcp/ThreadFunctions.h"

namespace vg::net {

FrameAssembler::FrameAssembler(std::int32_t maxBodyLength, std::size_t readBytes)
    : m_MaxBodyLength(maxBodyLength),
      m_ReadBytes(std::max(readBytes, static_cast<std::size_t>(kServerHeaderLength))),
      m_Buffer(m_ReadBytes) {}

std::span<std::uint8_t> FrameAssembler::ReadSpace() {
  if (m_Bad) return {};
  if (m_End == m_Buffer.size()) {
    // Only a frame longer than the buffer fills it (Compact moved its start to the front): it
    // gets room for its next step, never more than it still lacks.
    const std::size_t wanted = std::min(m_FrameSize, m_Buffer.size() + kGrowStep);
    if (wanted <= m_Buffer.size()) return {};
    m_Buffer.resize(wanted);
  }
  return {m_Buffer.data() + m_End, m_Buffer.size() - m_End};
}

std::size_t FrameAssembler::NextFrameSize() {
  if (m_FrameSize == 0) {
    if (Pending() < static_cast<std::size_t>(kServerHeaderLength)) return 0;
    const std::int32_t length = ThreadFunctions::CheckedBodyLength(
        std::span<const std::uint8_t>(m_Buffer.data() + m_Begin, kServerHeaderLength), m_MaxBodyLength);
    if (length < 0) {
      m_Bad = true;
      return 0;
    }
    m_FrameSize = static_cast<std::size_t>(kServerHeaderLength) + static_cast<std::size_t>(length);
  }
  if (Pending() < m_FrameSize) return 0;
  if (!ThreadFunctions::CheckCompressedBody(
          std::span<const std::uint8_t>(m_Buffer.data() + m_Begin, m_FrameSize), m_MaxBodyLength)) {
    m_Bad = true;
    return 0;
  }
  const std::size_t size = m_FrameSize;
  m_FrameSize = 0;
  return size;
}

void FrameAssembler::Compact() {
  if (m_Begin == m_End) {
    m_Begin = m_End = 0;
  } else if (m_Begin > 0) {
    // The start of the next frame: shorter than that frame, so at most one frame's bytes move.
    std::memmove(m_Buffer.data(), m_Buffer.data() + m_Begin, m_End - m_Begin);
    m_End -= m_Begin;
    m_Begin = 0;
  }
  // A buffer grown for a long frame served that frame only.
  if (m_Buffer.size() > m_ReadBytes && m_End <= m_ReadBytes && m_FrameSize <= m_ReadBytes) {
    m_Buffer.resize(m_ReadBytes);
    m_Buffer.shrink_to_fit();
  }
}

}  // namespace vg::net
