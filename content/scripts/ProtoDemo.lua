-- Encodes a message of the demo address book through the protobuf wrapper, decodes it again and
-- logs what came back.
local protobuf = require 'protobuf'

local ProtoDemo = {}

function ProtoDemo.Start()
  protobuf.register(require 'proto.AddressBook')
  local bytes = protobuf.encode("tutorial.AddressBook", {
    person = {
      { name = "Ada", id = 1, email = "ada@example.com",
        phone = { { number = "555-0100", type = "WORK" } } },
      { name = "Lin", id = 2 },
    },
  })
  local book, err = protobuf.decode("tutorial.AddressBook", bytes)
  if not book then
    GLog.Error("[ProtoDemo] decode failed: " .. tostring(err))
    return
  end
  local first, second = book.person[1], book.person[2]
  GLog.InfoFormat("[ProtoDemo] {0} bytes: {1} <{2}> {3} {4}; {5} phone type {6}", #bytes,
    first.name, first.email, first.phone[1].number, first.phone[1].type, second.name,
    protobuf.default("tutorial.Person.PhoneNumber", {}).type)
end

return ProtoDemo
