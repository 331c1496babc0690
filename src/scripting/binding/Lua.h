#pragma once
// The binding layer in one include: states, handles, conversions, callables, classes, events.

#include "scripting/binding/ClassBinding.h"
#include "scripting/binding/LuaCall.h"
#include "scripting/binding/LuaError.h"
#include "scripting/binding/LuaEventBinding.h"
#include "scripting/binding/LuaFunction.h"
#include "scripting/binding/LuaGuard.h"
#include "scripting/binding/LuaRef.h"
#include "scripting/binding/LuaStack.h"
#include "scripting/binding/LuaState.h"
#include "scripting/binding/ObjectHandle.h"
#include "scripting/binding/SharedHandle.h"
#include "scripting/binding/StackGuard.h"
