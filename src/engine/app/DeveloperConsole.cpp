/*
 * Keeps the console's visibility and clear count in process-wide variables, independent of any
 * runtime; clearing does not hide it.
 */
#include "engine/app/DeveloperConsole.h"

namespace vg::engine {

namespace {
bool s_Visible = false;
int s_ClearCount = 0;
}  // namespace

bool DeveloperConsole::IsVisible() { return s_Visible; }
void DeveloperConsole::SetVisible(bool visible) { s_Visible = visible; }
void DeveloperConsole::Clear() { ++s_ClearCount; }
int DeveloperConsole::ClearCount() { return s_ClearCount; }

}  // namespace vg::engine
