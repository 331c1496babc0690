#pragma once
// Cuts server frames out of the byte stream as it arrives, in pieces of any size, with the checks
// (and warnings) of ThreadFunctions::ReadMessageBlocking. The socket is read straight into the
// assembler's buffer; a frame that arrived whole is handed out where it lies, without a copy.
//
//   std::span<std::uint8_t> room = frames.ReadSpace();
//   const int read = socket.ReadNow(room.data(), room.size(), ...);
//   if (!frames.Commit(read, [&](std::span<const std::uint8_t> frame) { ...; return true; })) bad;
//
// The buffer holds `readBytes` at first. A frame longer than that grows it in steps of at most
// kGrowStep as its bytes arrive (memory follows what arrives, never the length a header claims),
// and it shrinks back once that frame has been handed out. Not thread-safe: one reader at a time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vg::net {

class FrameAssembler {
 public:
  static constexpr std::size_t kGrowStep = 1 << 20;

  FrameAssembler(std::int32_t maxBodyLength, std::size_t readBytes);

  // Where the next read goes; never empty while the stream is good.
  std::span<std::uint8_t> ReadSpace();
  // `count` bytes were written at the front of ReadSpace(). Hands every frame completed so far to
  // `onFrame(span)`, in order; the span is valid during the call only. `onFrame` returns false to
  // stop (the rest stays unread). Returns false once a frame was refused (with a warning): the
  // stream is bad, and nothing after it is handed out.
  template <class OnFrame>
  bool Commit(std::size_t count, OnFrame&& onFrame) {
    m_End += count;
    while (!m_Bad) {
      const std::size_t size = NextFrameSize();
      if (size == 0) break;
      const std::span<const std::uint8_t> frame(m_Buffer.data() + m_Begin, size);
      m_Begin += size;
      if (!onFrame(frame)) break;
    }
    Compact();
    return !m_Bad;
  }

  // Bytes received and not yet handed out as a frame (the start of the next one).
  std::size_t Pending() const { return m_End - m_Begin; }
  std::size_t Capacity() const { return m_Buffer.size(); }

 private:
  // The size of the complete, checked frame at the front; 0 when it is incomplete or refused.
  std::size_t NextFrameSize();
  void Compact();

  const std::int32_t m_MaxBodyLength;
  const std::size_t m_ReadBytes;
  std::vector<std::uint8_t> m_Buffer;
  std::size_t m_Begin = 0;
  std::size_t m_End = 0;
  std::size_t m_FrameSize = 0;  // of the frame at the front once its header has been checked
  bool m_Bad = false;
};

}  // namespace vg::net
