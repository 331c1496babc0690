-- The descriptor set of addressbook.proto (package "tutorial"), for protobuf.register. Rebuild:
--   protoc --descriptor_set_out=addressbook.pb addressbook.proto
-- and write the bytes of addressbook.pb below as a Lua string.
return table.concat {
  "\010\217\002\010\017addressbook.proto\018\008tutorial\034\128\002\010\006Person\018\018\010",
  "\004name\024\001 \002(\009R\004name\018\014\010\002id\024\002 \002(\005R\002id\018\020\010",
  "\005email\024\003 \001(\009R\005email\0182\010\005phone\024\004 \003(\0112\028.tutorial.Pers",
  "on.PhoneNumberR\005phone\026[\010\011PhoneNumber\018\022\010\006number\024\001 \002(\009R",
  "\006number\0184\010\004type\024\002 \001(\0142\026.tutorial.Person.PhoneType:\004HOMER\004ty",
  "pe\034+\010\009PhoneType\018\010\010\006MOBILE\016\000\018\008\010\004HOME\016\001\018\008",
  "\010\004WORK\016\002\0347\010\011AddressBook\018(\010\006person\024\001 \003(\0112\016.tutor",
  "ial.PersonR\006person",
}
