-- A small protobuf wrapper over the native core "protobuf.c", for the demo scripts. It offers the
-- calls game scripts use (register, encode, decode, pack, unpack, check, enum_id, extract,
-- default, lasterror) with decoded tables whose sub-messages are decoded on first use and whose
-- absent fields read as their defaults.
local core = require "protobuf.c"

local M = {}

local env = debug.getregistry().PROTOBUF_ENV
if env then
  M.GC = core._gc()
else
  env = core._env_new()
  M.GC = core._gc(env)
end

local REPEATED = 128
local MESSAGE, ENUM, BOOL, REAL, STRING, BYTES = 6, 4, 3, 2, 5, 9

-- Field kinds, cached per type: kind code and sub-type name (0 for a name the type lacks).
local kinds = setmetatable({}, { __mode = "k" })
local function fieldKind(typeName, key)
  local ofType = kinds[typeName]
  if not ofType then
    ofType = {}
    kinds[typeName] = ofType
  end
  local known = ofType[key]
  if not known then
    if type(key) ~= "string" then return 0 end
    local code, sub = core._env_type(env, typeName, key)
    known = { code, sub }
    ofType[key] = known
  end
  return known[1], known[2]
end

function M.register(bytes)
  core._env_register(env, bytes)
  kinds = {}
end

function M.register_file(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("a")
  file:close()
  M.register(bytes)
end

function M.lasterror()
  return core._last_error(env)
end

function M.check(typeName, field)
  if field == nil then return core._env_type(env, typeName) end
  return core._env_type(env, typeName, field) ~= 0
end

function M.enum_id(enumType, name)
  return core._env_enum_id(env, enumType, name)
end

---------------------------------------------------------------------------------------------
-- Encoding

local fill

local function writeOne(writer, kind, sub, key, value)
  if kind == MESSAGE then
    if type(value) ~= "table" then
      error(("field %s: table expected, got %s"):format(key, type(value)), 0)
    end
    fill(core._wmessage_message(writer, key), sub, value)
  elseif kind == ENUM or kind == STRING or kind == BYTES then
    core._wmessage_string(writer, key, value)
  elseif kind == REAL then
    core._wmessage_real(writer, key, value)
  elseif kind == BOOL then
    core._wmessage_int(writer, key, value and 1 or 0)
  else
    core._wmessage_int(writer, key, value)
  end
end

function fill(writer, typeName, t)
  for key, value in pairs(t) do
    local code, sub = fieldKind(typeName, key)
    if code == 0 then error(("%s: %s"):format(typeName, tostring(key)), 0) end
    if code >= REPEATED then
      if type(value) ~= "table" then
        error(("field %s: table expected, got %s"):format(key, type(value)), 0)
      end
      for _, element in ipairs(value) do writeOne(writer, code - REPEATED, sub, key, element) end
    else
      writeOne(writer, code, sub, key, value)
    end
  end
end

-- encode(type, t) -> bytes; encode(type, t, fn, ...) -> fn(ptr, len, ...), the bytes valid
-- only during fn.
function M.encode(typeName, t, fn, ...)
  local writer = core._wmessage_new(env, typeName)
  if not writer then error("unknown message type " .. tostring(typeName), 2) end
  -- The core fills the writer from plain tables in one call; whatever it hands back (with
  -- nothing written) is filled here, its errors included.
  local ok, err = true, nil
  if not core._wmessage_table(writer, t) then ok, err = pcall(fill, writer, typeName, t) end
  if not ok then
    core._wmessage_delete(writer)
    error(err, 2)
  end
  local results
  if fn then
    local ptr, len = core._wmessage_buffer(writer)
    results = table.pack(pcall(fn, ptr, len, ...))
  else
    results = table.pack(pcall(core._wmessage_buffer_string, writer))
  end
  core._wmessage_delete(writer)
  if not results[1] then error(results[2], 2) end
  return results[2]
end

---------------------------------------------------------------------------------------------
-- Defaults and decoding

local defaultReaders = {}
local defaultValues = {}
local defaultMetas = {}

local function defaultReader(typeName)
  local reader = defaultReaders[typeName]
  if not reader then
    reader = assert(core._rmessage_new(env, typeName, ""), typeName)
    core._add_rmessage(M.GC, reader)
    defaultReaders[typeName] = reader
  end
  return reader
end

local defaultMeta

local function defaultValue(typeName, key)
  local code, sub = fieldKind(typeName, key)
  if code == 0 then error(tostring(key), 2) end
  if code >= REPEATED then return {} end
  if code == MESSAGE then return setmetatable({}, defaultMeta(sub)) end
  local ofType = defaultValues[typeName]
  if not ofType then
    ofType = {}
    defaultValues[typeName] = ofType
  end
  local value = ofType[key]
  if value == nil then
    local reader = defaultReader(typeName)
    if code == REAL then
      value = core._rmessage_real(reader, key, 0)
    elseif code == BOOL then
      value = core._rmessage_int(reader, key, 0) ~= 0
    elseif code == ENUM or code == STRING or code == BYTES then
      value = core._rmessage_string(reader, key, 0)
    else
      value = core._rmessage_int(reader, key, 0)
    end
    ofType[key] = value
  end
  return value
end

function defaultMeta(typeName)
  local meta = defaultMetas[typeName]
  if not meta then
    meta = { __index = function(_, key) return defaultValue(typeName, key) end }
    defaultMetas[typeName] = meta
  end
  return meta
end

-- A sub-message stays {typeName, bytes} until it is first read or walked, and the core then
-- decodes it in place with defaultMeta(typeName); a small one holding no message is decoded
-- with its parent.
local _, decodeInto = core._lazy_meta(env, defaultMeta)

-- decode(type, bytes) or decode(type, ptr, len) -> table, or false, message
function M.decode(typeName, bytes, len)
  local t = setmetatable({}, core._env_type(env, typeName) and defaultMeta(typeName) or nil)
  if decodeInto(t, typeName, bytes, len) then return t end
  return false, core._last_error(env)
end

-- Expands every lazy sub-message of t, so rawget and next see its fields.
function M.extract(t)
  for _, value in pairs(t) do
    if type(value) == "table" then M.extract(value) end
  end
end

-- Gives t (and its nested message tables) the metatables that read absent fields as defaults.
function M.default(typeName, t)
  for key, value in pairs(t) do
    local code, sub = fieldKind(typeName, key)
    if code == MESSAGE and type(value) == "table" then
      M.default(sub, value)
    elseif code == MESSAGE + REPEATED and type(value) == "table" then
      for _, element in ipairs(value) do M.default(sub, element) end
    end
  end
  return setmetatable(t, defaultMeta(typeName))
end

---------------------------------------------------------------------------------------------
-- Patterns: "Type field field ..." packed from and unpacked to plain values.

local FORMATS = {
  [1] = { "%d", "i" }, [8] = { "%d", "i" }, [BOOL] = { "%d", "b" }, [ENUM] = { "%d", "i" },
  [10] = { "%D", "d" }, [11] = { "%D", "d" }, [7] = { "%D", "d" }, [REAL] = { "%F", "r" },
  [STRING] = { "%s", "s" }, [BYTES] = { "%s", "s" }, [MESSAGE] = { "%s", "m" },
}

local patterns = {}

local function patternOf(text)
  local pattern = patterns[text]
  if pattern then return pattern end
  local words = text:gmatch("%S+")
  local typeName = words()
  local format, letters = {}, {}
  for field in words do
    local code = core._env_type(env, typeName, field)
    local entry = FORMATS[code % REPEATED]
    if code == 0 or not entry then error(("pattern %s: no field %s"):format(text, field), 3) end
    if code >= REPEATED then
      format[#format + 1] = field .. " %a"
      letters[#letters + 1] = entry[2]:upper()
    else
      format[#format + 1] = field .. " " .. entry[1]
      letters[#letters + 1] = entry[2]
    end
  end
  local handle = core._pattern_new(env, typeName, "@" .. table.concat(format, " "))
  core._add_pattern(M.GC, handle)
  local letterText = table.concat(letters)
  pattern = { handle, letterText, core._pattern_size(letterText) }
  patterns[text] = pattern
  return pattern
end

function M.pack(text, ...)
  local pattern = patternOf(text)
  return core._pattern_pack(pattern[1], pattern[2], pattern[3], ...)
end

function M.unpack(text, bytes, len)
  local pattern = patternOf(text)
  return core._pattern_unpack(pattern[1], pattern[2], pattern[3], bytes, len)
end

return M
