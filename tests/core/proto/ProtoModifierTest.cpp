#include "core/proto/ProtoModifier.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/scene/Scenode.h"
#include "support/EngineTest.h"

namespace vg::test {
namespace {

using core::ProtoKey;
using core::ProtoTable;
using core::ProtoValueType;
using Scalar = std::variant<std::int64_t, double, bool, std::string>;

// A script table in memory: keys in insertion order, leaves as scalars or tables.
class MemoryTable final : public ProtoTable {
 public:
  using Value = std::variant<Scalar, std::shared_ptr<MemoryTable>>;

  MemoryTable& Put(ProtoKey key, Value value) {
    for (auto& [k, v] : m_Entries) {
      if (k == key) {
        v = std::move(value);
        return *this;
      }
    }
    m_Entries.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const Scalar& Scalar_(const std::string& key) const {
    for (const auto& [k, v] : m_Entries) {
      if (k == ProtoKey(key)) return std::get<Scalar>(v);
    }
    throw std::out_of_range(key);
  }

  std::int64_t Length() const override {
    std::int64_t n = 0;
    while (Find(ProtoKey(n + 1)) != nullptr) ++n;
    return n;
  }
  std::vector<Field> Fields() const override {
    std::vector<Field> fields;
    for (const auto& [key, value] : m_Entries) {
      Field field{key, nullptr, ProtoValueType::Other, ""};
      if (const auto* table = std::get_if<std::shared_ptr<MemoryTable>>(&value)) {
        field.table = *table;
      } else {
        const Scalar& s = std::get<Scalar>(value);
        static constexpr ProtoValueType kTypes[] = {ProtoValueType::Int64, ProtoValueType::Double,
                                                    ProtoValueType::Boolean, ProtoValueType::String};
        field.type = kTypes[s.index()];
        field.text = std::visit([](const auto& v) -> std::string {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>) return v;
          else if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
          else return std::to_string(v);
        }, s);
      }
      fields.push_back(std::move(field));
    }
    return fields;
  }
  std::shared_ptr<ProtoTable> GetTable(const ProtoKey& key) const override {
    const Value* value = Find(key);
    if (value == nullptr) return nullptr;
    const auto* table = std::get_if<std::shared_ptr<MemoryTable>>(value);
    return table ? *table : nullptr;
  }
  void Set(const std::string& key, const Scalar& value) override { Put(ProtoKey(key), value); }

 private:
  const Value* Find(const ProtoKey& key) const {
    for (const auto& [k, v] : m_Entries) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  std::vector<std::pair<ProtoKey, Value>> m_Entries;
};

class ProtoModifierTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    node = engine::Scenode::Create("ProtoModifier");
    modifier = node->AddComponent<core::ProtoModifier>();
  }

  // The request of the example: to = 5, msg = "hi", opt = { n = 2 }.
  static std::shared_ptr<MemoryTable> Request() {
    auto opt = std::make_shared<MemoryTable>();
    opt->Put(ProtoKey("n"), Scalar(std::int64_t{2}));
    auto request = std::make_shared<MemoryTable>();
    request->Put(ProtoKey("to"), Scalar(std::int64_t{5}))
        .Put(ProtoKey("msg"), Scalar(std::string("hi")))
        .Put(ProtoKey("opt"), opt);
    return request;
  }

  engine::Ref<engine::Scenode> node;
  core::ProtoModifier* modifier = nullptr;
};

TEST_F(ProtoModifierTest, InstanceFollowsTheComponent) {
  EXPECT_EQ(core::ProtoModifier::Instance(), modifier);
  engine::Object::DestroyImmediate(node.Get());
  EXPECT_EQ(core::ProtoModifier::Instance(), nullptr);
}

TEST_F(ProtoModifierTest, BlockingByName) {
  EXPECT_FALSE(modifier->IsProtoNeedBlock("PlayerChatSpeakReq"));  // disabled: all pass
  modifier->Enabled = true;
  EXPECT_TRUE(modifier->IsProtoNeedBlock("PlayerChatSpeakReq"));
  EXPECT_TRUE(modifier->IsProtoNeedBlock("playerchatspeakreq"));
  EXPECT_FALSE(modifier->IsProtoNeedBlock("Login"));
  modifier->m_fuzzyMatch = false;
  EXPECT_FALSE(modifier->IsProtoNeedBlock("PlayerChatSpeakReq"));
  EXPECT_TRUE(modifier->IsProtoNeedBlock("ChatSpeak"));
}

TEST_F(ProtoModifierTest, ListsEditsAndWritesBackTheExampleRequest) {
  auto request = Request();
  modifier->AddToQueue("PlayerChatSpeakReq", request, 3);
  ASSERT_EQ(modifier->m_blockedProtoInfos.size(), 3u);
  const auto& infos = modifier->m_blockedProtoInfos;
  EXPECT_EQ(infos[0].Path, "to");
  EXPECT_EQ(infos[0].Type, ProtoValueType::Int64);
  EXPECT_EQ(infos[1].Path, "msg");
  EXPECT_EQ(infos[1].Type, ProtoValueType::String);
  EXPECT_EQ(infos[2].Path, "opt.n");
  EXPECT_EQ(infos[2].Key, "n");
  EXPECT_EQ(infos[2].Type, ProtoValueType::Int64);
  EXPECT_EQ(modifier->m_blockedProtoName, "PlayerChatSpeakReq");

  modifier->m_blockedProtoInfos[2].Value = "7";
  modifier->Send();
  auto opt = std::static_pointer_cast<MemoryTable>(request->GetTable(ProtoKey("opt")));
  EXPECT_EQ(std::get<std::int64_t>(opt->Scalar_("n")), 7);
  // Repeats allowed: the request stays at the head and is listed again.
  EXPECT_EQ(modifier->m_protoQueue.size(), 1u);
  EXPECT_EQ(modifier->m_blockedProtoInfos.size(), 3u);
  EXPECT_EQ(modifier->m_blockedProtoInfos[2].Value, "7");
}

TEST_F(ProtoModifierTest, SendWithoutRepeatsEmptiesTheHead) {
  modifier->m_allowRepeated = false;
  modifier->AddToQueue("Req", Request(), 0);
  modifier->Send();
  EXPECT_TRUE(modifier->m_protoQueue.empty());
  EXPECT_TRUE(modifier->m_blockedProtoInfos.empty());
  EXPECT_EQ(modifier->m_blockedProtoName, "");
  EXPECT_EQ(modifier->m_blockedProtoData, nullptr);
}

TEST_F(ProtoModifierTest, UnconvertibleValueFailsAndStopsLaterFields) {
  auto request = Request();
  modifier->AddToQueue("Req", request, 0);
  modifier->m_blockedProtoInfos[0].Value = "five";
  modifier->m_blockedProtoInfos[1].Value = "changed";
  EXPECT_THROW(modifier->Send(), std::invalid_argument);
  EXPECT_EQ(std::get<std::string>(request->Scalar_("msg")), "hi");
}

TEST_F(ProtoModifierTest, SecondRequestReplacesTheFirstAndArraysListTableElements) {
  modifier->AddToQueue("First", Request(), 0);
  auto element = std::make_shared<MemoryTable>();
  element->Put(ProtoKey("id"), Scalar(std::int64_t{9}));
  auto second = std::make_shared<MemoryTable>();
  second->Put(ProtoKey(std::int64_t{1}), element).Put(ProtoKey(std::int64_t{2}), Scalar(true));
  modifier->AddToQueue("Second", second, 1);
  EXPECT_EQ(modifier->m_protoQueue.size(), 1u);
  EXPECT_EQ(modifier->m_blockedProtoName, "Second");
  ASSERT_EQ(modifier->m_blockedProtoInfos.size(), 1u);  // scalar elements are not listed
  EXPECT_EQ(modifier->m_blockedProtoInfos[0].Path, ".1.id");
  modifier->m_blockedProtoInfos[0].Value = "10";
  modifier->Send();
  EXPECT_EQ(std::get<std::int64_t>(element->Scalar_("id")), 10);
}

TEST_F(ProtoModifierTest, SelfReferringTableIsListedToABoundedDepth) {
  auto table = std::make_shared<MemoryTable>();
  table->Put(ProtoKey("self"), table);
  modifier->AddToQueue("Loop", table, 0);
  EXPECT_TRUE(modifier->m_blockedProtoInfos.empty());
  EXPECT_TRUE(logs->Contains("too deep"));
  table->Put(ProtoKey("self"), Scalar(false));  // break the cycle for the test's teardown
}

}  // namespace
}  // namespace vg::test
