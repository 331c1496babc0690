/*
 * Turns a JSON skeleton document into indexed, checked setup data and answers lookups and key
 * sampling on it. FromJson checks size and nesting, parses, then runs the readers in dependency
 * order: bones, slots, skins, animations, because later sections refer to earlier ones by name and
 * are stored with the index found. The readers share one SkeletonData under construction and
 * report a bad value by throwing Refused, which FromJson turns into a null result with the reason
 * in error.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/storage/JsonText.h"

namespace vg::engine {

namespace skeleton {

// Null means the skin does not mention the slot, which differs from a pointer to an empty name.
// The pointer refers into attachments, so it lasts only as long as that vector is unchanged.
const std::string* SkinData::AttachmentFor(int slot) const {
  for (const auto& [index, name] : attachments) {
    if (index == slot) return &name;
  }
  return nullptr;
}

// Outside the key range the nearest end key is returned whole, including its own time rather than
// the one asked for. Between keys the result carries the requested time.
TimelineKey BoneTimeline::Sample(float time) const {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  // Finds the first key strictly later than time. The two returns above ensure that it exists and
  // has a predecessor. When inner keys share a time, the last of them becomes a, so the value
  // steps there.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const TimelineKey& key) { return t < key.time; });
  const TimelineKey& b = *next;
  const TimelineKey& a = *(next - 1);
  const float span = b.time - a.time;
  // With angle 0 at time 0 and angle 90 at time 1.5, time 0.5 gives f = 1/3 and an angle of 30.
  const float f = span > 0 ? (time - a.time) / span : 1.0f;
  return {time, a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

}  // namespace skeleton

namespace {

using nlohmann::json;
using namespace skeleton;

// A refusal of the document; its text is the reason the caller logs.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse(const std::string& reason) { throw Refused(reason); }


// An explicit null counts as absent, so "parent": null makes a root just as leaving the member out
// does.
const json* Member(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

std::string Name(const json& value, const std::string& where) {
  if (!value.is_string()) Refuse(where + " is not a string");
  // The length is counted in bytes of the stored string, so a non-ASCII character uses up more
  // than one.
  std::string name = value.get<std::string>();
  if (name.size() > kMaxNameLength) Refuse(where + " is longer than " + std::to_string(kMaxNameLength) + " bytes");
  return name;
}

std::string OptionalName(const json& object, const char* key, const std::string& where) {
  const json* value = Member(object, key);
  return value ? Name(*value, where + "." + key) : std::string();
}

float Number(const json& object, const char* key, float fallback, const std::string& where) {
  const json* value = Member(object, key);
  if (!value) return fallback;
  if (!value->is_number()) Refuse(where + "." + key + " is not a number");
  const double number = value->get<double>();
  // Checked as a double, before narrowing to float. NaN needs the isfinite test because it would
  // pass the magnitude comparison.
  if (!std::isfinite(number) || std::fabs(number) > 1e9) Refuse(where + "." + key + " is out of range");
  return static_cast<float>(number);
}

// Checks kind and entry count before the caller loops over the value, and returns the same
// reference so that the call can sit directly in a range-for.
const json& Bounded(const json& array, std::size_t limit, bool object, const std::string& where) {
  if (object ? !array.is_object() : !array.is_array()) Refuse(where + (object ? " is not an object" : " is not an array"));
  if (array.size() > limit) Refuse(where + " has more than " + std::to_string(limit) + " entries");
  return array;
}

float Time(const json& key, const std::string& where) {
  const float time = Number(key, "time", 0, where);
  if (time < 0) Refuse(where + ".time is negative");
  return time;
}

// Works in three steps: read each bone and remember its parent's name, resolve those names to
// indices, then derive boneOrder. Resolving has to wait until the whole list is read because a
// child may come before its parent.
void ReadBones(const json& root, SkeletonData& data) {
  const json* bones = Member(root, "bones");
  if (!bones) Refuse("the skeleton has no bones");
  // Runs parallel to data.bones: parents[i] is the parent name of bone i, empty for a root.
  std::vector<std::string> parents;
  for (const json& bone : Bounded(*bones, kMaxBones, false, "bones")) {
    const std::string where = "bones[" + std::to_string(data.bones.size()) + "]";
    if (!bone.is_object()) Refuse(where + " is not an object");
    BoneData b;
    // A missing name becomes a null value here, which Name refuses as not a string.
    b.name = Name(bone.value("name", json()), where + ".name");
    if (b.name.empty() || data.FindBone(b.name) >= 0) Refuse(where + " has an empty or repeated name \"" + b.name + "\"");
    b.x = Number(bone, "x", 0, where);
    b.y = Number(bone, "y", 0, where);
    b.rotation = Number(bone, "rotation", 0, where);
    b.scaleX = Number(bone, "scaleX", 1, where);
    b.scaleY = Number(bone, "scaleY", 1, where);
    parents.push_back(OptionalName(bone, "parent", where));
    data.bones.push_back(std::move(b));
  }
  for (std::size_t i = 0; i < data.bones.size(); ++i) {
    if (parents[i].empty()) continue;
    data.bones[i].parent = data.FindBone(parents[i]);
    if (data.bones[i].parent < 0) {
      Refuse("bone \"" + data.bones[i].name + "\" names an unknown parent \"" + parents[i] + "\"");
    }
  }
  // Parents before children; a bone never placed sits on a cycle.
  std::vector<char> placed(data.bones.size(), 0);
  // Each sweep places the bones whose parent is already placed. For hand (child of arm), arm
  // (child of root), root, the first sweep places root, the second arm and the third hand, giving
  // the order 2, 1, 0. A sweep that places nothing ends the loop, so a cycle cannot make it run
  // forever.
  for (bool progress = true; progress && data.boneOrder.size() < data.bones.size();) {
    progress = false;
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
      const int parent = data.bones[i].parent;
      if (placed[i] || (parent >= 0 && !placed[static_cast<std::size_t>(parent)])) continue;
      placed[i] = 1;
      data.boneOrder.push_back(static_cast<int>(i));
      progress = true;
    }
  }
  if (data.boneOrder.size() < data.bones.size()) {
    auto it = std::find(placed.begin(), placed.end(), 0);
    Refuse("bone \"" + data.bones[static_cast<std::size_t>(it - placed.begin())].name + "\" is on a parent cycle");
  }
}

// Needs the bones in place, since a slot stores its bone's index. Unlike a bone's parent, the bone
// name is required; the attachment may be left out.
void ReadSlots(const json& root, SkeletonData& data) {
  const json* slots = Member(root, "slots");
  if (!slots) return;
  for (const json& slot : Bounded(*slots, kMaxSlots, false, "slots")) {
    const std::string where = "slots[" + std::to_string(data.slots.size()) + "]";
    if (!slot.is_object()) Refuse(where + " is not an object");
    SlotData s;
    s.name = Name(slot.value("name", json()), where + ".name");
    if (s.name.empty() || data.FindSlot(s.name) >= 0) Refuse(where + " has an empty or repeated name \"" + s.name + "\"");
    const std::string bone = Name(slot.value("bone", json()), where + ".bone");
    s.bone = data.FindBone(bone);
    if (s.bone < 0) Refuse("slot \"" + s.name + "\" names an unknown bone \"" + bone + "\"");
    s.attachmentName = OptionalName(slot, "attachment", where);
    data.slots.push_back(std::move(s));
  }
}

void ReadSkins(const json& root, SkeletonData& data) {
  const json* skins = Member(root, "skins");
  if (!skins) return;
  for (const auto& [name, entries] : Bounded(*skins, kMaxSkins, true, "skins").items()) {
    SkinData skin;
    // The key is wrapped as a JSON string so that it goes through the same length check as other
    // names.
    skin.name = Name(json(name), "a skin name");
    for (const auto& [slot, attachment] : Bounded(entries, kMaxSlots, true, "skin \"" + name + "\"").items()) {
      const int index = data.FindSlot(slot);
      if (index < 0) Refuse("skin \"" + name + "\" names an unknown slot \"" + slot + "\"");
      // Storing the slot's index lets a skeleton look attachments up by its own slot position. It
      // relies on the slot list keeping its order from here on.
      skin.attachments.emplace_back(index, Name(attachment, "skin \"" + name + "\"." + slot));
    }
    data.skins.push_back(std::move(skin));
  }
}

void ReadKeys(const json& keys, TimelineKind kind, BoneTimeline& timeline, const std::string& where) {
  // A scale key multiplies the setup scale, so an omitted axis must be 1 to change nothing; a
  // translate key adds, so its neutral value is 0.
  const float fallback = kind == TimelineKind::Scale ? 1.0f : 0.0f;
  for (const json& key : Bounded(keys, kMaxKeys, false, where)) {
    const std::string at = where + "[" + std::to_string(timeline.keys.size()) + "]";
    if (!key.is_object()) Refuse(at + " is not an object");
    TimelineKey k;
    k.time = Time(key, at);
    if (kind == TimelineKind::Rotate) {
      // A rotate key keeps its angle in x and leaves y at 0, which lets one key type and one
      // Sample serve the three kinds.
      k.x = Number(key, "angle", 0, at);
    } else {
      k.x = Number(key, "x", fallback, at);
      k.y = Number(key, "y", fallback, at);
    }
    timeline.keys.push_back(k);
  }
  // Stable, so keys with equal times keep their document order. Sample relies on the sort for its
  // search and on that order to decide which side of a step a key belongs to.
  std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                   [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
}

AnimationData ReadAnimation(const std::string& name, const json& animation, const SkeletonData& data) {
  const std::string where = "animation \"" + name + "\"";
  if (!animation.is_object()) Refuse(where + " is not an object");
  AnimationData a;
  a.name = Name(json(name), "an animation name");
  // Latest key or event time seen so far; becomes the duration when the document gives none.
  float last = 0;
  if (const json* bones = Member(animation, "bones")) {
    static constexpr std::pair<const char*, TimelineKind> kKinds[] = {
        {"rotate", TimelineKind::Rotate}, {"translate", TimelineKind::Translate}, {"scale", TimelineKind::Scale}};
    for (const auto& [bone, timelines] : Bounded(*bones, kMaxBones, true, where + ".bones").items()) {
      const int index = data.FindBone(bone);
      if (index < 0) Refuse(where + " names an unknown bone \"" + bone + "\"");
      if (!timelines.is_object()) Refuse(where + ".bones." + bone + " is not an object");
      // Looks up just these three names, so other members of a bone's entry are ignored, and
      // timelines are stored rotate, translate, scale whatever the document's order.
      for (const auto& [key, kind] : kKinds) {
        const json* keys = Member(timelines, key);
        if (!keys) continue;
        BoneTimeline timeline{index, kind, {}};
        ReadKeys(*keys, kind, timeline, where + ".bones." + bone + "." + key);
        // Dropping empty lists keeps the rule that a stored timeline has at least one key, which
        // back() on the next line depends on.
        if (timeline.keys.empty()) continue;
        last = std::max(last, timeline.keys.back().time);
        a.timelines.push_back(std::move(timeline));
      }
    }
  }
  if (const json* events = Member(animation, "events")) {
    for (const json& event : Bounded(*events, kMaxEvents, false, where + ".events")) {
      const std::string at = where + ".events[" + std::to_string(a.events.size()) + "]";
      if (!event.is_object()) Refuse(at + " is not an object");
      EventKey e;
      e.time = Time(event, at);
      e.event.name = Name(event.value("name", json()), at + ".name");
      // The 1e9 limit in Number keeps this within a 32-bit int. The fraction is cut off, so 2.7
      // becomes 2.
      e.event.intValue = static_cast<int>(Number(event, "int", 0, at));
      e.event.floatValue = Number(event, "float", 0, at);
      e.event.stringValue = OptionalName(event, "string", at);
      last = std::max(last, e.time);
      a.events.push_back(std::move(e));
    }
    std::stable_sort(a.events.begin(), a.events.end(),
                     [](const EventKey& x, const EventKey& y) { return x.time < y.time; });
  }
  // A given duration wins even when it is shorter than the content. Without one, keys ending at
  // 1.5 and an event at 2 give 2.
  a.duration = Number(animation, "duration", last, where);
  if (a.duration < 0) Refuse(where + " has a negative duration");
  return a;
}

void ReadAnimations(const json& root, SkeletonData& data) {
  const json* animations = Member(root, "animations");
  if (!animations) return;
  for (const auto& [name, animation] : Bounded(*animations, kMaxAnimations, true, "animations").items()) {
    data.animations.push_back(ReadAnimation(name, animation, data));
  }
}

}  // namespace

// Returns the position in bones, or -1. ReadBones also calls this on the partly filled list to
// catch repeated names, so it must work before loading is finished.
int SkeletonData::FindBone(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::FindSlot(std::string_view name) const {
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The result points into skins and is valid only while this data is alive and that vector
// unchanged.
const SkinData* SkeletonData::FindSkin(std::string_view name) const {
  for (const SkinData& skin : skins) {
    if (skin.name == name) return &skin;
  }
  return nullptr;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const AnimationData& animation : animations) {
    if (animation.name == name) return &animation;
  }
  return nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(std::string_view text, std::string& error,
                                                          std::string_view defaultSkin) {
  // Size and depth are tested on the raw text, so a document over either limit is turned away
  // before the parser builds anything from it.
  if (text.size() > kMaxJsonBytes) {
    error = "the document is larger than " + std::to_string(kMaxJsonBytes) + " bytes";
    return nullptr;
  }
  if (JsonNestingDepth(text, 16) > 16) {
    error = "the document nests deeper than 16 levels";
    return nullptr;
  }
  std::optional<json> parsed = ParseJsonText(text, error);
  if (!parsed) return nullptr;
  const json& root = *parsed;
  if (!root.is_object()) {
    error = "the document is not a JSON object";
    return nullptr;
  }
  try {
    // Stays local until the checks have passed; a throw from a reader releases it, so callers do
    // not see half-read data.
    auto data = std::make_shared<SkeletonData>();
    ReadBones(root, *data);
    ReadSlots(root, *data);
    ReadSkins(root, *data);
    ReadAnimations(root, *data);
    data->defaultSkinName = OptionalName(root, "defaultSkin", "defaultSkin");
    if (!data->defaultSkinName.empty() && !data->FindSkin(data->defaultSkinName)) {
      Refuse("the default skin \"" + data->defaultSkinName + "\" is not among the skins");
    }
    // The caller's fallback is taken as it is, without the check above, so it may name a skin the
    // document does not have.
    if (data->defaultSkinName.empty()) data->defaultSkinName = std::string(defaultSkin);
    return data;
  } catch (const Refused& refused) {
    error = refused.what();
  } catch (const std::exception& other) {
    error = other.what();
  }
  return nullptr;
}

}  // namespace vg::engine
